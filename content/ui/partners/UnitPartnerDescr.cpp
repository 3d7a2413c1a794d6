/*
 * Read-only tool window, kept above other windows, showing one partner's e-mail, sites, site
 * description, town and phones. showDetails replaces all five fields at once, and placeOnScreen
 * sets the window near the top-right corner of the primary screen.
 */
#include "content/ui/partners/UnitPartnerDescr.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace content {

TFPartnerDescr::TFPartnerDescr(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"FPartnerDescr"_s);
    setWindowTitle(u"Дополнительная информация"_s);
    resize(360, 320);
    auto *form = new QFormLayout(this);
    const auto line = [this](const QString &name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        return edit;
    };
    EEmail = line(u"EEmail"_s);
    ESite = line(u"ESite"_s);
    MSiteDescr = new QPlainTextEdit(this);
    MSiteDescr->setObjectName(u"MSiteDescr"_s);
    MSiteDescr->setReadOnly(true);
    ETown = line(u"ETown"_s);
    EPhones = line(u"EPhones"_s);
    form->addRow(u"E-mail"_s, EEmail);
    form->addRow(u"Сайты"_s, ESite);
    form->addRow(u"Описание сайтов"_s, MSiteDescr);
    form->addRow(u"Область, город"_s, ETown);
    form->addRow(u"Контактные телефоны"_s, EPhones);
}

void TFPartnerDescr::showDetails(const content::partners::PartnerDetails &d)
{
    EEmail->setText(d.email);
    ESite->setText(d.site);
    MSiteDescr->setPlainText(d.siteDescr);
    ETown->setText(d.town);
    EPhones->setText(d.phones);
}

void TFPartnerDescr::placeOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen the window keeps its current position.
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window is placed 50 pixels in from the right edge of the available area and 50 pixels
    // below the screen's top. On a 1920-wide screen with a 360-wide frame: x = 1919 - 50 - 360 =
    // 1509.
    move(area.right() - 50 - frameGeometry().width(), screen->geometry().top() + 50);
}

} // namespace content
