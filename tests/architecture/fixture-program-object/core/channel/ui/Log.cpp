#include "core/sql/Sql.h"

void start()
{
    auto *channel = new channel::RequestChannel(policy);
    // Where the boxes stand: the channel's own lookup, not a service.
    QWidget *owner = QApplication::activeWindow();
}
