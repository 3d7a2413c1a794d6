#include "catalog/ui/characteristics/UnitInfoManager.h"

#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/characteristics/ValueIcons.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridMoves.h"
#include "core/widgets/ValueIconArea.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kCaption = u"Менеджер характеристик"_s;

core::TreeEditorSetup infoSetup()
{
    core::TreeEditorSetup setup;
    setup.table = core::db::findShopTable(u"info");
    setup.folderPicture = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    setup.itemPicture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    setup.newNodeCaption = QString::fromUtf16(catalog::kNewInfoCaption);
    setup.defaults = catalog::newInfoDefaults();
    setup.deleteQuestion = catalog::deleteInfoQuestion();
    setup.typeCaption = u"Раздел/Характеристика"_s;
    setup.tables = {u"info"_s, u"info_value"_s, u"store_info"_s};
    return setup;
}

} // namespace

// --- the value editor -----------------------------------------------------------

TFInfoValue::TFInfoValue(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFInfoValue"_s);
    setWindowTitle(u"Редактирование значения"_s);
    platform::DialogSkeleton skeleton(this);
    auto *row = new QHBoxLayout;
    PIcon = new core::ValueIconArea(this);
    PIcon->setObjectName(u"PIcon"_s);
    row->addWidget(PIcon);
    auto *nameBox = new QGroupBox(u"Содержимое значения"_s, this);
    auto *nameLayout = new QVBoxLayout(nameBox);
    MName = new QPlainTextEdit(nameBox);
    MName->setObjectName(u"MName"_s);
    MName->installEventFilter(this);
    nameLayout->addWidget(MName);
    row->addWidget(nameBox, 1);
    skeleton.body()->addLayout(row, 1);
    BOk = skeleton.addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"О&тмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    // At most 255 characters, as the column holds.
    connect(MName, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = MName->toPlainText();
        if (text.size() > 255) {
            MName->setPlainText(text.left(255));
            MName->moveCursor(QTextCursor::End);
        }
    });
    resize(480, 240);
}

QString TFInfoValue::name() const
{
    return MName->toPlainText();
}

void TFInfoValue::setName(const QString &name)
{
    MName->setPlainText(name);
}

void TFInfoValue::setShop(const core::OpenShop &shop)
{
    m_shop = shop;
    PIcon->setActions(catalog::valueIconActions(shop, catalog::ValueTable::Info));
}

void TFInfoValue::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        PIcon->showPicture(catalog::valueIconPicture(m_shop, catalog::ValueTable::Info, ValueId));
        MName->setFocus();
    }
}

bool TFInfoValue::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the memo presses OK: a value is one line.
    if (watched == MName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- the manager ----------------------------------------------------------------

TFInfoManager::TFInfoManager(const core::OpenShop &shop, QWidget *parent)
    : core::TreeListEditor(
          [this] {
              core::TreeEditorSetup setup = infoSetup();
              setup.loadPanel = [this](qint64 id, bool isItem) { loadPanel(id, isItem); };
              setup.panelValues = [this](qint64 id) { return panelValues(id); };
              setup.showItemParts = [this](bool isItem) {
                  m_isItem = isItem;
                  valuesArea()->setVisible(isItem);
                  CBPlaceCode->setEnabled(isItem);
                  LPlaceCode->setEnabled(isItem);
                  BClearPlace->setEnabled(isItem && CBPlaceCode->currentIndex() >= 0);
              };
              setup.reloadValues = [this](qint64 nodeId) { reloadValues(nodeId); };
              // Values are moved by a drag begun with Ctrl and Alt held.
              setup.valuesDropped = [this](qint64 nodeId, const QList<qint64> &keys,
                                           Qt::KeyboardModifiers modifiers) {
                  const Qt::KeyboardModifiers cut = Qt::ControlModifier | Qt::AltModifier;
                  if ((modifiers & cut) == cut)
                      valuesDropped(nodeId, keys);
              };
              return setup;
          }(),
          shop.database, parent),
      CurrentInfoId(CurrentId), m_shop(shop)
{
    setObjectName(u"TFInfoManager"_s);
    setWindowTitle(kCaption);
    resize(860, 600);
    buildPanel();
    ValueEditor = new TFInfoValue(this);
    ValueEditor->setShop(shop);
}

void TFInfoManager::buildPanel()
{
    // Under the tree: the current characteristic's id and its number of values.
    auto *info = new QGroupBox(u"Дополнительная информация"_s, TVTree->parentWidget());
    auto *infoForm = new QFormLayout(info);
    EId = new QLineEdit(info);
    EId->setObjectName(u"EId"_s);
    EId->setReadOnly(true);
    ECount = new QLineEdit(info);
    ECount->setObjectName(u"ECount"_s);
    ECount->setReadOnly(true);
    infoForm->addRow(u"ID "_s, EId);
    infoForm->addRow(u"Кол-во значений "_s, ECount);
    TVTree->parentWidget()->layout()->addWidget(info);
    auto *treeLabel = new QLabel(u"Характеристики"_s, TVTree->parentWidget());
    static_cast<QVBoxLayout *>(TVTree->parentWidget()->layout())->insertWidget(1, treeLabel);
    // Clicking the id selects it for copying.
    connect(EId, &QLineEdit::cursorPositionChanged, this, [this] {
        if (!EId->hasSelectedText())
            EId->selectAll();
    });

    auto *settings = new QGroupBox(u"Параметры характеристики"_s, panel());
    auto *form = new QVBoxLayout(settings);
    CBInMain = new QCheckBox(u"Отображается в каталоге товаров"_s, settings);
    CBInMain->setObjectName(u"CBInMain"_s);
    CBInPreview =
        new QCheckBox(u"Отображается на странице товара и в окне расширенного описания"_s, settings);
    CBInPreview->setObjectName(u"CBInPreview"_s);
    CBInFamily = new QCheckBox(u"Отображается в перечнях: семейства товаров и рекламной группы"_s, settings);
    CBInFamily->setObjectName(u"CBInFamily"_s);
    form->addWidget(CBInMain);
    form->addWidget(CBInPreview);
    form->addWidget(CBInFamily);
    LPlaceCode = new QLabel(u"Подставлять значение на место"_s, settings);
    LPlaceCode->setObjectName(u"LPlaceCode"_s);
    form->addWidget(LPlaceCode);
    auto *placeRow = new QHBoxLayout;
    CBPlaceCode = new QComboBox(settings);
    CBPlaceCode->setObjectName(u"CBPlaceCode"_s);
    BClearPlace = new QToolButton(settings);
    BClearPlace->setObjectName(u"BClearPlace"_s);
    BClearPlace->setText(u"X"_s);
    BClearPlace->setToolTip(u"Убрать"_s);
    placeRow->addWidget(CBPlaceCode, 1);
    placeRow->addWidget(BClearPlace);
    form->addLayout(placeRow);
    form->addWidget(new QLabel(u"Описание характеристики"_s, settings));
    MDescr = new QPlainTextEdit(settings);
    MDescr->setObjectName(u"MDescr"_s);
    MDescr->setMaximumHeight(90);
    BHtml = core::htmleditor::makeHtmlButton(MDescr, settings,
                                             [this] { return catalog::htmlEditSource(m_shop); });
    auto *descrRow = new QHBoxLayout;
    descrRow->addWidget(MDescr, 1);
    descrRow->addWidget(BHtml, 0, Qt::AlignTop);
    form->addLayout(descrRow);
    form->addStretch(1);
    CBPlaceCode->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBPlaceCode->setMinimumContentsLength(16);
    panel()->layout()->addWidget(settings);
    connect(CBPlaceCode, &QComboBox::currentIndexChanged, this,
            [this](int index) { BClearPlace->setEnabled(m_isItem && index >= 0); });
    connect(BClearPlace, &QToolButton::clicked, this, [this] { CBPlaceCode->setCurrentIndex(-1); });

    // The values: a toolbar over the multi-select grid.
    auto *valuesBox = new QGroupBox(u"Набор значений"_s, valuesArea());
    auto *valuesLayout = new QVBoxLayout(valuesBox);
    auto *bar = new QToolBar(valuesBox);
    bar->setObjectName(u"TBValues"_s);
    bar->setIconSize(QSize(16, 16));
    m_values = new core::db::SqlGridModel(this);
    core::db::GridColumn column;
    column.field = u"name"_s;
    column.title = u"Значения"_s;
    column.width = 300;
    m_values->setColumns({column});
    DBValues = new core::DataGrid(valuesBox);
    DBValues->setObjectName(u"DBValues"_s);
    DBValues->setGridModel(m_values);
    DBValues->setFitToWidth(true);
    DBValues->setDragEnabled(true);
    valuesLayout->addWidget(bar);
    valuesLayout->addWidget(DBValues, 1);
    valuesArea()->layout()->addWidget(valuesBox);

    using SP = QStyle::StandardPixmap;
    AddValue = core::makeGridAction(DBValues, u"AddValue"_s, u"Добавить значение"_s, SP::SP_FileDialogNewFolder);
    EditValue =
        core::makeGridAction(DBValues, u"EditValue"_s, u"Редактировать значение"_s, SP::SP_FileDialogDetailedView);
    DelValue = core::makeGridAction(DBValues, u"DelValue"_s, u"Удалить значение"_s, SP::SP_TrashIcon);
    ACutValues =
        core::makeGridAction(DBValues, u"ACutValues"_s, u"Вырезать значения для переноса к другой характеристике"_s,
                   SP::SP_DialogDiscardButton, QKeySequence(u"Ctrl+X"_s));
    APasteValues = core::makeGridAction(DBValues, u"APasteValues"_s,
                              u"Вставить значения другой характеристики, исключая дубликаты"_s,
                              SP::SP_DialogApplyButton, QKeySequence(u"Ctrl+V"_s));
    UpValue = core::makeGridAction(DBValues, u"UpValue"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    DownValue = core::makeGridAction(DBValues, u"DownValue"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    ASortAZ =
        core::makeGridAction(DBValues, u"ASortAZ"_s, u"Отсортировать по возростанию"_s, SP::SP_TitleBarShadeButton);
    ASortAZ->setToolTip(u"Отсортировать по возрастанию"_s);
    ASortZA =
        core::makeGridAction(DBValues, u"ASortZA"_s, u"Отсортировать по убыванию"_s, SP::SP_TitleBarUnshadeButton);
    ASortZA->setToolTip(u"Отсортировать по убыванию"_s);
    AShowUnused =
        core::makeGridAction(DBValues, u"AShowUnused"_s, u"Выделить не используемые"_s, SP::SP_MessageBoxQuestion);
    ACollapseDuplicate =
        core::makeGridAction(DBValues, u"ACollapseDuplicate"_s, u"Устранить дубликаты"_s, SP::SP_BrowserReload);
    const QList<QList<QAction *>> groups = {{AddValue, EditValue, DelValue},
                                            {ACutValues, APasteValues},
                                            {UpValue, DownValue},
                                            {ASortAZ, ASortZA},
                                            {AShowUnused, ACollapseDuplicate}};
    core::placeGridActions(bar, DBValues, groups);

    connect(AddValue, &QAction::triggered, this, &TFInfoManager::AddValueExecute);
    connect(EditValue, &QAction::triggered, this, &TFInfoManager::EditValueExecute);
    connect(DelValue, &QAction::triggered, this, &TFInfoManager::DelValueExecute);
    connect(ACutValues, &QAction::triggered, this, &TFInfoManager::ACutValuesExecute);
    connect(APasteValues, &QAction::triggered, this, &TFInfoManager::APasteValuesExecute);
    connect(UpValue, &QAction::triggered, this, &TFInfoManager::UpValueExecute);
    connect(DownValue, &QAction::triggered, this, &TFInfoManager::DownValueExecute);
    connect(ASortAZ, &QAction::triggered, this, &TFInfoManager::ASortAZExecute);
    connect(ASortZA, &QAction::triggered, this, &TFInfoManager::ASortZAExecute);
    connect(AShowUnused, &QAction::triggered, this, &TFInfoManager::AShowUnusedExecute);
    connect(ACollapseDuplicate, &QAction::triggered, this, &TFInfoManager::ACollapseDuplicateExecute);

    core::routeGridKeys(DBValues, this, AddValue, DelValue, UpValue, DownValue, EditValue);
    connect(DBValues, &core::DataGrid::currentRowChanged, this, &TFInfoManager::UpdateValueButtons);
}

void TFInfoManager::loadPanel(qint64 id, bool)
{
    EId->setText(QString::number(id));
    // A node gone meanwhile reads as nulls: an empty panel.
    const QVariantMap row = table().readFields(id, catalog::infoPanelColumns());
    CBInMain->setChecked(row.value(u"in_main"_s).toBool());
    CBInPreview->setChecked(row.value(u"in_preview"_s).toBool());
    CBInFamily->setChecked(row.value(u"in_family"_s).toBool());
    MDescr->setPlainText(row.value(u"descr"_s).toString());
    CBPlaceCode->setCurrentIndex(catalog::indexOfCode(m_places, row.value(u"key_name"_s).toString()));
}

QVariantMap TFInfoManager::panelValues(qint64) const
{
    const int place = CBPlaceCode->currentIndex();
    return {{u"in_main"_s, CBInMain->isChecked()},
            {u"in_preview"_s, CBInPreview->isChecked()},
            {u"in_family"_s, CBInFamily->isChecked()},
            {u"descr"_s, MDescr->toPlainText()},
            {u"key_name"_s, place >= 0 ? m_places.at(place).code : QString()}};
}

void TFInfoManager::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        const qint64 wanted = CurrentValueId;
        m_places = catalog::readCodeList(m_shop.folder + u"/"_s + QString::fromUtf16(catalog::kInfoListFile));
        {
            const QSignalBlocker block(CBPlaceCode);
            CBPlaceCode->clear();
            for (const catalog::CodedEntry &entry : m_places)
                CBPlaceCode->addItem(entry.caption);
            CBPlaceCode->setCurrentIndex(-1);
        }
        Buffer.clear();
        m_isItem = false;
        valuesArea()->hide(); // until a characteristic is shown
        core::TreeListEditor::showEvent(event);
        if (wanted > 0 && m_values->findKey(wanted) >= 0) {
            DBValues->selection()->clearSelection();
            DBValues->setCurrentKey(wanted);
            DBValues->selectKeys({wanted});
        }
        UpdateValueButtons();
        return;
    }
    core::TreeListEditor::showEvent(event);
}

void TFInfoManager::reloadValues(qint64 infoId)
{
    if (infoId <= 0 || !m_isItem) {
        m_values->clear();
    } else {
        m_values->setQuery(m_shop.database, catalog::infoValueListSql(), {infoId}, u"id"_s);
        if (m_values->rowCount() > 0 && DBValues->currentRow() < 0)
            DBValues->selection()->setCurrentRow(0);
    }
    UpdateValueButtons();
}

void TFInfoManager::UpdateValueButtons()
{
    const bool hasInfo = CurrentInfoId > 0 && m_isItem;
    const int rows = m_values->isActive() ? m_values->rowCount() : 0;
    const int row = DBValues->currentRow();
    ECount->setText(hasInfo ? QString::number(rows) : QString());
    CurrentValueId = hasInfo && rows > 0 && row >= 0 ? m_values->key(row) : 0;
    const bool any = hasInfo && rows > 0;
    AddValue->setEnabled(hasInfo);
    EditValue->setEnabled(any);
    DelValue->setEnabled(any);
    ACutValues->setEnabled(any);
    APasteValues->setEnabled(hasInfo && Buffer.canPasteInto(CurrentInfoId));
    UpValue->setEnabled(any && row > 0);
    DownValue->setEnabled(any && row < rows - 1);
    ASortAZ->setEnabled(any);
    ASortZA->setEnabled(any);
    AShowUnused->setEnabled(true);
    ACollapseDuplicate->setEnabled(true);
}

void TFInfoManager::reloadAndSelect(qint64 valueId, bool lastRow)
{
    platform::guarded(this, [&] { reloadValues(CurrentInfoId); });
    core::selectKeyOrLastRow(DBValues, valueId, lastRow);
    UpdateValueButtons();
}

void TFInfoManager::AddValueExecute()
{
    if (CurrentInfoId <= 0)
        return;
    const qint64 infoId = CurrentInfoId;
    qint64 id = 0;
    if (!platform::guarded(this,
                           [&] { id = catalog::beginNewValue(m_shop.database, catalog::ValueTable::Info); }))
        return;
    CurrentValueId = id;
    ValueEditor->ValueId = id;
    ValueEditor->setName({});
    bool keep = platform::Messages::runModal(ValueEditor) == QDialog::Accepted;
    const QString name = ValueEditor->name();
    if (keep) {
        bool namesake = false;
        keep = platform::guarded(
            this, [&] { namesake = catalog::hasInfoNamesake(m_shop.database, infoId, name, id); });
        if (keep && namesake)
            keep = platform::Messages::askYesNo(this, catalog::namesakeQuestion(), kCaption);
    }
    if (keep)
        keep =
            platform::guarded(this, [&] { catalog::finishNewInfoValue(m_shop.database, id, infoId, name); });
    // A refused or cancelled value leaves no row behind (nor its icon).
    if (!keep)
        platform::guarded(this, [&] {
            catalog::discardNewValue(m_shop.database, m_shop.folder, catalog::ValueTable::Info, id);
        });
    reloadAndSelect(0, true);
}

void TFInfoManager::EditValueExecute()
{
    if (CurrentValueId <= 0)
        return;
    const qint64 id = CurrentValueId;
    const int row = m_values->findKey(id);
    ValueEditor->ValueId = id;
    ValueEditor->setName(row >= 0 ? m_values->value(row, u"name"_s).toString() : QString());
    if (platform::Messages::runModal(ValueEditor) == QDialog::Accepted) {
        const QString name = ValueEditor->name();
        platform::guarded(this, [&] { catalog::renameInfoValue(m_shop.database, id, name); });
    }
    reloadAndSelect(id, false);
}

void TFInfoManager::DelValueExecute()
{
    const QList<qint64> ids = DBValues->selectedOrCurrentKeys();
    if (ids.isEmpty() || !platform::Messages::askYesNo(this, catalog::deleteValuesQuestion(), kCaption))
        return;
    {
        const platform::BusyCursor busy;
        platform::guarded(this,
                          [&] { catalog::deleteValues(m_shop.database, catalog::ValueTable::Info, ids); });
    }
    reloadAndSelect(0, false);
}

void TFInfoManager::ACutValuesExecute()
{
    const QList<qint64> ids = DBValues->selectedOrCurrentKeys();
    if (ids.isEmpty() || CurrentInfoId <= 0)
        return;
    Buffer.ids = ids;
    Buffer.sourceInfoId = CurrentInfoId;
    UpdateValueButtons();
}

void TFInfoManager::APasteValuesExecute()
{
    if (!Buffer.canPasteInto(CurrentInfoId) || !m_isItem)
        return;
    {
        const platform::BusyCursor busy;
        platform::guarded(this, [&] { catalog::pasteInfoValues(m_shop.database, Buffer, CurrentInfoId); });
    }
    reloadAndSelect(CurrentValueId, false);
}

void TFInfoManager::valuesDropped(qint64 nodeId, const QList<qint64> &keys)
{
    // Only a characteristic other than the one the values come from takes them.
    const qint64 source = CurrentInfoId;
    if (nodeId <= 0 || nodeId == source || keys.isEmpty())
        return;
    bool folder = true;
    if (!platform::guarded(this, [&] { folder = catalog::storedAsFolder(table(), nodeId); }) || folder)
        return;
    Buffer.ids = keys;
    Buffer.sourceInfoId = source;
    selectNode(nodeId);
    APasteValuesExecute();
}

void TFInfoManager::selectNode(qint64 id)
{
    for (QTreeWidgetItemIterator it(TVTree); *it; ++it) {
        if (core::TreeEditorView::idOf(*it) == id) {
            TVTree->setCurrentItem(*it);
            break;
        }
    }
}

void TFInfoManager::UpValueExecute()
{
    platform::guarded(this, [&] {
        core::MoveSelectedUp({DBValues->selection(), m_shop.database, core::db::findShopTable(u"info_value"),
                              u"id"_s, u"pos"_s, [this] { m_values->reload(); }});
    });
    UpdateValueButtons();
}

void TFInfoManager::DownValueExecute()
{
    platform::guarded(this, [&] {
        core::MoveSelectedDown({DBValues->selection(), m_shop.database,
                                core::db::findShopTable(u"info_value"), u"id"_s, u"pos"_s,
                                [this] { m_values->reload(); }});
    });
    UpdateValueButtons();
}

void TFInfoManager::sortValues(bool descending)
{
    if (CurrentInfoId <= 0)
        return;
    const qint64 current = CurrentValueId;
    {
        const platform::BusyCursor busy;
        platform::guarded(this, [&] { catalog::sortInfoValues(m_shop.database, CurrentInfoId, descending); });
    }
    reloadAndSelect(current, false);
}

void TFInfoManager::ASortAZExecute()
{
    sortValues(false);
}

void TFInfoManager::ASortZAExecute()
{
    sortValues(true);
}

void TFInfoManager::AShowUnusedExecute()
{
    if (CurrentInfoId <= 0 || !m_values->isActive())
        return;
    QList<qint64> unused;
    if (!platform::guarded(this, [&] { unused = catalog::unusedInfoValues(m_shop.database, CurrentInfoId); }))
        return;
    DBValues->selection()->clearSelection();
    DBValues->selectKeys(unused);
}

void TFInfoManager::ACollapseDuplicateExecute()
{
    if (CurrentInfoId <= 0 || !m_isItem)
        return;
    int removed = 0;
    bool done = false;
    {
        const platform::BusyCursor busy;
        done = platform::guarded(
            this, [&] { removed = catalog::mergeDuplicateInfoValues(m_shop.database, CurrentInfoId); });
    }
    reloadAndSelect(CurrentValueId, false);
    if (done)
        platform::Messages::information(this, catalog::mergeReport(removed), kCaption);
}
