#pragma once

// "Ссылка": asks for the address of a link typed by hand, starting from
// "http://". Run through platform::Messages::runModal, so tests answer it.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace core::htmleditor {

class LinkAddressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LinkAddressDialog(QWidget *parent = nullptr);

    // The address typed, trimmed.
    QString address() const;

private:
    QLineEdit *EAddress;
    QPushButton *BOk;
    QPushButton *BCancel;
};

// The address typed, trimmed; the empty text when the user cancelled or typed none.
QString askLinkAddress(QWidget *owner);

} // namespace core::htmleditor
