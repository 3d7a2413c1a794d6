/*
 * Looks up the owner's list-window host, then has TFTopicSelect's instance for that owner choose
 * db.
 */
#include "core/widgets/ListWindow.h"

void open(QWidget *owner)
{
    listWindowHostOf(owner);
    TFTopicSelect::instance(owner)->choose(db);
}
