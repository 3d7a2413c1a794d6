// The tab-separated import window: reading the data file, loading a profile,
// the run, and the main window's action that opens the window.

#include "exchange/ui/tsv/UnitImport.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/widgets/MainWindowBinder.h"
#include "core/widgets/UnitTopicSelect.h"
#include "exchange/ImportDataCheck.h"
#include "exchange/common/TabText.h"
#include "exchange/tsv/TsvColumns.h"
#include "exchange/tsv/TsvImport.h"
#include "exchange/ui/ImportLog.h"
#include "exchange/ui/profiles/UnitKX5ProfileName.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>

using namespace Qt::StringLiterals;
using exchange::profiles::ImportProfile;
namespace tsv = exchange::tsv;

namespace exchange {

void TFImport::showEvent(QShowEvent *event)
{
    // The base show runs first. The options dialog is made on the first showing only and then
    // kept, so its choices stay between showings.
    QDialog::showEvent(event);
    if (!m_options)
        m_options = new TFImportOption(this);
    // m_loading is raised around the clearing of the column list and the filling of the profile
    // list, so that these changes are marked as made by the window itself.
    m_loading = true;
    TVCols->clear();
    m_columns.clear();
    m_previews.clear();
    m_lines = {};
    m_loading = false;
    // -1: no column is shown once the list is empty.
    showColumn(-1);
    for (QLineEdit *e : EStatus)
        e->clear();
    LLine->clear();
    PBImport->hide();
    // The run stays disabled until ReadDataFile has read a file with at least one column.
    BUpdate->setEnabled(false);
    // A shop whose tables cannot be read is said so; the file is asked for
    // all the same, and the run will say it again.
    platform::guarded(this, [this] {
        // The characteristic names are read before any profile is loaded, so loadProfile can test
        // each column's characteristic id against them.
        m_infoNames = tsv::characteristicNames(m_shop.database);
        // The profiles are kept in the shop folder's ImportConfig.xml. A problem opening it is
        // shown, and the window carries on.
        const QString problem = m_profiles.open(QDir(m_shop.folder).filePath(u"ImportConfig.xml"_s),
                                                exchange::ProfileChoice::First);
        if (!problem.isEmpty())
            platform::Messages::error(this, problem);
        m_loading = true;
        exchange::fillProfileList(CBProfile, m_profiles);
    });
    // The flag is lowered after the guarded block as well, so it is cleared even when that block
    // stops before its end.
    m_loading = false;
    // The file is asked for on the timer, after the window has been shown.
    m_timer->start();
}

void TFImport::done(int result)
{
    // Stopping the timer keeps a pending start from asking for a file once the window is closed.
    m_timer->stop();
    QDialog::done(result);
    // The kept window holds nothing of the shop or the file while it is closed.
    m_lines = {};
    m_shop = {};
}

void TFImport::ReadDataFile()
{
    m_timer->stop();
    const QString file = platform::Messages::openFileName(
        this, u"Открыть"_s, QString(), u"Текстовые файлы (разделитель - табуляция) (*.txt)|*.txt"_s,
        u"txt"_s);
    // Cancelling the file dialog closes the whole window.
    if (file.isEmpty()) {
        reject();
        return;
    }
    exchange::TabLinesReading text;
    {
        platform::BusyCursor busy;
        text = exchange::readTabLinesFile(file);
    }
    if (!text.ok()) {
        platform::Messages::error(this, u"Ошибка при чтении файла!\n"_s + text.error);
        reject();
        return;
    }
    m_lines = std::move(text.lines);

    // The columns of the first lines; the preview of a column is its cells.
    const QStringList firstLines = m_lines.firstLines(tsv::kPreviewLines);
    const int previewLines = int(firstLines.size());
    int columnCount = 0;
    QList<QStringList> previews;
    for (int i = 0; i < previewLines; ++i) {
        const QList<QStringView> cells = exchange::splitTabCells(firstLines[i]);
        // With 3 cells, then 5, previews grows from 3 to 5 lists. Columns 4 and 5 get their first
        // entry on the second line, and a shorter line adds empty cells.
        columnCount = std::max(columnCount, int(std::min<qsizetype>(cells.size(), tsv::kMaxColumns)));
        if (previews.size() < columnCount)
            previews.resize(columnCount);
        for (int c = 0; c < columnCount; ++c)
            previews[c].append(c < cells.size() ? cells[c].toString() : QString());
    }
    m_loading = true;
    m_previews.clear();
    for (int c = 0; c < columnCount; ++c) {
        // Lines shorter than the column still take their row in its preview.
        QStringList cells = previews[c];
        while (cells.size() < previewLines)
            cells.prepend(QString());
        m_previews.append(cells.join(u'\n'));
        TVCols->addItem(u"Колонка №"_s + QString::number(c + 1));
    }
    // One default setting per column; loadProfile then fills them from the current profile.
    m_columns = QList<exchange::profiles::ImportColumn>(columnCount);
    m_loading = false;
    loadProfile();
    // A file without lines has nothing to import.
    BUpdate->setEnabled(columnCount > 0);
}

void TFImport::loadProfile()
{
    // The profile is read against the file's column count and a test of whether a characteristic
    // id is in m_infoNames.
    const exchange::profiles::ImportProfileReading reading = exchange::profiles::readImportProfile(
        m_profiles.current(), int(m_columns.size()), [this](qint64 id) { return m_infoNames.contains(id); });
    showProfile(reading.profile);
}

void TFImport::AGetInfoExecute()
{
    const catalog::InfoChoice choice = catalog::selectCharacteristic(m_kept, m_host, m_shop);
    // A cancelled choice, an id of 0 or no shown column leaves the setting unchanged.
    if (!choice.accepted || choice.selectedId == 0 || m_shownColumn < 0)
        return;
    m_columns[m_shownColumn].infoId = choice.selectedId;
    // The new name is added so that the chosen id passes the known-id test on a later loadProfile.
    m_infoNames.insert(choice.selectedId, choice.selectedName);
    EInfoName->setText(choice.selectedName);
}

void TFImport::AUpdateExecute()
{
    if (m_columns.isEmpty())
        return;
    // columns() stores the selected column's panel first, so the section test below sees the type
    // as it is now shown.
    const QList<exchange::profiles::ImportColumn> shownColumns = columns();
    // Closing the options other than by accepting ends the run before anything is written.
    if (platform::Messages::runModal(m_options) != QDialog::Accepted)
        return;
    // The shown settings, options included, are written to the current profile and saved before
    // the import starts.
    const ImportProfile settings = profileShown();
    {
        platform::BusyCursor busy;
        exchange::profiles::writeImportProfile(m_profiles.current(), settings);
        m_profiles.save();
    }
    const bool hasSections = std::any_of(shownColumns.cbegin(), shownColumns.cend(),
                                         [](const auto &c) { return c.type == tsv::Section; });
    qint64 newGoodsTopic = 0;
    // With no Section column and new goods added, the user picks their section; cancelling ends
    // the run with nothing imported. Otherwise newGoodsTopic stays 0.
    if (!hasSections && settings.addNewGoods) {
        platform::Messages::information(this,
                                        u"Выбирете раздел в который будут импортированы новые товары"_s);
        const auto section = core::TFTopicSelect::kept(m_kept)->choose(m_shop.database);
        if (!section)
            return;
        newGoodsTopic = section->id;
    }
    {
        platform::BusyCursor busy;
        exchange::checkDataBeforeImport(m_shop.database);
    }
    const int firstLine = settings.startRow;
    tsv::TsvImportResult result;
    {
        platform::LongJob job({.bar = PBImport,
                               .onProgress =
                                   [this, firstLine](qint64 done, qint64) {
                                       // The reporter's count becomes a file line number: with
                                       // startRow 2, the first line done (done 1) shows 2.
                                       LLine->setText(QString::number(firstLine + done - 1));
                                   },
                               .userInput = false});
        result = tsv::runTsvImport({.db = m_shop.database,
                                    .shopFolder = m_shop.folder,
                                    .lines = m_lines,
                                    .settings = settings,
                                    .newGoodsTopicId = newGoodsTopic,
                                    .progress = job.reporter()});
    }
    // Lines left out and texts cut are shown before the window closes.
    exchange::showImportLog(this, result.log);
    // The log is shown first, then the window closes as accepted.
    accept();
}

void AImportExecute(core::MainWindowBinder &binder, platform::KeptWindows &kept)
{
    QWidget *owner = binder.ownerWindow();
    platform::guarded(owner, [&] {
        // The open section page is saved before the import, since it is reloaded afterwards.
        binder.saveOpenSectionPage();
        TFImport *window = kept.get<TFImport>(
            [&](QWidget *parent) { return new TFImport(kept, binder.listWindowHost(), parent); });
        window->setShop(binder.openShop());
        // Sections may have been made, goods changed: the main window shows
        // the shop as it is now, however the window closed.
        const auto reload = qScopeGuard([&binder] {
            binder.reloadSectionTree();
            binder.reloadSectionPage();
        });
        platform::Messages::runModal(window);
    });
}

void bindTsvImport(core::MainWindowBinder &binder)
{
    platform::KeptWindows &kept = binder.keptWindows();
    // binder and kept are captured by reference and must outlive the bound action.
    binder.bind(u"AImport", [&binder, &kept] { AImportExecute(binder, kept); });
}

} // namespace exchange
