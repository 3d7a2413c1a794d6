#include "publishing/upload/UploadPlan.h"

#include "core/base/OperationLog.h"
#include "core/base/ProgramIni.h"
#include "core/maintenance/FileOptimisation.h"
#include "core/maintenance/OrphanCleanup.h"
#include "core/shopdb/ManagerPasswords.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/SecretStore.h"
#include "platform/Zip.h"
#include "publishing/upload/Packets.h"
#include "publishing/upload/SectionCounts.h"
#include "publishing/upload/Snapshots.h"
#include "publishing/upload/UploadTables.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace publishing::upload {

namespace {

const QString kSection = u"DataTransfer"_s;

QString boolText(bool value) { return value ? u"True"_s : u"False"_s; }

struct PlacementList
{
    const char16_t *file;
    const char16_t *key;
};

constexpr PlacementList kPlacementLists[] = {
    {u"PlacesAdvert.txt", u"main_how_advert"},   {u"PlacesFilters.txt", u"main_how_filter"},
    {u"PlacesTextBlock.txt", u"main_how_text"}, {u"PlacesNews.txt", u"index_how_news"},
    {u"PlacesVoting.txt", u"index_how_voting"},
};

} // namespace

int boundedValue(const QString &text, int minimum, int maximum)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return minimum;
    return int(std::clamp<qlonglong>(value, minimum, maximum));
}

UploadOptions readUploadOptions(const QString &shopDir)
{
    auto read = [&](const QString &key, const QString &fallback) {
        return core::ReadShopIni(shopDir, kSection, key, fallback);
    };
    UploadOptions options;
    bool ok = false;
    const int loadType = read(u"LoadType"_s, u"0"_s).trimmed().toInt(&ok);
    options.loadType = ok && loadType == 1 ? LoadType::Update : LoadType::Full;
    options.doRecord = boundedValue(read(u"DoRecord"_s, u"1125"_s), kDoRecordMin, kDoRecordMax);
    options.packSize = boundedValue(read(u"PackSize"_s, u"384"_s), kPackSizeMin, kPackSizeMax);
    options.filesRemove = read(u"FilesRemove"_s, u"True"_s) == u"True"_s;
    options.priceListUpdate = read(u"PriceListUpdate"_s, u"False"_s) == u"True"_s;
    options.autoPriceList = read(u"AutoPriceList"_s, u"False"_s) == u"True"_s;
    return options;
}

void writeUploadOptions(const QString &shopDir, const UploadOptions &options)
{
    auto write = [&](const QString &key, const QString &value) { core::WriteShopIni(shopDir, kSection, value, key); };
    write(u"LoadType"_s, QString::number(int(options.loadType)));
    write(u"DoRecord"_s, QString::number(options.doRecord));
    write(u"PackSize"_s, QString::number(options.packSize));
    write(u"FilesRemove"_s, boolText(options.filesRemove));
    write(u"PriceListUpdate"_s, boolText(options.priceListUpdate));
    write(u"AutoPriceList"_s, boolText(options.autoPriceList));
}

int trackForPackSize(int packSize)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const int position = int(std::nearbyint(double(packSize) / 128.0));
    return std::clamp(position, kTrackMin, kTrackMax);
}

bool searchPageSectionExists(const QSqlDatabase &db)
{
    QSqlQuery setting =
        core::db::runSql(db, u"SELECT key_value FROM shop_values WHERE key_name = 'dir_find_page_id'"_s);
    if (!setting.next())
        return false;
    bool ok = false;
    const int id = setting.value(0).toString().trimmed().toInt(&ok);
    if (!ok)
        return false;
    return core::db::runSql(db, u"SELECT 1 FROM topic WHERE id = ?"_s, {id}).next();
}

QString placementValue(const QString &listText)
{
    QStringList names;
    QStringList lines = listText.split(u'\n');
    // A line break ends the last line; it does not start another one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString line : std::as_const(lines)) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A blank line is an entry too, with an empty name: the storefront
        // counts places by their position in the list.
        const qsizetype equals = line.indexOf(u'=');
        names << (equals < 0 ? QString() : line.left(equals));
    }
    return names.join(u';');
}

void writePlacementKeys(const QSqlDatabase &db, const QString &shopDir)
{
    // Every list is read before anything is written, so a missing one leaves
    // the settings as they were.
    QStringList values;
    for (const PlacementList &list : kPlacementLists) {
        const QString path = QDir(shopDir).filePath(QString::fromUtf16(list.file));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw platform::Failure(u"Не удается открыть файл \"%1\"."_s.arg(QDir::toNativeSeparators(path)));
        values << placementValue(QString::fromUtf8(file.readAll()));
    }
    core::db::Transaction transaction(db);
    for (qsizetype i = 0; i < values.size(); ++i) {
        core::db::runSql(db, u"UPDATE shop_values SET key_value = ? WHERE key_name = ?"_s,
                         {values[i], QString::fromUtf16(kPlacementLists[i].key)});
    }
    transaction.commit();
}

QString planRowCaption(int row)
{
    static const char16_t *const captions[kPlanRows] = {
        u"Проверка последнего обновления",
        u"Подготовка данных",
        u"Компоновка структуры",
        u"Подготовка файлов",
        u"Формирование данных обновления",
        u"Формирование структуры",
        u"Формирование файлов",
        u"Загрузка данных на сервер",
        u"Обновление структуры",
        u"Обновление файлов",
        u"Фиксирование информации об этом обновлении",
    };
    return row >= 0 && row < kPlanRows ? QString::fromUtf16(captions[row]) : QString();
}

QString abortedText() { return u"Обновление данных было прервано!"_s; }
QString completedText() { return u"Обновление данных завершено!"_s; }
QString interruptedText() { return u"Предыдущее обновление было прервано! Будет выполнена полная перезагрузка."_s; }
QString duplicateText()
{
    return u"Необходимо выбрать \"полную перезагрузку\", а не \"обновление изменений\"!"_s;
}

UploadPlan::UploadPlan(QSqlDatabase db, QString shopDir, core::channel::SendRequest send, QObject *parent)
    : QObject(parent), m_db(std::move(db)), m_shopDir(std::move(shopDir)), m_send(std::move(send))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &UploadPlan::tick);
    std::fill(std::begin(m_images), std::end(m_images), RowImage::Waiting);
}

UploadPlan::~UploadPlan() = default;

void UploadPlan::reset()
{
    m_timer.stop();
    m_running = false;
    m_abort = false;
    m_step = 0;
    for (int row = 0; row < kPlanRows; ++row)
        setImage(row, RowImage::Waiting);
    emit progress(0, 0);
}

void UploadPlan::setImage(int row, RowImage image)
{
    if (row < 0 || row >= kPlanRows)
        return;
    m_images[row] = image;
    emit rowImageChanged(row, image);
}

bool UploadPlan::start(const UploadOptions &options)
{
    if (m_running)
        return false;
    m_options = options;
    for (int row = 0; row < kPlanRows; ++row)
        setImage(row, RowImage::Waiting);
    m_abort = false;
    m_running = true;
    m_step = 0;
    m_filePlan.reset();
    m_serverList.clear();
    m_startTime = QDateTime::currentDateTime();
    emit started();
    try {
        // Kept for the whole run, also when the check of the last run turns it
        // into a full reload.
        if (m_options.loadType == LoadType::Update)
            m_serverList = loadServerList(QDir(m_shopDir).filePath(u"LocalFileList.tmp"_s));
        writePlacementKeys(m_db, m_shopDir);
        // Plain passwords of an older shop go into the secret store before
        // any packet holds them; a password that cannot be read is asked for
        // now, and one not given stops the run here.
        core::passwords::preparePasswordsForUpload(m_db, platform::secretStore(), m_shopName, m_askPassword);
    } catch (const std::exception &error) {
        // Nothing has been sent: the run ends at once, as aborted, so the
        // options are not left disabled without a run.
        const auto *failure = dynamic_cast<const platform::Failure *>(&error);
        emit message(MessageKind::Error, failure ? failure->message() : QString::fromLocal8Bit(error.what()));
        m_abort = true;
    }
    m_timer.start();
    return true;
}

void UploadPlan::setPasswordAsker(QString shopName, platform::SecretAsker ask)
{
    m_shopName = std::move(shopName);
    m_askPassword = std::move(ask);
}

void UploadPlan::abort()
{
    if (m_running)
        m_abort = true;
}

void UploadPlan::failStep()
{
    m_abort = true;
    --m_step;
}

void UploadPlan::tick()
{
    m_timer.stop();
    if (!m_running)
        return;
    emit busyChanged(true);
    if (m_abort) {
        // A header whose rows did not all run ends aborted with them, not running.
        for (int row = 0; row < kPlanRows; ++row) {
            if (row >= m_step || m_images[row] == RowImage::Running)
                setImage(row, RowImage::Aborted);
        }
        m_step = kFinishStep;
    }
    // The check of the last run belongs to an update: a full reload has nothing
    // to check, and a tick there would say that something had been checked.
    const bool skipped = m_step == 0 && m_options.loadType != LoadType::Update;
    if (m_step < kFinishStep)
        setImage(m_step, skipped ? RowImage::Skipped : RowImage::Running);

    const int step = m_step;
    // Each step's gauge starts empty, also while its first request is waiting.
    emit progress(0, 1);
    try {
        runStep(step);
    } catch (const DamagedTable &damaged) {
        // As if the user had pressed "Прервать": the step ends, later rows abort.
        emit message(MessageKind::Error, damaged.message());
        m_abort = true;
    } catch (const platform::Failure &failure) {
        emit message(MessageKind::Error, failure.message());
        if (step < kFinishStep)
            failStep();
    } catch (const std::exception &error) {
        emit message(MessageKind::Error, QString::fromLocal8Bit(error.what()));
        if (step < kFinishStep)
            failStep();
    }

    emit busyChanged(false);
    if (m_step >= 0 && m_step < kFinishStep && !isHeaderRow(m_step) && !(skipped && m_step == 0))
        setImage(m_step, RowImage::Done);
    if (m_step == 3)
        setImage(1, RowImage::Done);
    else if (m_step == 6)
        setImage(4, RowImage::Done);
    else if (m_step == 9)
        setImage(7, RowImage::Done);
    emit elapsedChanged();
    ++m_step;
    if (m_step <= kFinishStep && m_running)
        m_timer.start();
}

void UploadPlan::runStep(int step)
{
    switch (step) {
    case 0: checkLastRun(); break;
    case 2: prepareData(); break;
    case 3: prepareFiles(); break;
    case 5: makeData(); break;
    case 6:
        if (!makeFiles())
            failStep();
        break;
    case 8:
        if (!uploadData())
            failStep();
        break;
    case 9:
        if (!uploadFiles())
            failStep();
        break;
    case 10: fixInfo(); break;
    case kFinishStep: finish(); break;
    default: break; // the headers do no work
    }
}

void UploadPlan::unit(qint64 done, qint64 total)
{
    emit progress(done, total);
}

platform::Progress UploadPlan::unitProgress()
{
    // A step stops only when it has ended (see the header): the answer is
    // always to go on.
    return [this](qint64 done, qint64 total) {
        unit(done, total);
        return true;
    };
}

core::channel::Reply UploadPlan::send(const QString &command, const QString &values, const QString &dataFile,
                                      const QString &stringData, const QByteArray &dataBytes)
{
    core::channel::Request request;
    request.scriptPath = QString::fromLatin1(kScriptPath);
    request.fields.command = command;
    request.fields.values = values;
    request.fields.dataFile = dataFile;
    request.fields.stringData = stringData;
    request.fields.dataBytes = dataBytes;
    request.fields.dataFileType = u"application/msword"_s;
    return m_send(request);
}

void UploadPlan::checkLastRun()
{
    if (m_options.loadType != LoadType::Update)
        return;
    const QDir temp(QDir(m_shopDir).filePath(u"Temp"_s));
    if (temp.exists() && !temp.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty()) {
        emit message(MessageKind::Warning, interruptedText());
        m_options.loadType = LoadType::Full;
        emit loadTypeChanged(LoadType::Full);
    }
}

void UploadPlan::prepareData()
{
    core::StringListLog log;
    // The cleanup counts its statements; the recount's sections follow them.
    const qint64 statements = core::maintenance::OrphanCleanupSql().size();
    core::maintenance::OrphanCleanup(m_db, log, unitProgress());
    recountSectionGoods(m_db, [&](qint64 done, qint64 sections) {
        unit(statements + done, statements + sections);
        return true;
    });
}

void UploadPlan::prepareFiles()
{
    core::StringListLog log;
    core::maintenance::optimizeFiles(m_db, m_shopDir, log, unitProgress());
}

void UploadPlan::makeData()
{
    makeDataPackets(m_db, m_shopDir, m_options.loadType, m_options.doRecord, unitProgress());
}

bool UploadPlan::makeFiles()
{
    if (m_serverList.isEmpty()) {
        ServerListFetch fetch;
        for (;;) {
            const core::channel::Reply reply = send(u"GET_DIR_FILES"_s, fetch.nextRequestValues());
            if (!reply.ok())
                return false;
            // A bad stamp or a listing that never ends throws: the step fails.
            if (!fetch.addReply(reply.answer))
                break;
            unit(fetch.files().size(), fetch.files().size() + ServerListFetch::kPage);
        }
        m_serverList = fetch.files();
    }
    const QString filesDir = QDir(m_shopDir).filePath(u"Files"_s);
    const QString tempDir = QDir(m_shopDir).filePath(u"Temp"_s);
    QDir().mkpath(tempDir);
    m_filePlan = planFiles(m_serverList, readLocalListing(filesDir), m_options.packSize, m_options.filesRemove);
    writeFilePackages(*m_filePlan, filesDir, tempDir, unitProgress());
    if (!m_filePlan->removals.isEmpty() && !send(u"KILL_FILES"_s, {}, {}, m_filePlan->removalText()).ok())
        return false;
    return true;
}

namespace {

// The packets that carry managers, as sent: each password reference replaced
// by its password, in memory only (the files keep the references). Throws
// platform::Failure naming the managers whose password the store lacks.
QHash<int, QByteArray> packetsWithPasswords(const QSqlDatabase &db, const QList<PacketFile> &packets)
{
    QHash<int, QByteArray> revealed;
    // A shop without managers' passwords sends its packets as they are,
    // without reading each one first.
    bool references = false;
    QSqlQuery managers = core::db::runSql(db, u"SELECT pass FROM manager"_s);
    while (!references && managers.next())
        references = core::passwords::isPasswordReference(managers.value(0).toString());
    if (!references)
        return revealed;
    QStringList missing;
    platform::SecretStore &store = platform::secretStore();
    for (const PacketFile &packet : packets) {
        const QByteArray xml = readPacketFile(packet.path);
        if (!xml.contains("<DO TableName=\"manager\""))
            continue;
        const QByteArray sent =
            replaceColumnTexts(xml, "manager"_L1, "pass"_L1, [&](const QString &stored) -> std::optional<QString> {
                if (!core::passwords::isPasswordReference(stored))
                    return std::nullopt;
                std::optional<QString> password = core::passwords::passwordOf(store, stored);
                if (!password)
                    missing.append(stored);
                return password;
            });
        if (sent != xml)
            revealed.insert(packet.number, platform::Zip::zipToMemory({platform::Zip::Entry{u"Data.xml"_s, sent, {}}}));
    }
    if (!missing.isEmpty()) {
        QStringList names;
        QSqlQuery query = core::db::runSql(
            db, u"SELECT name, login, pass FROM manager WHERE pass IN (SELECT value FROM json_each(?)) ORDER BY pos, id"_s,
            {QString(u"[\""_s + missing.join(u"\",\""_s) + u"\"]"_s)});
        while (query.next()) {
            const QString name = query.value(0).toString().trimmed();
            names.append(name.isEmpty() ? query.value(1).toString() : name);
            missing.removeAll(query.value(2).toString());
        }
        // A reference whose manager is gone meanwhile still stops the run.
        names.append(missing);
        throw platform::Failure(core::passwords::missingPasswordsMessage(names));
    }
    return revealed;
}

} // namespace

bool UploadPlan::uploadData()
{
    const QString tempDir = QDir(m_shopDir).filePath(u"Temp"_s);
    const QList<PacketFile> packets = listPacketFiles(tempDir);
    // Before the lock: a password that is not at hand leaves the storefront as it was.
    const QHash<int, QByteArray> revealed = packetsWithPasswords(m_db, packets);
    ServerLock lock(m_send, QString::fromLatin1(kScriptPath));
    if (!lock.lock())
        return false;
    bool ok = true;
    unit(0, packets.size());
    for (qsizetype i = 0; i < packets.size(); ++i) {
        const auto withPasswords = revealed.constFind(packets[i].number);
        const core::channel::Reply reply =
            withPasswords == revealed.cend()
                ? send(u"DO_INSTRUCTIONS"_s, {}, packets[i].path)
                : send(u"DO_INSTRUCTIONS"_s, {}, packets[i].path, {}, *withPasswords);
        if (!reply.ok()) {
            if (reply.answer.contains(u"Duplicate entry"_s)) {
                emit message(MessageKind::Warning, duplicateText());
                m_options.loadType = LoadType::Full;
                emit loadTypeChanged(LoadType::Full);
            }
            ok = false;
            break;
        }
        // The storefront carried it out: recorded in the snapshots, then deleted.
        acknowledgePacket(m_db, packets[i].path);
        unit(i + 1, packets.size());
    }
    const bool unlocked = lock.unlock();
    return ok && unlocked;
}

bool UploadPlan::uploadFiles()
{
    const QString tempDir = QDir(m_shopDir).filePath(u"Temp"_s);
    const QList<FilePackage> packages = listFilePackages(tempDir);
    QSet<int> sent;
    bool ok = true;
    unit(0, packages.size());
    for (qsizetype i = 0; i < packages.size(); ++i) {
        if (!send(u"UNPACK_FILES"_s, {}, packages[i].path).ok()) {
            ok = false;
            break;
        }
        QFile::remove(packages[i].path);
        sent.insert(packages[i].number);
        unit(i + 1, packages.size());
    }
    // Also after a failed package: the list then keeps the old entries of the
    // files whose packages were not sent, so the next run sends them again.
    const QList<ServerFile> after =
        m_filePlan ? m_filePlan->serverListAfter(sent) : m_serverList;
    saveServerList(QDir(m_shopDir).filePath(u"LocalFileList.tmp"_s), after);
    m_serverList = after;
    return ok;
}

void UploadPlan::fixInfo()
{
    // The snapshots already hold what the storefront acknowledged, packet by
    // packet; only the order counter's request is taken back, in the shop and
    // in its snapshot together.
    clearOrderSetNum(m_db);
}

void UploadPlan::finish()
{
    m_running = false;
    emit progress(0, 0);
    if (m_abort) {
        emit message(MessageKind::Information, abortedText());
        emit finished(true);
        return;
    }
    emit message(MessageKind::Information, completedText());
    m_options.loadType = LoadType::Update;
    emit loadTypeChanged(LoadType::Update);
    emit finished(false);
}

} // namespace publishing::upload
