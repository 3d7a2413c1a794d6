#include "platform/ui/PrintDialog.h"

#include "platform/ui/MessageService.h"

#include <QPrintDialog>
#include <QPrinter>

namespace platform {

bool choosePrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return Messages::runModal(&dialog) == QDialog::Accepted;
}

} // namespace platform
