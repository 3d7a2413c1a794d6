#pragma once

// "Настройки": the agent's options dialog. It shows and returns the texts and
// choices as they are typed; the main window (TFMain::AEditOptionsExecute)
// fills it, reads it back after "Сохранить" and stores the values
// (watch::WatchOptions, watch::ShopWatchSettings).

#include "watch/WatchSettings.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

namespace watch {

struct OptionsFields
{
    watch::WatchOptions options;
    QString timeStat; // "Статистики, сек"
    QString timeLog;  // "Журнала, сек"
    QString timePlus; // "Корректировка времени, сек:"
};

class TFOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TFOptions(QWidget *parent = nullptr);

    void setFields(const OptionsFields &fields);
    OptionsFields fields() const;

private:
    QCheckBox *m_hideOnStart;
    QCheckBox *m_showBot;
    QCheckBox *m_notSilentWork;
    QLineEdit *m_timeLog;
    QLineEdit *m_timeStat;
    QLineEdit *m_timePlus;
    QCheckBox *m_logEnter;
    QCheckBox *m_logBuy;
    QCheckBox *m_logOrder;
};

} // namespace watch
