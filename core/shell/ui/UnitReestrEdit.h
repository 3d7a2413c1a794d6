#pragma once

#include "core/shopdb/ShopRegistry.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace core {

// The entry editor of the shop registry ("Параметры магазина"): the shop's name,
// its folder and whether its passwords are kept. Run through edit(); after OK
// the folder exists and is given without trailing separators.
class TFReestrEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFReestrEdit(QWidget *parent = nullptr);

    // Runs the editor modally over `entry`. With `checkExistingDatabase` it
    // asks before taking a folder that already holds a shop database
    // ("Tables"); every change of the folder asks too. The entry as edited (its
    // id unchanged), nothing when cancelled.
    std::optional<core::ShopEntry> edit(const core::ShopEntry &entry, bool checkExistingDatabase);

    void BBrowseClick();
    void BOkClick();

private:
    QLineEdit *EName = nullptr;
    QLineEdit *EPath = nullptr;
    QPushButton *BBrowse = nullptr;
    QCheckBox *CBPassSave = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;

    bool m_checkExistingDatabase = true;
};

} // namespace core
