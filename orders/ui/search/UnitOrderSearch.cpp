#include "orders/ui/search/UnitOrderSearch.h"

#include "orders/ui/search/UnitOrderSearchPages.h"
#include "platform/IniFile.h"
#include "platform/ui/Guarded.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders {

namespace {

const QString kSearchPlaceSection = u"ArchiveOrders"_s;
const QString kSearchLeftKey = u"OrderSearchLeft"_s;
const QString kSearchTopKey = u"OrderSearchTop"_s;

// A stored place counts when a good part of the window's title strip lies on
// a screen: a place from a screen since removed would put the window where
// nobody can reach it.
bool reachableSearchPlace(const QRect &frame)
{
    const QRect strip(frame.topLeft(), QSize(frame.width(), 24));
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect visible = strip.intersected(screen->availableGeometry());
        if (visible.width() >= qMin(80, frame.width()) && visible.height() >= 12)
            return true;
    }
    return false;
}

// The default place: the right edges meet, and the top lies below the tool
// bars in the owner's upper half, so their buttons stay within reach.
QPoint besidePlace(const QWidget *owner, const QRect &frame)
{
    if (!owner)
        return {};
    const QRect ownerFrame = owner->frameGeometry();
    int top = ownerFrame.y();
    const int middle = owner->mapToGlobal(QPoint(0, owner->height() / 2)).y();
    for (const QToolBar *bar : owner->findChildren<QToolBar *>()) {
        if (!bar->isVisible())
            continue;
        const int barTop = bar->mapToGlobal(QPoint(0, 0)).y();
        const int barBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
        if (barTop < middle)
            top = qMax(top, barBottom);
    }
    return {ownerFrame.x() + ownerFrame.width() - frame.width(), top};
}

} // namespace

TFOrderSearch::TFOrderSearch(QWidget *parent, bool byManager)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_byManager(byManager)
{
    setObjectName(u"TFOrderSearch"_s);
    setWindowTitle(title());
    auto *layout = new QVBoxLayout(this);
    PCSearch = new QTabWidget(this);
    PCSearch->setObjectName(u"PCSearch"_s);
    m_orderPage = new orders::ui::OrderSearchOrderPage(PCSearch);
    m_goodsPage = new orders::ui::OrderSearchGoodsPage(PCSearch);
    m_clientPage = new orders::ui::OrderSearchClientPage(PCSearch);
    m_extraPage = new orders::ui::OrderSearchExtraPage(PCSearch, byManager);
    PCSearch->addTab(m_orderPage, u"Заказ"_s);
    PCSearch->addTab(m_goodsPage, u"Товар"_s);
    PCSearch->addTab(m_clientPage, u"Покупатель"_s);
    PCSearch->addTab(m_extraPage, u"Дополнительно"_s);
    layout->addWidget(PCSearch, 1);

    auto *row = new QHBoxLayout;
    auto button = [this, row](const QString &caption, const QString &name) {
        auto *made = new QPushButton(caption, this);
        made->setObjectName(name);
        made->setAutoDefault(false);
        row->addWidget(made);
        return made;
    };
    BReports = button(u"Отчеты"_s, u"BReports"_s);
    row->addStretch();
    BSearch = button(u"Поиск"_s, u"BSearch"_s);
    BReset = button(u"Сброс"_s, u"BReset"_s);
    layout->addLayout(row);

    auto guardedClick = [this](QPushButton *source, void (TFOrderSearch::*handler)()) {
        connect(source, &QPushButton::clicked, this, [this, handler] {
            platform::guarded(
                this, [this, handler] { (this->*handler)(); }, title());
        });
    };
    guardedClick(BSearch, &TFOrderSearch::BSearchClick);
    guardedClick(BReset, &TFOrderSearch::BResetClick);
    guardedClick(BReports, &TFOrderSearch::BReportsClick);

    adjustSize();
}

QString TFOrderSearch::title() const
{
    return u"Поиск заказов"_s;
}

void TFOrderSearch::setShop(const core::OpenShop &shop, const orders::sync::OrdersPolicy &policy)
{
    m_shop = shop;
    m_positionFile = policy.searchPositionFile;
}

void TFOrderSearch::placeBeside(const QWidget *owner)
{
    // The size it will show with, for the right edge to meet the owner's.
    ensurePolished();
    adjustSize();
    const QPoint beside = besidePlace(owner, frameGeometry());
    QPoint place = beside;
    if (!m_positionFile.isEmpty()) {
        const platform::IniFile ini(m_positionFile, platform::IniFile::Access::Private);
        bool ok = false;
        QPoint stored = place;
        if (const int left = ini.read(kSearchPlaceSection, kSearchLeftKey).trimmed().toInt(&ok); ok)
            stored.setX(left);
        if (const int top = ini.read(kSearchPlaceSection, kSearchTopKey).trimmed().toInt(&ok); ok)
            stored.setY(top);
        if (reachableSearchPlace(QRect(stored, frameGeometry().size())))
            place = stored;
    }
    // The frame is known once the window shows: the default place is then
    // taken again with it.
    m_besideOwner = place == beside ? owner : nullptr;
    move(place);
}

orders::search::OrderSearchCriteria TFOrderSearch::criteria() const
{
    orders::search::OrderSearchCriteria criteria;
    m_orderPage->fill(criteria);
    m_goodsPage->fill(criteria);
    m_clientPage->fill(criteria);
    m_extraPage->fill(criteria);
    return criteria;
}

void TFOrderSearch::BSearchClick()
{
    const orders::archive::PlacedFilter filter = orders::search::orderSearchFilter(m_shop.database, criteria());
    emit searchRequested(filter);
    // The list is filtered whatever becomes of the view file, which nothing reads back.
    if (!m_shop.folder.isEmpty())
        orders::search::writeOrderSearchView(m_shop.folder, filter);
}

void TFOrderSearch::BResetClick()
{
    m_orderPage->reset(QDate::currentDate());
    m_goodsPage->reset();
    m_clientPage->reset();
    m_extraPage->reset();
    PCSearch->setCurrentIndex(0);
    BSearchClick();
}

void TFOrderSearch::BReportsClick()
{
    hide();
    // The window comes back even when the report fails.
    struct ShowAgain
    {
        TFOrderSearch *window;
        ~ShowAgain() { window->show(); }
    } showAgain{this};
    emit reportsRequested();
}

void TFOrderSearch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_besideOwner) {
        move(besidePlace(m_besideOwner, frameGeometry()));
        m_besideOwner = nullptr;
    }
    raise();
    activateWindow();
    platform::guarded(
        this,
        [this] {
            // The lookups are read anew at each showing: the lists may have
            // changed while the window was closed.
            m_goodsPage->loadLookups(orders::search::searchProviders(m_shop.database));
            m_clientPage->loadLookups(orders::search::searchClientFields(m_shop.database));
            if (m_byManager)
                m_extraPage->loadLookups(orders::search::searchManagers(m_shop.database));
        },
        title());
    if (m_firstShow) {
        m_firstShow = false;
        platform::guarded(
            this, [this] { BResetClick(); }, title());
    }
}

void TFOrderSearch::keyPressEvent(QKeyEvent *event)
{
    // The controls pass Enter and Esc on: Enter searches from any of them,
    // Esc closes the window.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BSearch->click();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TFOrderSearch::closeEvent(QCloseEvent *event)
{
    if (!m_positionFile.isEmpty()) {
        platform::guarded(
            this,
            [this] {
                const platform::IniFile ini(m_positionFile, platform::IniFile::Access::Private);
                ini.write(kSearchPlaceSection, kSearchLeftKey, QString::number(x()));
                ini.write(kSearchPlaceSection, kSearchTopKey, QString::number(y()));
            },
            title());
    }
    QWidget::closeEvent(event);
}

} // namespace orders
