#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTimer;
class TFMain;
class TFReestrDB;

// The start-up window ("Загрузка Vendbase"): shown modally by every start-up
// pass of the main window, it opens a shop. Its timer starts the work a second
// after it is shown (at once, and invisibly, on a shop switch): it decides which
// shop to open (the last one, or one picked in the shop registry), loads the
// shop's connection settings, brings the shop folder up to the expected layout,
// opens the shop's database, offers the table check after an abnormal end,
// checks the tables and the database version, creates the missing tables, opens
// the eleven start-up tables and marks the shop "Login". It then closes with OK.
//
// When the shop cannot be opened (another program holds it, a table cannot be
// read, a database of another version) it shows why, sets Terminated and closes
// with Cancel: the program ends.
class TFEnter : public QDialog
{
    Q_OBJECT
public:
    explicit TFEnter(TFMain *main, QWidget *parent = nullptr);

    QLabel *ILogo = nullptr;
    QLabel *LToDo = nullptr;
    QLabel *LVersion = nullptr;
    QLabel *LEdition = nullptr;
    QPlainTextEdit *MNotice = nullptr;
    QTimer *TimerEnter = nullptr; // one shot, 1000 ms; 1 ms on a shop switch

    bool Terminated = false;

    void FormShow();
    void StartEnterExecute();
    void GetTableDBExecute();
    // False when a table cannot be read (the message was shown).
    bool VerifyTablesExecute();
    void CreateTablesExecute();
    void AOpenTabelsExecute();
    // The upgrade of a "5.3.2" database: asks first; No leaves it as it is, a
    // failed upgrade is shown and leaves it unchanged too.
    void AUpdate532to540Execute();

    // The error shown when the database's version is not the program's.
    static QString versionMismatchMessage(const QString &databaseVersion, const QString &versionText);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool openShop();
    void loadConnection();
    void checkAbnormalEnd();
    bool checkVersion();
    void setToDo(const QString &text);
    void terminate(const QString &message);

    TFMain *m_main;
    TFReestrDB *m_registry = nullptr;
};

// The program's start-up window; nullptr before it exists.
extern TFEnter *FEnter;

class QPixmap;
// The program's emblem: a shopping bag on a rounded square, `size` pixels.
QPixmap vendbaseLogo(int size);
