/*
 * A name dialog for new profiles, plus three steps that keep a combo box in line with a
 * ProfileStore: filling it, creating a profile and removing one. The combo's rows follow
 * store.names() in order. Each step changes the store first and then the rows. The rows change
 * with the combo's signals blocked, so the owning window's index handler does not load a profile
 * in the middle of a change.
 */
#include "exchange/ui/profiles/UnitKX5ProfileName.h"

#include "exchange/common/ProfileStore.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace exchange {

// One dialog per KeptWindows, made on first call with the owner it passes in, and reused by every
// later caller.
TFKX5ProfileName *TFKX5ProfileName::kept(platform::KeptWindows &windows)
{
    return windows.get<TFKX5ProfileName>([](QWidget *owner) { return new TFKX5ProfileName(owner); });
}

// Only "ОК" is connected to accept here; the cancel role is left to DialogSkeleton. The focus
// proxy sends focus given to the dialog on to the name field.
TFKX5ProfileName::TFKX5ProfileName(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FKX5ProfileName"_s);
    setWindowTitle(u"Профайл настроек"_s);
    platform::DialogSkeleton skeleton(this);
    auto *label = new QLabel(u"Наименование профайла"_s, this);
    EName = new QLineEdit(this);
    EName->setObjectName(u"EName"_s);
    EName->setMinimumWidth(280);
    label->setBuddy(EName);
    skeleton.body()->addWidget(label);
    skeleton.body()->addWidget(EName);
    QPushButton *ok = skeleton.addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFocusProxy(EName);
}

void TFKX5ProfileName::clearName()
{
    EName->clear();
    EName->setFocus();
}

QString TFKX5ProfileName::name() const
{
    return EName->text();
}

// The selected row is the position of the current node among its parent's Profile children. It
// matches the names only if names() lists them in that sibling order. Example: current is the
// third Profile element, so index 2 is selected. If no node matches, row 0 stays selected.
void fillProfileList(QComboBox *list, const ProfileStore &store)
{
    // Blocking stops clear, addItems and setCurrentIndex from emitting currentIndexChanged while
    // the rows are rebuilt.
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(store.names());
    // The current profile is the first of its name in the list (or the last,
    // by the window's rule, which the store applied).
    int index = 0;
    int n = 0;
    for (pugi::xml_node profile = store.current().parent().child("Profile"); profile;
         profile = profile.next_sibling("Profile"), ++n) {
        if (profile == store.current())
            index = n;
    }
    list->setCurrentIndex(index);
}

bool createProfile(platform::KeptWindows &kept, QWidget *owner, ProfileStore &store, QComboBox *list)
{
    TFKX5ProfileName *dialog = TFKX5ProfileName::kept(kept);
    dialog->clearName();
    if (platform::Messages::runModal(dialog) != QDialog::Accepted)
        return false;
    const QString name = dialog->name();
    // The duplicate test is an exact, case-sensitive match against the store's names. A refused
    // name leaves both the store and the list unchanged.
    if (store.names().contains(name)) {
        platform::Messages::error(owner, u"Профайл с таким именем уже существует."_s);
        return false;
    }
    // The new row goes last, matching where the store's names list ends. It is selected with
    // signals blocked, so no profile load is triggered.
    store.create(name);
    const QSignalBlocker blocker(list);
    list->addItem(name);
    list->setCurrentIndex(list->count() - 1);
    return true;
}

bool removeProfile(QWidget *owner, ProfileStore &store, QComboBox *list)
{
    if (store.count() <= 1) {
        platform::Messages::warning(owner, u"Нельзя удалить последний профайл!"_s);
        return false;
    }
    if (!platform::Messages::askYesNo(owner, u"Действительно удалить профайл?"_s))
        return false;
    // The profile is removed by the combo's text. Any result other than Removed leaves the list
    // untouched and returns false.
    if (store.remove(list->currentText()) != ProfileStore::Removal::Removed)
        return false;
    const QSignalBlocker blocker(list);
    list->removeItem(list->currentIndex());
    // Row 0 is selected silently; loading the now current profile is left to the caller.
    list->setCurrentIndex(0);
    return true;
}

} // namespace exchange
