#pragma once

// The leak checker of the sanitized build runs at exit, after the application
// has closed its X display, and closing it unloads the Mesa driver
// (.../dri/*_dri.so) the OpenGL contexts ran on. The blocks the driver's own
// state points to would then be reported from an unknown module, which no
// suppression can name. Called once the application has run, before its object
// goes, this keeps the loaded drivers mapped to the end of the process: their
// state still reaches those blocks, and a leak in them is found as before.
// Outside the sanitized build it does nothing.

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>
#endif

namespace platform {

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

} // namespace platform
