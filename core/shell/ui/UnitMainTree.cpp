// The main window's section tree, section paths, section option lists and the
// goods page: the catalogue's operations that the frame calls at start-up.
#include "core/base/Money.h"
#include "core/shopdb/SectionTree.h"
#include "core/widgets/SectionTreeView.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridLayout.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shopdb/ShopQueries.h"
#include "platform/Failure.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The goods grid's columns; the price title carries the shop's base currency.
QList<core::db::GridColumn> mainGoodsColumns(const QString &baseCurrency)
{
    using Kind = core::db::GridColumn::Kind;
    return {
        {.field = u"id"_s, .title = u"Код"_s, .width = 60},
        {.field = u"code"_s, .title = u"Артикул"_s, .width = 90},
        {.field = u"name"_s, .title = u"Наименование"_s, .width = 420, .fixed = true},
        {.field = u"price"_s, .title = u"Цена, "_s + baseCurrency, .width = 110, .kind = Kind::Money},
        {.field = u"how"_s, .title = u"Наличие"_s, .width = 80},
        {.field = u"meas"_s, .title = u"Ед. изм."_s, .width = 80},
    };
}

QStringList readNameValueList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw platform::Failure(u"Не удается открыть файл \"%1\"."_s.arg(QDir::toNativeSeparators(path)));
    QStringList lines;
    const QStringList all = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString line : all) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace

QWidget *TFMain::buildGoodsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *toolRow = new QHBoxLayout;
    ESearch = new QLineEdit(page);
    ESearch->setObjectName(u"ESearch"_s);
    ESearch->setPlaceholderText(u"Поиск товара"_s);
    ESearch->setClearButtonEnabled(true);
    ESearch->setMaximumWidth(320);
    toolRow->addWidget(ESearch);
    toolRow->addStretch(1);
    layout->addLayout(toolRow);

    m_goodsModel = new core::db::SqlGridModel(this);
    m_goodsModel->setColumns(mainGoodsColumns(Shop.baseCurrencyName));
    DBGoods = new core::DataGrid(page);
    DBGoods->setObjectName(u"DBGoods"_s);
    DBGoods->setGridModel(m_goodsModel);
    DBGoods->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGoods, 1);
    registerGridLayout(u"DBGoods"_s, DBGoods);

    PGoodsInfo = new QWidget(page);
    PGoodsInfo->setObjectName(u"PGoodsInfo"_s);
    auto *info = new QHBoxLayout(PGoodsInfo);
    info->setContentsMargins(0, 4, 0, 0);
    m_goodsPicture = new QLabel(PGoodsInfo);
    m_goodsPicture->setFixedSize(200, 200);
    m_goodsPicture->setAlignment(Qt::AlignCenter);
    m_goodsPicture->setStyleSheet(u"background: white; border: 1px solid #d0d0d0;"_s);
    m_goodsCaption = new QLabel(PGoodsInfo);
    m_goodsCaption->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_goodsCaption->setWordWrap(true);
    m_goodsCaption->setTextFormat(Qt::PlainText);
    info->addWidget(m_goodsPicture, 0, Qt::AlignTop);
    info->addWidget(m_goodsCaption, 1);
    layout->addWidget(PGoodsInfo);

    CBGoodsFastInfo = new QCheckBox(u"Отображать иконку, скидки, характеристики и параметры товара"_s, page);
    CBGoodsFastInfo->setObjectName(u"CBGoodsFastInfo"_s);
    CBGoodsFastInfo->setChecked(true);
    layout->addWidget(CBGoodsFastInfo);
    connect(CBGoodsFastInfo, &QCheckBox::clicked, this, &TFMain::CBGoodsFastInfoClick);
    connect(DBGoods, &core::DataGrid::currentRowChanged, this, [this] { refreshGoodsInfo(); });
    return page;
}

int TFMain::topicIdOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, core::kSectionIdRole).toInt() : 0;
}

void TFMain::AInitTreeExecute()
{
    {
        const QSignalBlocker blockTree(TVTopic);
        const QSignalBlocker blockPages(PCTopic);
        // The old shop's tree goes first, so a failure leaves no stale sections.
        TVTopic->clear();
        core::fillSectionTree(TVTopic, core::loadSectionRows(DMMain->Database()));
        TVTopic->expandAll();
        PCTopic->setCurrentIndex(0);
        TVTopic->setCurrentItem(TVTopic->topLevelItem(0));
    }
    // The first node is selected: the change event shows the goods of that section.
    TVTopicChange();
    GoodsBufferCount = 0;
    if (m_goodsPage)
        QMetaObject::invokeMethod(m_goodsPage, "spendGoodsBuffer");
}

void TFMain::TVTopicChange()
{
    SelectedTopicId = topicIdOf(TVTopic->currentItem());
    if (PCTopic->currentIndex() == 0 && m_goodsPage)
        QMetaObject::invokeMethod(m_goodsPage, "loadSection", Q_ARG(qint64, SelectedTopicId));
    else if (PCTopic->currentIndex() == 0)
        refreshGoods();
    runHook(core::MainHook::TopicChange);
}

void TFMain::refreshGoods()
{
    if (!DMMain || !DMMain->isShopOpen() || SelectedTopicId == 0) {
        m_goodsModel->clear();
        refreshGoodsInfo();
        return;
    }
    // The price title follows the open shop's base currency; the user's
    // column layout is kept over the change.
    const QString priceTitle = u"Цена, "_s + Shop.baseCurrencyName;
    if (m_goodsModel->columns().value(m_goodsModel->columnOf(u"price"_s)).title != priceTitle) {
        const QList<core::ColumnLayout> layout = core::columnLayoutOf(*DBGoods);
        m_goodsModel->setColumns(mainGoodsColumns(Shop.baseCurrencyName));
        core::applyColumnLayout(*DBGoods, layout);
    }
    // Called from the tree's and the pages' signals: the failure is shown here.
    if (!platform::guarded(this, [this] {
            m_goodsModel->setQuery(DMMain->Database(), core::sectionGoodsSql(), {SelectedTopicId}, u"id"_s);
        })) {
        m_goodsModel->clear();
        refreshGoodsInfo();
        return;
    }
    // The first goods becomes current without being selected: the group
    // operations take the selected rows, and nobody picked this one.
    if (m_goodsModel->rowCount() > 0)
        DBGoods->selection()->setCurrentRow(0);
    refreshGoodsInfo();
}

void TFMain::refreshGoodsInfo()
{
    const QModelIndex current = DBGoods->currentIndex();
    if (!current.isValid() || !PGoodsInfo->isVisibleTo(this)) {
        m_goodsPicture->clear();
        m_goodsCaption->clear();
        SelectedGoodsId = 0;
        return;
    }
    const int row = current.row();
    SelectedGoodsId = int(m_goodsModel->key(row));
    const QDir files(QDir(Shop.folder).filePath(u"Files"_s));
    QString picture = files.filePath(u"store%1.jpg"_s.arg(SelectedGoodsId));
    if (!QFileInfo::exists(picture))
        picture = files.filePath(u"store_default.jpg"_s);
    const QPixmap pixmap(picture);
    if (pixmap.isNull())
        m_goodsPicture->clear();
    else
        m_goodsPicture->setPixmap(pixmap.scaled(m_goodsPicture->size() - QSize(8, 8), Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation));
    const auto text = [&](const QString &field) {
        return m_goodsModel->index(row, m_goodsModel->columnOf(field)).data().toString();
    };
    m_goodsCaption->setText(text(u"name"_s) + u"\n\nАртикул: "_s + text(u"code"_s) + u"\nЦена: "_s +
                            text(u"price"_s) + u' ' + Shop.baseCurrencyName);
}

void TFMain::CBGoodsFastInfoClick()
{
    if (m_goodsPage) {
        QMetaObject::invokeMethod(m_goodsPage, "CBGoodsFastInfoClick");
        return;
    }
    // The quick-info area: tall with the picture, short without it.
    PGoodsInfo->setVisible(CBGoodsFastInfo->isChecked());
    PGoodsInfo->setFixedHeight(CBGoodsFastInfo->isChecked() ? 220 : 80);
    refreshGoodsInfo();
}

void TFMain::ALoadSectionOptionExecute()
{
    const QDir shop(Shop.folder);
    Shop.placesAdvert = readNameValueList(shop.filePath(u"PlacesAdvert.txt"_s));
    Shop.templSection = readNameValueList(shop.filePath(u"TemplSection.txt"_s));
    Shop.dirGoods = readNameValueList(shop.filePath(u"DirGoods.txt"_s));
    Shop.dirSelect = readNameValueList(shop.filePath(u"DirSelect.txt"_s));
}

void TFMain::ATopicNamesImplodeExecute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    Shop.topicPaths = core::sectionPaths(core::loadSectionRows(DMMain->Database()));
}

void TFMain::VerifySaveHTMLExecute()
{
    runHook(core::MainHook::VerifySaveHTML);
}

void TFMain::ASaveSelectParamsExecute()
{
    runHook(core::MainHook::SaveSelectParams);
}

void TFMain::SaveTopicParamsExecute()
{
    runHook(core::MainHook::SaveTopicParams);
}
