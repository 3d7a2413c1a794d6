/*
 * Builds the news window on the shared tree-and-values frame: the tree holds news blocks, and the
 * panel shows a block's item list, subscriber description and publication settings. loadPanel
 * fills the panel from a row and panelValues reads it back. The m_updating flag stops changes made
 * by code, there and in kindChanged, from re-entering the kind and hidden handlers. The kind group
 * decides, through content::newsControls, which other controls are enabled or visible. Items are
 * edited in one TFNewsContent dialog, made in the constructor and given a new store callback on
 * each run.
 */
#include "content/ui/news/UnitNews.h"

#include "catalog/ui/CatalogWindows.h"
#include "content/ContentRows.h"
#include "content/news/News.h"
#include "content/ui/PlaceControls.h"
#include "content/ui/news/UnitNewsContent.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace content {

namespace {

// Button ids are the list indices, so checkedId() reads back as an index into items, or -1 when
// none is checked. Buttons are named by name plus index, e.g. RGType0. The group comes back
// through the reference and is parented to the box.
QGroupBox *newsRadioGroup(QWidget *parent, const QString &title, const QStringList &items,
                          QButtonGroup *&group, const QString &name)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i), box);
        radio->setObjectName(name + QString::number(i));
        group->addButton(radio, int(i));
        layout->addWidget(radio);
    }
    return box;
}

} // namespace

TFNews::TFNews(platform::KeptWindows &kept, core::ListWindowHost host, const core::OpenShop &shop,
               QWidget *parent)
    : content::ContentTreeWindow(
          {.window = u"TFNews"_s,
           .caption = u"Новостные блоки и рассылка"_s,
           .size = {1000, 680},
           .table = u"news"_s,
           .tables = {u"news"_s, u"news_content"_s},
           .itemPicture = QStyle::SP_FileDialogInfoView,
           .newNodeCaption = QString::fromUtf16(content::kNewNodeCaption),
           .deleteQuestion =
               u"Внимание! Удаление раздела новостей влечет за собой и удаление его подписчиков!\nУдалить раздел?"_s,
           .values = {.columns = {{.field = u"name"_s, .title = u"Наименование"_s, .width = 300},
                                  {.field = u"date_text"_s, .title = u"Время публикации"_s, .width = 120}},
                      .listSql = content::newsItemsSql(),
                      .actionNames = {u"AAddValue"_s, u"AEditValue"_s, u"ADelValue"_s},
                      .actionCaptions = {u"Добавить новость"_s, u"Редактировать новость"_s,
                                         u"Удалить новость"_s}}},
          kept, std::move(host), shop, parent)
{
    // Everything of a block stands in its one panel.
    panel()->setObjectName(u"PAll"_s);
    // Block deletion runs through ADelSecExecute, so the branch's ids can be gathered before the
    // frame deletes the node.
    replaceStep(TreeAction::Delete, [this] { ADelSecExecute(); });
    buildPanel();
    m_dialog = new TFNewsContent(this, kept);
}

void TFNews::showItemParts(bool isItem)
{
    panel()->setVisible(isItem);
}

void TFNews::buildPanel()
{
    // Assumes the frame gave the panel a QVBoxLayout. The item list and the description stretch 3
    // to 2, and the settings keep their own height.
    auto *layout = static_cast<QVBoxLayout *>(panel()->layout());
    auto *items = new QGroupBox(u"Новости"_s, panel());
    placeValueList(new QVBoxLayout(items));
    layout->addWidget(items, 3);
    connect(addValueAction(), &QAction::triggered, this, &TFNews::AAddValueExecute);
    connect(editValueAction(), &QAction::triggered, this, &TFNews::AEditValueExecute);
    connect(deleteValueAction(), &QAction::triggered, this, &TFNews::ADelValueExecute);

    auto *descr = new QGroupBox(u"Описание для подписчиков"_s, panel());
    auto *descrRow = new QHBoxLayout(descr);
    m_descr = new QPlainTextEdit(descr);
    m_descr->setObjectName(u"MDescr"_s);
    QToolButton *html = core::htmleditor::makeHtmlButton(
        kept(), m_descr, descr, [this] { return catalog::htmlEditSource(kept(), shop()); });
    html->setObjectName(u"BBHTML"_s);
    descrRow->addWidget(m_descr, 1);
    descrRow->addWidget(html, 0, Qt::AlignTop);
    layout->addWidget(descr, 2);

    auto *settings = new QGridLayout;
    auto *form = new QFormLayout;
    m_place = new QComboBox(panel());
    m_place->setObjectName(u"CBPlace"_s);
    form->addRow(u"Место размещения на первой странице"_s, m_place);
    m_count = new QSpinBox(panel());
    m_count->setObjectName(u"SEHow"_s);
    // setValue clamps a stored count outside 1..1000 when loadPanel shows it.
    m_count->setRange(1, 1000);
    form->addRow(u"Число отображаемых новостей"_s, m_count);
    settings->addLayout(form, 0, 0);
    auto *checks = new QVBoxLayout;
    const auto check = [this, checks](const QString &caption, const QString &name) {
        auto *box = new QCheckBox(caption, panel());
        box->setObjectName(name);
        checks->addWidget(box);
        return box;
    };
    m_subscribe = check(u"Разрешить подписку на новостной блок"_s, u"CBSubscribe"_s);
    m_rss = check(u"Разрешить экспорт в RSS"_s, u"CBRss"_s);
    m_hidden = check(u"Не публиковать на сайте (только рассылать)"_s, u"CBHidden"_s);
    m_forBuyer = check(u"Рассылать также всем покупателям магазина"_s, u"CBForBuyer"_s);
    m_html = check(u"Формат рассылки - HTML"_s, u"CBHtml"_s);
    checks->addStretch(1);
    settings->addLayout(checks, 1, 0);
    auto *groups = new QVBoxLayout;
    groups->addWidget(
        newsRadioGroup(panel(), u"Способ формирования"_s, content::newsKindCaptions(), m_kind, u"RGType"_s));
    m_periodBox = newsRadioGroup(panel(), u"Периодичность автоформирования"_s, content::newsPeriodCaptions(),
                                 m_period, u"RGPeriod"_s);
    groups->addWidget(m_periodBox);
    groups->addStretch(1);
    settings->addLayout(groups, 0, 1, 2, 1);
    layout->addLayout(settings);

    // Reacts only to the newly checked button. Toggles made by loadPanel are skipped because it
    // calls kindChanged once itself, after all controls are set.
    connect(m_kind, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on && !m_updating)
            kindChanged();
    });
    // stateChanged also fires when kindChanged sets the box partially checked. m_updating mutes
    // those calls, since kindChanged then applies the whole control state itself.
    connect(m_hidden, &QCheckBox::stateChanged, this, [this] {
        if (!m_updating)
            hiddenChanged();
    });
}

void TFNews::setPlaces(const content::PlaceList &places)
{
    m_places = places;
    content::fillPlaces(m_place, m_places);
}

QVariantMap TFNews::newNodeValues() const
{
    return content::newNewsDefaults();
}

int TFNews::kind() const
{
    // No checked button (-1) counts as kind 0, the kind for which kindChanged keeps the hidden box
    // two-state.
    return qMax(0, m_kind->checkedId());
}

void TFNews::loadPanel(qint64 id, bool)
{
    const content::NewsDetails d = content::newsDetailsOf(table().readFields(id, content::newsColumns()));
    m_updating = true;
    m_descr->setPlainText(d.descr);
    content::showPlace(m_place, m_places, d.placeCode);
    m_shownPlace = d.placeCode;
    m_count->setValue(d.topHow);
    m_subscribe->setChecked(d.subscribe);
    m_rss->setChecked(d.rss);
    m_forBuyer->setChecked(d.forBuyer);
    m_html->setChecked(d.isHtml);
    m_hidden->setCheckState(d.isHidden ? Qt::Checked : Qt::Unchecked);
    // The loaded flag is kept apart from the box because kindChanged grays the box for a non-zero
    // kind and restores this value when the kind returns to 0.
    m_hiddenLoaded = d.isHidden;
    if (QAbstractButton *button = m_kind->button(d.kind))
        button->setChecked(true);
    if (QAbstractButton *button = m_period->button(d.period))
        button->setChecked(true);
    m_updating = false;
    // Runs once after the guard is lowered, so the hidden box and the other controls follow the
    // loaded kind.
    kindChanged();
}

QVariantMap TFNews::panelValues()
{
    content::NewsDetails d;
    d.descr = m_descr->toPlainText();
    d.placeCode = m_places.codeToStore(content::chosenPlace(m_place), m_shownPlace);
    d.topHow = m_count->value();
    d.subscribe = m_subscribe->isChecked();
    d.rss = m_rss->isChecked();
    d.forBuyer = m_forBuyer->isChecked();
    d.isHtml = m_html->isChecked();
    d.kind = kind();
    // For a non-zero kind the box is partially checked, so false goes to storedHidden together
    // with the kind.
    d.isHidden = content::storedHidden(d.kind, m_hidden->checkState() == Qt::Checked);
    d.period = qMax(0, m_period->checkedId());
    return content::newsValues(d);
}

// Sets the hidden box for the kind, then asks newsControls with the box's checked state. Example:
// kind 1 makes the box partially checked and calls newsControls(1, false); kind 0 with a row
// loaded as hidden checks the box and calls newsControls(0, true). Switching to a non-zero kind
// and back restores the loaded value, not one the user set in between.
void TFNews::kindChanged()
{
    const int k = kind();
    m_updating = true;
    if (k != 0) {
        // An automatic block is always published: the box stands grayed.
        m_hidden->setTristate(true);
        m_hidden->setCheckState(Qt::PartiallyChecked);
    } else {
        m_hidden->setTristate(false);
        m_hidden->setCheckState(m_hiddenLoaded ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = false;
    const content::NewsControls c = content::newsControls(k, m_hidden->checkState() == Qt::Checked);
    m_hidden->setEnabled(c.hiddenEnabled);
    m_periodBox->setVisible(c.periodVisible);
    m_rss->setEnabled(c.rssEnabled);
    m_forBuyer->setEnabled(c.forBuyerEnabled);
    m_place->setEnabled(c.placeEnabled);
    m_count->setEnabled(c.placeEnabled);
}

// Refreshes only the place combo and the count; the rest stays as kindChanged set it.
void TFNews::hiddenChanged()
{
    const content::NewsControls c = content::newsControls(kind(), m_hidden->checkState() == Qt::Checked);
    m_place->setEnabled(c.placeEnabled);
    m_count->setEnabled(c.placeEnabled);
}

// Adds an item to the current block. The news_content row is inserted first for its id, which the
// dialog needs for the attachment copy, and the store callback fills that row with the block id
// and the edited item. Nothing happens without a current block or if the insert fails.
void TFNews::AAddValueExecute()
{
    const qint64 nodeId = currentId();
    if (nodeId <= 0)
        return;
    qint64 id = 0;
    if (!platform::guarded(this, [&] { id = content::addNewsItemRow(shop().database); }))
        return;
    content::NewsItem item;
    item.dateTime = QDateTime::currentDateTime();
    m_dialog->ItemId = id;
    m_dialog->prepare(shop(), item, [this, id, nodeId](const content::NewsItem &edited) {
        content::storeNewNewsItem(shop().database, id, nodeId, edited);
    });
    if (platform::Messages::runModal(m_dialog) != QDialog::Accepted) {
        // The row was only taken for its id: a cancelled item leaves nothing behind.
        platform::guarded(this, [&] { content::deleteRowsById(shop().database, u"news_content", {id}); });
        return;
    }
    reloadValuesAndSelect(id, false);
}

// Needs both a current block and a current grid item, and stops when the read fails or finds no
// row.
void TFNews::AEditValueExecute()
{
    const qint64 id = valueGrid()->currentKey();
    if (currentId() <= 0 || id <= 0)
        return;
    std::optional<content::NewsItem> stored;
    if (!platform::guarded(this, [&] { stored = content::readNewsItem(shop().database, id); }) || !stored)
        return;
    m_dialog->ItemId = id;
    m_dialog->prepare(shop(), *stored, [this, id](const content::NewsItem &edited) {
        content::writeNewsItem(shop().database, id, edited);
    });
    if (platform::Messages::runModal(m_dialog) != QDialog::Accepted)
        return;
    reloadValuesAndSelect(id, false);
}

// removeValues asks the question and passes the chosen ids on; their rows and their files in the
// shop folder are deleted together.
void TFNews::ADelValueExecute()
{
    removeValues(u"Дейстивтельно удалить выбранные новости?"_s, [this](const QList<qint64> &ids) {
        content::deleteNewsItems(shop().database, shop().folder, ids);
    });
}

void TFNews::ADelSecExecute()
{
    const qint64 id = currentId();
    // The branch is read before DelNode, since afterwards the table no longer holds its nodes.
    const QList<qint64> branch = id > 0 ? table().branchIds(id) : QList<qint64>();
    DelNode();
    // A node still present after DelNode means the deletion was declined or failed, so the
    // attachments stay.
    if (id <= 0 || table().node(id))
        return; // not deleted
    // The items' rows go with the cleanup before the next upload; their copies
    // in "Files" would be uploaded for ever, so they go now.
    platform::guarded(this, [&] { content::deleteBlockAttachments(shop().database, shop().folder, branch); });
}

} // namespace content
