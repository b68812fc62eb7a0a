#pragma once
// qb::Function<R(Args...)>: a copyable type-erased callable for the engine's and the game's callbacks.
// std::function emits a class of about seven virtual functions for every stored type, and the web
// build ships each of them. Here a stored type costs one call function (its own body, which any
// callable needs) and, only when its bytes cannot simply be copied, one manage function that copies,
// moves and destroys it. Captures of up to two words ([this], [this, ptr]) live inside the object;
// larger ones get a heap block.
#include <cstddef>
#include <functional>  // std::invoke, and std::function, so an empty one converts to an empty Function
#include <new>
#include <type_traits>
#include <utility>

namespace qb {

template <class Signature>
class Function;

namespace function_detail {

struct alignas(8) Storage {
    unsigned char bytes[2 * sizeof(void*)];
};

enum class Op { Copy, Move, Destroy };
// Copy and Move construct into `dst` from `src` (Move also ends `src`); Destroy ends `src`.
using Manage = void (*)(Op, Storage& dst, Storage& src);

template <class F>
inline constexpr bool kInline = sizeof(F) <= sizeof(Storage) &&
                                alignof(F) <= alignof(Storage) && std::is_nothrow_move_constructible_v<F>;
// Inline and trivially copyable: copied as bytes and dropped without a call, so it needs no manager.
template <class F>
constexpr bool plain() {
    return kInline<F> && std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>;
}

template <class F>
F& object(Storage& s) {
    if constexpr (kInline<F>) {
        return *std::launder(reinterpret_cast<F*>(s.bytes));
    } else {
        return **std::launder(reinterpret_cast<F**>(s.bytes));
    }
}

template <class F>
void manage(Op op, Storage& dst, Storage& src) {
    F& from = object<F>(src);
    if constexpr (kInline<F>) {
        if (op == Op::Copy) {
            ::new (dst.bytes) F(from);
            return;
        }
        if (op == Op::Move) ::new (dst.bytes) F(std::move(from));
        from.~F();
    } else if (op == Op::Copy) {
        ::new (dst.bytes) F*(new F(from));
    } else if (op == Op::Move) {
        ::new (dst.bytes) F*(&from);
    } else {
        delete &from;
    }
}

template <class F, class R, class... Args>
R call(Storage& s, Args&&... args) {
    if constexpr (std::is_void_v<R>) {
        std::invoke(object<F>(s), std::forward<Args>(args)...);
    } else {
        return std::invoke(object<F>(s), std::forward<Args>(args)...);
    }
}

// Callables that can themselves be empty: wrapping an empty one gives an empty Function.
template <class T>
struct Nullable : std::bool_constant<std::is_pointer_v<T> || std::is_member_pointer_v<T>> {};
template <class S>
struct Nullable<std::function<S>> : std::true_type {};
template <class S>
struct Nullable<Function<S>> : std::true_type {};

// What every Function holds, whatever its signature: so copying, moving and ending one is the same
// few out-of-line functions for all of them (Function.cpp) instead of code at every use.
class Erased {
public:
    Erased() noexcept = default;
    Erased(const Erased& other);
    Erased(Erased&& other) noexcept;
    Erased& operator=(const Erased& other);
    Erased& operator=(Erased&& other) noexcept;
    ~Erased() { reset(); }
    // Emptied before the callable ends, so code its destructor runs finds the Function empty.
    void reset() noexcept;

    // Mutable: like std::function, a const Function may call a callable whose call changes it.
    mutable Storage storage{};
    void (*call)() = nullptr;  // the stored type's call function, under its own signature
    Manage manage = nullptr;

private:
    void take(Erased& other) noexcept;
};

}  // namespace function_detail

template <class R, class... Args>
class Function<R(Args...)> {
    using Storage = function_detail::Storage;
    using Call = R (*)(Storage&, Args&&...);

public:
    Function() noexcept = default;
    Function(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, Function> && std::is_invocable_r_v<R, D&, Args...>>>
    Function(F&& f) {
        // A function reference decays to a pointer that cannot be null.
        if constexpr (function_detail::Nullable<std::remove_cvref_t<F>>::value) {
            if (f == nullptr) return;
        }
        if constexpr (function_detail::kInline<D>) {
            ::new (e_.storage.bytes) D(std::forward<F>(f));
        } else {
            ::new (e_.storage.bytes) D*(new D(std::forward<F>(f)));
        }
        e_.call = reinterpret_cast<void (*)()>(&function_detail::call<D, R, Args...>);
        if constexpr (!function_detail::plain<D>()) e_.manage = &function_detail::manage<D>;
    }

    Function& operator=(std::nullptr_t) noexcept {
        e_.reset();
        return *this;
    }

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, Function> && std::is_invocable_r_v<R, D&, Args...>>>
    Function& operator=(F&& f) {
        return *this = Function(std::forward<F>(f));
    }

    explicit operator bool() const noexcept { return e_.call != nullptr; }
    friend bool operator==(const Function& f, std::nullptr_t) noexcept { return !f; }

    /// Calling an empty Function does nothing and returns a value-initialised R.
    R operator()(Args... args) const {
        if (!e_.call) return R();
        return reinterpret_cast<Call>(e_.call)(e_.storage, std::forward<Args>(args)...);
    }

private:
    function_detail::Erased e_;
};

}  // namespace qb
