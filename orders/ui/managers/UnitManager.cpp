/*
 * Edits the shop's managers: TFManager lists the `manager` table in an ordered grid, and its add
 * and edit actions share one TFManagerParam dialog. Edit reads the row with its password from the
 * secret store into the dialog. After OK the typed fields go to orders::managers::storeManager,
 * and the list reopens with the stored id. The dialog keeps whether the stored password could not
 * be read, and this mark travels back with the typed fields. Before the list opens, plain
 * passwords are moved to the secret store, and a missing keyring is reported once per run.
 */
#include "orders/ui/managers/UnitManager.h"

#include "core/shopdb/ManagerPasswords.h"
#include "core/widgets/DataGrid.h"
#include "platform/SecretStore.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace orders {

namespace {

const QString kManagerCaption = u"Менеджеры магазина"_s;

// The box is editable, so any encoding name up to 20 characters can be typed besides the two
// offered. setFields can therefore show a stored name that is not in the list.
QComboBox *managerCharsetBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems({u"Windows-1251"_s, u"KOI8-R"_s});
    box->lineEdit()->setMaxLength(20);
    return box;
}

// A named line edit that refuses text longer than `limit` characters.
QLineEdit *managerEdit(QWidget *parent, const QString &name, int limit)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(limit);
    return edit;
}

core::db::GridColumn managerColumn(const QString &field, const QString &title, int width)
{
    core::db::GridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    return column;
}

} // namespace

// --- the manager dialog -------------------------------------------------------------

TFManagerParam::TFManagerParam(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFManagerParam"_s);
    setWindowTitle(u"Параметры менеджера"_s);
    platform::DialogSkeleton skeleton(this);
    auto *form = new QFormLayout;
    // WrapAllRows puts each caption above its field rather than beside it.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    EName = managerEdit(this, u"EName"_s, 50);
    ELogin = managerEdit(this, u"ELogin"_s, 20);
    EPass = managerEdit(this, u"EPass"_s, 20);
    // Nobody looking over the user's shoulder reads it.
    EPass->setEchoMode(QLineEdit::Password);
    EEmailFull = managerEdit(this, u"EEmailFull"_s, 75);
    CBCharsetFull = managerCharsetBox(this, u"CBCharsetFull"_s);
    EEmailShort = managerEdit(this, u"EEmailShort"_s, 75);
    CBCharsetShort = managerCharsetBox(this, u"CBCharsetShort"_s);
    form->addRow(u"Имя менеджера"_s, EName);
    auto *access = new QHBoxLayout;
    auto *loginBox = new QFormLayout;
    loginBox->setRowWrapPolicy(QFormLayout::WrapAllRows);
    loginBox->addRow(u"Логин"_s, ELogin);
    auto *passBox = new QFormLayout;
    passBox->setRowWrapPolicy(QFormLayout::WrapAllRows);
    passBox->addRow(u"Пароль"_s, EPass);
    access->addLayout(loginBox);
    access->addLayout(passBox);
    form->addRow(access);
    // Each e-mail row puts the address and its charset side by side, the address taking three
    // parts of the width to the charset's one.
    const auto mailRow = [&](const QString &caption, QLineEdit *edit, QComboBox *charset) {
        auto *row = new QHBoxLayout;
        auto *mail = new QFormLayout;
        mail->setRowWrapPolicy(QFormLayout::WrapAllRows);
        mail->addRow(caption, edit);
        auto *code = new QFormLayout;
        code->setRowWrapPolicy(QFormLayout::WrapAllRows);
        code->addRow(u"Кодировка"_s, charset);
        row->addLayout(mail, 3);
        row->addLayout(code, 1);
        form->addRow(row);
    };
    mailRow(u"E-mail для полных уведомлений"_s, EEmailFull, CBCharsetFull);
    mailRow(u"E-mail для кратких уведомлений (например для SMS)"_s, EEmailShort, CBCharsetShort);
    skeleton.body()->addLayout(form);
    // OK goes through BOkClick, which accepts only when the field checks pass.
    BOk = skeleton.addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"О&тмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &TFManagerParam::BOkClick);
    resize(520, 280);
}

// The typed values in ManagerFields order, plus the unread-password mark left by the last
// setFields.
orders::managers::ManagerFields TFManagerParam::fields() const
{
    return {EName->text(),
            ELogin->text(),
            EPass->text(),
            EEmailFull->text(),
            EEmailShort->text(),
            CBCharsetFull->currentText(),
            CBCharsetShort->currentText(),
            m_passwordUnread};
}

void TFManagerParam::setFields(const orders::managers::ManagerFields &fields)
{
    EName->setText(fields.name);
    ELogin->setText(fields.login);
    EPass->setText(fields.password);
    // A password that cannot be read shows empty; left so, it stays as it is.
    m_passwordUnread = fields.passwordUnread;
    EPass->setPlaceholderText(fields.passwordUnread ? u"не изменен"_s : QString());
    EEmailFull->setText(fields.emailFull);
    EEmailShort->setText(fields.emailShort);
    CBCharsetFull->setCurrentText(fields.charsetFull);
    CBCharsetShort->setCurrentText(fields.charsetShort);
}

// Focus goes to the name on shows the program makes, such as each runModal. A show that the window
// system causes, such as restoring from minimised, leaves the focus where it was.
void TFManagerParam::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        EName->setFocus();
}

void TFManagerParam::BOkClick()
{
    // An empty refusal text means every check passed.
    const QString refusal = orders::managers::managerFieldsRefusal(fields());
    if (!refusal.isEmpty()) {
        platform::Messages::error(this, refusal);
        return;
    }
    accept();
}

// --- the list -----------------------------------------------------------------------

TFManager::TFManager(const core::ListWindowHost &host, QWidget *parent)
    : core::OrderedListWindow(
          {.window = u"TFManager"_s,
           .caption = kManagerCaption,
           .label = kManagerCaption,
           .tables = {u"manager"_s},
           .orderedTable = u"manager"_s,
           .listSql = orders::managers::managerListSql(),
           .gridName = u"DBTable"_s,
           .columns = {managerColumn(u"id"_s, u"ID"_s, 50), managerColumn(u"name"_s, u"Имя менеджера"_s, 200),
                       managerColumn(u"email_full"_s, u"E-mail для полных уведомлений"_s, 220),
                       managerColumn(u"email_short"_s, u"E-mail для кратких уведомлений"_s, 220)},
           .actionNames = {u"AAdd"_s, u"AEdit"_s, u"ADel"_s, u"AUp"_s, u"ADown"_s},
           .actionCaptions = {u"Добавить менеджера"_s, u"Редактировать менеджера"_s, u"Удалить менеджера"_s},
           .captionsBesideIcons = true,
           .fitToWidth = false,
           .host = host},
          parent)
{
    // One dialog serves both add and edit. setFields refills it before each run, and runDialog
    // empties it after OK.
    ManagerParam = new TFManagerParam(this);
    // Wide enough for the tool bar with its captions.
    resize(920, 440);
}

void TFManager::beforeOpen()
{
    // A shop made by an earlier version keeps plain passwords: they go into
    // the secret store now, where a keyring runs.
    platform::guarded(
        this, [this] { core::passwords::movePlainPasswords(shop().database, platform::secretStore()); });
    // Without a keyring the window works, but what is typed lasts only for
    // this run: said once per run.
    static bool toldNoKeyring = false;
    if (!toldNoKeyring && !platform::secretStore().isAvailable()) {
        toldNoKeyring = true;
        // Over the window, once it is on screen.
        QTimer::singleShot(0, this, [this] {
            platform::Messages::information(this, core::passwords::passwordsForThisRunMessage());
        });
    }
}

// An id of 0 means a new manager (AAddExecute). storeManager returns the row's id, which is handed
// to reopen.
void TFManager::runDialog(qint64 id, const orders::managers::ManagerFields &fields)
{
    ManagerParam->setFields(fields);
    if (platform::Messages::runModal(ManagerParam) != QDialog::Accepted)
        return;
    const orders::managers::ManagerFields typed = ManagerParam->fields();
    // The typed password is dropped from the dialog whatever happens next.
    ManagerParam->setFields({});
    qint64 stored = 0;
    // If storing fails, the function returns without reopening the list and without showing the
    // dialog again. What was typed has already been cleared from it.
    if (!platform::guarded(this, [&] {
            stored = orders::managers::storeManager(shop().database, platform::secretStore(), id, typed);
        }))
        return;
    reopen(stored);
}

void TFManager::AAddExecute()
{
    runDialog(0, orders::managers::ManagerFields{});
}

void TFManager::AEditExecute()
{
    // A key of 0 or less means no row is current, for example in an empty list.
    const qint64 id = grid()->currentKey();
    if (id <= 0)
        return;
    orders::managers::ManagerFields fields;
    // If the read fails there is nothing to edit, so no dialog opens.
    if (!platform::guarded(this, [&] {
            fields = orders::managers::readManager(shop().database, platform::secretStore(), id);
        }))
        return;
    runDialog(id, fields);
}

void TFManager::ADelExecute()
{
    if (!platform::Messages::askYesNo(this, u"Действительно удалить выбранных менеджеров?"_s))
        return;
    // Only the rows selected in the grid go; the current row alone does not.
    const QList<qint64> ids = grid()->selectedKeys();
    {
        // The braces end the busy cursor's scope, so it lasts only for the deletion and is gone
        // before the list reopens.
        const platform::BusyCursor busy;
        platform::guarded(
            this, [&] { orders::managers::deleteManagers(shop().database, platform::secretStore(), ids); });
    }
    // reopen runs even when the deletion failed, so the grid shows the rows that remain.
    reopen();
}

} // namespace orders
