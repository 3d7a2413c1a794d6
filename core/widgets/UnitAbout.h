#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

// What the about box says of the program showing it; each program gives its own.
struct AboutText
{
    QString title;     // the window's caption
    QString version;   // "Версия программы:"
    QString extraLine; // the notice's first line: what the program is
    QString build;     // "Сборка №:"; empty: this build's number
};

// The about box: the program's picture, version and build, and a notice (the
// program's line, then the rights line every program shares). Enter, Esc or a click on the picture closes it.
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
    QLabel *LVersion = nullptr;
    QLabel *LEdition = nullptr;
    QPlainTextEdit *MNotice = nullptr;
};
