#pragma once

// The sanitized build (make test-sanitized) gives every allocation redzones and
// keeps freed memory in a quarantine: a process holds several times what it
// holds in the everyday build, so a test that bounds a peak of memory would
// measure the sanitizer, not the code. Such tests skip there:
//     if (testsupport::kAddressSanitized)
//         GTEST_SKIP() << testsupport::kInflatedMemory;
namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif

inline constexpr const char *kInflatedMemory =
    "the address sanitizer's redzones and quarantine inflate the memory a process holds";

} // namespace testsupport
