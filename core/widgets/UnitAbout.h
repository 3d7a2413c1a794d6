#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

class QLabel;
class QPlainTextEdit;

namespace core {

// What the about box says of the program showing it; each program gives its own.
struct AboutText
{
    QString title;     // the window's caption
    QString version;   // "Версия программы:"
    QString extraLine; // the notice's first line: what the program is
    QString build;     // "Сборка №:"; empty: this build's number
    QString name;      // the program's name as its users know it, large above the version; empty: none
    QPixmap picture;   // empty: the icon of the owner's window, else the application's
};

// The about box: the program's picture and name, version and build, and a
// notice (the program's line, then the rights line every program shares). Enter, Esc or a click on the
// picture closes it.
class TFAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFAbout(const AboutText &text, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *IPicture = nullptr;
    QLabel *LName = nullptr;
    QLabel *LVersion = nullptr;
    QLabel *LEdition = nullptr;
    QPlainTextEdit *MNotice = nullptr;
};

} // namespace core
