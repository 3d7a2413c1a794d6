// Nested namespaces and a window in the inner one.
#pragma once

#include <QMainWindow>

namespace clerk {
namespace {
struct Hidden {};
}

class TFMain : public QMainWindow
{
};

} // namespace clerk
