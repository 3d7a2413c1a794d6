#pragma once

// "Напоминание о резервном копировании": the backup reminder. Closing it in
// any way stores the chosen interval and the time in the shop's "Shop.ini"
// (core/shell/UpdateCheck.h); after "Выполнить" the caller runs the backups
// that stay ticked.

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTextEdit;

namespace core {

class TFReminder : public QDialog
{
    Q_OBJECT
public:
    explicit TFReminder(QWidget *parent = nullptr);
    ~TFReminder() override;

    // The shop whose "Shop.ini" takes the choice, set before each run.
    void setShopFolder(const QString &folder) { m_shopFolder = folder; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    friend void runReminder(TFReminder *reminder, const QString &shopFolder, int remindIndex,
                            const std::function<void()> &localBackup,
                            const std::function<void()> &serverBackup);

    QTextEdit *MNote = nullptr;
    QComboBox *CBRemind = nullptr;
    QCheckBox *CBLocalDB = nullptr;
    QCheckBox *CBServerDB = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BClose = nullptr;

    QString m_shopFolder;
};

// Runs the reminder with `remindIndex` chosen and, after "Выполнить", the
// local backup and then the server backup as ticked.
void runReminder(TFReminder *reminder, const QString &shopFolder, int remindIndex,
                 const std::function<void()> &localBackup, const std::function<void()> &serverBackup);

} // namespace core
