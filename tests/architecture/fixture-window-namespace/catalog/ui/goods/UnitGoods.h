// A subsystem's window left in the global namespace, and a choice of its
// (an enum class, not a window).
#pragma once

#include <QDialog>

enum class GoodsSelectVariant { Single, Many };

class TFGoods : public QDialog
{
    Q_OBJECT
};
