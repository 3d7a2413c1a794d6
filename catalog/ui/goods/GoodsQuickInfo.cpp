// The goods page's quick information: its controls, the reading of the
// current goods' picture and lists, the setting, the addresses.

#include "catalog/ui/goods/GoodsQuickInfo.h"

#include "catalog/goods/GoodsQuery.h"
#include "core/base/ProgramIni.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/Guarded.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The picture area is 173 by 130. The frame around it is 4 wider and taller, giving a 2-pixel
// margin on every side.
constexpr QSize kPictureBox(173, 130);
const QString kFastInfoKey = u"GoodsFastInfo"_s;

// Builds a read-only side list: one row chosen at a time, columns stretched to the width, and no
// row numbers.
core::DataGrid *smallList(QWidget *parent, const QString &name, core::db::SqlGridModel *model)
{
    auto *grid = new core::DataGrid(parent);
    grid->setObjectName(name);
    grid->setGridModel(model);
    grid->setSingleChoice();
    grid->setFitToWidth(true);
    grid->verticalHeader()->hide();
    return grid;
}

core::db::GridColumn listColumn(const QString &field, const QString &title, int width)
{
    core::db::GridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    return column;
}

// An empty address does nothing; otherwise the text is opened as a URL under guarded.
void openAddress(QLineEdit *edit)
{
    if (!edit->text().isEmpty())
        platform::guarded(edit, [edit] { platform::openAddress(QUrl(edit->text())); });
}

} // namespace

namespace catalog {

GoodsQuickInfo::GoodsQuickInfo(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"PGoodsInfo"_s);
    auto *infoBox = new QVBoxLayout(this);
    infoBox->setContentsMargins(0, 0, 0, 0);
    infoBox->setSpacing(4);

    PGoodsFastInfo = new QWidget(this);
    PGoodsFastInfo->setObjectName(u"PGoodsFastInfo"_s);
    auto *fast = new QHBoxLayout(PGoodsFastInfo);
    fast->setContentsMargins(0, 0, 0, 0);
    auto *pictureFrame = new QLabel(PGoodsFastInfo);
    // IGoods is a child of this frame, so the move in showGoods positions it inside the frame.
    pictureFrame->setFixedSize(kPictureBox + QSize(4, 4));
    pictureFrame->setStyleSheet(u"background: white; border: 1px solid #c8c8c8;"_s);
    IGoods = new QLabel(pictureFrame);
    IGoods->setObjectName(u"IGoods"_s);
    IGoods->setAlignment(Qt::AlignCenter);
    IGoods->setStyleSheet(u"border: none;"_s);
    // The filter turns a click on the picture into descriptionAsked; see eventFilter.
    IGoods->installEventFilter(this);
    IGoods->hide();
    fast->addWidget(pictureFrame, 0, Qt::AlignTop);

    m_discounts = new core::db::SqlGridModel(this);
    m_discounts->setColumns({listColumn(u"name"_s, u"Скидки"_s, 150)});
    m_info = new core::db::SqlGridModel(this);
    m_info->setColumns(
        {listColumn(u"name"_s, u"Характеристика"_s, 150), listColumn(u"value_name"_s, u"Значение"_s, 150)});
    m_params = new core::db::SqlGridModel(this);
    m_params->setColumns({listColumn(u"name"_s, u"Параметры"_s, 150)});
    DBDisc = smallList(PGoodsFastInfo, u"DBDisc"_s, m_discounts);
    DBInfo = smallList(PGoodsFastInfo, u"DBInfo"_s, m_info);
    DBParam = smallList(PGoodsFastInfo, u"DBParam"_s, m_params);
    fast->addWidget(DBDisc, 2);
    fast->addWidget(DBInfo, 4);
    fast->addWidget(DBParam, 2);
    infoBox->addWidget(PGoodsFastInfo, 1);

    CBGoodsFastInfo = new QCheckBox(u"Отображать иконку, скидки, характеристики и параметры товара"_s, this);
    CBGoodsFastInfo->setObjectName(u"CBGoodsFastInfo"_s);
    CBGoodsFastInfo->setChecked(true);
    infoBox->addWidget(CBGoodsFastInfo);
    auto *addresses = new QFormLayout;
    addresses->setContentsMargins(0, 0, 0, 0);
    LETopicURL = new QLineEdit(this);
    LETopicURL->setObjectName(u"LETopicURL"_s);
    LEGoodsURL = new QLineEdit(this);
    LEGoodsURL->setObjectName(u"LEGoodsURL"_s);
    for (QLineEdit *edit : {LETopicURL, LEGoodsURL}) {
        edit->setReadOnly(true);
        edit->installEventFilter(this);
    }
    addresses->addRow(u"URL-адрес раздела:"_s, LETopicURL);
    addresses->addRow(u"URL-адрес товара:"_s, LEGoodsURL);
    infoBox->addLayout(addresses);
    // 220 is the height with the details shown; showFastInfo switches between 220 and 80.
    setFixedHeight(220);

    // The number tells the listener which list was double-clicked: 1 for characteristics, 2 for
    // parameters and -1 for discounts.
    connect(DBInfo, &QAbstractItemView::doubleClicked, this, [this] { Q_EMIT editAsked(1); });
    connect(DBParam, &QAbstractItemView::doubleClicked, this, [this] { Q_EMIT editAsked(2); });
    connect(DBDisc, &QAbstractItemView::doubleClicked, this, [this] { Q_EMIT editAsked(-1); });
    connect(CBGoodsFastInfo, &QCheckBox::clicked, this, &GoodsQuickInfo::CBGoodsFastInfoClick);
}

QList<core::DataGrid *> GoodsQuickInfo::grids() const
{
    return {DBDisc, DBInfo, DBParam};
}

void GoodsQuickInfo::readSetting()
{
    // A missing setting counts as "True". Any other stored text hides the details.
    CBGoodsFastInfo->setChecked(core::ReadProgramIni(u"Options"_s, kFastInfoKey, u"True"_s) == u"True"_s);
    showFastInfo();
}

bool GoodsQuickInfo::detailsShown() const
{
    return CBGoodsFastInfo->isChecked();
}

// toggle does not emit clicked, so the click handler is called by hand to save the setting and
// notify listeners.
void GoodsQuickInfo::toggleDetails()
{
    CBGoodsFastInfo->toggle();
    CBGoodsFastInfoClick();
}

void GoodsQuickInfo::showFastInfo()
{
    const bool shown = CBGoodsFastInfo->isChecked();
    PGoodsFastInfo->setVisible(shown);
    setFixedHeight(shown ? 220 : 80);
}

void GoodsQuickInfo::CBGoodsFastInfoClick()
{
    showFastInfo();
    core::WriteProgramIni(u"Options"_s, CBGoodsFastInfo->isChecked() ? u"True"_s : u"False"_s, kFastInfoKey);
    Q_EMIT detailsToggled();
}

// Unlike clearDetails, this also empties both addresses.
void GoodsQuickInfo::clear()
{
    clearDetails();
    LETopicURL->clear();
    LEGoodsURL->clear();
}

// Hides the picture and empties the three lists, but keeps the addresses.
void GoodsQuickInfo::clearDetails()
{
    IGoods->hide();
    m_info->clear();
    m_params->clear();
    m_discounts->clear();
}

void GoodsQuickInfo::setSectionAddress(const QString &address)
{
    LETopicURL->setText(address);
}

void GoodsQuickInfo::setGoodsAddress(const QString &address)
{
    LEGoodsURL->setText(address);
}

void GoodsQuickInfo::showGoods(QWidget *owner, const core::OpenShop &shop, qint64 goodsId)
{
    const QDir files(QDir(shop.folder).filePath(u"Files"_s));
    // The picture is read from the shop's Files folder as store<goodsId>.jpg; a missing file gives
    // a null pixmap and hides the picture.
    const QPixmap picture(files.filePath(u"store%1.jpg"_s.arg(goodsId)));
    if (picture.isNull()) {
        IGoods->hide();
    } else {
        // A large picture fits the box with its proportions; a small one keeps its size.
        const QPixmap shown = picture.width() > kPictureBox.width() || picture.height() > kPictureBox.height()
                                  ? picture.scaled(kPictureBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : picture;
        IGoods->setPixmap(shown);
        IGoods->setFixedSize(shown.size());
        // Centers the picture in the frame. A 100 by 50 picture lands at x = 2 + (173 − 100) / 2 =
        // 38 and y = 2 + (130 − 50) / 2 = 42. A 346 by 130 picture is first scaled to 173 by 65.
        IGoods->move(2 + (kPictureBox.width() - shown.width()) / 2,
                     2 + (kPictureBox.height() - shown.height()) / 2);
        IGoods->show();
    }
    // The picture opens the description only when apendix<goodsId>.htm exists; the cursor shows
    // this.
    m_pictureOpensDescription = QFileInfo::exists(files.filePath(u"apendix%1.htm"_s.arg(goodsId)));
    IGoods->setCursor(m_pictureOpensDescription ? Qt::PointingHandCursor : Qt::ArrowCursor);
    platform::guarded(owner, [&] {
        const QVariantList id{goodsId};
        // All three lists are keyed by the goods id: characteristics by value_id, and parameters
        // and discounts by absindex.
        m_info->setQuery(shop.database, goodsInfoListSql(), id, u"value_id"_s);
        m_params->setQuery(shop.database, goodsParamListSql(), id, u"absindex"_s);
        m_discounts->setQuery(shop.database, goodsDiscountListSql(), id, u"absindex"_s);
    });
}

bool GoodsQuickInfo::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A release on the picture is always consumed; it emits descriptionAsked only when a
    // description file exists.
    if (watched == IGoods && type == QEvent::MouseButtonRelease) {
        if (m_pictureOpensDescription)
            Q_EMIT descriptionAsked();
        return true;
    }
    if (watched == LETopicURL || watched == LEGoodsURL) {
        auto *edit = static_cast<QLineEdit *>(watched);
        if (type == QEvent::MouseButtonRelease) {
            // One click takes the whole address, ready to copy.
            edit->selectAll();
        } else if (type == QEvent::MouseButtonDblClick) {
            // A double click opens the address and is consumed.
            openAddress(edit);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace catalog
