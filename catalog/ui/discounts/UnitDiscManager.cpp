/*
 * Edits the shop's discounts as a tree of folders and discounts through core::TreeListEditor. It
 * adds a side panel for a discount's description, quantity threshold, buyer category and amount.
 * The editor's setup carries callbacks that load the panel for a node, collect the panel's values
 * for writing, and hide the value group for folders. Category and currency choices are loaded into
 * two combo boxes on each programmatic show. The chosen category is held in m_categoryId, apart
 * from the box, so it survives list reloads. The category manager opens modally from the panel,
 * and the lists are refilled afterwards.
 */
#include "catalog/ui/discounts/UnitDiscManager.h"

#include "catalog/discounts/Discounts.h"
#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/discounts/UnitCategory.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Collects the fixed parts of the tree editor's setup for the `discount` table; the constructor
// adds the host and the panel callbacks.
core::TreeEditorSetup discountSetup()
{
    core::TreeEditorSetup setup;
    setup.table = core::db::findShopTable(u"discount");
    setup.folderPicture = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    setup.itemPicture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    setup.newNodeCaption = QString::fromUtf16(catalog::kNewDiscountCaption);
    setup.defaults = catalog::newDiscountDefaults();
    setup.deleteQuestion = catalog::deleteDiscountQuestion();
    setup.typeCaption = u"Раздел/Скидка"_s;
    setup.tables = {u"discount"_s};
    return setup;
}

void fillKeyed(QComboBox *box, const QList<catalog::NamedRow> &rows)
{
    // Signals are blocked so that clearing and refilling emit no index changes while the list is
    // rebuilt.
    const QSignalBlocker block(box);
    box->clear();
    for (const catalog::NamedRow &row : rows)
        box->addItem(row.name, row.id);
    box->setCurrentIndex(-1);
}

qint64 keyOf(const QComboBox *box)
{
    // With no choice this returns 0, the value the panel uses for none; otherwise it returns the
    // item's stored id.
    return box->currentIndex() >= 0 ? box->currentData().toLongLong() : 0;
}

} // namespace

TFDiscManager::TFDiscManager(platform::KeptWindows &kept, const core::ListWindowHost &host,
                             const core::OpenShop &shop, QWidget *parent)
    : core::TreeListEditor(
          [this, &host] {
              // The setup is built before the base constructor runs. Its callbacks reach widgets
              // made later in buildPanel, so the editor must not call them during its own
              // construction.
              core::TreeEditorSetup setup = discountSetup();
              setup.host = host;
              setup.loadPanel = [this](qint64 id, bool) { loadPanel(id); };
              setup.panelValues = [this](qint64) { return panelValues(); };
              setup.showItemParts = [this](bool isItem) { PValues->setVisible(isItem); };
              return setup;
          }(),
          shop.database, parent),
      m_shop(shop), m_kept(kept), m_host(host)
{
    setObjectName(u"TFDiscManager"_s);
    setWindowTitle(u"Менеджер скидок"_s);
    // The static_cast holds only while the editor gives the tree area a QVBoxLayout; index 0 puts
    // the caption above the tree.
    static_cast<QVBoxLayout *>(treeArea()->layout())->insertWidget(0, new QLabel(u"Скидки"_s, treeArea()));
    buildPanel();
    resize(820, 520);
}

void TFDiscManager::buildPanel()
{
    auto *layout = static_cast<QVBoxLayout *>(panel()->layout());
    layout->addWidget(new QLabel(u"Описание скидки"_s, panel()));
    MDescr = new QPlainTextEdit(panel());
    MDescr->setObjectName(u"MDescr"_s);
    // The button edits MDescr's text; its source is handed over as a callback built from the kept
    // windows and the open shop.
    BBHTML = core::htmleditor::makeHtmlButton(m_kept, MDescr, panel(),
                                              [this] { return catalog::htmlEditSource(m_kept, m_shop); });
    BBHTML->setObjectName(u"BBHTML"_s);
    auto *descrRow = new QHBoxLayout;
    descrRow->addWidget(MDescr, 1);
    descrRow->addWidget(BBHTML, 0, Qt::AlignTop);
    layout->addLayout(descrRow, 1);

    // PValues holds the parts that only a discount has; showItemParts hides it for folders.
    PValues = new QWidget(panel());
    PValues->setObjectName(u"PValues"_s);
    auto *values = new QVBoxLayout(PValues);
    values->setContentsMargins(0, 0, 0, 0);
    auto *conditions = new QGroupBox(u"Условия действия скидки"_s, PValues);
    auto *c = new QGridLayout(conditions);
    c->addWidget(new QLabel(u"Условие №1: при заказе в количестве от"_s, conditions), 0, 0, 1, 3);
    EFromHow = new QLineEdit(conditions);
    EFromHow->setObjectName(u"EFromHow"_s);
    c->addWidget(EFromHow, 1, 0);
    c->addWidget(new QLabel(u"Условие №2: для покупателей категории"_s, conditions), 2, 0, 1, 3);
    CBCategoryID = new QComboBox(conditions);
    CBCategoryID->setObjectName(u"CBCategoryID"_s);
    CBCategoryID->setMinimumContentsLength(18);
    BCategoryRemove = new QPushButton(u"Убрать"_s, conditions);
    BCategoryRemove->setObjectName(u"BCategoryRemove"_s);
    BCategoryManager = new QPushButton(u"Менеджер"_s, conditions);
    BCategoryManager->setObjectName(u"BCategoryManager"_s);
    c->addWidget(CBCategoryID, 3, 0);
    c->addWidget(BCategoryRemove, 3, 1);
    c->addWidget(BCategoryManager, 3, 2);
    c->setColumnStretch(0, 1);
    values->addWidget(conditions);

    auto *amount = new QGroupBox(u"Величина скидки"_s, PValues);
    auto *a = new QGridLayout(amount);
    a->addWidget(new QLabel(u"Вычитаемый процент"_s, amount), 0, 0);
    EProc = new QLineEdit(amount);
    EProc->setObjectName(u"EProc"_s);
    a->addWidget(EProc, 1, 0);
    a->addWidget(new QLabel(u"Вычитаемая сумма"_s, amount), 2, 0);
    ESuma = new QLineEdit(amount);
    ESuma->setObjectName(u"ESuma"_s);
    CBSumaCurrID = new QComboBox(amount);
    CBSumaCurrID->setObjectName(u"CBSumaCurrID"_s);
    CBSumaCurrID->setMinimumContentsLength(8);
    a->addWidget(ESuma, 3, 0);
    a->addWidget(CBSumaCurrID, 3, 1);
    a->setColumnStretch(0, 1);
    values->addWidget(amount);
    layout->addWidget(PValues);

    // activated fires only on a user's choice, so the programmatic index changes in loadPanel and
    // after a refill leave m_categoryId untouched.
    connect(CBCategoryID, &QComboBox::activated, this, [this] {
        m_categoryId = keyOf(CBCategoryID);
        BCategoryRemove->setEnabled(m_categoryId > 0);
    });
    connect(BCategoryRemove, &QPushButton::clicked, this, &TFDiscManager::ACategoryRemoveExecute);
    connect(BCategoryManager, &QPushButton::clicked, this, &TFDiscManager::ACategoryManagerExecute);
}

void TFDiscManager::loadLists()
{
    platform::guarded(this, [this] {
        fillKeyed(CBCategoryID, catalog::categoryChoices(m_shop.database));
        fillKeyed(CBSumaCurrID, catalog::currencyChoices(m_shop.database));
    });
}

void TFDiscManager::showEvent(QShowEvent *event)
{
    // The lists come first, so the node shown at opening finds its category and currency.
    if (!event->spontaneous())
        loadLists();
    core::TreeListEditor::showEvent(event);
}

void TFDiscManager::loadPanel(qint64 id)
{
    // Restored also when the read fails.
    const platform::BusyCursor busy;
    const QVariantMap row = table().readFields(id, catalog::discountPanelColumns());
    MDescr->setPlainText(row.value(u"descr"_s).toString());
    // A missing or null count shows as 0.
    EFromHow->setText(QString::number(row.value(u"from_how"_s).toLongLong()));
    m_categoryId = row.value(u"category_id"_s).toLongLong();
    // For an id the list lacks, findData gives -1 and the box is blank. Remove still follows the
    // stored id and so stays enabled to clear it.
    CBCategoryID->setCurrentIndex(m_categoryId > 0 ? CBCategoryID->findData(m_categoryId) : -1);
    BCategoryRemove->setEnabled(m_categoryId > 0);
    EProc->setText(catalog::discountAmountText(row.value(u"proc"_s)));
    ESuma->setText(catalog::discountAmountText(row.value(u"suma"_s)));
    // A currency missing from the list gives index -1, which keyOf later reads as 0.
    CBSumaCurrID->setCurrentIndex(CBSumaCurrID->findData(row.value(u"suma_curr_id"_s).toLongLong()));
}

QVariantMap TFDiscManager::panelValues() const
{
    catalog::DiscountPanel panel;
    panel.descr = MDescr->toPlainText();
    panel.fromHow = EFromHow->text();
    // The category comes from the stored id rather than the box, so an id the list cannot show is
    // written back unchanged until Remove clears it.
    panel.categoryId = m_categoryId;
    panel.proc = EProc->text();
    panel.suma = ESuma->text();
    panel.sumaCurrId = keyOf(CBSumaCurrID);
    // The second argument tells discountPanelValues whether there is any currency to choose from.
    return catalog::discountPanelValues(panel, CBSumaCurrID->count() > 0);
}

void TFDiscManager::ACategoryRemoveExecute()
{
    // Clearing the box alone would not be enough, because panelValues writes the stored id.
    CBCategoryID->setCurrentIndex(-1);
    m_categoryId = 0;
    BCategoryRemove->setEnabled(false);
}

void TFDiscManager::ACategoryManagerExecute()
{
    // The category window is made once, owned by this window, and reused on later openings.
    if (!m_categories)
        m_categories = new TFCategory(m_host, m_shop, this);
    platform::Messages::runModal(m_categories);
    // The discount keeps the category chosen before; the list shows the new names.
    const qint64 currency = keyOf(CBSumaCurrID);
    loadLists();
    // Example: with category 7 stored and renamed in the manager, findData(7) picks the entry with
    // its new name; if 7 was deleted, the box stays blank.
    CBCategoryID->setCurrentIndex(m_categoryId > 0 ? CBCategoryID->findData(m_categoryId) : -1);
    CBSumaCurrID->setCurrentIndex(CBSumaCurrID->findData(currency));
    PanelCycle();
}

} // namespace catalog
