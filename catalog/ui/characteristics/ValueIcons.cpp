/*
 * Supplies the value icon area with the shop's picture maker for editing, a table-specific delete
 * question and removal of the value's icon, and builds a value's picture from its file, table
 * name, id and icon code.
 */
#include "catalog/ui/characteristics/ValueIcons.h"

#include "catalog/characteristics/TreePanels.h"
#include "core/pictures/ui/PictureWindows.h"

namespace catalog {

core::PictureEditor shopPictureEditor(platform::KeptWindows &kept, const core::OpenShop &shop)
{
    // The kept windows are captured by reference and must outlive the returned editor. The shop is
    // captured by copy, so later changes to the caller's shop do not reach it.
    return [&kept, shop](QWidget *, const QString &nameTable, int elemId, const QString &iconCode) {
        return core::pictures::editPicture(kept, shop, nameTable, elemId, iconCode);
    };
}

core::IconActions valueIconActions(platform::KeptWindows &kept, const core::OpenShop &shop, ValueTable table)
{
    core::IconActions actions;
    actions.edit = shopPictureEditor(kept, shop);
    actions.deleteQuestion = deleteIconQuestion(table == ValueTable::Param);
    // Shop and table are copied into the closure, so removal works on the shop the actions were
    // built for.
    actions.remove = [shop, table](const core::IconPicture &picture) {
        removeValueIcon(shop.database, shop.folder, table, picture.elemId);
    };
    return actions;
}

core::IconPicture valueIconPicture(const core::OpenShop &shop, ValueTable table, qint64 valueId)
{
    return {valueIconFile(shop.folder, table, valueId), valueTableName(table), valueId,
            valueIconCode(table, valueId)};
}

} // namespace catalog
