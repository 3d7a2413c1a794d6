#pragma once

// "Терминал базы данных" (TFTerminal): one SQL statement sent whole to the
// storefront's "/admin/terminal.php", its result shown in the shared grid.
// The result is read into memory (publishing/terminal/TerminalResult.h), so
// the server's column names never become local SQL. A reply that names no
// columns leaves the previous result shown.

#include "core/channel/ui/StorefrontServices.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolButton;

namespace core {
class DataGrid;
}

namespace publishing::terminal {
class TerminalResultModel;
}

namespace publishing {

class TFTerminal : public QDialog
{
    Q_OBJECT
public:
    TFTerminal(QWidget *parent, const core::StorefrontServices &storefront);
    ~TFTerminal() override;

    void FormShow();
    void BRunClick();
    void FormClose();

    publishing::terminal::TerminalResultModel *resultModel() const { return m_model; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *MSQL;
    core::DataGrid *DBGrid;
    QStatusBar *SBResult;
    QLabel *LRecords;
    QLabel *LFields;
    QLabel *LCells;
    QProgressBar *PBLoad;
    QToolButton *TBServer;
    QPushButton *BRun;
    QPushButton *BClose;

    void showCounts();

    core::StorefrontServices m_storefront;
    publishing::terminal::TerminalResultModel *m_model;
};

} // namespace publishing
