#include "core/shell/ui/UnitEnter.h"

#include "core/shell/ui/MaintenanceCommands.h"
#include "core/base/ProgramIni.h"
#include "core/shopdb/ShopFolder.h"
#include "core/shopdb/ShopRegistry.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shopdb/ShopQueries.h"
#include "core/shell/ui/UnitReestrDB.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/SchemaSql.h"
#include "core/maintenance/TableCheck.h"
#include "core/maintenance/Upgrade532.h"
#include "platform/Failure.h"
#include "platform/ui/MessageService.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFEnter *FEnter = nullptr;

QPixmap vendbaseLogo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    QLinearGradient back(0, 0, 100, 100);
    back.setColorAt(0, QColor(46, 139, 110));
    back.setColorAt(1, QColor(24, 94, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 20, 20);
    // the bag
    p.setBrush(QColor(255, 255, 255));
    QPainterPath bag;
    bag.moveTo(26, 38);
    bag.lineTo(74, 38);
    bag.lineTo(78, 80);
    bag.lineTo(22, 80);
    bag.closeSubpath();
    p.drawPath(bag);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(36, 20, 28, 34), 0, 180 * 16);
    // the "K" on the bag
    p.setPen(QPen(QColor(24, 94, 84), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(42, 48), QPointF(42, 72));
    p.drawLine(QPointF(58, 48), QPointF(44, 60));
    p.drawLine(QPointF(46, 59), QPointF(59, 72));
    return pixmap;
}

TFEnter::TFEnter(TFMain *main, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_main(main)
{
    setObjectName(u"FEnter"_s);
    setWindowTitle(u"Загрузка Vendbase"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    ILogo = new QLabel(this);
    ILogo->setPixmap(vendbaseLogo(96));
    auto *title = new QLabel(u"Korvex Shop"_s, this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.9);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(u"color: #1d6b5c;"_s);
    LToDo = new QLabel(u"Идет загрузка приложения..."_s, this);
    LVersion = new QLabel(this);
    LEdition = new QLabel(this);
    MNotice = new QPlainTextEdit(this);
    MNotice->setReadOnly(true);
    MNotice->setFrameShape(QFrame::NoFrame);
    MNotice->setPlainText(u"Программа управления интернет-магазином: каталог товаров, заказы и покупатели, "
                          "содержимое сайта и обмен данными с сервером магазина.\n"
                          "Регулярно делайте резервные копии базы данных магазина."_s);
    MNotice->setMaximumHeight(64);
    MNotice->setStyleSheet(u"color: #666666; background: white;"_s);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(ILogo, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(title, 0, 1, 1, 2);
    layout->addWidget(new QLabel(u"Версия программы:"_s, this), 1, 1);
    layout->addWidget(LVersion, 1, 2);
    layout->addWidget(new QLabel(u"Сборка №:"_s, this), 2, 1);
    layout->addWidget(LEdition, 2, 2);
    layout->addWidget(MNotice, 3, 0, 1, 3);
    layout->addWidget(LToDo, 4, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    setFixedSize(460, 250);

    TimerEnter = new QTimer(this);
    TimerEnter->setSingleShot(true);
    TimerEnter->setInterval(1000);
    connect(TimerEnter, &QTimer::timeout, this, &TFEnter::StartEnterExecute);
}

void TFEnter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    FormShow();
}

void TFEnter::FormShow()
{
    if (windowOpacity() < 1.0)
        setWindowOpacity(1.0);
    if (m_main->ShowRegistry) {
        setWindowOpacity(0.0);
        TimerEnter->setInterval(1);
    }
    TimerEnter->start();
}

void TFEnter::setToDo(const QString &text)
{
    LToDo->setText(text);
    LToDo->repaint();
}

void TFEnter::terminate(const QString &message)
{
    if (!message.isEmpty())
        platform::Messages::error(this, message);
    Terminated = true;
    reject();
}

QString TFEnter::versionMismatchMessage(const QString &databaseVersion, const QString &versionText)
{
    return u"Предупреждение! База данных магазина (v%1) не соответствует версии программы (v%2)!"_s.arg(
        databaseVersion, versionText);
}

void TFEnter::StartEnterExecute()
{
    TimerEnter->stop();
    Terminated = false;
    try {
        if (m_main->hooks.ClearSectionText)
            m_main->hooks.ClearSectionText();
        GetTableDBExecute();
        if (!openShop())
            return;
    } catch (const platform::Failure &failure) {
        terminate(failure.message());
        return;
    }
    accept();
}

void TFEnter::GetTableDBExecute()
{
    DMMain->TableDB().close();
    DMMain->TableDB().open();
}

bool TFEnter::openShop()
{
    TFMain &m = *m_main;
    const QString database = u"Database"_s;
    m.ShopId = core::ReadProgramIni(database, u"DBShopID"_s, u"0"_s).toInt();
    m.ShopDir = core::ReadProgramIni(database, u"DBShopPath"_s);
    m.ShopName = core::ReadProgramIni(database, u"DBShopName"_s);
    m.SavePassword = core::ReadProgramIni(database, u"DBShopPassSave"_s, u"True"_s) == u"True"_s;

    const auto folderMissing = [&m] { return m.ShopDir.isEmpty() || !QFileInfo(m.ShopDir).isDir(); };
    // The very first start (no shop opened before, no shop kept) opens the
    // sample shop at once: a newcomer sees a working shop, not an empty list.
    bool pickedSample = false;
    if (m.ShopDir.isEmpty() && !m.ShowRegistry) {
        if (const auto sample = core::registerSampleShop(*DMMain->registry(), platform::Paths::dataDir(),
                                                         platform::Paths::userDir())) {
            m.ShopId = sample->id;
            m.ShopDir = sample->path;
            m.ShopName = sample->name;
            m.SavePassword = sample->passSave;
            pickedSample = true;
        }
    }
    if (folderMissing() || m.ShowRegistry || pickedSample) {
        if (!pickedSample) {
            if (!m_registry)
                m_registry = new TFReestrDB(&m, this);
            platform::Messages::runModal(m_registry);
        }
        core::WriteProgramIni(database, QString::number(m.ShopId), u"DBShopID"_s);
        core::WriteProgramIni(database, m.ShopDir, u"DBShopPath"_s);
        core::WriteProgramIni(database, m.ShopName, u"DBShopName"_s);
        core::WriteProgramIni(database, m.SavePassword ? u"True"_s : u"False"_s, u"DBShopPassSave"_s);
        // Closed without a pick while the last shop's folder is gone: there is
        // nothing to open, and the user chose not to pick.
        if (folderMissing()) {
            terminate(QString());
            return false;
        }
    }

    m.setWindowTitle(m.VersionTitle + u" ["_s + m.ShopName + u']');
    loadConnection();
    core::prepareShopFolder(m.ShopDir, platform::Paths::dataDir());

    DMMain->openShop(m.ShopDir);
    checkAbnormalEnd();

    setToDo(u"Проверка целостности базы данных магазина..."_s);
    if (!VerifyTablesExecute())
        return false;
    if (!checkVersion())
        return false;
    setToDo(u"Проверка наличия таблиц магазина..."_s);
    CreateTablesExecute();
    AOpenTabelsExecute();
    core::WriteShopIni(m.ShopDir, u"System"_s, u"Login"_s, u"Status"_s);
    return true;
}

void TFEnter::loadConnection()
{
    // Every field is set from the shop being opened: the shop left before must
    // not lend its password to this shop's server when this one keeps none.
    if (!m_main->ConnectParam)
        return;
    m_main->ConnectParam->setShopContext({m_main->ShopId, m_main->ShopDir, m_main->SavePassword});
    m_main->ConnectParam->LoadShopSettings();
}

void TFEnter::checkAbnormalEnd()
{
    const QString &shopDir = m_main->ShopDir;
    if (core::ReadShopIni(shopDir, u"System"_s, u"Status"_s, u"NotSet"_s) == u"NotSet"_s)
        core::WriteShopIni(shopDir, u"System"_s, u"Logout"_s, u"Status"_s);
    if (core::ReadShopIni(shopDir, u"System"_s, u"Status"_s, u"Login"_s) != u"Login"_s)
        return;
    if (!platform::Messages::askWarningYesNo(this, u"Внимание! Обнаружено некорректное завершение программы!\r\r"
                                                   u"Выполнить проверку целостности таблиц базы данных?"_s))
        return;
    setToDo(u"Проверка целостности базы данных магазина..."_s);
    core::StringListLog log;
    try {
        core::maintenance::checkShopTables(DMMain->Database(), log);
    } catch (const platform::Failure &failure) {
        // The check could not mend the tables; the opening goes on and the
        // table check below decides whether the shop can be used.
        platform::Messages::error(this, failure.message() + u"\n\n"_s + log.lines().join(u'\n'));
    }
}

bool TFEnter::VerifyTablesExecute()
{
    const QSqlDatabase db = DMMain->Database();
    const QString file = core::db::shopDatabaseFile(m_main->ShopDir);
    QStringList tables;
    try {
        tables = core::db::existingTableNames(db);
    } catch (const platform::Failure &) {
        tables.clear();
        tables.append(QString());
    }
    for (const QString &table : std::as_const(tables)) {
        if (table.isEmpty() || !core::tableReadable(db, table)) {
            terminate(u"Не получается открыть таблицу \"%1\". \rВозможные причины:\r 1) путь к базе магазина, а "
                      u"следовательно и к таблице более 70 символов,\r 2) таблица повреждена,\r 3) таблица уже "
                      u"открыта другим приложением."_s.arg(QFileInfo(file).absoluteFilePath()));
            return false;
        }
    }
    return true;
}

bool TFEnter::checkVersion()
{
    const QSqlDatabase db = DMMain->Database();
    if (!core::db::tableExists(db, u"shop_values"_s))
        return true;
    const QString databaseVersion = core::readShopValue(db, u"main_version"_s);
    const QString &version = m_main->VersionText;
    if (databaseVersion == version)
        return true;
    platform::Messages::error(this, versionMismatchMessage(databaseVersion, version));
    if (databaseVersion != core::kUpgradableVersion) {
        terminate(QString());
        return false;
    }
    AUpdate532to540Execute();
    return true;
}

void TFEnter::AUpdate532to540Execute()
{
    try {
        core::askAndUpgrade532To540(this, DMMain->Database(), m_main->ShopDir, platform::Paths::dataDir());
    } catch (const platform::Failure &failure) {
        // The upgrade keeps nothing when it fails: the shop opens as it was.
        platform::Messages::error(this, failure.message());
    }
}

void TFEnter::CreateTablesExecute()
{
    QSqlDatabase db = DMMain->Database();
    core::db::createMissingTables(db);
}

void TFEnter::AOpenTabelsExecute()
{
    DMMain->openStartupTables();
}
