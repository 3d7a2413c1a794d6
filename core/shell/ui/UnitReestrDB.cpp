/*
 * The shop registry dialog: it lists the registry's entries, keeps the buttons in step with the
 * current entry, and on Open hands back a fresh copy of the chosen entry through accept(). Showing
 * runs FormShow, which fills the list through reloadList and then calls AGetListShops. Every
 * change of selection also calls AGetListShops, which sets the buttons and lets checkFolder switch
 * Open off. Add and Change go through the one kept TFReestrEdit, then rebuild the list around the
 * id to select and rerun the check. m_reloading keeps a rebuild from running that check once per
 * row.
 */
#include "core/shell/ui/UnitReestrDB.h"

#include "core/channel/ConnectionSettings.h"
#include "core/shell/ui/UnitReestrEdit.h"
#include "core/shopdb/OpenShop.h"
#include "core/shopdb/ShopFolder.h"
#include "core/shopdb/ShopRegistry.h"
#include "core/shopdb/UnitDMMain.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

namespace {

// Every registry access goes through here, so DMMain's table is opened before each use of the
// registry.
core::ShopRegistry &registry()
{
    DMMain->TableDB().open();
    return *DMMain->registry();
}

} // namespace

TFReestrDB::TFReestrDB(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FReestrDB"_s);
    setWindowTitle(u"Реестр интернет-магазинов"_s);

    DBLookupListBox = new QListWidget(this);
    DBLookupListBox->setObjectName(u"DBLookupListBox"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addWidget(new QLabel(u"Перечень доступных интернет-магазинов"_s, this));
    skeleton->body()->addWidget(DBLookupListBox, 1);
    // Editing the list on the left; opening the chosen shop (Enter) on the right.
    BCreate = skeleton->addButton(u"&Добавить..."_s, platform::ButtonRole::Leading, u"BCreate"_s);
    BChange = skeleton->addButton(u"&Изменить..."_s, platform::ButtonRole::Leading, u"BChange"_s);
    BRemove = skeleton->addButton(u"&Удалить"_s, platform::ButtonRole::Leading, u"BRemove"_s);
    BSelect = skeleton->addButton(u"&Открыть"_s, platform::ButtonRole::Default, u"BSelect"_s);
    resize(520, 300);

    // Single selection means selectedId never has to choose between rows.
    DBLookupListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    // Whatever moves the current entry (a click, the arrow keys, Home/End, a
    // typed letter) runs the check; reloading the list runs it once at its end.
    connect(DBLookupListBox, &QListWidget::itemSelectionChanged, this, [this] {
        // clear() and setCurrentItem() inside reloadList emit this signal for each row. Those
        // calls are dropped, and each caller of reloadList runs AGetListShops once afterwards.
        if (!m_reloading)
            AGetListShops();
    });
    connect(DBLookupListBox, &QListWidget::itemDoubleClicked, this, [this] {
        // A double-click only opens when the button is on, so a failed folder check blocks it as
        // well.
        if (BSelect->isEnabled())
            BSelect->click();
    });
    connect(BCreate, &QPushButton::clicked, this, &TFReestrDB::ACreateExecute);
    connect(BChange, &QPushButton::clicked, this, &TFReestrDB::AChangeExecute);
    connect(BRemove, &QPushButton::clicked, this, &TFReestrDB::ARemoveExecute);
    connect(BSelect, &QPushButton::clicked, this, &TFReestrDB::ASelectExecute);
}

// Only the id is kept. The previous run's choice is reset, so chosen() reflects this run alone.
void TFReestrDB::setShop(const core::OpenShop &shop)
{
    m_openShopId = shop.id;
    m_chosen = {};
}

void TFReestrDB::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFReestrDB::FormShow()
{
    platform::guarded(this, [this] {
        core::ShopRegistry &reg = registry();
        // The shop open now is preselected, unless an empty registry gets a sample shop, which is
        // then selected instead.
        int select = m_openShopId;
        if (reg.isEmpty()) {
            if (const auto sample =
                    core::registerSampleShop(reg, platform::Paths::dataDir(), platform::Paths::userDir()))
                select = sample->id;
            else
                platform::Messages::information(this,
                                                u"На данный момент реестр магазинов пуст. Чтобы создать "
                                                u"первый магазин, нажмите на кнопку \"Добавить\"."_s);
        }
        reloadList(select);
    });
    // This runs outside guarded, so the buttons are set even when reading the registry failed.
    // With no selection all three go off.
    AGetListShops();
}

void TFReestrDB::reloadList(int selectId)
{
    m_reloading = true;
    // The guard clears the flag even if entries() throws partway through.
    const auto done = qScopeGuard([this] { m_reloading = false; });
    DBLookupListBox->clear();
    const QList<core::ShopEntry> entries = registry().entries();
    for (const core::ShopEntry &entry : entries) {
        auto *item = new QListWidgetItem(entry.name, DBLookupListBox);
        item->setData(Qt::UserRole, entry.id);
        // In single selection mode, making an item current also selects it. An id with no match,
        // such as 0, leaves nothing selected.
        if (entry.id == selectId)
            DBLookupListBox->setCurrentItem(item);
    }
}

int TFReestrDB::selectedId() const
{
    const QListWidgetItem *item = DBLookupListBox->currentItem();
    // An item can stay current after clearSelection(), so it must also be selected to count. 0
    // stands for none.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

void TFReestrDB::setButtons(bool change, bool remove, bool open)
{
    BChange->setEnabled(change);
    BRemove->setEnabled(remove);
    BSelect->setEnabled(open);
}

void TFReestrDB::AGetListShops()
{
    const int id = selectedId();
    if (id == 0) {
        setButtons(false, false, false);
        return;
    }
    // Change and Remove stay on for a broken folder, so the user can repair the entry or drop it.
    // checkFolder may then turn Open off.
    setButtons(true, true, true);
    checkFolder(id);
}

bool TFReestrDB::checkFolder(int id)
{
    std::optional<core::ShopEntry> entry;
    // A registry that cannot be read only disables Open, without the path error on top.
    if (!platform::guarded(this, [&] { entry = registry().find(id); })) {
        BSelect->setEnabled(false);
        return false;
    }
    // A missing entry, an empty path and a path that is not a folder all fail. For example, a shop
    // folder deleted on disk gives the error, and only Open goes off.
    if (entry && !entry->path.isEmpty() && QFileInfo(entry->path).isDir())
        return true;
    platform::Messages::error(this, u"Неверно задан путь к базе данных магазина!"_s);
    BSelect->setEnabled(false);
    return false;
}

TFReestrEdit *TFReestrDB::editor()
{
    return m_editor.get([this] { return new TFReestrEdit(this); });
}

QString TFReestrDB::proposedShopFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::homePath();
    return QDir(base).filePath(u"Мой интернет-магазин/База данных"_s);
}

void TFReestrDB::ACreateExecute()
{
    // Starting from the current selection means that a cancelled edit reselects the entry that was
    // selected before.
    int select = selectedId();
    platform::guarded(this, [&] {
        if (const auto entry =
                editor()->edit({0, u"Новый интернет-магазин"_s, proposedShopFolder(), true}, true))
            select = registry().add(*entry);
        reloadList(select);
    });
    AGetListShops();
}

void TFReestrDB::AChangeExecute()
{
    const int id = selectedId();
    if (id == 0)
        return;
    // An entry gone meanwhile leaves the list as it is, without the folder check.
    bool gone = false;
    platform::guarded(this, [&] {
        const std::optional<core::ShopEntry> entry = registry().find(id);
        if (!entry) {
            gone = true;
            return;
        }
        // Passing false means the existing-database question only comes once the folder is typed
        // or browsed.
        if (const auto edited = editor()->edit(*entry, false))
            registry().update(*edited);
        reloadList(id);
    });
    if (!gone)
        AGetListShops();
}

void TFReestrDB::ARemoveExecute()
{
    const int id = selectedId();
    // Whatever the answer, the steps below leave the list with nothing selected and all three
    // buttons off.
    if (id != 0 && platform::Messages::askYesNo(this, u"Удалить интернет-магазин из реестра?"_s)) {
        platform::guarded(this, [this, id] {
            registry().remove(id);
            // The id is never given again, so the passwords kept under it would
            // only linger: they go with the entry.
            core::channel::ShopConnectionStore(id, {}, false).forgetSecrets();
            reloadList(0);
        });
    }
    DBLookupListBox->clearSelection();
    DBLookupListBox->setCurrentItem(nullptr);
    setButtons(false, false, false);
}

void TFReestrDB::ASelectExecute()
{
    const int id = selectedId();
    // Whatever enabled the button, a folder that is gone is never opened.
    if (id == 0 || !checkFolder(id))
        return;
    bool picked = false;
    platform::guarded(this, [&] {
        // The entry is read again, so chosen() holds the registry's data rather than the list's
        // text.
        const std::optional<core::ShopEntry> entry = registry().find(id);
        if (!entry)
            return;
        m_chosen = *entry;
        picked = true;
    });
    if (picked)
        accept();
}

void TFReestrDB::reject()
{
    // An empty registry leaves nothing to open: the user must add a shop first.
    bool empty = true;
    try {
        empty = registry().isEmpty();
    } catch (const platform::Failure &) {
        empty = false; // a registry that cannot be read must not lock the user in
    }
    if (!empty)
        QDialog::reject();
}

} // namespace core
