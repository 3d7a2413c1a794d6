/*
 * Runs the start-up window: vendbaseLogo paints the emblem, the constructor lays out the labels
 * and a one-shot timer, and showing the window starts that timer, whose timeout runs
 * core::ShopOpening synchronously with this window as its user. While it runs, the opening calls
 * back to ask for a shop, report progress, ask questions, show errors and switch the busy cursor.
 * passEnded is emitted whatever the outcome; the window then closes with OK when the shop opened
 * and Cancel otherwise, and reject does nothing until m_openingEnded is set.
 */
#include "core/shell/ui/UnitEnter.h"

#include "core/channel/ui/UnitConnectParam.h"
#include "core/shell/ui/UnitReestrDB.h"
#include "core/shopdb/UnitDMMain.h"
#include "platform/Paths.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

QPixmap vendbaseLogo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is drawn in a 100 by 100 space; at size 96 each unit is 0.96 pixels.
    p.scale(size / 100.0, size / 100.0);
    QLinearGradient back(0, 0, 100, 100);
    back.setColorAt(0, QColor(46, 139, 110));
    back.setColorAt(1, QColor(24, 94, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 20, 20);
    // the bag
    p.setBrush(QColor(255, 255, 255));
    QPainterPath bag;
    bag.moveTo(26, 38);
    bag.lineTo(74, 38);
    bag.lineTo(78, 80);
    bag.lineTo(22, 80);
    bag.closeSubpath();
    p.drawPath(bag);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of the ellipse:
    // centred at y 37, it ends just at the bag's top edge at 38.
    p.drawArc(QRectF(36, 20, 28, 34), 0, 180 * 16);
    // the "K" on the bag
    p.setPen(QPen(QColor(24, 94, 84), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(42, 48), QPointF(42, 72));
    p.drawLine(QPointF(58, 48), QPointF(44, 60));
    p.drawLine(QPointF(46, 59), QPointF(59, 72));
    return pixmap;
}

TFEnter::TFEnter(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(u"FEnter"_s);
    setWindowTitle(u"Загрузка %1"_s.arg(kProgramName));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    ILogo = new QLabel(this);
    ILogo->setPixmap(vendbaseLogo(96));
    auto *title = new QLabel(kProgramName.toString(), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.9);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(u"color: #1d6b5c;"_s);
    LToDo = new QLabel(u"Идет загрузка приложения..."_s, this);
    LVersion = new QLabel(this);
    LVersion->setObjectName(u"LVersion"_s);
    LEdition = new QLabel(this);
    LEdition->setObjectName(u"LEdition"_s);
    MNotice = new QPlainTextEdit(this);
    MNotice->setReadOnly(true);
    MNotice->setFrameShape(QFrame::NoFrame);
    MNotice->setPlainText(u"Программа управления интернет-магазином: каталог товаров, заказы и покупатели, "
                          "содержимое сайта и обмен данными с сервером магазина.\n"
                          "Регулярно делайте резервные копии базы данных магазина."_s);
    // Its lines whole without a scroll bar: the text wraps into at most four
    // lines at the window's width, whatever the font.
    MNotice->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Five line spacings plus the frame and document margin on both sides; with NoFrame the frame
    // adds nothing, so a spacing of 16 and margin of 4 give 80 + 8 = 88 pixels.
    MNotice->setFixedHeight(MNotice->fontMetrics().lineSpacing() * 5 +
                            2 * (MNotice->frameWidth() + int(MNotice->document()->documentMargin())));
    MNotice->setStyleSheet(u"color: #666666; background: white;"_s);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(ILogo, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(title, 0, 1, 1, 2);
    layout->addWidget(new QLabel(u"Версия программы:"_s, this), 1, 1);
    layout->addWidget(LVersion, 1, 2);
    layout->addWidget(new QLabel(u"Сборка №:"_s, this), 2, 1);
    layout->addWidget(LEdition, 2, 2);
    layout->addWidget(MNotice, 3, 0, 1, 3);
    layout->addWidget(LToDo, 4, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    // At least 460 by 250, larger when the layout asks for more, and not resizable.
    setFixedSize(QSize(460, 250).expandedTo(sizeHint()));

    TimerEnter = new QTimer(this);
    TimerEnter->setObjectName(u"TimerEnter"_s);
    TimerEnter->setSingleShot(true);
    TimerEnter->setInterval(1000);
    connect(TimerEnter, &QTimer::timeout, this, &TFEnter::StartEnterExecute);
}

void TFEnter::startPass(Pass pass)
{
    // Must come before the window is shown: FormShow reads showRegistry and the opening reads the
    // rest.
    m_pass = std::move(pass);
    LVersion->setText(m_pass.versionText);
    LEdition->setText(m_pass.build);
}

void TFEnter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    platform::centreOnOwner(this);
    FormShow();
}

void TFEnter::FormShow()
{
    m_openingEnded = false;
    // A shop-switch pass leaves the window at opacity 0, so a later pass makes it visible again
    // first.
    if (windowOpacity() < 1.0)
        setWindowOpacity(1.0);
    if (m_pass.showRegistry) {
        setWindowOpacity(0.0);
        TimerEnter->setInterval(1);
    }
    TimerEnter->start();
}

void TFEnter::StartEnterExecute()
{
    TimerEnter->stop();
    m_terminated = false;
    core::ShopOpening opening(
        *DMMain, *this,
        {m_pass.versionText, platform::Paths::dataDir(), platform::Paths::userDir(), m_pass.showRegistry});
    // The main window holds the registry entry chosen, whatever the outcome.
    core::OpenShop shop = m_pass.shop;
    const core::ShopOpeningOutcome outcome = opening.run(shop);
    m_pass.shop = shop;
    emit passEnded(shop);
    // Drops the busy cursor if the opening left it on.
    busy(false);
    // Set before reject so that reject is not swallowed.
    m_openingEnded = true;
    if (outcome != core::ShopOpeningOutcome::Opened) {
        m_terminated = true;
        reject();
        return;
    }
    accept();
}

void TFEnter::reject()
{
    if (m_openingEnded)
        QDialog::reject();
}

bool TFEnter::chooseShop(core::OpenShop &shop)
{
    TFReestrDB *registry = m_registry.get([&] { return new TFReestrDB(this); });
    registry->setShop(shop);
    // Cancel, or a chosen entry with id 0, counts as no choice and leaves `shop` unchanged.
    if (platform::Messages::runModal(registry) != QDialog::Accepted || registry->chosen().id == 0)
        return false;
    const core::ShopEntry &entry = registry->chosen();
    shop.id = entry.id;
    shop.folder = entry.path;
    shop.savePassword = entry.passSave;
    shop.name = entry.name;
    return true;
}

void TFEnter::shopChosen(const core::OpenShop &shop)
{
    emit shopPicked(shop, m_pass.versionTitle + u" ["_s + shop.name + u']');
}

void TFEnter::progress(const QString &text)
{
    LToDo->setText(text);
    // Paints at once: the opening runs inside the timer slot without returning to the event loop,
    // so a plain update would not show.
    LToDo->repaint();
}

bool TFEnter::askWarning(const QString &question)
{
    // The cursor is lifted while the message box waits for the user, then put back as it was.
    const bool wasBusy = m_cursor.has_value();
    busy(false);
    const bool yes = platform::Messages::askWarningYesNo(this, question);
    busy(wasBusy);
    return yes;
}

void TFEnter::error(const QString &text)
{
    const bool wasBusy = m_cursor.has_value();
    busy(false);
    platform::Messages::error(this, text);
    busy(wasBusy);
}

void TFEnter::busy(bool on)
{
    // Idempotent: the cursor's presence is the state; emplace makes a BusyCursor and reset
    // destroys it.
    if (on == m_cursor.has_value())
        return;
    if (on)
        m_cursor.emplace();
    else
        m_cursor.reset();
}

} // namespace core
