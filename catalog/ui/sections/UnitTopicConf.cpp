/*
 * Shows and edits one section's settings: a top strip with the icon, the state, the kind and the
 * link target, above six tabs of display, front page, description, SEO and service fields.
 * loadSection() fills every control from loadSectionSettings() and saveSection() gathers them
 * through collect() into saveSectionSettings(); most actions do nothing while m_topicId is 0. The
 * chosen kind drives applyKind(), which enables controls and shows tabs according to
 * settingsControls() for that kind and the section's depth. A change of state, or of a catalogue
 * flag when the section has subsections, is written down the branch at once through the section
 * area, while every other field waits for the save. m_loading tells those handlers when the values
 * are being set by a load rather than by the user.
 */
#include "catalog/ui/sections/UnitTopicConf.h"

#include "catalog/sections/SectionOptionLists.h"
#include "catalog/sections/SectionPages.h"
#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/sections/SectionArea.h"
#include "core/pictures/ui/PictureWindows.h"
#include "core/widgets/SectionTreeView.h"
#include "core/widgets/UnitTopicSelect.h"
#include "core/widgets/htmleditor/EditorIcons.h"
#include "core/widgets/htmleditor/UnitEditor.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Maximum length of the title, link, link title and topic code edits; collect() also cuts the
// description and keywords memos to this many characters, since a memo has no length limit of its
// own.
constexpr int kTextWidth = 255;
// Maximum length of the pseudo-static address code (ESEOPSU).
constexpr int kSeoWidth = 70;

// Spin boxes start at 0; the display tab keeps the default top of 100 and the front page tab
// passes 9999.
QSpinBox *numberBox(QWidget *parent, const QString &name, int maximum = 100)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, maximum);
    box->setMinimumWidth(70);
    return box;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QLineEdit *lineEdit(QWidget *parent, const QString &name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

// With tab-changes-focus set, Tab moves to the next field instead of typing a tab character into
// the text.
QPlainTextEdit *memo(QWidget *parent, const QString &name)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setTabChangesFocus(true);
    return edit;
}

// QButtonGroup::checkedId() is -1 when no button is checked; this turns that into 0, so an
// unchecked group reads as its first button (the active state, the first kind, the one-level
// subsection list).
int checkedId(const QButtonGroup *group)
{
    return qMax(0, group->checkedId());
}

// An id with no button in the group changes nothing, so the group keeps its previous check.
void check(QButtonGroup *group, int id)
{
    if (QAbstractButton *button = group->button(id))
        button->setChecked(true);
}

} // namespace

TSConf::TSConf(SectionArea &area, platform::KeptWindows &kept, std::function<void()> showCatalogueOptions,
               QWidget *parent)
    : SectionPageWidget(parent), m_area(area), m_kept(kept),
      m_showCatalogueOptions(std::move(showCatalogueOptions))
{
    // The tabs must exist before fillOptionBoxes() runs, because it fills the two template combos
    // built by buildCommon().
    setObjectName(u"TSConf"_s);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(6, 6, 6, 6);
    box->addWidget(buildTop());

    PCTopicParam = new QTabWidget(this);
    PCTopicParam->setObjectName(u"PCTopicParam"_s);
    TSCommon = buildCommon();
    TSCommon->setObjectName(u"TSCommon"_s);
    TSTopic = buildDisplay();
    TSTopic->setObjectName(u"TSTopic"_s);
    TSFirstPage = buildFirstPage();
    TSFirstPage->setObjectName(u"TSFirstPage"_s);
    TSSEO = buildDescription();
    TSSEO->setObjectName(u"TSSEO"_s);
    TSMeta = buildMeta();
    TSMeta->setObjectName(u"TSMeta"_s);
    TSTech = buildTech();
    TSTech->setObjectName(u"TSTech"_s);
    PCTopicParam->addTab(TSCommon, u"Отображение раздела"_s);
    PCTopicParam->addTab(TSTopic, u"Настройки отображения товаров"_s);
    // This tab and TSTopic carry the same caption; applyKind() decides from the kind which of them
    // is visible.
    PCTopicParam->addTab(TSFirstPage, u"Настройки отображения товаров"_s);
    PCTopicParam->addTab(TSSEO, u"Описание"_s);
    PCTopicParam->addTab(TSMeta, u"Теги SEO"_s);
    PCTopicParam->addTab(TSTech, u"Служебные поля"_s);
    // Hidden until applyKind() finds a kind whose controls ask for the front page tab.
    PCTopicParam->setTabVisible(PCTopicParam->indexOf(TSFirstPage), false);
    box->addWidget(PCTopicParam, 1);

    fillOptionBoxes();
    // fillOptionBoxes() leaves both combos with nothing chosen, so after a reload of the option
    // lists they stay empty until the next load sets the saved indexes.
    connect(&m_area, &SectionArea::optionsReloaded, this, &TSConf::fillOptionBoxes);
    // The HTML button shows while the description panel has the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // isAncestorOf() is true for the memo and for the button itself, so the button stays
        // visible while either one holds the focus and hides as soon as the focus leaves the
        // panel.
        BBHTMLFullDescr->setVisible(now && PSDFullDescr->isAncestorOf(now));
    });
}

QWidget *TSConf::buildTop()
{
    auto *top = new QWidget(this);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);

    auto *icon = new QGroupBox(u"Иконка"_s, top);
    auto *iconBox = new QVBoxLayout(icon);
    IIcon = new QLabel(icon);
    IIcon->setObjectName(u"IIcon"_s);
    IIcon->setFixedSize(93, 93);
    IIcon->setAlignment(Qt::AlignCenter);
    IIcon->setCursor(Qt::PointingHandCursor);
    // The page filters the label's events, so releasing a mouse button on the icon opens the
    // picture editor, just as the "Редактировать" button does.
    IIcon->installEventFilter(this);
    IconTopicMake = new QPushButton(u"Редактировать"_s, icon);
    IconTopicMake->setObjectName(u"IconTopicMake"_s);
    IconTopicDel = new QPushButton(u"Удалить"_s, icon);
    IconTopicDel->setObjectName(u"IconTopicDel"_s);
    iconBox->addWidget(IIcon, 0, Qt::AlignHCenter);
    iconBox->addStretch(1);
    iconBox->addWidget(IconTopicMake);
    iconBox->addWidget(IconTopicDel);
    row->addWidget(icon);

    auto *state = new QGroupBox(u"Состояние"_s, top);
    state->setObjectName(u"RGActive"_s);
    auto *stateBox = new QVBoxLayout(state);
    RGActive = new QButtonGroup(state);
    RGActive->setObjectName(u"RGActiveButtons"_s);
    const QStringList states = {u"Активен"_s, u"Неактивен"_s};
    for (int i = 0; i < states.size(); ++i) {
        auto *button = new QRadioButton(states.at(i), state);
        // The ids are what active() tests: 0 means active and 1 inactive.
        RGActive->addButton(button, i);
        stateBox->addWidget(button);
    }
    stateBox->addStretch(1);
    row->addWidget(state);

    auto *kinds = new QGroupBox(u"Тип раздела"_s, top);
    kinds->setObjectName(u"RGIsType"_s);
    auto *kindBox = new QVBoxLayout(kinds);
    RGIsType = new QButtonGroup(kinds);
    RGIsType->setObjectName(u"RGIsTypeButtons"_s);
    const QStringList kindNames = {u"Отдел с товарами"_s, u"Страница с текстом"_s, u"Ссылка на страницу"_s,
                                   u"Первая страница"_s};
    for (int i = 0; i < kindNames.size(); ++i) {
        auto *button = new QRadioButton(kindNames.at(i), kinds);
        button->setIcon(core::sectionPicture(sectionPicture(i, true)));
        // Each button's id is the kind index that load and save use, and its icon is the tree
        // picture for that kind.
        RGIsType->addButton(button, i);
        kindBox->addWidget(button);
    }
    kindBox->addStretch(1);
    row->addWidget(kinds);

    auto *link = new QGroupBox(u"Раздел ссылается на"_s, top);
    auto *linkBox = new QGridLayout(link);
    RBStandLink = new QRadioButton(u"стандартную страницу:"_s, link);
    RBStandLink->setObjectName(u"RBStandLink"_s);
    RBSpecLink = new QRadioButton(u"индивидуальную страницу:"_s, link);
    RBSpecLink->setObjectName(u"RBSpecLink"_s);
    CBLinkPage = new QComboBox(link);
    CBLinkPage->setObjectName(u"CBLinkPage"_s);
    // The combo's rows follow standardLinks() in order, so a combo index, a standardLinkIndex()
    // result and an index into standardLinks() all name the same entry.
    for (const StandardLink &entry : standardLinks())
        CBLinkPage->addItem(entry.caption);
    ELink = lineEdit(link, u"ELink"_s, kTextWidth);
    BGoodsLink = new QToolButton(link);
    BGoodsLink->setObjectName(u"BGoodsLink"_s);
    BGoodsLink->setIcon(core::htmleditor::editorIcon(core::htmleditor::EditorIcon::LinkGoods));
    BGoodsLink->setToolTip(u"Установка ссылки на товар"_s);
    BTopicLink = new QToolButton(link);
    BTopicLink->setObjectName(u"BTopicLink"_s);
    BTopicLink->setToolTip(u"Установка ссылки на раздел"_s);
    BTopicLink->setIcon(core::htmleditor::editorIcon(core::htmleditor::EditorIcon::LinkSection));
    linkBox->addWidget(RBStandLink, 0, 0, 1, 3);
    linkBox->addWidget(CBLinkPage, 1, 0, 1, 3);
    linkBox->addWidget(RBSpecLink, 2, 0, 1, 3);
    linkBox->addWidget(ELink, 3, 0);
    linkBox->addWidget(BGoodsLink, 3, 1);
    linkBox->addWidget(BTopicLink, 3, 2);
    linkBox->setRowStretch(4, 1);
    linkBox->setColumnStretch(0, 1);
    row->addWidget(link, 1);

    connect(IconTopicMake, &QPushButton::clicked, this, [this] { IconTopicMakeExecute(); });
    connect(IconTopicDel, &QPushButton::clicked, this, [this] { IconTopicDelExecute(); });
    connect(RGActive, &QButtonGroup::idClicked, this, [this] { RGActiveClick(); });
    connect(RGIsType, &QButtonGroup::idClicked, this, [this] { RGIsTypeClick(); });
    connect(RBStandLink, &QRadioButton::clicked, this, [this] { RBStandLinkClick(); });
    connect(RBSpecLink, &QRadioButton::clicked, this, [this] { RBStandLink->setChecked(false); });
    // activated() is emitted only for a choice made by the user, not for the setCurrentIndex()
    // that ELinkChange() performs, so syncing the combo never rewrites ELink.
    connect(CBLinkPage, &QComboBox::activated, this, [this](int index) { CBLinkPageChange(index); });
    // textChanged() is also emitted for setText(), so a loaded link and a picked goods or section
    // link resync the combo and the radios as well.
    connect(ELink, &QLineEdit::textChanged, this, [this] { ELinkChange(); });
    connect(BGoodsLink, &QToolButton::clicked, this, [this] { AGetGoodsLinkExecute(); });
    connect(BTopicLink, &QToolButton::clicked, this, [this] { AGetTopicLinkExecute(); });
    return top;
}

QWidget *TSConf::buildCommon()
{
    // The page gets no parent here; addTab() in the constructor makes the tab widget its parent.
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    CBTemplateName = new QComboBox(page);
    CBTemplateName->setObjectName(u"CBTemplateName"_s);
    CBTemplatesGoods = new QComboBox(page);
    CBTemplatesGoods->setObjectName(u"CBTemplatesGoods"_s);
    auto *templates = new QFormLayout;
    templates->addRow(u"Дизайн-макет страницы"_s, CBTemplateName);
    templates->addRow(u"Дизайн-макет товаров раздела"_s, CBTemplatesGoods);
    grid->addLayout(templates, 0, 0, 1, 2);

    auto *where = new QGroupBox(page);
    auto *whereBox = new QVBoxLayout(where);
    CBCatLeft = checkBox(where, u"CBCatLeft"_s, u"В боковом каталоге"_s);
    CBCatCenter = checkBox(where, u"CBCatCenter"_s, u"В центральном (в начале)"_s);
    CBCatMenu = checkBox(where, u"CBCatMenu"_s, u"В верхнем меню"_s);
    CBCatDown = checkBox(where, u"CBCatDown"_s, u"В выпадающем меню"_s);
    CBInXML = checkBox(where, u"CBInXML"_s, u"Выводить в XML"_s);
    for (QCheckBox *flag : {CBCatLeft, CBCatCenter, CBCatMenu, CBCatDown, CBInXML})
        whereBox->addWidget(flag);
    grid->addWidget(where, 1, 0);

    auto *right = new QVBoxLayout;
    auto *sub = new QGroupBox(u"Отображение перечня подразделов"_s, page);
    sub->setObjectName(u"RGSubSecType"_s);
    auto *subBox = new QVBoxLayout(sub);
    RGSubSecType = new QButtonGroup(sub);
    RGSubSecType->setObjectName(u"RGSubSecTypeButtons"_s);
    const QStringList subTypes = {u"Простой (1 уровень)"_s, u"С его подразделами  (2 уровня)"_s};
    for (int i = 0; i < subTypes.size(); ++i) {
        auto *button = new QRadioButton(subTypes.at(i), sub);
        RGSubSecType->addButton(button, i);
        subBox->addWidget(button);
    }
    right->addWidget(sub);
    CBDivBefore = checkBox(page, u"CBDivBefore"_s, u"Разделитель перед разделом"_s);
    right->addWidget(CBDivBefore);
    right->addStretch(1);
    BCatOptions = new QPushButton(u"Общие настройки каталога"_s, page);
    BCatOptions->setObjectName(u"BCatOptions"_s);
    right->addWidget(BCatOptions, 0, Qt::AlignLeft);
    grid->addLayout(right, 1, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    // Each box is paired with the section flag that flagClicked() writes down the branch.
    const std::pair<QCheckBox *, SectionFlag> flags[] = {{CBCatLeft, SectionFlag::CatLeft},
                                                         {CBCatCenter, SectionFlag::CatCenter},
                                                         {CBCatMenu, SectionFlag::CatMenu},
                                                         {CBCatDown, SectionFlag::CatDown},
                                                         {CBInXML, SectionFlag::InXml}};
    for (const auto &[box, flag] : flags)
        connect(box, &QCheckBox::clicked, this, [this, box, flag] { flagClicked(flag, box); });
    connect(BCatOptions, &QPushButton::clicked, this, [this] {
        // The callback may be empty, in which case the button does nothing.
        if (m_showCatalogueOptions)
            m_showCatalogueOptions();
    });
    return page;
}

QWidget *TSConf::buildDisplay()
{
    auto *page = new QWidget;
    auto *box = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    SEStepGoods = numberBox(page, u"SEStepGoods"_s);
    SEMainGoodsCol = numberBox(page, u"SEMainGoodsCol"_s);
    SEPopGoodsCol = numberBox(page, u"SEPopGoodsCol"_s);
    SEPopGoodsHow = numberBox(page, u"SEPopGoodsHow"_s);
    SENewGoodsCol = numberBox(page, u"SENewGoodsCol"_s);
    SENewGoodsHow = numberBox(page, u"SENewGoodsHow"_s);
    form->addRow(u"Товаров на одной странице"_s, SEStepGoods);
    form->addRow(u"Колонок для перечня товаров"_s, SEMainGoodsCol);
    form->addRow(u"Колонок для хитов продаж"_s, SEPopGoodsCol);
    form->addRow(u"Отображаемых хитов продаж"_s, SEPopGoodsHow);
    form->addRow(u"Колонок для новинок"_s, SENewGoodsCol);
    form->addRow(u"Отображаемых новинок"_s, SENewGoodsHow);
    box->addLayout(form);
    CBOrderByVoice =
        checkBox(page, u"CBOrderByVoice"_s, u"Сортировать товары раздела по отзывам посетителей"_s);
    box->addWidget(CBOrderByVoice);
    BSetParamsAll = new QPushButton(u"Для всех разделов"_s, page);
    BSetParamsAll->setObjectName(u"BSetParamsAll"_s);
    box->addWidget(BSetParamsAll, 0, Qt::AlignLeft);
    box->addStretch(1);
    connect(BSetParamsAll, &QPushButton::clicked, this, [this] { SetParamsAllTopicExecute(); });
    return page;
}

QWidget *TSConf::buildFirstPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // names and labels are read at the same index as SEFirst, so each must hold at least as many
    // entries as SEFirst has boxes; load and collect use the same order for frontPage.
    const QStringList names = {u"SEFirstDiscCol"_s, u"SEFirstDiscHow"_s, u"SEFirstPopCol"_s,
                               u"SEFirstPopHow"_s,  u"SEFirstGiftCol"_s, u"SEFirstNewCol"_s,
                               u"SEFirstNewHow"_s};
    const QStringList labels = {u"Колонок товаров по распродаже"_s, u"Отображаемых товаров по распродаже"_s,
                                u"Колонок для хитов продаж"_s,      u"Отображаемых хитов продаж"_s,
                                u"Колонок для подарков"_s,          u"Колонок для новинок"_s,
                                u"Отображаемых новинок"_s};
    for (std::size_t i = 0; i < SEFirst.size(); ++i) {
        SEFirst[i] = numberBox(page, names.at(int(i)), 9999);
        form->addRow(labels.at(int(i)), SEFirst[i]);
    }
    return page;
}

QWidget *TSConf::buildDescription()
{
    auto *page = new QWidget;
    auto *box = new QVBoxLayout(page);
    box->addWidget(new QLabel(u"Краткое описание раздела для посетителей"_s, page));
    PSDFullDescr = new QWidget(page);
    PSDFullDescr->setObjectName(u"PSDFullDescr"_s);
    auto *panel = new QHBoxLayout(PSDFullDescr);
    panel->setContentsMargins(0, 0, 0, 0);
    MFullDescr = memo(PSDFullDescr, u"MFullDescr"_s);
    BBHTMLFullDescr = new QPushButton(u"Редактировать в HTML-редакоре"_s, PSDFullDescr);
    BBHTMLFullDescr->setObjectName(u"BBHTMLFullDescr"_s);
    // With tab-only focus, clicking the button leaves the focus on the memo, so the focusChanged
    // handler does not hide the button before its click is delivered.
    BBHTMLFullDescr->setFocusPolicy(Qt::TabFocus);
    BBHTMLFullDescr->hide();
    panel->addWidget(MFullDescr, 1);
    panel->addWidget(BBHTMLFullDescr, 0, Qt::AlignTop);
    box->addWidget(PSDFullDescr, 1);
    connect(BBHTMLFullDescr, &QPushButton::clicked, this, [this] { BBHTMLFullDescrClick(); });
    return page;
}

QWidget *TSConf::buildMeta()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    ETitle = lineEdit(page, u"ETitle"_s, kTextWidth);
    MDescr = memo(page, u"MDescr"_s);
    MKeywords = memo(page, u"MKeywords"_s);
    // Both memos are filtered so that Enter is swallowed, which keeps the meta description and
    // keywords in one paragraph.
    MDescr->installEventFilter(this);
    MKeywords->installEventFilter(this);
    ELinkTitle = lineEdit(page, u"ELinkTitle"_s, kTextWidth);
    ESEOPSU = lineEdit(page, u"ESEOPSU"_s, kSeoWidth);
    form->addRow(u"Заголовок <TITLE>"_s, ETitle);
    form->addRow(u"Описание <DESCRIPTION>"_s, MDescr);
    form->addRow(u"Ключевые слова <KEYWORDS>"_s, MKeywords);
    form->addRow(u"Подпись к ссылке на раздел <a href TITLE>"_s, ELinkTitle);
    form->addRow(u"Код для псевдо-статической адресации"_s, ESEOPSU);
    return page;
}

QWidget *TSConf::buildTech()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    ETopicCode = lineEdit(page, u"ETopicCode"_s, kTextWidth);
    form->addRow(u"Код раздела при обновлении"_s, ETopicCode);
    return page;
}

// The combos list the captions of the section templates and goods templates in option order, and
// their current index is what is stored as templateIndex and templatesGoodsIndex.
void TSConf::fillOptionBoxes()
{
    const SectionOptions &options = m_area.options();
    CBTemplateName->clear();
    CBTemplateName->addItems(optionCaptions(options.templSection));
    CBTemplateName->setCurrentIndex(-1);
    CBTemplatesGoods->clear();
    CBTemplatesGoods->addItems(optionCaptions(options.dirGoods));
    CBTemplatesGoods->setCurrentIndex(-1);
}

// Return and Enter are swallowed only in the two meta memos; MFullDescr has no filter and keeps
// its line breaks. A release of any mouse button on the icon label opens the editor and consumes
// the event.
bool TSConf::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == MDescr || watched == MKeywords)) {
        // One paragraph: Enter is swallowed.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    if (watched == IIcon && event->type() == QEvent::MouseButtonRelease) {
        IconTopicMakeExecute();
        return true;
    }
    return SectionPageWidget::eventFilter(watched, event);
}

// --- load and save ------------------------------------------------------------------

void TSConf::loadSection(qint64 topicId)
{
    // The id is stored before loading because every step of the load and the later actions read
    // m_topicId.
    m_topicId = topicId;
    LoadTopicParamsExecute();
}

void TSConf::saveSection(qint64 topicId)
{
    // The id passed in is saved to, even when it differs from the one last loaded, and the values
    // come from whatever the controls show at that moment.
    m_topicId = topicId;
    SaveTopicParamsExecute();
}

int TSConf::kind() const
{
    // Reads the checked kind button, or 0 when none is checked.
    return checkedId(RGIsType);
}

bool TSConf::active() const
{
    // True only for the first state button (id 0); with no button checked checkedId() also gives
    // 0, so the section reads as active.
    return checkedId(RGActive) == 0;
}

void TSConf::LoadTopicParamsExecute()
{
    // The loader gets the option lists as well, and reports in loaded.frontPageRefused whether a
    // second front page was turned into a goods section.
    const LoadedSettings loaded = loadSectionSettings(m_area.database(), m_topicId, m_area.options());
    const SectionSettings &s = loaded.settings;
    m_loading = true;
    // The guard clears m_loading even if a step below throws, so the state and flag handlers
    // cannot stay switched off.
    const auto done = qScopeGuard([this] { m_loading = false; });
    check(RGActive, s.active ? 0 : 1);
    check(RGSubSecType, s.subSecType);
    CBDivBefore->setChecked(s.divBefore);
    CBOrderByVoice->setChecked(s.display.orderByVoice);
    check(RGIsType, s.kind);
    // applyKind() runs before the fields are filled, so the tabs and enabled controls already
    // match the loaded kind and the section's depth.
    applyKind(s.kind);
    ETitle->setText(s.title);
    MDescr->setPlainText(s.descr);
    ELink->setText(s.link);
    ELinkChange(); // also when the text did not change
    ELinkTitle->setText(s.linkTitle);
    ESEOPSU->setText(s.seoPsu);
    MFullDescr->setPlainText(s.fullDescr);
    SEMainGoodsCol->setValue(s.display.mainGoodsCol);
    SEStepGoods->setValue(s.display.stepGoods);
    SENewGoodsCol->setValue(s.display.newGoodsCol);
    SENewGoodsHow->setValue(s.display.newGoodsHow);
    // The "Pop" boxes hold the hit fields of display; collect() reads them back in the same
    // pairing.
    SEPopGoodsCol->setValue(s.display.hitGoodsCol);
    SEPopGoodsHow->setValue(s.display.hitGoodsHow);
    MKeywords->setPlainText(s.keywords);
    CBCatLeft->setChecked(s.inCatLeft);
    CBCatCenter->setChecked(s.inCatCenter);
    CBCatMenu->setChecked(s.inCatMenu);
    CBCatDown->setChecked(s.inCatDown);
    CBInXML->setChecked(s.inXml);
    for (std::size_t i = 0; i < SEFirst.size(); ++i)
        SEFirst[i]->setValue(s.frontPage[i]);
    // A stored index of -1 leaves the combo with nothing chosen.
    CBTemplateName->setCurrentIndex(s.templateIndex);
    CBTemplatesGoods->setCurrentIndex(s.templatesGoodsIndex);
    ETopicCode->setText(s.topicCode);
    // The flag is cleared here as well as by the guard at scope end, so the tree update and the
    // warning below already run with the handlers active.
    m_loading = false;
    // The node shows the kind the page shows (a refused second front page is a
    // goods section from here on).
    m_area.setShown(m_topicId, s.kind, s.active);
    if (loaded.frontPageRefused)
        platform::Messages::warning(this, secondFrontPageWarning());
    // The icon preview is refreshed last, for the id just loaded.
    IconTopicPreviewExecute();
}

// Gathers everything the page shows into a SectionSettings, used by the save and by "Для всех
// разделов" for its display part.
SectionSettings TSConf::collect() const
{
    SectionSettings s;
    s.active = active();
    s.kind = kind();
    s.subSecType = checkedId(RGSubSecType);
    s.divBefore = CBDivBefore->isChecked();
    s.title = ETitle->text();
    // A memo has no maximum length, so the description and keywords are cut to 255 characters
    // here; the line edits are already limited by maxLength.
    s.descr = MDescr->toPlainText().left(kTextWidth);
    s.keywords = MKeywords->toPlainText().left(kTextWidth);
    s.link = ELink->text();
    s.linkTitle = ELinkTitle->text();
    s.seoPsu = ESEOPSU->text();
    s.fullDescr = MFullDescr->toPlainText();
    s.templateIndex = CBTemplateName->currentIndex();
    s.templatesGoodsIndex = CBTemplatesGoods->currentIndex();
    s.inCatLeft = CBCatLeft->isChecked();
    s.inCatCenter = CBCatCenter->isChecked();
    s.inCatMenu = CBCatMenu->isChecked();
    s.inCatDown = CBCatDown->isChecked();
    s.inXml = CBInXML->isChecked();
    // The braces fill display in its member order: main columns, goods per page, new columns, new
    // count, hit columns, hit count, then the order-by-reviews flag.
    s.display = {SEMainGoodsCol->value(),    SEStepGoods->value(),   SENewGoodsCol->value(),
                 SENewGoodsHow->value(),     SEPopGoodsCol->value(), SEPopGoodsHow->value(),
                 CBOrderByVoice->isChecked()};
    s.topicCode = ETopicCode->text();
    for (std::size_t i = 0; i < SEFirst.size(); ++i)
        s.frontPage[i] = SEFirst[i]->value();
    return s;
}

void TSConf::SaveTopicParamsExecute()
{
    // With no section loaded there is nothing to write.
    if (m_topicId == 0)
        return;
    const SaveResult result = saveSectionSettings(m_area.database(), m_topicId, collect(), m_area.options());
    // A non-empty refusedSeoPsu means the pseudo-static code was refused; the message names it and
    // the field is cleared, so the next save sends an empty code.
    if (!result.refusedSeoPsu.isEmpty()) {
        platform::Messages::error(this, seoClashMessage(result.refusedSeoPsu));
        ESEOPSU->clear();
    }
}

// --- the kind and the state -------------------------------------------------------------

bool TSConf::hasOtherFrontPage() const
{
    // Every node but this section is checked; a node counts as a front page when its tree picture
    // is at or above the active picture of the FrontPage kind.
    const SectionStructure &structure = m_area.structure();
    for (const core::TreeNode &node : structure.nodes()) {
        if (node.id != m_topicId &&
            structure.picture(node.id) >= sectionPicture(int(SectionKind::FrontPage), true))
            return true;
    }
    return false;
}

void TSConf::applyKind(int kind)
{
    // The controls depend both on the kind and on how deep the section sits in the tree.
    const SettingsControls c = settingsControls(kind, m_area.depthOf(m_topicId));
    for (QAbstractButton *button : RGActive->buttons())
        button->setEnabled(c.stateEnabled);
    for (QAbstractButton *button : RGSubSecType->buttons())
        button->setEnabled(c.subSecTypeEnabled);
    CBDivBefore->setEnabled(c.divBeforeEnabled);
    RBStandLink->setEnabled(c.linkEnabled);
    RBSpecLink->setEnabled(c.linkEnabled);
    CBLinkPage->setEnabled(c.linkEnabled);
    ELink->setEnabled(c.linkEnabled);
    PCTopicParam->setTabVisible(PCTopicParam->indexOf(TSFirstPage), c.frontPageTab);
    PCTopicParam->setTabVisible(PCTopicParam->indexOf(TSTopic), c.displayTab);
    PCTopicParam->setTabVisible(PCTopicParam->indexOf(TSMeta), c.seoTab);
    // Only these four display boxes follow goodsLayoutEnabled; the two hit boxes are not touched
    // here.
    for (QSpinBox *box : {SEStepGoods, SEMainGoodsCol, SENewGoodsCol, SENewGoodsHow})
        box->setEnabled(c.goodsLayoutEnabled);
    CBTemplateName->setEnabled(c.templateEnabled);
    CBTemplatesGoods->setEnabled(c.templatesGoodsEnabled);
    // The top menu flag has its own switch, menuFlagEnabled, apart from the other four catalogue
    // flags.
    for (QCheckBox *box : {CBCatLeft, CBCatCenter, CBCatDown, CBInXML})
        box->setEnabled(c.catalogueFlagsEnabled);
    CBCatMenu->setEnabled(c.menuFlagEnabled);
}

void TSConf::RGIsTypeClick()
{
    // Choosing the front page kind is refused when another section already is the front page, and
    // also when the check itself fails (guarded() returns false). For example, with some other
    // section showing the front page picture, the user is warned, the radio returns to the goods
    // kind and applyKind() runs for goods. If the check fails, the radio reverts without the
    // warning.
    bool otherFrontPage = false;
    if (kind() == int(SectionKind::FrontPage) &&
        (!platform::guarded(this, [&] { otherFrontPage = hasOtherFrontPage(); }) || otherFrontPage)) {
        if (otherFrontPage)
            platform::Messages::warning(this, secondFrontPageWarning());
        check(RGIsType, int(SectionKind::Goods));
    }
    applyKind(kind());
    // Only the tree node is updated; the kind reaches the database with the next save.
    m_area.setShown(m_topicId, kind(), active());
}

void TSConf::RGActiveClick()
{
    // Nothing cascades while the page is being loaded or when no section is loaded.
    if (m_loading || m_topicId == 0)
        return;
    m_area.setShown(m_topicId, kind(), active());
    // The branch below follows at once; the section's own row is written by the save.
    const platform::BusyCursor busy;
    platform::guarded(this, [&] {
        // cascadeActive() returns the ids of the sections it changed, and each of their nodes is
        // redrawn with its own kind and the new state.
        const QList<qint64> changed =
            cascadeActive(m_area.database(), m_area.structure(), m_topicId, active());
        for (qint64 id : changed)
            m_area.setShown(id, m_area.structure().kind(id), active());
    });
}

void TSConf::flagClicked(SectionFlag flag, QCheckBox *box)
{
    // Like the state, a flag does not cascade while loading or without a section.
    if (m_loading || m_topicId == 0)
        return;
    platform::guarded(this, [&] {
        // A section with no subsections asks nothing; its own flag is written by the next save.
        if (m_area.structure().descendants(m_topicId).isEmpty())
            return;
        if (!platform::Messages::askYesNo(this,
                                          u"Установить такое же значение параметра и для подразделов?"_s))
            return;
        const platform::BusyCursor busy;
        // The box is read after the click, so the subsections receive the value the user has just
        // set.
        cascadeFlag(m_area.database(), m_area.structure(), m_topicId, flag, box->isChecked());
    });
}

// --- the link group -------------------------------------------------------------------

void TSConf::ELinkChange()
{
    if (m_syncingLink)
        return;
    // standardLinkIndex() gives -1 for an address that is not a standard page; the combo then
    // shows nothing and the individual page radio is checked. An address equal to the entry at
    // index 2 selects combo row 2 and checks the standard page radio.
    const int index = standardLinkIndex(ELink->text());
    CBLinkPage->setCurrentIndex(index);
    RBStandLink->setChecked(index >= 0);
    RBSpecLink->setChecked(index < 0);
}

void TSConf::applyLink(int index)
{
    // An index of -1 (no row chosen) or past the end changes nothing, so clicking the standard
    // page radio with an empty combo leaves ELink as it is.
    if (index < 0 || index >= standardLinks().size())
        return;
    // Setting the address fires textChanged, which brings ELinkChange() back to sync the combo and
    // the radios with the new text.
    ELink->setText(standardLinks().at(index).address);
    // Only the price list entry shows an extra notice after its address is set.
    if (index == PriceListLinkIndex)
        platform::Messages::information(this, priceListLinkInformation());
}

void TSConf::CBLinkPageChange(int index)
{
    applyLink(index);
}

void TSConf::RBStandLinkClick()
{
    RBSpecLink->setChecked(false);
    applyLink(CBLinkPage->currentIndex());
}

void TSConf::AGetGoodsLinkExecute()
{
    // The link is set only when the goods picker was accepted with a goods item focused; a cancel
    // or no focused item leaves ELink unchanged.
    const GoodsPick pick = selectGoods(m_kept, m_area.shop());
    if (pick.accepted && pick.focusedGoodsId != 0)
        ELink->setText(catalog::pickedGoodsLink(pick.focusedGoodsId));
}

void TSConf::AGetTopicLinkExecute()
{
    // The link changes only when the section chooser returns a section.
    if (const auto section = core::TFTopicSelect::kept(m_kept)->choose(m_area.database()))
        ELink->setText(catalog::pickedSectionLink(section->id));
}

// --- the picture ----------------------------------------------------------------------

void TSConf::IconTopicPreviewExecute()
{
    // The icon file is looked up by the shop folder and the section id; with id 0 or no file the
    // pixmap stays null.
    const QString path = sectionIconPath(m_area.shop().folder, m_topicId);
    const QPixmap picture = m_topicId && QFileInfo::exists(path) ? QPixmap(path) : QPixmap();
    // Without a picture the label is hidden and cleared and deletion is disabled, so the delete
    // button is enabled only while an icon is shown.
    IIcon->setVisible(!picture.isNull());
    IconTopicDel->setEnabled(!picture.isNull());
    if (picture.isNull()) {
        IIcon->clear();
        return;
    }
    // iconPreviewSize() gives the target size, and the scaling keeps the picture's aspect ratio.
    const QSize size = iconPreviewSize(picture.size());
    IIcon->setPixmap(picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TSConf::IconTopicMakeExecute()
{
    if (m_topicId == 0)
        return;
    // made stays false when the editor throws, so the preview is redrawn only after the editor
    // reports a picture made.
    bool made = false;
    platform::guarded(this, [&] {
        made = core::pictures::editPicture(m_kept, m_area.shop(), u"topic"_s, m_topicId,
                                           sectionIconCode(m_topicId));
    });
    if (made)
        IconTopicPreviewExecute();
}

void TSConf::IconTopicDelExecute()
{
    if (m_topicId == 0 || !platform::Messages::askYesNo(this, u"Действительно удалить иконку раздела?"_s))
        return;
    // The preview is redrawn even when the delete fails, so it shows whatever is on disk
    // afterwards.
    platform::guarded(this, [&] { deleteSectionIcon(m_area.database(), m_area.shop().folder, m_topicId); });
    IconTopicPreviewExecute();
}

// --- the rest ---------------------------------------------------------------------------

void TSConf::SetParamsAllTopicExecute()
{
    // The current display values, saved or not, go to every section of the kind shown on the page.
    if (!platform::Messages::askYesNo(
            this,
            u"Действительно назначить текущие настройки отображения товаров для всех разделов данного типа?"_s))
        return;
    bool done = false;
    {
        const platform::BusyCursor busy;
        done =
            platform::guarded(this, [&] { setDisplayForKind(m_area.database(), kind(), collect().display); });
    }
    // The message appears only when the write did not throw.
    if (done)
        platform::Messages::information(this, u"Параметры были успешно назначены!"_s);
}

void TSConf::BBHTMLFullDescrClick()
{
    // The editor works on a copy of the text; the memo is replaced only when Edit() returns true,
    // so a cancel keeps the text as it was.
    QString text = MFullDescr->toPlainText();
    const core::htmleditor::HtmlEditSource source = catalog::htmlEditSource(m_kept, m_area.shop());
    if (core::TFEditor::Edit(m_kept, source.shop, source.pickGoods, text))
        MFullDescr->setPlainText(text);
}

} // namespace catalog
