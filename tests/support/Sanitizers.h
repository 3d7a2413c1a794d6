#pragma once

// The sanitized build (make test-sanitized) gives every allocation redzones and
// keeps freed memory in a quarantine: a process holds several times what it
// holds in the everyday build, so a test that bounds a peak of memory would
// measure the sanitizer, not the code. Such tests skip there:
//     if (testsupport::kAddressSanitized)
//         GTEST_SKIP() << testsupport::kInflatedMemory;
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>
#endif

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif

inline constexpr const char *kInflatedMemory =
    "the address sanitizer's redzones and quarantine inflate the memory a process holds";

// The leak checker runs at exit, after the application has closed its X
// display, and closing it unloads the Mesa driver (.../dri/*_dri.so) the OpenGL
// contexts ran on. The blocks the driver's own state points to would then be
// reported from an unknown module, which no suppression can name. Called once
// the tests have run, this keeps the loaded drivers mapped to the end of the
// process: their state still reaches those blocks, and a leak in them is found
// as before.
inline void keepGraphicsDriversLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *found) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string::npos)
                static_cast<std::vector<std::string> *>(found)->push_back(name);
            return 0;
        },
        &drivers);
    // Outside the walk, which holds the loader's list. RTLD_NOLOAD only marks
    // an already loaded driver; a process that drew nothing loads none.
    for (const std::string &driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

} // namespace testsupport
