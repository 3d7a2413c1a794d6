/*
 * Edits the storefront's own settings through one server script. The constructor builds the window
 * once. Each shown window goes through three steps. FormShow resets the state and shows the
 * waiting panel. The single-shot Timer then runs TimerTimer, which fetches the settings, fills the
 * fields and reveals PMain. Save and the table and template commands read the fields back through
 * fields(), turn them into documents with the publishing::server helpers and send them over the
 * storefront channel, disabling their buttons meanwhile. m_loaded and m_mustSave gate every
 * action, and done() runs on each way of closing.
 */
#include "publishing/ui/server/UnitServerSetup.h"

#include "core/channel/ui/ServerButton.h"
#include "core/channel/ui/StorefrontFooter.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "publishing/server/ServerSettings.h"
#include "publishing/ui/StorefrontRequest.h"

#include "Version.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

using namespace Qt::StringLiterals;
using publishing::server::ServerSettings;

namespace publishing {

namespace {

// Every request of this window goes to this one script; the command name sent with it chooses what
// the script does.
const QString kScript = u"/admin/server.php"_s;

QLineEdit *lineEdit(QWidget *parent, const QString &name, bool masked = false)
{
    // With masked set, the edit uses Password echo mode, which is how all the password fields are
    // created.
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// A control with its caption above it, as the storefront's settings are laid out.
void addLabelled(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control,
                 int columnSpan = 1)
{
    // The caption gets the control's parent as its own, so the control must already have a parent;
    // setBuddy links the caption to the control.
    auto *label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    // Each logical row takes two grid rows, the caption above the control: row 4 puts the caption
    // in grid row 8 and the control in grid row 9.
    grid->addWidget(label, row * 2, column, 1, columnSpan);
    grid->addWidget(control, row * 2 + 1, column, 1, columnSpan);
}

QPushButton *button(QWidget *parent, const QString &text, const QString &name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Without autoDefault a focused button does not become the dialog's default, so Enter keeps
    // going to Save.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFServerSetup::TFServerSetup(QWidget *parent, const core::StorefrontServices &storefront)
    : QDialog(parent), m_storefront(storefront)
{
    setObjectName(u"FServerSetup"_s);
    setWindowTitle(u"Установки магазина на сервере"_s);
    buildWindow();
    // The send in TimerTimer returns only with the reply, so starting it 100 ms later lets the
    // window and its waiting panel appear first.
    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    Timer->setInterval(100);
    connect(Timer, &QTimer::timeout, this, &TFServerSetup::TimerTimer);
}

TFServerSetup::~TFServerSetup() = default;

void TFServerSetup::buildWindow()
{
    auto *skeleton = new platform::DialogSkeleton(this);
    // FormShow and TimerTimer find this stack as PMain->parentWidget(), so PMain must stay a
    // direct child of it.
    auto *stack = new QStackedWidget(this);
    skeleton->body()->addWidget(stack, 1);

    PWait = new QLabel(u"Идет запрос установок магазина на сервере, пожалуйста подождите..."_s, stack);
    PWait->setObjectName(u"PWait"_s);
    // PWait is held as a QWidget; the cast is valid because it was just created as a QLabel.
    static_cast<QLabel *>(PWait)->setAlignment(Qt::AlignCenter);
    static_cast<QLabel *>(PWait)->setWordWrap(true);
    PMain = new QWidget(stack);
    PMain->setObjectName(u"PMain"_s);
    stack->addWidget(PWait);
    stack->addWidget(PMain);

    auto *columns = new QHBoxLayout(PMain);
    columns->setContentsMargins(0, 0, 0, 0);

    // Left: the database and the tables.
    auto *database = new QGroupBox(PMain);
    auto *dbGrid = new QGridLayout(database);
    EHostName = lineEdit(database, u"EHostName"_s);
    EUserName = lineEdit(database, u"EUserName"_s);
    EUserPass = lineEdit(database, u"EUserPass"_s, true);
    EDBName = lineEdit(database, u"EDBName"_s);
    EDBNick = lineEdit(database, u"EDBNick"_s);
    CBDBType = new QComboBox(database);
    CBDBType->setObjectName(u"CBDBType"_s);
    // Only one database type is offered; fill() selects a matching text and otherwise leaves this
    // item selected.
    CBDBType->addItem(publishing::server::kMySql3.toString());
    addLabelled(dbGrid, 0, 0, u"Хост сервера базы данных"_s, EHostName, 2);
    addLabelled(dbGrid, 1, 0, u"Имя пользователя базы данных"_s, EUserName, 2);
    addLabelled(dbGrid, 2, 0, u"Пароль пользователя базы данных"_s, EUserPass, 2);
    addLabelled(dbGrid, 3, 0, u"Имя базы данных"_s, EDBName, 2);
    addLabelled(dbGrid, 4, 0, u"Префикс таблиц в БД"_s, EDBNick);
    addLabelled(dbGrid, 4, 1, u"Тип СУБД"_s, CBDBType);
    BTest = button(database, u"Проверка настроек"_s, u"BTest"_s);
    BInstall = button(database, u"Инсталляция таблиц"_s, u"BInstall"_s);
    BRepair = button(database, u"Починить таблицы"_s, u"BRepair"_s);
    // The five labelled rows use grid rows 0 to 9; stretching row 10 pushes the three buttons in
    // rows 11 to 13 to the bottom.
    dbGrid->setRowStretch(10, 1);
    dbGrid->addWidget(BTest, 11, 0, 1, 2);
    dbGrid->addWidget(BInstall, 12, 0, 1, 2);
    dbGrid->addWidget(BRepair, 13, 0, 1, 2);

    // Middle: the shop on the server.
    auto *shop = new QGroupBox(PMain);
    auto *shopGrid = new QGridLayout(shop);
    EEnterIP = lineEdit(shop, u"EEnterIP"_s);
    BMyIP = button(shop, u"мой"_s, u"BMyIP"_s);
    // The address edit and the "мой" button share one row widget so that addLabelled puts both
    // under a single caption.
    auto *ipRow = new QWidget(shop);
    auto *ipLayout = new QHBoxLayout(ipRow);
    ipLayout->setContentsMargins(0, 0, 0, 0);
    ipLayout->addWidget(EEnterIP, 1);
    ipLayout->addWidget(BMyIP);
    ECWD = lineEdit(shop, u"ECWD"_s);
    EGMT = new GmtHoursBox(shop);
    EGMT->setObjectName(u"EGMT"_s);
    // Bounds span the whole int range, so any whole-hour offset the server reports survives
    // fill().
    EGMT->setRange(INT_MIN, INT_MAX);
    ELocale = lineEdit(shop, u"ELocale"_s);
    ECharset = lineEdit(shop, u"ECharset"_s);
    EMailServer = lineEdit(shop, u"EMailServer"_s);
    CBLockShop = new QCheckBox(u"Заблокировать работу интернет-магазина"_s, shop);
    CBLockShop->setObjectName(u"CBLockShop"_s);
    addLabelled(shopGrid, 0, 0, u"Управление с IP-адресов (через пробел)"_s, ipRow, 2);
    addLabelled(shopGrid, 1, 0, u"Путь к магазину на сервере"_s, ECWD, 2);
    addLabelled(shopGrid, 2, 0, u"Часовой пояс от абсолютного GMT"_s, EGMT, 2);
    addLabelled(shopGrid, 3, 0, u"Кодировка символов в магазине"_s, ECharset, 2);
    addLabelled(shopGrid, 4, 0, u"Локальные установки PHP"_s, ELocale, 2);
    addLabelled(shopGrid, 5, 0, u"SMTP-сервер для отправки писем через сокет"_s, EMailServer, 2);
    shopGrid->setRowStretch(12, 1);
    shopGrid->addWidget(CBLockShop, 13, 0, 1, 2);

    // Right: templates and passwords.
    auto *other = new QGroupBox(PMain);
    auto *otherGrid = new QGridLayout(other);
    ETemplates = lineEdit(other, u"ETemplates"_s);
    BDownload = button(other, u"Скачать с сервера"_s, u"BDownload"_s);
    BUpload = button(other, u"Закачать на сервер"_s, u"BUpload"_s);
    EAgentPass = lineEdit(other, u"EAgentPass"_s, true);
    ESpiderPass = lineEdit(other, u"ESpiderPass"_s, true);
    EPassword = lineEdit(other, u"EPassword"_s, true);
    EPassword2 = lineEdit(other, u"EPassword2"_s, true);
    addLabelled(otherGrid, 0, 0, u"Имя директории с шаблонами"_s, ETemplates, 2);
    // Grid layout of this column: the templates field fills grid rows 0 and 1, the two buttons row
    // 2, row 3 is an 8-pixel gap, and the labelled rows 2 to 5 below take grid rows 4 to 11.
    otherGrid->addWidget(BDownload, 2, 0);
    otherGrid->addWidget(BUpload, 2, 1);
    otherGrid->setRowMinimumHeight(3, 8);
    addLabelled(otherGrid, 2, 0, u"Пароль для Korvex Agent"_s, EAgentPass, 2);
    addLabelled(otherGrid, 3, 0, u"Пароль для Korvex Spider"_s, ESpiderPass, 2);
    addLabelled(otherGrid, 4, 0, u"Новый пароль"_s, EPassword, 2);
    addLabelled(otherGrid, 5, 0, u"Еще раз пароль"_s, EPassword2, 2);
    otherGrid->setRowStretch(12, 1);

    columns->addWidget(database, 1);
    columns->addWidget(shop, 1);
    columns->addWidget(other, 1);

    // Close goes through reject() and so through done(); TBServer is the footer's server button,
    // bound to the channel on each showing, and Save becomes the skeleton's default button, which
    // Enter triggers.
    auto *footer = new core::channel::StorefrontFooter(
        m_storefront, {.closeCaption = u"Отмена"_s, .plainClose = true}, this);
    skeleton->body()->addWidget(footer);
    TBServer = footer->serverButton();
    BSave = skeleton->addButton(u"Сохранить"_s, platform::ButtonRole::Default, u"BSave"_s);
    footer->addButton(BSave);
    BClose = footer->closeButton();
    connect(footer, &core::channel::StorefrontFooter::closeClicked, this, &QDialog::reject);

    connect(BSave, &QPushButton::clicked, this, &TFServerSetup::BSaveClick);
    connect(BTest, &QPushButton::clicked, this, &TFServerSetup::BTestClick);
    connect(BInstall, &QPushButton::clicked, this, &TFServerSetup::BInstallClick);
    connect(BRepair, &QPushButton::clicked, this, &TFServerSetup::BRepairClick);
    connect(BDownload, &QPushButton::clicked, this, &TFServerSetup::BDownloadClick);
    connect(BUpload, &QPushButton::clicked, this, &TFServerSetup::BUploadClick);
    connect(BMyIP, &QPushButton::clicked, this, &TFServerSetup::BMyIPClick);
}

void TFServerSetup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only a show the program starts reloads the settings, so restoring keeps the edits.
    if (!event->spontaneous())
        FormShow();
}

void TFServerSetup::FormShow()
{
    // Binding the channel to this window's server button comes before any request of this showing.
    m_storefront.takeChannel(TBServer);
    m_mustSave = false;
    m_loaded = false;
    m_myIp.clear();
    // A new password typed in an earlier opening that was not saved must not
    // wait in the window for someone else to send.
    EPassword->clear();
    EPassword2->clear();
    // Only Save, Install and Test are disabled here; Repair, Download and Upload rely on the
    // m_loaded check in their handlers.
    setLoadButtons(false);
    static_cast<QStackedWidget *>(PMain->parentWidget())->setCurrentWidget(PWait);
    Timer->start();
}

void TFServerSetup::TimerTimer()
{
    // Stopping the timer means a direct call leaves no pending start, so the load is not sent
    // twice.
    Timer->stop();
    setLoadButtons(false);
    core::channel::Request request = publishing::storefrontRequest(kScript, u"GET_SERVER_PARAMS"_s);
    // The answer carries the database and other passwords that fill() puts into the fields.
    request.secretAnswer = true;
    const core::channel::Reply reply = m_storefront.channel().send(request);
    // The window may have been closed while send() waited; then no message is shown and no panel
    // is switched.
    if (!isVisible())
        return; // closed while it waited
    if (!reply.ok()) {
        // A failed load closes the window, since without the settings none of its actions may run.
        reject();
        return;
    }
    publishing::server::ServerReport report;
    // An unreadable reply leaves the window waiting; Cancel or Esc closes it.
    if (!platform::guarded(this, [&] { report = publishing::server::parseServerReport(reply.answerBytes); }))
        return;
    m_myIp = report.myIp;
    fill(report.settings);
    // The fields already show the corrected path; m_mustSave makes refusedUntilSaved block every
    // command but Save, and a successful Save closes the window.
    if (report.newCwd) {
        platform::Messages::information(
            this, u"Текущий путь к магазину не был верным, поэтому он был исправлен на правильный.\n"
                  u"Чтобы изменения вступили в силу, необходимо нажать кнопку \"Сохранить\"."_s);
        m_mustSave = true;
    }
    // A version mismatch only warns; the load still completes and the fields become usable.
    if (report.scriptVersion != QLatin1StringView(vb::kVersionText))
        platform::Messages::warning(
            this,
            u"Внимание! Версия программы Vendbase не совпадает с версией скриптов установленных на сервере!"_s);
    m_loaded = true;
    setLoadButtons(true);
    static_cast<QStackedWidget *>(PMain->parentWidget())->setCurrentWidget(PMain);
}

void TFServerSetup::fill(const ServerSettings &s)
{
    EEnterIP->setText(s.enterIp);
    EHostName->setText(s.hostName);
    EUserName->setText(s.userName);
    EUserPass->setText(s.userPass);
    EDBName->setText(s.dbName);
    EDBNick->setText(s.dbNick);
    // The match is exact and case-sensitive; an unknown type leaves the current item selected, and
    // a later save sends that item instead.
    const int type = CBDBType->findText(s.dbType, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (type >= 0)
        CBDBType->setCurrentIndex(type);
    // The offset arrives as text: " 3 " gives 3, while text that is not a number gives 0.
    EGMT->setValue(s.gmt.trimmed().toInt());
    ELocale->setText(s.locale);
    EMailServer->setText(s.mailServer);
    ECharset->setText(s.charset);
    ECWD->setText(s.cwd);
    ETemplates->setText(s.templates);
    EAgentPass->setText(s.agentPass);
    ESpiderPass->setText(s.spiderPass);
    CBLockShop->setChecked(s.lockShop);
}

ServerSettings TFServerSetup::fields() const
{
    // This is fill()'s inverse, except that the new password is passed to saveDocument separately
    // and gmt returns as digits, e.g. -5 as "-5".
    ServerSettings s;
    s.enterIp = EEnterIP->text();
    s.hostName = EHostName->text();
    s.userName = EUserName->text();
    s.userPass = EUserPass->text();
    s.dbName = EDBName->text();
    s.dbNick = EDBNick->text();
    s.dbType = CBDBType->currentText();
    s.gmt = QString::number(EGMT->value());
    s.locale = ELocale->text();
    s.mailServer = EMailServer->text();
    s.charset = ECharset->text();
    s.cwd = ECWD->text();
    s.templates = ETemplates->text();
    s.agentPass = EAgentPass->text();
    s.spiderPass = ESpiderPass->text();
    s.lockShop = CBLockShop->isChecked();
    return s;
}

void TFServerSetup::setLoadButtons(bool enabled)
{
    // These three are the buttons held off during loading; setActionButtons adds the other three
    // for the length of a command.
    BSave->setEnabled(enabled);
    BInstall->setEnabled(enabled);
    BTest->setEnabled(enabled);
}

void TFServerSetup::setActionButtons(bool enabled)
{
    setLoadButtons(enabled);
    BUpload->setEnabled(enabled);
    BDownload->setEnabled(enabled);
    BRepair->setEnabled(enabled);
}

bool TFServerSetup::sendSecret(const QString &command, const QString &values)
{
    core::channel::Request request = publishing::storefrontRequest(kScript, command, values);
    // Hiding the values keeps the passwords in this document out of the log's display.
    request.fields.showValues = false;
    return m_storefront.channel().send(request).ok();
}

void TFServerSetup::BSaveClick()
{
    // Enter reaches here only through an enabled Save, but a window that has
    // not loaded the settings must never send them.
    if (!m_loaded || !BSave->isEnabled())
        return;
    const QString addresses = EEnterIP->text();
    // An empty address list skips the question; otherwise the list is checked for the address the
    // load reported, and the user may still save without it.
    if (!addresses.isEmpty() && !publishing::server::addressListed(addresses, m_myIp) &&
        !platform::Messages::askWarningYesNo(
            this, u"Среди указанных IP-адресов отсутствует ваш. Сохранив такую настройку, вы не сможете "
                  u"управлять магазином с данного компьютера.\n\nДействительно выполнить сохранение?"_s))
        return;
    const QString newPassword = EPassword->text();
    // The repeat field is compared only when a new password was typed; with the first field empty
    // it is ignored.
    if (!newPassword.isEmpty() && newPassword != EPassword2->text()) {
        platform::Messages::error(this, u"Ошибка! Пароли не совпадают!"_s);
        return;
    }
    const QString document = publishing::server::saveDocument(fields(), newPassword);
    // Save, Install and Test stay disabled while the document is sent.
    setLoadButtons(false);
    const bool saved = sendSecret(u"SAVE_SERVER_PARAMS"_s, document);
    setLoadButtons(true);
    // A failed save has been reported by the channel; the window stays open
    // with every edit, so the user can correct and save again.
    if (!saved)
        return;
    // After a password change the fields are cleared and item 1 of the server menu opens, so the
    // new password can be entered where the connection uses it.
    if (!newPassword.isEmpty()) {
        EPassword->clear();
        EPassword2->clear();
        platform::Messages::information(
            this, u"Вы произвели смену пароля!\nТеперь укажите его в параметрах подключения к серверу."_s);
        core::channel::runServerMenuItem(m_storefront, 1);
    }
    accept();
}

// Save never calls this; it is the only action left open while m_mustSave is set.
bool TFServerSetup::refusedUntilSaved()
{
    if (!m_mustSave)
        return false;
    platform::Messages::information(
        this, u"Необходимо сначала сохранить настройки, так как путь к магазину не был верным."_s);
    return true;
}

// All six buttons stay disabled during the send; a failure shows no message here, and a success
// shows the given text.
void TFServerSetup::runTableCommand(const QString &command, const QString &document, const QString &success)
{
    setActionButtons(false);
    const bool ok = sendSecret(command, document);
    setActionButtons(true);
    if (ok)
        platform::Messages::information(this, success);
}

void TFServerSetup::BTestClick()
{
    if (!m_loaded || refusedUntilSaved())
        return;
    runTableCommand(u"TEST_SERVER_PARAMS"_s, publishing::server::testDocument(fields()),
                    u"Тест выполнен! Настройки подключения к базе данных верны."_s);
}

void TFServerSetup::BInstallClick()
{
    if (!m_loaded || refusedUntilSaved())
        return;
    if (!platform::Messages::askWarningYesNo(
            this,
            u"Внимание! Инсталляция таблиц магазина производится поверх текущих таблиц (если таковые "
            u"имеются), что влечет необратимую потерю данных.\n\nДействительно выполнить инсталляцию?"_s))
        return;
    // Install asks for confirmation because it overwrites the current tables.
    runTableCommand(u"INSTALL_TABLES"_s, publishing::server::installDocument(fields()),
                    u"Инсталляция таблиц магазина успешно завершена!"_s);
}

void TFServerSetup::BRepairClick()
{
    if (!m_loaded || refusedUntilSaved())
        return;
    // Repair sends the same document as Install under a different command and asks no
    // confirmation.
    runTableCommand(u"REPAIR_TABLES"_s, publishing::server::installDocument(fields()),
                    u"Починка таблиц магазина успешно выполнена!"_s);
}

void TFServerSetup::BDownloadClick()
{
    if (!m_loaded || refusedUntilSaved())
        return;
    setActionButtons(false);
    core::channel::Request request =
        publishing::storefrontRequest(kScript, u"DOWNLOAD_TEMPLATES"_s, ETemplates->text());
    // The reply is saved under the folder name plus ".zip", so "default" becomes "default.zip"; no
    // result is checked or reported.
    request.saveFileName = ETemplates->text() + u".zip"_s;
    m_storefront.channel().send(request);
    setActionButtons(true);
}

void TFServerSetup::BUploadClick()
{
    if (!m_loaded || refusedUntilSaved())
        return;
    // An empty name means the choice was cancelled, and nothing is sent.
    const QString file =
        platform::Messages::openFileName(this, u"Выбор архива с шаблонами"_s, {}, u"*.zip|*.zip"_s, u"zip"_s);
    if (file.isEmpty())
        return;
    setActionButtons(false);
    core::channel::Request request =
        publishing::storefrontRequest(kScript, u"UPLOAD_TEMPLATES"_s, ETemplates->text());
    // The chosen archive travels as the request's data file, with the template folder name as the
    // values.
    request.fields.dataFile = file;
    const bool uploaded = m_storefront.channel().send(request).ok();
    setActionButtons(true);
    if (uploaded)
        platform::Messages::information(this, u"Архив с шаблонами был успешно загружен!"_s);
}

void TFServerSetup::BMyIPClick()
{
    // If the address list does not hold m_myIp, withAddress adds it; before a load m_myIp is
    // empty, since FormShow clears it.
    EEnterIP->setText(publishing::server::withAddress(EEnterIP->text(), m_myIp));
}

void TFServerSetup::done(int result)
{
    // Every way of closing passes through here, Save's accept included; stopping the timer keeps a
    // pending load from running after the window has closed.
    Timer->stop();
    m_storefront.hideLog();
    QDialog::done(result);
}

} // namespace publishing
