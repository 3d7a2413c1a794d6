// A shared widget in core's namespace.
#pragma once

#include <QWidget>

namespace core {
class GridPanel : public QWidget
{
};
} // namespace core
