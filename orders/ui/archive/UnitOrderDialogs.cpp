/*
 * Three dialogs for the orders archive: one takes the note and e-mail flag that go with status and
 * payment changes, one edits the date window for fetching orders, and one edits an order's
 * internal note. Each builds its widgets in the constructor on a platform::DialogSkeleton, is
 * filled by a setter before it is shown, and is read back through getters after it is accepted.
 * The callers create each dialog once and reuse it, so the setters overwrite whatever the last use
 * left. Note texts pass through orders::orderNoteText on the way out.
 */
#include "orders/ui/archive/UnitOrderDialogs.h"

#include "orders/archive/OrderNotes.h"
#include "platform/ui/DialogSkeleton.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace orders {

TFOrderSendNote::TFOrderSendNote(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFOrderSendNote"_s);
    setWindowTitle(u"Примечание для покупателя"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addWidget(new QLabel(u"Дополнительный текст в отправляемом письме"_s, this));
    MSendNote = new QPlainTextEdit(this);
    MSendNote->setObjectName(u"MSendNote"_s);
    // Tab moves focus on instead of typing a tab into the memo.
    MSendNote->setTabChangesFocus(true);
    // Stretch 1 gives the memo all spare height.
    skeleton->body()->addWidget(MSendNote, 1);
    CBSendEmail = new QCheckBox(u"Уведомить покупателя об изменении статуса заказа"_s, this);
    CBSendEmail->setObjectName(u"CBSendEmail"_s);
    skeleton->body()->addWidget(CBSendEmail);
    QPushButton *ok = skeleton->addButton(u"ОК"_s, platform::ButtonRole::Plain, u"BOk"_s);
    skeleton->addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    // Enter types a line break into the memo; only the button sends.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(420, 260);
}

void TFOrderSendNote::setNote(const QString &text, bool email)
{
    MSendNote->setPlainText(text);
    CBSendEmail->setChecked(email);
}

QString TFOrderSendNote::noteText() const
{
    // The text is returned through orders::orderNoteText, not as typed.
    return orders::orderNoteText(MSendNote->toPlainText());
}

bool TFOrderSendNote::noteEmail() const
{
    return CBSendEmail->isChecked();
}

// Focus is set after the base handler, on every showing, so a reused dialog also opens with the
// cursor in the memo.
void TFOrderSendNote::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    MSendNote->setFocus();
}

TFOrdersGetParam::TFOrdersGetParam(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFOrdersGetParam"_s);
    setWindowTitle(u"Параметры получения заказов "_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addWidget(new QLabel(u"Получать и обновлять заказы в интервале"_s, this));
    auto makeGroup = [this, skeleton](const QString &title, QCheckBox *&check, const QString &checkText,
                                      const QString &checkName, QDateEdit *&date, const QString &dateName,
                                      const QString &time) {
        auto *group = new QGroupBox(title, this);
        auto *grid = new QGridLayout(group);
        check = new QCheckBox(checkText, group);
        check->setObjectName(checkName);
        date = new QDateEdit(group);
        date->setObjectName(dateName);
        date->setCalendarPopup(true);
        date->setDisplayFormat(u"dd.MM.yyyy"_s);
        grid->addWidget(check, 0, 0, 1, 2);
        grid->addWidget(date, 1, 0);
        // The time labels are display only; the settings carry dates alone.
        grid->addWidget(new QLabel(time, group), 1, 1);
        skeleton->body()->addWidget(group);
        // clicked fires only on user clicks, not on setChecked, which is why setSettings calls
        // followChecks itself.
        connect(check, &QCheckBox::clicked, this, &TFOrdersGetParam::followChecks);
    };
    makeGroup(u"Начиная с"_s, CBAutoFrom, u"За последние три месяца"_s, u"CBAutoFrom"_s, DTFrom, u"DTFrom"_s,
              u"00:00:00"_s);
    makeGroup(u"Заканчивая (включительно)"_s, CBAutoTo, u"До текущего момента"_s, u"CBAutoTo"_s, DTTo,
              u"DTTo"_s, u"23:59:59"_s);
    CBAutoClear = new QCheckBox(u"Автоматически удалять в локальной базе заказы не из интервала"_s, this);
    CBAutoClear->setObjectName(u"CBAutoClear"_s);
    skeleton->body()->addWidget(CBAutoClear);
    QPushButton *ok = skeleton->addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"О&тмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFOrdersGetParam::setSettings(const orders::sync::DateWindowSettings &settings)
{
    DTFrom->setDate(settings.from);
    DTTo->setDate(settings.to);
    CBAutoFrom->setChecked(settings.autoFrom);
    CBAutoTo->setChecked(settings.autoTo);
    CBAutoClear->setChecked(settings.autoClear);
    followChecks();
}

orders::sync::DateWindowSettings TFOrdersGetParam::settings() const
{
    // Dates come back even when their edits are disabled by the auto checks.
    return {DTFrom->date(), DTTo->date(), CBAutoFrom->isChecked(), CBAutoTo->isChecked(),
            CBAutoClear->isChecked()};
}

void TFOrdersGetParam::followChecks()
{
    // A checked auto box disables its date, e.g. CBAutoFrom on greys out DTFrom.
    DTFrom->setEnabled(!CBAutoFrom->isChecked());
    DTTo->setEnabled(!CBAutoTo->isChecked());
}

TFOrderNote::TFOrderNote(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFOrderNote"_s);
    setWindowTitle(u"Редактирование примечания к заказу"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addWidget(new QLabel(u"Примечание к заказу"_s, this));
    MNote = new QPlainTextEdit(this);
    MNote->setObjectName(u"MNote"_s);
    MNote->setTabChangesFocus(true);
    skeleton->body()->addWidget(MNote, 1);
    QPushButton *save = skeleton->addButton(u"Сохранить"_s, platform::ButtonRole::Plain, u"BSave"_s);
    skeleton->addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    resize(420, 260);
}

void TFOrderNote::setNote(const QString &text)
{
    MNote->setPlainText(text);
}

QString TFOrderNote::note() const
{
    // Like the send note, the text passes through orders::orderNoteText.
    return orders::orderNoteText(MNote->toPlainText());
}

void TFOrderNote::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the memo each time the reused dialog opens.
    MNote->setFocus();
}

} // namespace orders
