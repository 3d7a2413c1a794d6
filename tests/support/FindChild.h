#pragma once

// A window's control found by its object name, as a user finds it by its
// caption. A control that is missing (or of another type) fails the test at
// once: the failure names it, and an exception ends the test, so no test goes
// on with a null pointer.

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace testsupport {

template <class W>
W *child(const QObject *root, const char *name)
{
    W *found = root ? root->findChild<W *>(QString::fromLatin1(name)) : nullptr;
    if (!found) {
        const std::string what = std::string("no control \"") + name + "\" of the expected type";
        ADD_FAILURE() << what;
        throw std::runtime_error(what);
    }
    return found;
}

} // namespace testsupport
