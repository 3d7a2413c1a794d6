#pragma once

// An object left as a killed process leaves it: made and never destroyed (a
// kill runs no destructor). It stays referenced from here for the rest of the
// process, so the sanitized build's leak checker does not count it as a leak.

#include <utility>
#include <vector>

namespace testsupport {

template <class T, class... Args> T *neverDestroyed(Args &&...args)
{
    static auto *const left = new std::vector<const void *>;
    T *object = new T(std::forward<Args>(args)...);
    left->push_back(object);
    return object;
}

} // namespace testsupport
