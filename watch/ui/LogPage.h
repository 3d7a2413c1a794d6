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
class QTextEdit;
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

private:
    QTabWidget *m_pages;
    QTreeWidget *m_tree;
    QGroupBox *m_diffTime;
    QTextEdit *m_log;
    QComboBox *m_fromMoment;
    QPushButton *m_clear;
    QProgressBar *m_progress;
    QPushButton *m_break;
};

} // namespace watch
