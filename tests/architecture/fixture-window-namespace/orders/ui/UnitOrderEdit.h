// Windows in their subsystem's namespace, nested or not.
#pragma once

#include <QDialog>

namespace orders {
class TFOrderEdit : public QDialog
{
};
} // namespace orders

namespace orders::editor {
class DraftPage : public QWidget
{
};
} // namespace orders::editor
