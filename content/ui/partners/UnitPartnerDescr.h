#pragma once

// "Дополнительная информация" (TFPartnerDescr): the contact details of the
// current partner, in a window that stays on top of the others.

#include "content/partners/PartnerCatalog.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace content {

class TFPartnerDescr : public QWidget
{
    Q_OBJECT
public:
    explicit TFPartnerDescr(QWidget *parent = nullptr);
    void showDetails(const content::partners::PartnerDetails &details);
    // Placed 50 pixels below the top of the screen, its right edge 50 pixels
    // left of the work area's right edge.
    void placeOnScreen();

private:
    QLineEdit *EEmail, *ESite, *ETown, *EPhones;
    QPlainTextEdit *MSiteDescr;
};

} // namespace content
