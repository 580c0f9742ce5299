#pragma once

// Whether this build runs under a sanitizer whose allocator or address space differs from the plain one.
// GCC names the sanitizers with macros, clang with feature tests.
namespace SanitizerBuild
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address = true;
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
constexpr bool address = true;
 #else
constexpr bool address = false;
 #endif
#else
constexpr bool address = false;
#endif

#if defined(__SANITIZE_THREAD__)
constexpr bool thread = true;
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
constexpr bool thread = true;
 #else
constexpr bool thread = false;
 #endif
#else
constexpr bool thread = false;
#endif
} // namespace SanitizerBuild
