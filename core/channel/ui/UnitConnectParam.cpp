#include "core/channel/ui/UnitConnectParam.h"
#include "core/channel/RequestChannel.h"

#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PasswordPrompt.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using core::channel::ConnectionSettings;

namespace core {

TFConnectParam::TFConnectParam(QWidget *parent, bool withLogin)
    : QDialog(parent), m_store(std::make_shared<core::channel::ShopConnectionStore>())
{
    setObjectName(u"FConnectParam"_s);
    setWindowTitle(u"Параметры подключения"_s);

    EURL = new QLineEdit(this);
    EURL->setObjectName(u"EURL"_s);
    // A whole shop address ("https://www.shop-name.ru/") fits without scrolling.
    EURL->setMinimumWidth(EURL->fontMetrics().horizontalAdvance(u"https://www.long-shop-name.example.ru/"_s));
    if (withLogin) {
        ELogin = new QLineEdit(this);
        ELogin->setObjectName(u"ELogin"_s);
    }
    EPassword = new QLineEdit(this);
    EPassword->setEchoMode(QLineEdit::Password);
    EProxy = new QLineEdit(this);
    EPort = new QLineEdit(this);
    EPLogin = new QLineEdit(this);
    EPPass = new QLineEdit(this);
    EPPass->setEchoMode(QLineEdit::Password);
    EPassword->setObjectName(u"EPassword"_s);
    EProxy->setObjectName(u"EProxy"_s);
    EPort->setObjectName(u"EPort"_s);
    EPLogin->setObjectName(u"EPLogin"_s);
    EPPass->setObjectName(u"EPPass"_s);

    auto *main = new QFormLayout;
    main->addRow(u"Адрес интернет-магазина"_s, EURL);
    if (ELogin)
        main->addRow(u"Логин"_s, ELogin);
    main->addRow(u"Пароль"_s, EPassword);

    auto *proxyGroup = new QGroupBox(u"Прокси-сервер"_s, this);
    auto *proxyForm = new QFormLayout(proxyGroup);
    proxyForm->addRow(u"Адрес сервера"_s, EProxy);
    proxyForm->addRow(u"Порт"_s, EPort);

    auto *authGroup = new QGroupBox(u"Прокси-авторизация"_s, this);
    auto *authForm = new QFormLayout(authGroup);
    authForm->addRow(u"Логин"_s, EPLogin);
    authForm->addRow(u"Пароль"_s, EPPass);

    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addLayout(main);
    skeleton->body()->addWidget(proxyGroup);
    skeleton->body()->addWidget(authGroup);
    BSave = skeleton->addButton(u"Сохранить"_s, platform::ButtonRole::Default, u"BSave"_s);
    // Not the skeleton's Cancel: "Отмена" and Esc put the shown texts back
    // first, which closing by the title bar does not (keyPressEvent).
    BClose = skeleton->addButton(u"Отмена"_s, platform::ButtonRole::Plain, u"BClose"_s);

    connect(BSave, &QPushButton::clicked, this, &TFConnectParam::BSaveClick);
    connect(BClose, &QPushButton::clicked, this, &TFConnectParam::BCloseClick);
}

TFConnectParam::~TFConnectParam() = default;

QList<QLineEdit *> TFConnectParam::edits() const
{
    if (ELogin)
        return {EURL, ELogin, EPassword, EProxy, EPort, EPLogin, EPPass};
    return {EURL, EPassword, EProxy, EPort, EPLogin, EPPass};
}

void TFConnectParam::setShop(const core::OpenShop &shop)
{
    m_store = std::make_shared<core::channel::ShopConnectionStore>(shop.id, shop.folder, shop.savePassword);
    m_shopName = shop.name;
}

void TFConnectParam::setStore(std::shared_ptr<const core::channel::ConnectionStore> store)
{
    m_store = std::move(store);
}

void TFConnectParam::LoadShopSettings()
{
    const ConnectionSettings loaded = m_store->load();
    setSettings(loaded);
    m_passwordUnread = loaded.passwordUnread;
    m_sitePasswordUnread = loaded.sitePasswordUnread;
    m_proxyPasswordUnread = loaded.proxyPasswordUnread;
}

std::optional<QString> TFConnectParam::ask(const platform::SecretQuestion &question, AnswerForm form)
{
    QWidget *owner = parentWidget() ? parentWidget() : this;
    platform::SecretAsker asker = platform::passwordAsker(owner);
    // The site's password is kept, as one typed into the address is, in its
    // form there.
    if (form == AnswerForm::InAddress)
        asker = core::channel::sitePasswordAsker(std::move(asker));
    // A shop that keeps no passwords reads none from the keyring: what it held
    // once stays there untouched, and the answer lives in the edit.
    return m_store->keepsPassword() ? platform::secretOrAsk(question, asker) : asker(question);
}

bool TFConnectParam::askPassword()
{
    const ConnectionSettings current = settings();
    if (current.passwordUnread) {
        platform::SecretQuestion question;
        question.key = m_store->passwordKey();
        const QString address = core::channel::addressWithoutCredentials(current.url);
        if (ELogin) {
            question.whose = u"Менеджер \"%1\", магазин %2"_s.arg(current.login, address);
            question.purpose =
                u"Пароль менеджера для входа на сервер магазина (задается в окне \"Параметры подключения\")."_s;
        } else {
            question.whose = u"Магазин \"%1\", %2"_s.arg(m_shopName, address);
            question.purpose =
                u"Пароль для обмена данными с сервером магазина (задается в окне \"Параметры подключения\")."_s;
        }
        const std::optional<QString> typed = ask(question);
        if (!typed)
            return false;
        EPassword->setText(*typed);
        m_passwordUnread = false;
    }
    if (current.sitePasswordUnread) {
        const platform::SecretQuestion question{
            m_store->sitePasswordKey(),
            u"Сайт %1, логин \"%2\""_s.arg(core::channel::addressWithoutCredentials(current.url),
                                         core::channel::siteLoginOf(current.url)),
            u"Пароль для входа на сайт магазина (логин и пароль записываются в адресе интернет-магазина в "
            u"окне \"Параметры подключения\")."_s};
        const std::optional<QString> typed = ask(question, AnswerForm::InAddress);
        if (!typed)
            return false;
        EURL->setText(core::channel::withSitePassword(EURL->text(), *typed));
        m_sitePasswordUnread = false;
    }
    if (current.proxyPasswordUnread) {
        const platform::SecretQuestion question{
            m_store->proxyPasswordKey(),
            u"Прокси-сервер %1, логин \"%2\""_s.arg(
                core::channel::splitProxyCredentials(current.proxy).address, current.proxyLogin),
            u"Пароль прокси-авторизации (задается в окне \"Параметры подключения\")."_s};
        const std::optional<QString> typed = ask(question);
        if (!typed)
            return false;
        EPPass->setText(*typed);
        m_proxyPasswordUnread = false;
    }
    return true;
}

void TFConnectParam::forgetPassword()
{
    m_store->forgetPassword();
    EPassword->clear();
    m_passwordUnread = true;
}

void TFConnectParam::forgetSitePassword()
{
    m_store->forgetSitePassword();
    const QString url = EURL->text();
    const QString login = core::channel::siteLoginOf(url);
    if (!login.isEmpty())
        EURL->setText(core::channel::withSiteLogin(core::channel::splitAddressCredentials(url).address, login));
    m_sitePasswordUnread = !login.isEmpty();
}

void TFConnectParam::forgetProxyPassword()
{
    m_store->forgetProxyPassword();
    EPPass->clear();
    m_proxyPasswordUnread = true;
}

ConnectionSettings TFConnectParam::settings() const
{
    ConnectionSettings s;
    s.url = EURL->text();
    if (ELogin)
        s.login = ELogin->text();
    s.password = EPassword->text();
    s.proxy = EProxy->text();
    s.port = EPort->text();
    s.proxyLogin = EPLogin->text();
    s.proxyPassword = EPPass->text();
    s.passwordUnread = m_passwordUnread && s.password.isEmpty();
    // An address carrying the site's login alone wants its password, whether
    // the store could not give it or the user saved the address so: sent
    // without it, the request would only be refused.
    s.sitePasswordUnread = core::channel::lacksSitePassword(s.url);
    s.proxyPasswordUnread =
        m_proxyPasswordUnread && s.proxyPassword.isEmpty() && core::channel::proxyWantsPassword(s);
    return s;
}

void TFConnectParam::setSettings(const ConnectionSettings &s)
{
    EURL->setText(s.url);
    if (ELogin)
        ELogin->setText(s.login);
    EPassword->setText(s.password);
    EProxy->setText(s.proxy);
    EPort->setText(s.port);
    EPLogin->setText(s.proxyLogin);
    EPPass->setText(s.proxyPassword);
}

void TFConnectParam::showEvent(QShowEvent *event)
{
    // Only when the dialog is opened: restoring it from the task bar is not a
    // new showing and must not take the half-typed texts as the ones to go back to.
    if (!event->spontaneous()) {
        m_shownTexts.clear();
        for (QLineEdit *edit : edits())
            m_shownTexts.append(edit->text());
    }
    QDialog::showEvent(event);
}

void TFConnectParam::BSaveClick()
{
    EURL->setText(core::channel::normalisedShopUrl(EURL->text()));
    // A login typed into the proxy's address goes to its own edit, and so
    // does the password: the run keeps it there where no keyring does.
    const ConnectionSettings apart = core::channel::proxyCredentialsApart(settings());
    EProxy->setText(apart.proxy);
    EPLogin->setText(apart.proxyLogin);
    EPPass->setText(apart.proxyPassword);
    const ConnectionSettings s = settings();
    // Saved with the site's login alone, the address leaves the site's
    // password to be asked for by the next request. One this run had (given
    // at the question, typed into the address or read from the keyring) is
    // forgotten, or the question would be answered with it unasked; one not
    // at hand stays where it is kept.
    const bool sitePasswordDropped = s.sitePasswordUnread && !m_sitePasswordUnread;
    bool secretsKept = true;
    if (!platform::guarded(this, [&] { secretsKept = m_store->save(s); }))
        return;
    if (sitePasswordDropped)
        m_store->forgetSitePassword();
    // What the user saved is the password now, even an empty one; but the
    // proxy's password left empty while it was not at hand was kept nowhere,
    // and is still asked for, as the site's.
    m_passwordUnread = false;
    m_sitePasswordUnread = s.sitePasswordUnread;
    m_proxyPasswordUnread = s.proxyPasswordUnread;
    emit proxySettingsChanged(s);
    if (!secretsKept)
        platform::Messages::error(
            this,
            u"Не удалось сохранить пароли: хранилище паролей недоступно. Пароли действуют до выхода из программы."_s);
    accept();
}

void TFConnectParam::BCloseClick()
{
    const QList<QLineEdit *> list = edits();
    for (int i = 0; i < list.size() && i < m_shownTexts.size(); ++i)
        list[i]->setText(m_shownTexts[i]);
    reject();
}

void TFConnectParam::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BCloseClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFConnectParam::serveChannel(core::channel::RequestChannel &channel)
{
    const QPointer<TFConnectParam> dialog(this);
    channel.setConnectionSource(
        [dialog] { return dialog ? dialog->settings() : core::channel::ConnectionSettings{}; });
    channel.setPasswordPrompt([dialog] { return dialog && dialog->askPassword(); });
    channel.setPasswordRefused([dialog] {
        if (dialog)
            dialog->forgetPassword();
    });
    channel.setProxyPasswordRefused([dialog] {
        if (dialog)
            dialog->forgetProxyPassword();
    });
    channel.setSitePasswordRefused([dialog] {
        if (dialog)
            dialog->forgetSitePassword();
    });
    connect(this, &TFConnectParam::proxySettingsChanged, &channel,
            &core::channel::RequestChannel::applyProxy);
}

} // namespace core
