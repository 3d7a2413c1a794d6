// A window forward-declared in the namespace, then declared after it closed.
#pragma once

#include <QDialog>

namespace watch {
class StatCache;
struct Fields
{
    int interval = 0;
};
} // namespace watch

class TFOptions : public QDialog
{
    Q_OBJECT
};
