#pragma once

// TFRepDomenKeyword "Выбор домена и поисковой фразы": picks a search phrase and
// one of its referring domains, with the step of the curve, for the combined
// phrase and domain chart of a report. Lists read from the statistics cache
// by the picker's statements (watch/reports/DrillRules.h): phrases the most
// frequent first, the domains of the current phrase likewise.

#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QButtonGroup;

namespace core {
class DataGrid;
}
namespace core::db {
class SqlGridModel;
}

namespace watch {

class TFRepDomenKeyword : public QDialog
{
    Q_OBJECT
public:
    explicit TFRepDomenKeyword(QWidget *parent = nullptr);

    // The cache the lists are read from (set before each showing).
    void setCache(const QSqlDatabase &db) { m_db = db; }

    // The choice, kept from one showing to the next: a list that was empty
    // when the dialog closed leaves its former value.
    QString SelectedKeyword;
    QString SelectedDomen;
    QString SelectedStep; // "day", "week" or "month"

    void FormShow();
    void RGStepClick();
    void QKeywordAfterScroll();
    void FormClose();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int step() const;

    QSqlDatabase m_db;
    QButtonGroup *RGStep = nullptr;
    core::DataGrid *DBKeyword = nullptr;
    core::DataGrid *DBDomen = nullptr;
    core::db::SqlGridModel *QKeyword = nullptr;
    core::db::SqlGridModel *QDomen = nullptr;
};

} // namespace watch
