#include "crawl/ui/UnitMain.h"

#include "core/channel/ConnectionSettings.h"
#include "core/channel/RequestChannel.h"
#include "core/channel/ui/StorefrontFooter.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/frame/ProgramFrame.h"
#include "core/widgets/MakerLinks.h"
#include "crawl/ui/CrawlIcons.h"
#include "crawl/ui/UnitProfileEdit.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Xml.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PasswordPrompt.h"
#include "platform/ui/TrayService.h"

#include "Version.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace crawl {

namespace {

const QString kProgramTitle = u"Korvex Shop Spider"_s;
const QString kSystemSection = u"System"_s;
// How long a balloon of the updater stays.
constexpr int kBalloonMs = 10000;

platform::IniFile crawlIni()
{
    return platform::IniFile(platform::Paths::programIniPath(u"Vendcrawl"_s),
                             platform::IniFile::Access::Private);
}

// The Russian short date and long time, whatever the machine's locale.
QString logMoment()
{
    return QLocale(QLocale::Russian, QLocale::Russia)
        .toString(QDateTime::currentDateTime(), u"dd.MM.yyyy H:mm:ss"_s);
}

QPushButton *namedButton(QWidget *parent, const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Two lines of the log: what is so, then what the user may do about it (one
// line would run far past the log's width).
QStringList unreadPasswordsText(const QStringList &profiles)
{
    return {
        u"Хранилище паролей недоступно: пароли профайлов не прочитаны (%1)."_s.arg(profiles.join(u", "_s)),
        u"Пароль вводится при запуске кнопкой \"Старт!\" или кнопкой \"Редактировать\" и действует до выхода "
        u"из программы; запуски по расписанию без пароля пропускаются."_s};
}

} // namespace

core::ProgramOptions programOptions()
{
    return {.title = kProgramTitle,
            .policy = core::channel::ChannelPolicy::vendcrawl(),
            .connection = core::ProgramOptions::Connection::None};
}

TFMain::TFMain(core::Program &program, platform::TrayService *tray, QWidget *parent)
    : QMainWindow(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_tray(tray), m_agent(new crawl::PriceRunAgent(this))
{
    setObjectName(u"FMain"_s);
    m_tray->setParent(this);
    setWindowIcon(crawl::crawlIdleIcon());
    setWindowTitle(kProgramTitle);

    // The long-lived pieces, in their fixed order after the window itself.
    m_frame = new core::ProgramFrame(*this, program);
    m_frame->onFirstShow([this] { AInitExecute(); });
    core::channel::RequestChannel &channel = m_frame->channel();
    channel.setConnectionSource([this] {
        // Read at every request: an address or password changed in the editor
        // is used by the next request.
        return m_book.connection(m_book.current());
    });
    // A password the storefront refused is asked for again, never sent again;
    // so is the proxy's after the proxy refused the login.
    channel.setPasswordRefused([this] { m_book.forgetPassword(m_book.current()); });
    channel.setProxyPasswordRefused([this] { m_book.forgetProxyPassword(m_book.current()); });
    channel.setSitePasswordRefused([this] { m_book.forgetSitePassword(m_book.current()); });
    // A failed request is told in a box titled as the request log while the
    // window shows, not as the window (whose caption names the profile), and
    // in a balloon while it is hidden.
    m_frame->reportFailuresFromTray([this] { return isShowing(); },
                                    [this](const QString &title, const QString &message) {
                                        m_tray->showBalloon(title, message, platform::BalloonKind::Error,
                                                            kBalloonMs);
                                    });
    connect(&channel, &core::channel::RequestChannel::failureReported, this,
            [this](const QString &, const QString &message) { addLog(message); });
    m_profileEdit = new TFProfileEdit(this);

    buildWindow();
    buildTrayMenu();

    connect(m_agent->countdownTimer(), &QTimer::timeout, this, &TFMain::TimerLogTimer);
    connect(m_agent, &crawl::PriceRunAgent::stateEntered, this, &TFMain::showState);

    m_tray->setMenu(m_trayMenu);
    m_tray->setIcons({crawl::crawlIdleIcon()}, 0);
    m_tray->setHint(windowTitle());
    connect(m_tray, &platform::TrayService::clicked, this, &TFMain::AShowExecute);
    m_tray->show();
    showState(m_agent->state());
}

TFMain::~TFMain()
{
    m_agent->end();
    // The channel is the program object's and outlives the window: its hooks
    // must not reach into a window that is gone (the frame takes off the
    // failure hooks it set).
    core::channel::RequestChannel &channel = m_frame->channel();
    channel.setConnectionSource({});
    channel.setPasswordRefused({});
    channel.setProxyPasswordRefused({});
    channel.setSitePasswordRefused({});
}

core::TFLogView *TFMain::logView() const
{
    return m_frame->logView();
}

void TFMain::buildWindow()
{
    auto *central = new QWidget(this);
    m_pages = new QTabWidget(central);
    m_pages->setObjectName(u"PCMain"_s);

    // "Профайл обновления данных"
    auto *profilePage = new QWidget(m_pages);
    auto *storeGroup = new QGroupBox(u"Файл-хранилище профайлов"_s, profilePage);
    m_storePath = new QLineEdit(storeGroup);
    m_storePath->setObjectName(u"EProfileStore"_s);
    m_storePath->setReadOnly(true);
    m_select = namedButton(storeGroup, u"Выбрать..."_s, u"BSelect"_s);
    auto *storeRow = new QHBoxLayout(storeGroup);
    storeRow->addWidget(m_storePath, 1);
    storeRow->addWidget(m_select);

    auto *profileGroup = new QGroupBox(u"Текущий профайл:"_s, profilePage);
    m_profiles = new QComboBox(profileGroup);
    m_profiles->setObjectName(u"CBProfile"_s);
    m_profiles->setMinimumWidth(220);
    m_add = namedButton(profileGroup, u"Добавить"_s, u"BAdd"_s);
    m_edit = namedButton(profileGroup, u"Редактировать"_s, u"BEdit"_s);
    m_remove = namedButton(profileGroup, u"Удалить"_s, u"BRemove"_s);
    auto *profileLayout = new QGridLayout(profileGroup);
    profileLayout->addWidget(m_profiles, 0, 0, 1, 3);
    profileLayout->addWidget(m_add, 1, 0);
    profileLayout->addWidget(m_edit, 1, 1);
    profileLayout->addWidget(m_remove, 1, 2);

    m_start = namedButton(profilePage, u"Старт!"_s, u"BStart"_s);
    m_abort = namedButton(profilePage, u"Прервать!"_s, u"BAbort"_s);
    auto *progressGroup = new QGroupBox(u"Прогресс обновления"_s, profilePage);
    m_progress = new QProgressBar(progressGroup);
    m_progress->setObjectName(u"PBUpload"_s);
    m_progress->setTextVisible(false);
    m_timeGo = new QLabel(u"00:00"_s, progressGroup);
    m_timeGo->setObjectName(u"LTimeGo"_s);
    m_timeGo->setMinimumWidth(48);
    m_timeGo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *progressRow = new QHBoxLayout(progressGroup);
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_timeGo);
    auto *runRow = new QHBoxLayout;
    runRow->addWidget(m_start);
    runRow->addWidget(m_abort);
    runRow->addStretch(1);

    auto *profileLayoutMain = new QVBoxLayout(profilePage);
    profileLayoutMain->addWidget(storeGroup);
    profileLayoutMain->addWidget(profileGroup);
    profileLayoutMain->addLayout(runRow);
    profileLayoutMain->addWidget(progressGroup);
    profileLayoutMain->addStretch(1);

    // "Журнал операций"
    auto *logPage = new QWidget(m_pages);
    m_log = new QPlainTextEdit(logPage);
    m_log->setObjectName(u"RELog"_s);
    m_log->setReadOnly(true);
    // A line longer than the page wraps, so that no message is cut at the
    // window's edge; a long address or path breaks anywhere.
    m_log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_log->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    auto *clear = namedButton(logPage, u"Очистить"_s, u"BLogClear"_s);
    auto *logLayout = new QVBoxLayout(logPage);
    logLayout->addWidget(m_log, 1);
    auto *clearRow = new QHBoxLayout;
    clearRow->addStretch(1);
    clearRow->addWidget(clear);
    logLayout->addLayout(clearRow);

    // "О программе"
    auto *aboutPage = new QWidget(m_pages);
    auto *name = new QLabel(kProgramTitle, aboutPage);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    name->setFont(nameFont);
    m_versionLabel = new QLabel(u"Версия программы: "_s, aboutPage);
    m_versionLabel->setObjectName(u"LVersion"_s);
    m_buildLabel = new QLabel(u"Сборка №: "_s, aboutPage);
    m_buildLabel->setObjectName(u"LBuild"_s);
    auto *site = new QLabel(u"<a href=\"%1\">%1</a>"_s.arg(core::kHomeSite), aboutPage);
    site->setObjectName(u"LSite"_s);
    site->setTextFormat(Qt::RichText);
    site->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(site, &QLabel::linkActivated, this, [this](const QString &link) {
        platform::guarded(this, [&link] { platform::openWebPage(link); });
    });
    auto *aboutLayout = new QVBoxLayout(aboutPage);
    aboutLayout->addWidget(name, 0, Qt::AlignHCenter);
    aboutLayout->addSpacing(8);
    aboutLayout->addWidget(m_versionLabel, 0, Qt::AlignHCenter);
    aboutLayout->addWidget(m_buildLabel, 0, Qt::AlignHCenter);
    aboutLayout->addSpacing(8);
    aboutLayout->addWidget(site, 0, Qt::AlignHCenter);
    aboutLayout->addStretch(1);

    m_pages->addTab(profilePage, u"Профайл обновления данных"_s);
    m_pages->addTab(logPage, u"Журнал операций"_s);
    m_pages->addTab(aboutPage, u"О программе"_s);

    // No server menu here: a click shows or hides the request log.
    core::channel::StorefrontFooter *footer = m_frame->makeTrayFooter(
        central, m_frame->storefront().withoutServerMenu(), u"Свернуть"_s, [this] { AHideExecute(); },
        [this] { ACloseExecute(); });
    m_server = footer->serverButton();

    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_pages, 1);
    layout->addWidget(footer);
    setCentralWidget(central);

    const auto run = [this](void (TFMain::*handler)()) {
        return [this, handler] { platform::guarded(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(m_select, &QPushButton::clicked, this, run(&TFMain::BSelectClick));
    connect(m_add, &QPushButton::clicked, this, run(&TFMain::BAddClick));
    connect(m_edit, &QPushButton::clicked, this, run(&TFMain::BEditClick));
    connect(m_remove, &QPushButton::clicked, this, run(&TFMain::BRemoveClick));
    connect(m_start, &QPushButton::clicked, this, run(&TFMain::AStartUpdateExecute));
    connect(m_abort, &QPushButton::clicked, this, run(&TFMain::BAbortClick));
    connect(clear, &QPushButton::clicked, this, run(&TFMain::BLogClearClick));
    connect(m_profiles, &QComboBox::activated, this, run(&TFMain::CBProfileChange));
    resize(560, 340);
}

void TFMain::buildTrayMenu()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(u"PMTray"_s);
    const auto item = [this](const QString &caption, const QString &name, void (TFMain::*handler)()) {
        m_trayMenu->addAction(m_frame->makeAction(name, caption, [this, handler] { (this->*handler)(); }));
    };
    item(u"Старт!"_s, u"AStartUpdate"_s, &TFMain::AStartUpdateExecute);
    m_trayMenu->addSeparator();
    item(u"Параметры подключения"_s, u"AConnectParam"_s, &TFMain::AConnectParamExecute);
    item(u"Журнал"_s, u"ALogView"_s, &TFMain::ALogViewExecute);
    m_trayMenu->addSeparator();
    item(u"Закрыть"_s, u"AClose"_s, &TFMain::ACloseExecute);
}

bool TFMain::isShowing() const
{
    return !m_tray->isAvailable() || (isVisible() && !isMinimized());
}

void TFMain::closeEvent(QCloseEvent *event)
{
    // The close box only hides the window: the schedule goes on in the tray.
    if (!m_agent->ended()) {
        event->ignore();
        AHideExecute();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TFMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray->isAvailable())
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            hide();
        });
}

void TFMain::AInitExecute()
{
    m_versionText = QString::fromLatin1(vb::kVersionText);
    updateCaption();
    m_versionLabel->setText(u"Версия программы: "_s + m_versionText);
    m_buildLabel->setText(u"Сборка №: "_s + QString::number(vb::kBuildNumber));
    platform::centreOnOwner(this);
    m_pages->setCurrentIndex(0);
    m_log->clear();

    // The request log at the left edge of the screen, on the bottom of the work area.
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = logView()->frameGeometry().size();
        logView()->move(area.left(), area.bottom() - size.height() + 1);
    }
    m_frame->storefront().pointAt(m_server);

    const platform::IniFile ini = crawlIni();
    m_storePath->setText(ini.read(kSystemSection, u"ProfileStore"_s, crawl::ProfileBook::defaultStorePath()));
    AProfileLoadExecute();
    bool ok = false;
    int index = ini.read(kSystemSection, u"ProfileNum"_s, u"0"_s).toInt(&ok);
    if (!ok || index < 0 || index >= m_profiles->count())
        index = 0;
    m_profiles->setCurrentIndex(index);
    CBProfileChange();
    m_agent->start();
    // Said at once, because a run by the timer cannot ask and would only be
    // skipped; but only in the log: a desktop without a keyring is an ordinary
    // one, and the program works there (it asks when the user starts a run).
    const QStringList unread = m_book.profilesWithUnreadPassword();
    if (!unread.isEmpty())
        for (const QString &line : unreadPasswordsText(unread))
            addLog(line);
}

void TFMain::AProfileLoadExecute()
{
    if (m_storePath->text().isEmpty())
        m_storePath->setText(crawl::ProfileBook::defaultStorePath());
    // Said in the log once the profile is chosen (choosing empties the log).
    m_loadNote = m_book.open(m_storePath->text());
    fillProfileList(0);
}

void TFMain::fillProfileList(int select)
{
    m_profiles->clear();
    m_profiles->addItems(m_book.names());
    m_profiles->setCurrentIndex(select < m_profiles->count() ? select : 0);
    m_book.choose(m_profiles->currentIndex());
}

void TFMain::updateCaption()
{
    QString caption = kProgramTitle + u" v"_s + m_versionText;
    if (m_book.count() > 0 && !m_versionText.isEmpty())
        caption += u" ["_s + platform::Xml::attributeText(m_book.current(), "name") + u']';
    setWindowTitle(caption);
    m_tray->setHint(caption);
    platform::Messages::setProgramCaption(caption);
}

void TFMain::CBProfileChange()
{
    // By place in the list: two profiles of one name stay apart.
    m_book.choose(m_profiles->currentIndex());
    updateCaption();
    m_log->clear();
    if (!m_loadNote.isEmpty())
        addLog(std::exchange(m_loadNote, QString()));
    m_tray->setIcons({crawl::crawlIdleIcon()}, 0);
    // The channel starts afresh with this profile's proxy.
    m_frame->storefront().takeChannel(m_server);
}

void TFMain::saveStore()
{
    m_book.save();
}

void TFMain::BSelectClick()
{
    // The dialog opens in the store's own folder with the store's name chosen.
    const QString store =
        m_storePath->text().isEmpty() ? crawl::ProfileBook::defaultStorePath() : m_storePath->text();
    const QString chosen =
        platform::Messages::saveFileName(this, u"Выбрать файл-хранилище профайлов"_s,
                                         QFileInfo(store).absoluteFilePath(), u"*.xml|*.xml"_s, u"xml"_s);
    if (chosen.isEmpty())
        return;
    m_storePath->setText(chosen);
    AProfileLoadExecute();
    CBProfileChange();
}

void TFMain::BAddClick()
{
    const int previous = m_profiles->currentIndex();
    m_book.addProfile();
    m_profileEdit->EditMode = false;
    m_profileEdit->setProfile(&m_book, m_book.currentIndex());
    if (platform::Messages::runModal(m_profileEdit) != QDialog::Accepted) {
        // Nothing was written: the file stays as it was.
        m_book.dropLast(previous);
        m_profiles->setCurrentIndex(previous);
        CBProfileChange();
        return;
    }
    const int added = m_book.count() - 1;
    m_profiles->addItem(m_book.names().value(added));
    m_profiles->setCurrentIndex(added);
    CBProfileChange();
    saveStore();
}

void TFMain::BEditClick()
{
    const int index = m_profiles->currentIndex();
    if (index < 0)
        return;
    m_profileEdit->EditMode = true;
    m_profileEdit->setProfile(&m_book, index);
    platform::Messages::runModal(m_profileEdit);
    // Written however the dialog closed.
    m_profiles->setItemText(index, m_book.names().value(index));
    m_profiles->setCurrentIndex(index);
    updateCaption();
    saveStore();
}

void TFMain::BRemoveClick()
{
    if (m_book.count() <= 1) {
        platform::Messages::warning(this, u"Нельзя удалить последний профайл!"_s);
        return;
    }
    if (!platform::Messages::askYesNo(this, u"Действительно удалить профайл?"_s))
        return;
    m_book.remove(m_profiles->currentIndex());
    fillProfileList(0);
    CBProfileChange();
    saveStore();
}

void TFMain::showState(crawl::PriceRunAgent::State state)
{
    using State = crawl::PriceRunAgent::State;
    const bool idle = state == State::Idle;
    for (QWidget *control : {static_cast<QWidget *>(m_profiles), static_cast<QWidget *>(m_add),
                             static_cast<QWidget *>(m_edit), static_cast<QWidget *>(m_remove),
                             static_cast<QWidget *>(m_select), static_cast<QWidget *>(m_start)})
        control->setEnabled(idle);
    m_abort->setEnabled(!idle);
    // The tray's "Параметры подключения" opens the editor: only when editing is allowed.
    if (QAction *connectParam = m_frame->action(u"AConnectParam"_s))
        connectParam->setEnabled(idle);
    if (state != State::Waiting)
        m_timeGo->setText(u"00:00"_s);
    if (idle)
        m_progress->reset();
    if (state == State::Running)
        m_tray->setIcons(crawl::crawlTrayIcons(), crawl::kRunIconMs);
    else
        m_tray->setIcons({crawl::crawlIdleIcon()}, 0);
    if (state == State::Waiting)
        showCountdown();
}

void TFMain::showCountdown()
{
    // Seconds always in two digits, as a clock shows them: "54:01", not "54:1".
    const int seconds = m_agent->secondsToNextRun();
    m_timeGo->setText(u"%1:%2"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void TFMain::TimerLogTimer()
{
    if (!m_agent->countDown()) {
        showCountdown();
        return;
    }
    // A run by the timer asks nothing: without its password (no keyring can
    // give it) it is skipped. The retry after a refused password (or a
    // proxy's refused login) is the exception: it asks, as "Старт!" does,
    // which is disabled meanwhile; the schedule goes on with the answer, or
    // stops on Cancel with "Старт!" at hand again.
    const pugi::xml_node profile = m_book.current();
    if (!m_book.passwordRefused(profile) &&
        (m_book.passwordUnread(profile) || m_book.proxyPasswordUnread(profile))) {
        addLog(u"Запуск по расписанию пропущен: пароль профайла \"%1\" не прочитан (хранилище паролей "
               u"недоступно). Введите его кнопкой \"Редактировать\" или запустите обновление вручную."_s.arg(
                   platform::Xml::attributeText(profile, "name")));
        m_agent->skipRun(crawl::runProfile(profile));
        return;
    }
    platform::guarded(this, [this] { AStartUpdateExecute(); });
}

void TFMain::addLog(const QString &text)
{
    m_log->appendPlainText(u'[' + logMoment() + u"] : "_s + text);
    // The newest line in view, whole, wherever the user clicked before.
    m_log->moveCursor(QTextCursor::End);
}

void TFMain::showRunMessage(const QString &text, platform::BalloonKind kind)
{
    if (isShowing()) {
        switch (kind) {
        case platform::BalloonKind::Error:
            platform::Messages::error(this, text, windowTitle());
            break;
        case platform::BalloonKind::Warning:
            platform::Messages::warning(this, text, windowTitle());
            break;
        case platform::BalloonKind::Information:
            platform::Messages::information(this, text, windowTitle());
            break;
        }
        return;
    }
    m_tray->showBalloon(platform::Xml::attributeText(m_book.current(), "name"), text, kind, kBalloonMs);
}

void TFMain::AStartUpdateExecute()
{
    // One run at a time: a start asked for during a run (from the tray, or
    // after an Abort given while the files were read) is ignored.
    if (m_agent->running() || m_book.count() == 0 || m_profiles->currentIndex() < 0)
        return;
    // Started by the user (or the retry after a refusal): a password that
    // cannot be read is asked for now, the proxy's too. Without it nothing
    // runs or waits: "Старт!" is at hand again.
    const QString name = platform::Xml::attributeText(m_book.current(), "name");
    // Nothing can be sent to such an address: the run stops before it begins,
    // with one message, and no countdown starts another that would fail the
    // same way. Every part failing as unanswered would say neither why nor
    // where, and again at every run.
    if (const QString text = crawl::unsendableAddressMessage(m_book.address(m_book.current()), name);
        !text.isEmpty()) {
        addLog(text);
        m_agent->failRun();
        showRunMessage(text, platform::BalloonKind::Error);
        return;
    }
    if (!m_book.askPassword(m_book.current(), platform::passwordAsker(this))) {
        addLog(u"Обновление не запущено: не введен пароль профайла \"%1\". Пароль задается кнопкой "
               u"\"Редактировать\"."_s.arg(name));
        m_agent->failRun();
        return;
    }
    if (!m_book.askSitePassword(m_book.current(), platform::passwordAsker(this))) {
        addLog(u"Обновление не запущено: не введен пароль для входа на сайт магазина профайла \"%1\". Логин и "
               u"пароль записываются в адресе магазина кнопкой \"Редактировать\"."_s.arg(name));
        m_agent->failRun();
        return;
    }
    if (!m_book.askProxyPassword(m_book.current(), platform::passwordAsker(this))) {
        addLog(u"Обновление не запущено: не введен пароль прокси-сервера профайла \"%1\". Пароль задается "
               u"кнопкой \"Редактировать\"."_s.arg(name));
        m_agent->failRun();
        return;
    }
    m_agent->beginRun();

    const crawl::PriceProfile profile = crawl::runProfile(m_book.current());
    crawl::RunResult result;
    {
        platform::LongJob job({.bar = m_progress, .hideBarAtEnd = false});
        crawl::RunHooks hooks;
        hooks.send = [this](const core::channel::Request &request) {
            return m_frame->channel().send(request);
        };
        hooks.sending = [this](bool on) { m_agent->setSending(on); };
        hooks.log = [this](const QString &line) { addLog(line); };
        // "Прервать!" and "Закрыть" stop the reading of the files at once, and
        // the run at its next check.
        hooks.progress = [this, &job](qint64 done, qint64 total) {
            return job.progress(done, total) && m_agent->keepGoing();
        };
        try {
            result = crawl::runPriceUpdate(profile, m_tables, hooks, m_versionText);
        } catch (...) {
            m_agent->failRun();
            throw;
        }
    }

    switch (result.end) {
    case crawl::RunEnd::Postponed:
        addLog(result.message);
        break;
    case crawl::RunEnd::ParseFailed:
        addLog(result.message);
        showRunMessage(result.message, platform::BalloonKind::Error);
        break;
    case crawl::RunEnd::Complete:
    case crawl::RunEnd::RowsLeftOut: {
        // In memory: the store file gets the stamps with its next write.
        pugi::xml_node current = m_book.current();
        if (result.fileStamp)
            platform::Xml::setAttribute(current, crawl::kFileUptime, QString::number(*result.fileStamp));
        if (result.currStamp)
            platform::Xml::setAttribute(current, crawl::kCurrUptime, QString::number(*result.currStamp));
        const bool complete = result.end == crawl::RunEnd::Complete;
        const QString text = complete ? crawl::completeMessage() : crawl::leftOutMessage(result.leftOut);
        addLog(text);
        showRunMessage(text, complete ? platform::BalloonKind::Information : platform::BalloonKind::Warning);
        break;
    }
    case crawl::RunEnd::Aborted:
    case crawl::RunEnd::PartFailed:
        // The channel has reported a failure itself.
        break;
    }

    m_agent->endRun(result.lastError, profile);
    if (m_agent->state() == crawl::PriceRunAgent::State::Waiting)
        m_progress->reset();
    if (m_agent->closeRequested())
        finishClose();
}

void TFMain::BAbortClick()
{
    // The run stops at its next check; a request under way completes.
    if (m_agent->abort())
        platform::Messages::warning(this, u"Необходимо некоторое время чтобы завершить отправку данных!"_s);
}

void TFMain::ACloseExecute()
{
    // During a run the program ends when the run has stopped: the reading of
    // the files stops at once, a request under way is let complete.
    if (m_agent->closeAfterRun()) {
        if (m_agent->sending())
            platform::Messages::warning(this,
                                        u"Необходимо некоторое время чтобы завершить отправку данных!"_s);
        return;
    }
    finishClose();
}

void TFMain::finishClose()
{
    m_frame->storefront().hideLog();
    m_agent->end();
    platform::guarded(this, [this] {
        const platform::IniFile ini = crawlIni();
        ini.write(kSystemSection, u"ProfileStore"_s, m_storePath->text());
        ini.write(kSystemSection, u"ProfileNum"_s, QString::number(m_profiles->currentIndex()));
    });
    m_tray->hide();
    close();
    emit programEnded();
}

void TFMain::AHideExecute()
{
    m_frame->hideToTray(m_tray->isAvailable());
}

void TFMain::AShowExecute()
{
    m_frame->showFromTray();
}

void TFMain::BLogClearClick()
{
    m_log->clear();
}

void TFMain::ALogViewExecute()
{
    logView()->showBeside();
}

void TFMain::AConnectParamExecute()
{
    // The connection lives in the profile: the editor on the current one.
    if (m_agent->state() != crawl::PriceRunAgent::State::Idle)
        return;
    BEditClick();
}

} // namespace crawl
