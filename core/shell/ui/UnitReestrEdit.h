#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The entry editor of the shop registry ("Параметры магазина"): the shop's name,
// its folder and whether its passwords are kept. The caller fills the edits,
// sets CheckExistingDatabase and runs it; after OK, EPath holds the folder
// without trailing separators, and the folder exists.
class TFReestrEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFReestrEdit(QWidget *parent = nullptr);

    QLineEdit *EName = nullptr;
    QLineEdit *EPath = nullptr;
    QPushButton *BBrowse = nullptr;
    QCheckBox *CBPassSave = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;

    // Ask before taking a folder that already holds a shop database ("Tables").
    // Set by the caller and by every edit of the folder.
    bool CheckExistingDatabase = true;

    void BBrowseClick();
    void BOkClick();
};
