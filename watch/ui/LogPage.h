#pragma once

// The main window's page "Журнал событий": the visitors of the watched
// storefront as a tree ("По посетителям", with the clock warning box) and as a
// coloured log ("По  времени"), the period to load, "Очистить", and the
// progress of a long load with "Прервать". The page holds the controls; the
// visitor-log polling drives them.

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QPlainTextEdit;
class QTreeWidget;

namespace watch {

class LogPage : public QWidget
{
    Q_OBJECT
public:
    explicit LogPage(QWidget *parent = nullptr);

    // The state of a newly chosen shop: tree and log empty, the log's default
    // font, the first page shown, the period "С текущего момента", the
    // progress, "Прервать" and the clock warning hidden.
    void reset();

    // While a log poll runs, the period and "Очистить" are not offered.
    void setPollRunning(bool running);

    // The controls the visitor-log polling drives.
    QTreeWidget *tree() const { return m_tree; }
    QPlainTextEdit *log() const { return m_log; }
    QComboBox *fromMoment() const { return m_fromMoment; }
    QPushButton *clearButton() const { return m_clear; }
    QProgressBar *progress() const { return m_progress; }
    QPushButton *breakButton() const { return m_break; }
    QPushButton *autoTimePlusButton() const { return m_autoTimePlus; }
    // The clock warning: shown with its two texts, or hidden.
    void showClockWarning(bool show, const QString &name, const QString &type);

private:
    QTabWidget *m_pages;
    QTreeWidget *m_tree;
    QGroupBox *m_diffTime;
    QLabel *m_diffName;
    QLabel *m_diffType;
    QPushButton *m_autoTimePlus;
    QPlainTextEdit *m_log;
    QComboBox *m_fromMoment;
    QPushButton *m_clear;
    QProgressBar *m_progress;
    QPushButton *m_break;
};

} // namespace watch
