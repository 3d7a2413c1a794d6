// The description editor's layout page: its controls, loading and writing
// the document's layout and the way the description is viewed.

#include "catalog/ui/descriptions/DescrLayoutPage.h"

#include "catalog/ui/descriptions/DescrLayoutBoxes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace descr = catalog::descriptions;

namespace {

// Editable, so a font missing from fontNames can still be typed and kept.
QComboBox *fontBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems(descr::fontNames());
    box->setMinimumWidth(170);
    return box;
}

// Not editable, so a size outside fontSizes cannot be chosen.
QComboBox *sizeBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(descr::fontSizes());
    return box;
}

QSpinBox *columnSpin(QWidget *parent, const QString &name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(1, 10);
    return spin;
}

// Editable boxes take any text. Fixed boxes switch only to an existing entry and otherwise keep
// the current one.
void selectText(QComboBox *box, const QString &text)
{
    if (box->isEditable()) {
        box->setCurrentText(text);
        return;
    }
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

namespace catalog {

DescrLayoutPage::DescrLayoutPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"TSCommon"_s);
    auto *layout = new QVBoxLayout(this);

    auto *titleRow = new QFormLayout;
    ETitle = new QLineEdit(this);
    ETitle->setObjectName(u"ETitle"_s);
    ETitle->setMaxLength(255);
    titleRow->addRow(u"Заголовок"_s, ETitle);
    layout->addLayout(titleRow);

    // RB, CBTemplate and m_model are filled through references. A click on a model writes m_model
    // directly.
    layout->addWidget(descr::makePageModelBox(this, this, RB, CBTemplate, 150, m_model));

    auto *fonts = new QGroupBox(this);
    auto *fontsLayout = new QGridLayout(fonts);
    CBFontTitle = fontBox(fonts, u"CBFontTitle"_s);
    CBSizeTitle = sizeBox(fonts, u"CBSizeTitle"_s);
    CBFontImg = fontBox(fonts, u"CBFontImg"_s);
    CBSizeImg = sizeBox(fonts, u"CBSizeImg"_s);
    SEBigCol = columnSpin(fonts, u"SEBigCol"_s);
    SESmallCol = columnSpin(fonts, u"SESmallCol"_s);
    fontsLayout->addWidget(new QLabel(u"Шрифт и его размер для заголовка"_s, fonts), 0, 0);
    fontsLayout->addWidget(CBFontTitle, 0, 1);
    fontsLayout->addWidget(CBSizeTitle, 0, 2);
    fontsLayout->addWidget(new QLabel(u"Шрифт и его размер для комментариев к изображениям"_s, fonts), 1, 0);
    fontsLayout->addWidget(CBFontImg, 1, 1);
    fontsLayout->addWidget(CBSizeImg, 1, 2);
    fontsLayout->addWidget(new QLabel(u"Колонок для больших фото"_s, fonts), 2, 0);
    fontsLayout->addWidget(SEBigCol, 2, 1, Qt::AlignLeft);
    fontsLayout->addWidget(new QLabel(u"Колонок для маленьких фото"_s, fonts), 3, 0);
    fontsLayout->addWidget(SESmallCol, 3, 1, Qt::AlignLeft);
    fontsLayout->setColumnStretch(3, 1);
    layout->addWidget(fonts);

    // Every click on a kind enables or disables the four popup fields.
    QButtonGroup *kindGroup = descr::addViewKindRow(layout, this, this, RGApendixType, EXpos, EYPos, EW, EH);
    connect(kindGroup, &QButtonGroup::idClicked, this, &DescrLayoutPage::apendixTypeChanged);
    layout->addStretch(1);
}

// Templates are the sub-folder names of shopDir/Templates. After the clear, the previous text is
// looked up again. If it is gone, the first folder is taken, or none when there are no folders.
void DescrLayoutPage::loadTemplates(const QString &shopDir)
{
    const QString previous = CBTemplate->currentText();
    CBTemplate->clear();
    CBTemplate->addItems(QDir(shopDir + u"/Templates"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot));
    const int index = CBTemplate->findText(previous);
    CBTemplate->setCurrentIndex(index >= 0 ? index : 0);
}

QString DescrLayoutPage::templateName() const
{
    return CBTemplate->currentText();
}

void DescrLayoutPage::loadDisplay(const descr::DisplaySettings &display)
{
    // Any apendixType other than 1 is shown as the popup kind, 0.
    RGApendixType[display.apendixType == 1 ? 1 : 0]->setChecked(true);
    EXpos->setText(QString::number(display.xpos));
    EYPos->setText(QString::number(display.ypos));
    EW->setText(QString::number(display.w));
    EH->setText(QString::number(display.h));
    // Checking a button in code emits no click, so the popup fields are enabled or disabled here
    // by hand.
    apendixTypeChanged();
}

int DescrLayoutPage::apendixType() const
{
    return RGApendixType[1]->isChecked() ? 1 : 0;
}

descr::DisplayTexts DescrLayoutPage::displayTexts() const
{
    return {EXpos->text(), EYPos->text(), EW->text(), EH->text()};
}

// All four fields must parse as whole numbers. If any fails, for example a width of "abc", all
// four are rewritten to 1, 1, 500, 400 and that rect is returned.
QRect DescrLayoutPage::popupRect()
{
    bool ok[4] = {};
    const int x = EXpos->text().toInt(&ok[0]), y = EYPos->text().toInt(&ok[1]);
    const int w = EW->text().toInt(&ok[2]), h = EH->text().toInt(&ok[3]);
    if (ok[0] && ok[1] && ok[2] && ok[3])
        return QRect(x, y, w, h);
    const QRect fallback(1, 1, 500, 400);
    setPopupRect(fallback);
    return fallback;
}

void DescrLayoutPage::setPopupRect(const QRect &rect)
{
    EXpos->setText(QString::number(rect.x()));
    EYPos->setText(QString::number(rect.y()));
    EW->setText(QString::number(rect.width()));
    EH->setText(QString::number(rect.height()));
}

void DescrLayoutPage::apendixTypeChanged()
{
    // The popup fields can be edited only while the popup kind is checked.
    const bool popup = RGApendixType[0]->isChecked();
    for (QLineEdit *edit : {EXpos, EYPos, EW, EH})
        edit->setEnabled(popup);
}

void DescrLayoutPage::SwitchModelExecute()
{
    // Checking RB in code emits no idClicked, so the template list's enabled state is matched
    // here, on only for model 5.
    const int model = std::clamp(m_model, 1, 5);
    RB[model - 1]->setChecked(true);
    CBTemplate->setEnabled(model == 5);
}

void DescrLayoutPage::load(const descr::DescrDocument &document)
{
    ETitle->setText(document.title);
    // The stored type is clamped so it can index RB. For example, 0 becomes model 1 and 9 becomes
    // model 5.
    m_model = std::clamp(document.templateType, 1, 5);
    // The template list must already be filled by loadTemplates. Otherwise findText finds nothing,
    // the current entry stays, and save writes that entry instead of the stored name.
    const int folder = CBTemplate->findText(document.templateName);
    if (folder >= 0)
        CBTemplate->setCurrentIndex(folder);
    // Counts outside 1..10 are clamped by the spin boxes, so a stored 0 is saved back as 1.
    SEBigCol->setValue(document.colBig);
    SESmallCol->setValue(document.colSmall);
    selectText(CBFontTitle, document.fontTitle);
    selectText(CBFontImg, document.fontImg);
    selectText(CBSizeTitle, document.sizeTitle);
    selectText(CBSizeImg, document.sizeImg);
    SwitchModelExecute();
}

void DescrLayoutPage::save(descr::DescrDocument &document) const
{
    document.title = ETitle->text();
    // Only the layout fields are written, and the document's images and other fields are left as
    // they are.
    document.templateType = m_model;
    // The template name is saved whichever model is chosen, even while the list is disabled.
    document.templateName = CBTemplate->currentText();
    document.colBig = SEBigCol->value();
    document.colSmall = SESmallCol->value();
    document.fontTitle = CBFontTitle->currentText();
    document.fontImg = CBFontImg->currentText();
    document.sizeTitle = CBSizeTitle->currentText();
    document.sizeImg = CBSizeImg->currentText();
}

} // namespace catalog
