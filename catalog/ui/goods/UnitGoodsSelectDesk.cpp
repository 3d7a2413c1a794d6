// The order desk's parts of the goods picker: the preview pane of the focused
// goods' storefront page, its two check boxes and timer, and the closing of a
// maximised window.

#include "catalog/ui/goods/UnitGoodsSelect.h"

#include "catalog/goods/DeskGoodsQuery.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/GridLayout.h"
#include "platform/ui/PagePreview.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

const QString kDeskWindow = u"TFGoodsSelect"_s;
constexpr int kDefaultPaneHeight = 260;

} // namespace

void TFGoodsSelect::buildDeskParts(QVBoxLayout *body, QHBoxLayout *buttonRow)
{
    // Wide enough for the desk's goods columns at their own widths: fitted
    // into less, "Распродажа" and "Кол-во" lose letters of their titles.
    resize(1240, 720);
    if (QScreen *screen = this->screen())
        resize(size().boundedTo(screen->availableGeometry().size()));
    m_splitter->setSizes({250, 950});
    SplitterBottom = new QSplitter(Qt::Vertical, this);
    SplitterBottom->setObjectName(u"SplitterBottom"_s);
    SplitterBottom->setChildrenCollapsible(false);
    SplitterBottom->addWidget(m_splitter);
    PView = new QWidget(SplitterBottom);
    PView->setObjectName(u"PView"_s);
    auto *viewBox = new QVBoxLayout(PView);
    viewBox->setContentsMargins(0, 0, 0, 0);
    WebBrowser = platform::PagePreview::create(PView);
    WebBrowser->setObjectName(u"WebBrowser"_s);
    viewBox->addWidget(WebBrowser);
    SplitterBottom->addWidget(PView);
    SplitterBottom->setStretchFactor(0, 1);
    SplitterBottom->setStretchFactor(1, 0);
    PView->hide();
    body->addWidget(SplitterBottom, 1);
    connect(SplitterBottom, &QSplitter::splitterMoved, this, [this] {
        if (PView->isVisible())
            m_paneHeight = SplitterBottom->sizes().value(1, m_paneHeight);
    });

    CBPreview = new QCheckBox(u"Подгружать информацию о товаре из Интернета"_s, this);
    CBPreview->setObjectName(u"CBPreview"_s);
    CBGoodsPage = new QCheckBox(u"Показывать не описание, а страницу товара"_s, this);
    CBGoodsPage->setObjectName(u"CBGoodsPage"_s);
    auto *boxes = new QVBoxLayout;
    boxes->setSpacing(2);
    boxes->addWidget(CBPreview);
    boxes->addWidget(CBGoodsPage);
    buttonRow->insertLayout(0, boxes);
    connect(CBPreview, &QCheckBox::clicked, this, &TFGoodsSelect::TimerViewTimer);
    connect(CBGoodsPage, &QCheckBox::clicked, this, &TFGoodsSelect::StateGoodsExecute);

    setPreviewTimer(new platform::PreviewTimer(500, this));
}

void TFGoodsSelect::setPreviewSite(const QString &shopAddress)
{
    m_previewSite = shopAddress;
}

void TFGoodsSelect::setLayoutFolder(const QString &folder)
{
    m_layoutFolder = folder;
}

void TFGoodsSelect::setPreviewTimer(platform::PreviewTimer *timer)
{
    if (!m_desk || !timer)
        return;
    delete TimerView;
    TimerView = timer;
    TimerView->setParent(this);
    connect(TimerView, &platform::PreviewTimer::timeout, this, &TFGoodsSelect::TimerViewTimer);
}

void TFGoodsSelect::deskGoodsState(int row)
{
    // No section or no row: the pane keeps what it shows until a row is focused.
    if (row < 0) {
        m_previewUrl = catalog::deskBlankPage();
        return;
    }
    const bool shownOnSite = m_goods->value(row, u"active"_s).toInt() != 0;
    m_previewUrl =
        catalog::deskPreviewAddress(m_previewSite, m_focusedGoodsId, shownOnSite, CBGoodsPage->isChecked());
    // A running timer is not restarted: moving through the grid, the preview
    // follows at most once per interval, with the latest row.
    TimerView->start();
}

void TFGoodsSelect::TimerViewTimer()
{
    if (!m_desk)
        return;
    TimerView->stop();
    if (!CBPreview->isChecked()) {
        if (PView->isVisible())
            m_paneHeight = SplitterBottom->sizes().value(1, m_paneHeight);
        PView->hide();
        return;
    }
    if (!PView->isVisible()) {
        PView->show();
        const int total = SplitterBottom->height();
        const int pane = qBound(60, m_paneHeight, qMax(60, total - 120));
        SplitterBottom->setSizes({qMax(0, total - pane), pane});
    }
    WebBrowser->navigate(QUrl(m_previewUrl));
}

void TFGoodsSelect::loadDeskLayout()
{
    const core::WindowLayout layout(layoutFolder(), kDeskWindow);
    CBPreview->setChecked(layout.readFlag(u"CBPreview"_s, false));
    CBGoodsPage->setChecked(layout.readFlag(u"CBGoodsPage"_s, false));
    const int stored = layout.readWidth(u"PView.Height"_s);
    m_paneHeight = stored > 0 ? stored : kDefaultPaneHeight;
}

void TFGoodsSelect::saveDeskLayout()
{
    // Nothing is requested for a picker that is no longer shown.
    TimerView->stop();
    if (PView->isVisible())
        m_paneHeight = SplitterBottom->sizes().value(1, m_paneHeight);
    const core::WindowLayout layout(layoutFolder(), kDeskWindow);
    layout.writeFlag(u"CBPreview"_s, CBPreview->isChecked());
    layout.writeFlag(u"CBGoodsPage"_s, CBGoodsPage->isChecked());
    layout.writeWidth(u"PView.Height"_s, m_paneHeight);
}

void TFGoodsSelect::restoreMaximisedBeforeClosing()
{
    // A window closed maximised comes back in normal state, filling the work
    // area from the screen's top-left corner, and that is what is stored.
    if (!isMaximized())
        return;
    showNormal();
    const QScreen *where = screen();
    if (!where)
        return;
    setGeometry(QRect(where->geometry().topLeft(), where->availableGeometry().size()));
}

} // namespace catalog
