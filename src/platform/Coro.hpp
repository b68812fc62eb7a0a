#pragma once
// C++20 coroutines on both toolchains: libstdc++ 12 ships <coroutine>; Emscripten's libc++ 14 only has
// the pre-standard <experimental/coroutine>, whose types live in std::experimental.
#include <version>  // defines _LIBCPP_VERSION under libc++
#if __has_include(<coroutine>) && !defined(_LIBCPP_VERSION)
#include <coroutine>
namespace qb::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace qb::coro
#elif __has_include(<coroutine>) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 15000
#include <coroutine>
namespace qb::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace qb::coro
#else
#include <experimental/coroutine>
namespace qb::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace qb::coro
#endif
