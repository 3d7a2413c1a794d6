#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// The about box: the program's picture, version and build, and a notice. Enter,
// Esc or a click on the picture closes it.
class TFAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFAbout(QWidget *parent = nullptr);

    QLabel *IPicture = nullptr;
    QLabel *LVersion = nullptr;
    QLabel *LEdition = nullptr;
    QPlainTextEdit *MNotice = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
