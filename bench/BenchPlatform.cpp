// Two costs of the platform services that the correctness tests leave to the
// benchmarks:
//   - the grid's selection keys (Shift+End, Shift+Home, Ctrl+I) over 100,000
//     rows, in rows per second, beside a plain walk that reads every row once;
//   - the secret store's answers when no keyring can be reached (no session
//     bus): they must come at once, not after the store's time-out.
//
//   bench_platform [--rows N]
#include "platform/SecretStore.h"
#include "platform/ui/GridSelection.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class LargeModel : public QAbstractTableModel
{
public:
    explicit LargeModel(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }

private:
    int m_rows;
};

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

int gridSelection(int rows)
{
    LargeModel model(rows);
    QTableView view;
    view.setModel(&model);
    platform::GridSelection grid(&view);
    view.resize(400, 300);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the grid was never shown\n");
        return 1;
    }
    // The raw cost: every row's key read once.
    QElapsedTimer clock;
    clock.start();
    qint64 sum = 0;
    for (int row = 0; row < rows; ++row)
        sum += model.index(row, 0).data().toLongLong();
    const double walk = msSince(clock);

    clock.restart();
    grid.setCurrentRow(1);
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    grid.setCurrentRow(rows / 2);
    QTest::keyClick(&view, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_I, Qt::ControlModifier);
    const double keys = msSince(clock);
    if (grid.selectedCount() != rows / 2) {
        std::fprintf(stderr, "wrong selection: %d rows\n", grid.selectedCount());
        return 1;
    }
    // Three keys, each passing over up to every row.
    const double passed = double(rows - 1) + double(rows / 2) + double(rows);
    std::printf("grid selection keys: %d rows, %.1f ms (%.0f rows/s); plain walk %.1f ms (%.0f rows/s); "
                "ratio %.1f (checksum %lld)\n",
                rows, keys, passed / (keys / 1000.0), walk, rows / (walk / 1000.0),
                (keys / passed) / (walk / rows), static_cast<long long>(sum % 7));
    return 0;
}

int secretStoreWithoutKeyring()
{
    QTemporaryDir nowhere;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + nowhere.filePath(u"socket"_s).toLocal8Bit());
    const auto timeout = std::chrono::seconds(10);
    QElapsedTimer clock;
    clock.start();
    platform::QtKeychainSecretStore store(timeout);
    const bool available = store.isAvailable();
    const bool written = store.write(u"Shop7/Password"_s, u"x"_s);
    const bool read = store.read(u"Shop7/Password"_s).has_value();
    const bool removed = store.remove(u"Shop7/Password"_s);
    const double taken = msSince(clock);
    std::printf("secret store without a keyring: four answers in %.1f ms (its time-out: %lld ms)%s\n", taken,
                static_cast<long long>(std::chrono::milliseconds(timeout).count()),
                available || written || read || removed ? " - A KEYRING ANSWERED" : "");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 100000;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(u"--rows"_s); at >= 0 && at + 1 < args.size())
        rows = qMax(2, args.at(at + 1).toInt());
    if (const int failed = gridSelection(rows))
        return failed;
    return secretStoreWithoutKeyring();
}
