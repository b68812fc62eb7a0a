#pragma once
// The scene references a component cannot work without. A component lists them in
// `requiredReferences`; the engine checks the list once, just before the component wakes, and a debug
// build stops there naming the empty field ("GuiHandler.StartScreen"), so a scene that forgot one
// fails at once instead of showing nothing. References a scene may leave empty stay out of the list
// and keep their guards.
#include <string>

#include "platform/Object.hpp"

namespace qb {

class RequiredRefs {
public:
    /// Names the component class for the message: `refs.of("GuiHandler")("StartScreen", StartScreen)`.
    RequiredRefs& of(const char* owner) {
        owner_ = owner;
        return *this;
    }

    /// Records `field` as required; remembers the first one that is empty.
    template <class R>
    RequiredRefs& operator()(const char* field, const R& ref) {
        ++count_;
        if (missing_.empty() && !isSet(ref)) missing_ = std::string(owner_) + "." + field;
        return *this;
    }

    /// "Class.field" of the first empty required reference, or "" when every one is set.
    const std::string& firstMissing() const { return missing_; }
    /// The class named by `of`.
    const char* owner() const { return owner_; }
    /// How many references were listed.
    int count() const { return count_; }

private:
    template <class T>
    static bool isSet(const Ref<T>& r) {
        return r.get() != nullptr;
    }
    template <class T>
    static bool isSet(T* p) {
        return p != nullptr;
    }

    const char* owner_ = "";
    std::string missing_;
    int count_ = 0;
};

}  // namespace qb
