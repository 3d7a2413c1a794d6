#include "catalog/ui/characteristics/ValueIcons.h"

#include "catalog/characteristics/TreePanels.h"
#include "core/pictures/ui/UnitIconAuto.h"
#include "platform/ui/MessageService.h"

namespace catalog {

core::PictureEditor shopPictureEditor(const core::OpenShop &shop)
{
    return [shop](QWidget *, const QString &nameTable, int elemId, const QString &iconCode) {
        TFIconAuto *maker = TFIconAuto::instance();
        maker->setShop(shop.database, shop.folder);
        maker->NameTable = nameTable;
        maker->ElemId = elemId;
        maker->IconCode = iconCode;
        return platform::Messages::runModal(maker) == QDialog::Accepted;
    };
}

core::IconActions valueIconActions(const core::OpenShop &shop, ValueTable table)
{
    core::IconActions actions;
    actions.edit = shopPictureEditor(shop);
    actions.deleteQuestion = deleteIconQuestion(table == ValueTable::Param);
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
