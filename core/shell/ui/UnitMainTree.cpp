// The main window's section tree, section paths, section option lists and the
// goods page: the catalogue's operations that the frame calls at start-up.
#include "core/base/Money.h"
#include "core/shopdb/SectionTree.h"
#include "core/widgets/SectionTreeView.h"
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
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

enum GoodsColumn { ColId, ColCode, ColName, ColPrice, ColStock, ColMeas, ColumnCount };

// The goods of one section in placement order, the price shown as money.
class GoodsModel : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.column() == ColPrice && role == Qt::DisplayRole) {
            const QVariant raw = QSqlQueryModel::data(index, Qt::DisplayRole);
            if (raw.isNull())
                return QString();
            return core::Money::fromStorage(raw.toDouble(), 2).toLocaleText();
        }
        if ((index.column() == ColPrice || index.column() == ColStock) && role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QSqlQueryModel::data(index, role);
    }
};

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

    m_goodsModel = new GoodsModel(this);
    DBGoods = new QTableView(page);
    DBGoods->setObjectName(u"DBGoods"_s);
    DBGoods->setModel(m_goodsModel);
    // The keyboard of multi-select grids; it selects whole rows, several at a time.
    new platform::GridSelection(DBGoods);
    DBGoods->setAlternatingRowColors(true);
    DBGoods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGoods->verticalHeader()->hide();
    DBGoods->verticalHeader()->setDefaultSectionSize(DBGoods->fontMetrics().height() + 8);
    DBGoods->horizontalHeader()->setStretchLastSection(true);
    DBGoods->horizontalHeader()->setHighlightSections(false);
    layout->addWidget(DBGoods, 1);
    registerGridLayout(u"DBGoods"_s, DBGoods->horizontalHeader());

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
    connect(DBGoods->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { refreshGoodsInfo(); });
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
}

void TFMain::TVTopicChange()
{
    SelectedTopicId = topicIdOf(TVTopic->currentItem());
    if (PCTopic->currentIndex() == 0)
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
    // Called from the tree's and the pages' signals: the failure is shown here.
    if (!platform::guarded(this, [this] {
            m_goodsModel->setQuery(core::selectSectionGoods(DMMain->Database(), SelectedTopicId));
        })) {
        m_goodsModel->clear();
        refreshGoodsInfo();
        return;
    }
    const QString headers[ColumnCount] = {u"Код"_s, u"Артикул"_s, u"Наименование"_s,
                                          u"Цена, "_s + Shop.baseCurrencyName, u"Наличие"_s, u"Ед. изм."_s};
    for (int c = 0; c < ColumnCount; ++c)
        m_goodsModel->setHeaderData(c, Qt::Horizontal, headers[c]);
    QHeaderView *header = DBGoods->horizontalHeader();
    const QByteArray pending = header->property("vbPendingLayout").toByteArray();
    if (!pending.isEmpty()) {
        header->restoreState(pending);
        header->setProperty("vbPendingLayout", QByteArray());
    } else if (!header->property("vbSized").toBool() && m_goodsModel->columnCount() > 0) {
        header->resizeSection(ColId, 60);
        header->resizeSection(ColCode, 90);
        header->resizeSection(ColName, 420);
        header->resizeSection(ColPrice, 110);
        header->resizeSection(ColStock, 80);
        header->setProperty("vbSized", true);
    }
    // The first goods becomes current without being selected: the group
    // operations take the selected rows, and nobody picked this one.
    if (m_goodsModel->rowCount() > 0)
        platform::GridSelection::of(DBGoods)->setCurrentRow(0);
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
    SelectedGoodsId = m_goodsModel->index(row, ColId).data().toInt();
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
    m_goodsCaption->setText(m_goodsModel->index(row, ColName).data().toString() + u"\n\nАртикул: "_s +
                            m_goodsModel->index(row, ColCode).data().toString() + u"\nЦена: "_s +
                            m_goodsModel->index(row, ColPrice).data().toString() + u' ' + Shop.baseCurrencyName);
}

void TFMain::CBGoodsFastInfoClick()
{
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
