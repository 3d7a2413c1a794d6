#pragma once

// "Профайл настроек": the name of a new profile, asked by every exchange
// window with profiles (exchange/common/ProfileStore.h); and the profile
// controls' shared steps (create, remove) over the store.

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;

namespace exchange {
class ProfileStore;
}

namespace platform {
class KeptWindows;
}

namespace exchange {

class TFKX5ProfileName : public QDialog
{
    Q_OBJECT
public:
    // The one dialog of the program, kept by its kept windows and made on
    // first use.
    static TFKX5ProfileName *kept(platform::KeptWindows &windows);

    explicit TFKX5ProfileName(QWidget *parent = nullptr);

    // The name field is emptied by the caller before each use and read after "ОК".
    void clearName();
    QString name() const;

private:
    QLineEdit *EName;
};

// Shows the store's names in the list and selects the current profile.
void fillProfileList(QComboBox *list, const ProfileStore &store);

// "Создать": asks for a name in the program's kept name dialog; a name
// already in the list shows "Профайл с таким именем уже существует." over
// `owner` and changes nothing; otherwise the profile is added at the end,
// selected and made current. True when one was made.
bool createProfile(platform::KeptWindows &kept, QWidget *owner, ProfileStore &store, QComboBox *list);

// "Удалить": refuses the last profile ("Нельзя удалить последний
// профайл!"), asks "Действительно удалить профайл?", removes the selected
// one and selects the first. True when one was removed (the caller then loads
// the current profile).
bool removeProfile(QWidget *owner, ProfileStore &store, QComboBox *list);

} // namespace exchange
