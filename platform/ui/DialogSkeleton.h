#pragma once

// The one skeleton of the programs' dialogs: the content above, one row of
// buttons below it, Enter and Esc that do what the user expects, and the
// dialog opened centred on its owner's window.
//
//     platform::DialogSkeleton skeleton(this);
//     skeleton.body()->addWidget(list, 1);
//     BOk = skeleton.addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
//     BCancel = skeleton.addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
//     connect(BOk, &QPushButton::clicked, this, &TFSomething::BOkClick);
//
// Enter presses the Default button whichever control has the focus (no other
// button of the row takes Enter); without a Default button Enter does nothing.
// Esc rejects the dialog, as the Cancel button does. Every time the dialog is
// shown it is centred on its parent's window (on the screen without a parent).

#include <QObject>
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace platform {

enum class ButtonRole {
    Default, // right side; Enter presses it; the caller connects its click
    Cancel,  // right side; its click rejects the dialog, as Esc does
    Plain,   // right side, never pressed by Enter; the caller connects its click
    Leading, // left side (a "copy" or "help" button), never pressed by Enter
};

class DialogSkeleton : public QObject
{
    Q_OBJECT
public:
    // Gives `dialog` its layout (the dialog must have none yet) and becomes its child.
    explicit DialogSkeleton(QDialog *dialog);

    static DialogSkeleton *of(const QDialog *dialog);

    // Where the dialog's content goes, above the button row.
    QVBoxLayout *body() const { return m_body; }
    QHBoxLayout *buttonRow() const { return m_row; }
    QPushButton *addButton(const QString &text, ButtonRole role, const QString &objectName = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDialog *m_dialog;
    QVBoxLayout *m_body;
    QHBoxLayout *m_row;
    int m_leading = 0;
};

// Moves `window` so that its centre is the centre of its parent's window (of
// the screen when it has no parent), kept inside that screen's available area.
void centreOnOwner(QWidget *window);

} // namespace platform
