#pragma once

// "Свойства рисунка": the properties of one picture of an HTML text (align,
// border, spaces, size and alternative text). One instance, made on first use
// (TFPropImage::kept(kept)) and kept; the HTML editors fill it from the
// selected picture, run it with platform::Messages::runModal and, on
// QDialog::Accepted, write the fields back. Enter presses "&Готово", Esc
// "&Отмена".

#include "platform/ui/HtmlEditArea.h"

#include <QDialog>
#include <QString>

namespace platform {
class KeptWindows;
}

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace core {

class TFPropImage : public QDialog
{
    Q_OBJECT
public:
    explicit TFPropImage(QWidget *parent = nullptr);
    ~TFPropImage() override;

    // The one instance of the program, kept by its kept windows and made on
    // first use as a child of the main window.
    static TFPropImage *kept(platform::KeptWindows &windows);

    // The fields from a picture's attributes: a border that is no number counts
    // as 0; an align compared without regard to case, an empty one or one not
    // in the list ("justify") selecting "По умолчанию".
    void setPicture(const platform::HtmlEditArea::PictureAttributes &picture);
    // The attributes as the fields stand; the empty align for "По умолчанию".
    platform::HtmlEditArea::PictureAttributes picture() const;

private:
    QComboBox *CBAlign;
    QSpinBox *SEBorder;
    QSpinBox *SEHSpace;
    QSpinBox *SEVSpace;
    QSpinBox *SEWidth;
    QSpinBox *SEHeight;
    QLineEdit *EAlt;
    QPushButton *BOk;
    QPushButton *BClose;
};

} // namespace core
