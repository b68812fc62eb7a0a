#pragma once
// QB_ASSERT(cond && "why") stops a test or a debug build at a programmer's mistake (a required scene
// reference left empty, an unknown scene name, a call in the wrong state) with the condition, the
// reason and the place. Release builds (NDEBUG) compile it away. Never use it on outside input (stored
// data, the network, driver commands): such input is checked and refused with a message instead.

namespace qb::detail {
/// `subject` (may be null) names what the check was about, a scene's name for instance.
[[noreturn]] void assertFailed(const char* condition, const char* subject, const char* file, int line);
}  // namespace qb::detail

#ifdef NDEBUG
#define QB_ASSERT(cond) ((void)0)
#define QB_ASSERT_ABOUT(cond, subject) ((void)0)
#else
#define QB_ASSERT(cond) ((cond) ? (void)0 : ::qb::detail::assertFailed(#cond, nullptr, __FILE__, __LINE__))
/// The same, naming `subject` (a C string) in the message.
#define QB_ASSERT_ABOUT(cond, subject) \
    ((cond) ? (void)0 : ::qb::detail::assertFailed(#cond, (subject), __FILE__, __LINE__))
#endif
