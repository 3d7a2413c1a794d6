#include "core/shell/ShopOpening.h"

#include "core/base/OperationLog.h"
#include "core/base/ProgramIni.h"
#include "core/maintenance/KillLeftovers.h"
#include "core/maintenance/StagedFiles.h"
#include "core/maintenance/ShopRestore.h"
#include "core/maintenance/TableCheck.h"
#include "core/maintenance/Upgrade532.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopFolder.h"
#include "core/shopdb/ShopQueries.h"
#include "core/shopdb/ShopRegistry.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/UnitDMMain.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace core {
namespace {

const QString kDatabase = u"Database"_s;
const QString kSystem = u"System"_s;
const QString kStatus = u"Status"_s;
const QString kNotSet = u"NotSet"_s;

bool folderMissing(const OpenShop &shop)
{
    return shop.folder.isEmpty() || !QFileInfo(shop.folder).isDir();
}

QString nativeFile(const OpenShop &shop)
{
    return QDir::toNativeSeparators(QFileInfo(db::shopDatabaseFile(shop.folder)).absoluteFilePath());
}

// Ends the opening on every path out: the shop is not left half open.
class CloseUnlessOpened
{
public:
    explicit CloseUnlessOpened(TDMMain &data) : m_data(data) {}
    ~CloseUnlessOpened()
    {
        if (!m_opened)
            m_data.closeShop();
    }
    void opened() { m_opened = true; }

private:
    TDMMain &m_data;
    bool m_opened = false;
};

} // namespace

ShopOpening::ShopOpening(TDMMain &data, ShopOpeningUser &user, ShopOpeningSettings settings)
    : m_data(data), m_user(user), m_settings(std::move(settings))
{
}

QString ShopOpening::versionMismatchMessage(const QString &databaseVersion, const QString &versionText)
{
    return u"Предупреждение! База данных магазина (v%1) не соответствует версии программы (v%2)!"_s.arg(
        databaseVersion, versionText);
}

QString ShopOpening::tableUnreadableMessage(const QString &file)
{
    return u"Не получается открыть таблицу \"%1\". \rВозможные причины:\r 1) путь к базе магазина, а "
           u"следовательно и к таблице более 70 символов,\r 2) таблица повреждена,\r 3) таблица уже "
           u"открыта другим приложением."_s.arg(file);
}

QString ShopOpening::abnormalEndQuestion()
{
    return u"Внимание! Обнаружено некорректное завершение программы!\r\r"
           u"Выполнить проверку целостности таблиц базы данных?"_s;
}

QString ShopOpening::createEmptyDatabaseQuestion(const QString &file)
{
    return u"Внимание! База данных магазина \"%1\" отсутствует или пуста, хотя магазин уже открывался!\r\r"
           u"Если база данных была перенесена или удалена по ошибке, ответьте \"Нет\" и восстановите её "
           u"из резервной копии.\r\rСоздать новую пустую базу данных магазина?"_s.arg(file);
}

QString ShopOpening::foreignDatabaseMessage(const QString &file)
{
    return u"Файл \"%1\" не является базой данных интернет-магазина: в нём есть таблицы, но нет ни одной "
           u"таблицы магазина.\r\rУкажите в реестре магазинов каталог, в котором размещены данные "
           u"магазина."_s.arg(file);
}

QString ShopOpening::replaceFilesQuestion(const QString &folder, const QStringList &files)
{
    constexpr qsizetype kShown = 10;
    QStringList shown = files.mid(0, kShown);
    if (files.size() > kShown)
        shown.append(u"... (всего файлов: %1)"_s.arg(files.size()));
    return u"В папке магазина \"%1\" есть файлы, которые отличаются от файлов новой версии "
           u"программы:\r\r%2\r\rЗаменить их файлами новой версии?"_s.arg(folder, shown.join(u'\r'));
}

QString ShopOpening::upgradeFilesFailedMessage(const QStringList &files)
{
    return u"База данных магазина обновлена, но следующие файлы папки магазина обновить не удалось:\r\r%1"_s
        .arg(files.join(u'\r'));
}

ShopOpeningOutcome ShopOpening::run(OpenShop &shop)
{
    CloseUnlessOpened guard(m_data);
    m_damaged = false;
    try {
        // The shop registry: reopened (and created when missing) at every pass.
        m_data.TableDB().close();
        m_data.TableDB().open();
        if (!choose(shop))
            return ShopOpeningOutcome::Ended;
        m_user.shopChosen(shop);
        prepareShopFolder(shop.folder, m_settings.dataDir);
        if (!openDatabase(shop))
            return ShopOpeningOutcome::Ended;
        checkAbnormalEnd(shop);
        m_user.progress(u"Проверка целостности базы данных магазина..."_s);
        if (!verifyTables(shop) || !checkVersion(shop))
            return ShopOpeningOutcome::Ended;
        m_user.progress(u"Проверка наличия таблиц магазина..."_s);
        QSqlDatabase db = m_data.Database();
        db::createMissingTables(db);
        // What a killed run staged is put in place when its commit came, and
        // removed otherwise; then the rest a kill left half-written goes,
        // before anything can publish it.
        maintenance::finishStagedRuns(shop.folder, db);
        maintenance::removeKillLeftovers(shop.folder);
        m_data.openStartupTables();
        WriteShopIni(shop.folder, kSystem, u"Login"_s, kStatus);
    } catch (const platform::Failure &failure) {
        m_user.error(failure.message());
        return ShopOpeningOutcome::Ended;
    }
    guard.opened();
    return ShopOpeningOutcome::Opened;
}

bool ShopOpening::choose(OpenShop &shop)
{
    shop.id = ReadProgramIni(kDatabase, u"DBShopID"_s, u"0"_s).toInt();
    shop.folder = ReadProgramIni(kDatabase, u"DBShopPath"_s);
    shop.name = ReadProgramIni(kDatabase, u"DBShopName"_s);
    shop.savePassword = ReadProgramIni(kDatabase, u"DBShopPassSave"_s, u"True"_s) == u"True"_s;
    // A restore cut short between its two renames leaves the shop's folder
    // beside it; it is put back before anything looks for the shop.
    maintenance::recoverInterruptedRestore(shop.folder);

    // The very first start (no shop opened before, no shop kept) opens the
    // sample shop at once: a newcomer sees a working shop, not an empty list.
    bool pickedSample = false;
    if (shop.folder.isEmpty() && !m_settings.showRegistry) {
        if (const auto sample =
                registerSampleShop(*m_data.registry(), m_settings.dataDir, m_settings.userDir)) {
            shop.id = sample->id;
            shop.folder = sample->path;
            shop.name = sample->name;
            shop.savePassword = sample->passSave;
            pickedSample = true;
        }
    }
    if (!pickedSample && !folderMissing(shop) && !m_settings.showRegistry)
        return true;
    if (!pickedSample)
        m_user.chooseShop(shop);
    WriteProgramIni(kDatabase, QString::number(shop.id), u"DBShopID"_s);
    WriteProgramIni(kDatabase, shop.folder, u"DBShopPath"_s);
    WriteProgramIni(kDatabase, shop.name, u"DBShopName"_s);
    WriteProgramIni(kDatabase, shop.savePassword ? u"True"_s : u"False"_s, u"DBShopPassSave"_s);
    // Closed without a pick while the last shop's folder is gone: there is
    // nothing to open, and the user chose not to pick.
    return !folderMissing(shop);
}

bool ShopOpening::openDatabase(const OpenShop &shop)
{
    const QFileInfo file(db::shopDatabaseFile(shop.folder));
    // A shop that was opened before has a database with its tables; when that
    // is gone or emptied, a new empty one would silently stand in for the
    // user's catalogue and orders.
    const bool openedBefore = ReadShopIni(shop.folder, kSystem, kStatus, kNotSet) != kNotSet;
    const bool fileEmpty = !file.exists() || file.size() == 0;
    if (openedBefore && fileEmpty && !m_user.askWarning(createEmptyDatabaseQuestion(nativeFile(shop))))
        return false;
    try {
        m_data.openShop(shop.folder);
    } catch (const db::DamagedDatabase &) {
        // Told when the tables are checked, after the table check has been
        // offered, as for any table that cannot be read.
        m_damaged = true;
        return true;
    }
    const QStringList tables = db::existingTableNames(m_data.Database());
    if (tables.isEmpty()) {
        if (openedBefore && !fileEmpty && !m_user.askWarning(createEmptyDatabaseQuestion(nativeFile(shop))))
            return false;
        return true;
    }
    const bool anyShopTable = std::any_of(
        tables.begin(), tables.end(), [](const QString &name) { return db::findShopTable(name) != nullptr; });
    if (!anyShopTable) {
        m_user.error(foreignDatabaseMessage(nativeFile(shop)));
        return false;
    }
    return true;
}

void ShopOpening::checkAbnormalEnd(const OpenShop &shop)
{
    if (ReadShopIni(shop.folder, kSystem, kStatus, kNotSet) == kNotSet)
        WriteShopIni(shop.folder, kSystem, u"Logout"_s, kStatus);
    if (ReadShopIni(shop.folder, kSystem, kStatus, u"Login"_s) != u"Login"_s)
        return;
    if (!m_user.askWarning(abnormalEndQuestion()))
        return;
    // A file that is no database at all cannot be mended by the check; the
    // table check below tells the user so.
    if (m_damaged)
        return;
    m_user.progress(u"Проверка целостности базы данных магазина..."_s);
    StringListLog log;
    try {
        maintenance::checkShopTables(m_data.Database(), log);
    } catch (const platform::Failure &failure) {
        // The check could not mend the tables; the opening goes on and the
        // table check below decides whether the shop can be used.
        m_user.error(failure.message() + u"\n\n"_s + log.lines().join(u'\n'));
    }
}

bool ShopOpening::verifyTables(const OpenShop &shop)
{
    // One file holds every table, so the file is what the message names.
    bool readable = !m_damaged;
    if (readable) {
        const QSqlDatabase db = m_data.Database();
        try {
            const QStringList tables = db::existingTableNames(db);
            readable = std::all_of(tables.begin(), tables.end(),
                                   [&db](const QString &table) { return tableReadable(db, table); });
        } catch (const platform::Failure &) {
            readable = false;
        }
    }
    if (!readable)
        m_user.error(tableUnreadableMessage(nativeFile(shop)));
    return readable;
}

bool ShopOpening::checkVersion(const OpenShop &shop)
{
    const QSqlDatabase db = m_data.Database();
    if (!db::tableExists(db, u"shop_values"_s))
        return true;
    const QString databaseVersion = readShopValue(db, u"main_version"_s);
    if (databaseVersion == m_settings.versionText)
        return true;
    m_user.error(versionMismatchMessage(databaseVersion, m_settings.versionText));
    if (databaseVersion != kUpgradableVersion)
        return false;
    if (!m_user.askWarning(upgradeQuestion(m_settings.versionText)))
        return true; // the shop opens with the old database, as the user chose
    return upgrade(shop);
}

bool ShopOpening::upgrade(const OpenShop &shop)
{
    m_user.busy(true);
    UpgradeFileReport report;
    try {
        report = UpgradeDatabase532To540(m_data.Database(), shop.folder, m_settings.dataDir,
                                         [this](const QString &folder, const QStringList &files) {
                                             m_user.busy(false);
                                             const bool yes =
                                                 m_user.askWarning(replaceFilesQuestion(folder, files));
                                             m_user.busy(true);
                                             return yes;
                                         });
    } catch (const platform::Failure &failure) {
        // The database is as it was, still of the old version: the program
        // cannot work with it, so the start-up ends as for any other version.
        m_user.busy(false);
        m_user.error(failure.message());
        return false;
    }
    m_user.busy(false);
    if (!report.failed.isEmpty())
        m_user.error(upgradeFilesFailedMessage(report.failed));
    return true;
}

} // namespace core
