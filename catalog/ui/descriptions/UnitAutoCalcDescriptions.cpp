/*
 * Builds the description part of the bulk modification's design page: one group for page layout,
 * fonts and photo columns, one for copies between the short and the extended description, each
 * setting paired with a check box that says whether the bulk run applies it. Editing a value ticks
 * its box through slots that m_resetting silences, so reset() can load the shop's defaults and
 * then untick every box. copyStateChanged() enables the HTML conversion options only under the
 * copy they depend on, and options() reads the widgets into a BulkDescriptionOptions, masking the
 * dependent flags the same way.
 */
#include "catalog/ui/descriptions/UnitAutoCalcDescriptions.h"

#include "catalog/descriptions/DescrSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace descr = catalog::descriptions;

namespace catalog {

namespace {

QCheckBox *check(QWidget *parent, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

AutoCalcDescriptions::AutoCalcDescriptions(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"AutoCalcDescriptions"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *models = new QGroupBox(this);
    auto *grid = new QGridLayout(models);
    CBCTemplate = check(models, u"CBCTemplate"_s, u"Макет страницы описания"_s);
    grid->addWidget(CBCTemplate, 0, 0, 1, 3);
    m_templateGroup = new QButtonGroup(this);
    // Five radio buttons with group ids 0 to 4: four fixed layouts captioned 1 to 4 and the shop's
    // own layout, whose folder is picked in CBTemplate. Cell (1 + i / 3, i % 3) puts i = 0..2 on
    // row 1 and i = 3, 4 on row 2 at columns 0 and 1.
    for (int i = 0; i < 5; ++i) {
        RGTemplate[i] = new QRadioButton(i < 4 ? u"Макет №%1"_s.arg(i + 1) : u"Свой макет:"_s, models);
        RGTemplate[i]->setObjectName(u"RGTemplate%1"_s.arg(i));
        // The group id equals the array index; options() adds one to it for templateType and
        // reset() subtracts one, so 1..5 maps to 0..4.
        m_templateGroup->addButton(RGTemplate[i], i);
        grid->addWidget(RGTemplate[i], 1 + i / 3, i % 3);
    }
    CBTemplate = new QComboBox(models);
    CBTemplate->setObjectName(u"CBTemplate"_s);
    grid->addWidget(CBTemplate, 2, 2);
    grid->addWidget(RGTemplate[4], 2, 1);

    CBCFontTitle = check(models, u"CBCFontTitle"_s, u"Шрифт и его размер для заголовка"_s);
    CBFontTitle = new QComboBox(models);
    CBFontTitle->setObjectName(u"CBFontTitle"_s);
    CBFontTitle->setEditable(true);
    CBFontTitle->addItems(descr::fontNames());
    CBSizeTitle = new QComboBox(models);
    CBSizeTitle->setObjectName(u"CBSizeTitle"_s);
    CBSizeTitle->addItems(descr::fontSizes());
    grid->addWidget(CBCFontTitle, 3, 0);
    grid->addWidget(CBFontTitle, 3, 1);
    grid->addWidget(CBSizeTitle, 3, 2);
    CBCFontImg = check(models, u"CBCFontImg"_s, u"Шрифт и его размер для комментариев"_s);
    CBFontImg = new QComboBox(models);
    CBFontImg->setObjectName(u"CBFontImg"_s);
    CBFontImg->setEditable(true);
    CBFontImg->addItems(descr::fontNames());
    CBSizeImg = new QComboBox(models);
    CBSizeImg->setObjectName(u"CBSizeImg"_s);
    CBSizeImg->addItems(descr::fontSizes());
    grid->addWidget(CBCFontImg, 4, 0);
    grid->addWidget(CBFontImg, 4, 1);
    grid->addWidget(CBSizeImg, 4, 2);
    CBBigCol = check(models, u"CBBigCol"_s, u"Колонок для больших фото"_s);
    SEBigCol = new QSpinBox(models);
    SEBigCol->setObjectName(u"SEBigCol"_s);
    SEBigCol->setRange(1, 10);
    CBSmallCol = check(models, u"CBSmallCol"_s, u"Колонок для маленьких фото"_s);
    SESmallCol = new QSpinBox(models);
    SESmallCol->setObjectName(u"SESmallCol"_s);
    SESmallCol->setRange(1, 10);
    grid->addWidget(CBBigCol, 5, 0);
    grid->addWidget(SEBigCol, 5, 1, Qt::AlignLeft);
    grid->addWidget(CBSmallCol, 6, 0);
    grid->addWidget(SESmallCol, 6, 1, Qt::AlignLeft);
    layout->addWidget(models);

    auto *copies = new QGroupBox(this);
    auto *c = new QGridLayout(copies);
    CBNameCopy = check(copies, u"CBNameCopy"_s,
                       u"Скопировать наименование товара в заголовок расширенного описания"_s);
    CBTextCopy = check(copies, u"CBTextCopy"_s,
                       u"Скопировать текст из краткого описания товара в расширенное описание"_s);
    CBAppendixCopy =
        check(copies, u"CBAppendixCopy"_s, u"Скопировать текст из расширенного описания в краткое"_s);
    CBConvertHTML = check(copies, u"CBConvertHTML"_s, u"Конвертировать HTML в обычный текст"_s);
    CBMaxText = check(copies, u"CBMaxText"_s, u"Ограничить текст по количеству символов:"_s);
    SEMaxText = new QSpinBox(copies);
    SEMaxText->setObjectName(u"SEMaxText"_s);
    SEMaxText->setRange(1, 100000);
    CBSaveLines = check(copies, u"CBSaveLines"_s, u"Сохранить переносы строк, как HTML"_s);
    c->addWidget(CBNameCopy, 0, 0, 1, 3);
    c->addWidget(CBTextCopy, 1, 0, 1, 3);
    c->addWidget(CBAppendixCopy, 2, 0, 1, 3);
    c->addWidget(CBConvertHTML, 3, 0, 1, 3);
    // Column 0 stays empty on rows 4 and 5, so the length limit and line-break options sit
    // indented under the HTML conversion they depend on.
    c->setColumnMinimumWidth(0, 20);
    c->addWidget(CBMaxText, 4, 1);
    c->addWidget(SEMaxText, 4, 2, Qt::AlignLeft);
    c->addWidget(CBSaveLines, 5, 1, 1, 2);
    c->setColumnStretch(2, 1);
    layout->addWidget(copies);
    layout->addStretch(1);

    // A change ticks the box that makes it count; the resets do not.
    const auto ticks = [this](QCheckBox *box) {
        // Each call makes a slot bound to one box, so several widgets can share a box: the title
        // font and the title size both tick CBCFontTitle.
        return [this, box] {
            if (!m_resetting)
                box->setChecked(true);
        };
    };
    // idClicked comes only from the user's clicks, not from setChecked in reset(), so this slot
    // ticks CBCTemplate without checking m_resetting; only id 4, the own layout, enables the
    // folder list.
    connect(m_templateGroup, &QButtonGroup::idClicked, this, [this](int id) {
        CBTemplate->setEnabled(id == 4);
        CBCTemplate->setChecked(true);
    });
    // currentTextChanged also fires for typed text and for reset()'s setCurrentText, which is why
    // the slot checks m_resetting.
    connect(CBFontTitle, &QComboBox::currentTextChanged, this, ticks(CBCFontTitle));
    connect(CBSizeTitle, &QComboBox::activated, this, ticks(CBCFontTitle));
    // The comment font ticks only when chosen from the list, not when typed.
    connect(CBFontImg, &QComboBox::activated, this, ticks(CBCFontImg));
    connect(CBSizeImg, &QComboBox::activated, this, ticks(CBCFontImg));
    // valueChanged fires on reset()'s setValue calls as well as on user edits; m_resetting keeps
    // those from ticking CBBigCol, CBSmallCol and CBMaxText.
    connect(SEBigCol, &QSpinBox::valueChanged, this, ticks(CBBigCol));
    connect(SESmallCol, &QSpinBox::valueChanged, this, ticks(CBSmallCol));
    connect(SEMaxText, &QSpinBox::valueChanged, this, ticks(CBMaxText));
    connect(CBAppendixCopy, &QCheckBox::toggled, this, &AutoCalcDescriptions::copyStateChanged);
    connect(CBConvertHTML, &QCheckBox::toggled, this, &AutoCalcDescriptions::copyStateChanged);
}

void AutoCalcDescriptions::copyStateChanged()
{
    // Disabling leaves a box ticked; options() repeats these conditions, so a disabled box that is
    // still ticked has no effect on the run.
    CBConvertHTML->setEnabled(CBAppendixCopy->isChecked());
    const bool convert = CBAppendixCopy->isChecked() && CBConvertHTML->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{CBMaxText, SEMaxText, CBSaveLines})
        w->setEnabled(convert);
}

void AutoCalcDescriptions::reset(const QString &shopDir)
{
    m_resetting = true;
    CBTemplate->clear();
    // The own-layout list holds the subfolder names under shopDir/Templates; with none, nothing is
    // selected and the text read by options() is empty.
    CBTemplate->addItems(QDir(shopDir + u"/Templates"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot));
    CBTemplate->setCurrentIndex(CBTemplate->count() > 0 ? 0 : -1);
    const descr::DescrDocument d = descr::readApendixDefaults(shopDir);
    // Clamping keeps an out-of-range stored type on a real button: 0 checks layout 1, 7 checks the
    // own layout (index 4).
    const int model = std::clamp(d.templateType, 1, 5);
    RGTemplate[model - 1]->setChecked(true);
    CBTemplate->setEnabled(model == 5);
    SEBigCol->setValue(d.colBig);
    SESmallCol->setValue(d.colSmall);
    CBFontTitle->setCurrentText(d.fontTitle);
    CBFontImg->setCurrentText(d.fontImg);
    // findText gives -1 for a size missing from the list; std::max turns that into index 0, the
    // first size.
    CBSizeTitle->setCurrentIndex(std::max(0, CBSizeTitle->findText(d.sizeTitle)));
    CBSizeImg->setCurrentIndex(std::max(0, CBSizeImg->findText(d.sizeImg)));
    SEMaxText->setValue(500);
    // Unticked after all values are set, so a fresh showing applies nothing until the user changes
    // a setting.
    for (QCheckBox *box : {CBCTemplate, CBCFontTitle, CBCFontImg, CBBigCol, CBSmallCol, CBNameCopy,
                           CBTextCopy, CBAppendixCopy, CBConvertHTML, CBMaxText, CBSaveLines})
        box->setChecked(false);
    // Called directly because unticking boxes that were already clear emits no toggled signal, yet
    // the enabled states must still match.
    copyStateChanged();
    m_resetting = false;
}

descr::BulkDescriptionOptions AutoCalcDescriptions::options() const
{
    descr::BulkDescriptionOptions o;
    o.setTemplate = CBCTemplate->isChecked();
    // Radio ids 0..4 become template types 1..5, the same range reset() clamps to.
    o.templateType = m_templateGroup->checkedId() + 1;
    o.templateName = CBTemplate->currentText();
    o.setFontTitle = CBCFontTitle->isChecked();
    o.fontTitle = CBFontTitle->currentText();
    o.sizeTitle = CBSizeTitle->currentText();
    o.setFontImg = CBCFontImg->isChecked();
    o.fontImg = CBFontImg->currentText();
    o.sizeImg = CBSizeImg->currentText();
    o.setBigCol = CBBigCol->isChecked();
    o.bigCol = SEBigCol->value();
    o.setSmallCol = CBSmallCol->isChecked();
    o.smallCol = SESmallCol->value();
    o.nameCopy = CBNameCopy->isChecked();
    o.textCopy = CBTextCopy->isChecked();
    o.appendixCopy = CBAppendixCopy->isChecked();
    // Each dependent flag is ANDed with its parent as in copyStateChanged(): CBMaxText ticked with
    // CBAppendixCopy clear gives maxText false; maxTextLength is passed regardless and counts only
    // when maxText is true.
    o.convertHtml = o.appendixCopy && CBConvertHTML->isChecked();
    o.maxText = o.convertHtml && CBMaxText->isChecked();
    o.maxTextLength = SEMaxText->value();
    o.saveLines = o.convertHtml && CBSaveLines->isChecked();
    return o;
}

} // namespace catalog
