#pragma once

// TFRepDomenKeyword "Выбор домена и поисковой фразы": picks a search phrase and
// one of its referring domains, with the step of the curve, for the combined
// phrase and domain chart of a report. Lists read from the statistics cache
// by the picker's statements (watch/reports/DrillRules.h): phrases the most
// frequent first, the domains of the current phrase likewise.

#include <QDialog>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class QButtonGroup;

namespace core {
class DataGrid;
}
namespace core::db {
class SqlGridModel;
}

namespace watch {

// The phrase, its domain and the step of the curve ("day", "week" or "month").
struct KeywordDomainChoice
{
    QString keyword;
    QString domain;
    QString step;
};

class TFRepDomenKeyword : public QDialog
{
    Q_OBJECT
public:
    explicit TFRepDomenKeyword(QWidget *parent = nullptr);

    // Runs the dialog modally over the statistics cache: the choice made,
    // nothing when it was cancelled or no phrase or domain has been chosen.
    std::optional<KeywordDomainChoice> choose(const QSqlDatabase &cache);

    // The cache the lists are read from (set before each showing).
    void setCache(const QSqlDatabase &db) { m_db = db; }
    // The choice, kept from one showing to the next: a list that was empty
    // when the dialog closed leaves its former value.
    const KeywordDomainChoice &choice() const { return m_choice; }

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
    KeywordDomainChoice m_choice;
    QButtonGroup *RGStep = nullptr;
    core::DataGrid *DBKeyword = nullptr;
    core::DataGrid *DBDomen = nullptr;
    core::db::SqlGridModel *QKeyword = nullptr;
    core::db::SqlGridModel *QDomen = nullptr;
};

} // namespace watch
