/*
 * A dialog that edits one poll answer: name, an HTML description, a type (0 for radio, 1 for
 * check) and a group code. prepareNew or prepareEdit must be called before showing it, to set the
 * shop used by the HTML editor and to fill the fields. answer() collects the result. The group
 * code is enabled only for type 0, although answer() returns it whatever the type.
 */
#include "content/ui/polls/UnitVoteList.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/DialogSkeleton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace content {

TFVoteList::TFVoteList(QWidget *parent, platform::KeptWindows &kept) : QDialog(parent), m_kept(kept)
{
    setObjectName(u"TFVoteList"_s);
    setWindowTitle(u"Вариант ответа"_s);
    resize(520, 420);
    platform::DialogSkeleton skeleton(this);
    skeleton.body()->addWidget(new QLabel(u"Наименование"_s, this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"EName"_s);
    m_name->setMaxLength(255);
    skeleton.body()->addWidget(m_name);
    auto *descr = new QGroupBox(u"Пояснение"_s, this);
    auto *descrRow = new QHBoxLayout(descr);
    m_descr = new QPlainTextEdit(descr);
    m_descr->setObjectName(u"MDescr"_s);
    QToolButton *html = core::htmleditor::makeHtmlButton(
        m_kept, m_descr, descr, [this] { return catalog::htmlEditSource(m_kept, m_shop); });
    html->setObjectName(u"BBHTML"_s);
    descrRow->addWidget(m_descr, 1);
    descrRow->addWidget(html, 0, Qt::AlignTop);
    skeleton.body()->addWidget(descr, 1);

    // Each type shows a sample of the control the storefront draws for it.
    auto *types = new QGroupBox(u"Тип ответа"_s, this);
    types->setObjectName(u"RGType"_s);
    auto *typesRow = new QHBoxLayout(types);
    m_type = new QButtonGroup(types);
    // Adds one type option: the radio button with `id` in m_type, then a disabled sample control
    // and its word.
    const auto item = [&](int id, QWidget *sample, const QString &word) {
        auto *radio = new QRadioButton(types);
        radio->setObjectName(u"RGType"_s + QString::number(id));
        m_type->addButton(radio, id);
        // Disabling the sample makes it a picture only, with no input of its own.
        sample->setEnabled(false);
        auto *label = new QLabel(word, types);
        typesRow->addWidget(radio);
        typesRow->addSpacing(8);
        typesRow->addWidget(sample);
        typesRow->addWidget(label);
        typesRow->addStretch(1);
    };
    auto *sampleRadio = new QRadioButton(types);
    sampleRadio->setChecked(true);
    auto *sampleCheck = new QCheckBox(types);
    sampleCheck->setChecked(true);
    item(0, sampleRadio, u"\"radio\""_s);
    item(1, sampleCheck, u"\"check\""_s);
    skeleton.body()->addWidget(types);

    auto *form = new QFormLayout;
    m_group = new QSpinBox(this);
    m_group->setObjectName(u"SEGroup"_s);
    // The spin box clamps values into 1..100, so prepareEdit cannot set a group outside that
    // range.
    m_group->setRange(1, 100);
    m_group->setValue(1);
    form->addRow(u"Код группы ответов"_s, m_group);
    skeleton.body()->addLayout(form);

    QPushButton *ok = skeleton.addButton(u"Готово"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // idToggled fires when a button turns off as well as on; typeChanged only reads the checked
    // id, so both calls give the same result.
    connect(m_type, &QButtonGroup::idToggled, this, [this](int, bool) { typeChanged(); });
}

void TFVoteList::prepareNew(const core::OpenShop &shop)
{
    m_shop = shop;
    m_storedType = 0;
    m_name->clear();
    m_descr->clear();
    m_type->button(0)->setChecked(true);
    // Called directly because setChecked on a button that is already checked emits no toggle, and
    // the group's enabled state would not be updated.
    typeChanged();
}

void TFVoteList::prepareEdit(const core::OpenShop &shop, const content::VoteAnswer &answer)
{
    m_shop = shop;
    m_storedType = answer.type;
    m_name->setText(answer.name);
    m_descr->setPlainText(answer.descr);
    // A type with no button, such as 5, leaves nothing checked. checkedId is then -1 and answer()
    // returns the stored 5, so an unknown type survives an edit unless the user picks another.
    if (QAbstractButton *button = m_type->button(answer.type)) {
        button->setChecked(true);
    } else if (QAbstractButton *checked = m_type->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // turned off just for this step.
        m_type->setExclusive(false);
        checked->setChecked(false);
        m_type->setExclusive(true);
    }
    m_group->setValue(answer.group); // kept within 1..100 by the box
    typeChanged();
}

content::VoteAnswer TFVoteList::answer() const
{
    const int chosen = m_type->checkedId();
    // Brace order follows VoteAnswer's fields: name, description, type and group.
    return {m_name->text(), m_descr->toPlainText(), chosen < 0 ? m_storedType : chosen, m_group->value()};
}

void TFVoteList::typeChanged()
{
    // With no button checked, checkedId is -1 and the group code is disabled.
    m_group->setEnabled(m_type->checkedId() == 0);
}

void TFVoteList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show started by the program moves focus to the name. A spontaneous show, such as
    // restoring the window, keeps the focus where the user left it.
    if (!event->spontaneous())
        m_name->setFocus();
}

} // namespace content
