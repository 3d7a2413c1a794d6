#include "core/widgets/ListWindow.h"

// Core's shared windows are handed their host and kept windows too.
void open(QWidget *owner)
{
    listWindowHostOf(owner);
    TFTopicSelect::instance(owner)->choose(db);
}
