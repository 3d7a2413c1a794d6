// TFDescrAuto: the picture list: adding through the picture maker, editing,
// deleting (files go only with a successful save), moving, the preview.

#include "catalog/ui/descriptions/UnitDescrAuto.h"

#include "catalog/ui/descriptions/DescrIcons.h"
#include "core/pictures/ui/UnitIconAuto.h"
#include "core/shopdb/Counters.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
namespace descr = catalog::descriptions;

namespace {

// Each tree node keeps its picture code under CodeRole and its picture type under TypeRole, both
// in column 0. The saving unit declares the same two roles with the same values and reads them
// back in AMakeXMLApendixExecute, so the two pairs must change together.
constexpr int CodeRole = Qt::UserRole;
constexpr int TypeRole = Qt::UserRole + 1;

int typeOf(const QTreeWidgetItem *item)
{
    // A node without TypeRole data gives 0, since toInt on an empty QVariant returns 0.
    return item->data(0, TypeRole).toInt();
}

QString codeOf(const QTreeWidgetItem *item)
{
    return item->data(0, CodeRole).toString();
}

} // namespace

// Builds a detached node whose text is the picture's comment and whose icon follows its type. The
// caller must add it to the tree or to a parent node, which then owns it.
QTreeWidgetItem *TFDescrAuto::newNode(int type, const QString &code, const QString &text)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setIcon(0, descr::pictureTypeIcon(type));
    item->setData(0, CodeRole, code);
    item->setData(0, TypeRole, type);
    return item;
}

// Enter in the comment box is swallowed so the comment stays a single line. A click or double
// click on the preview image opens the picture maker for the current node only when EditImg is
// enabled. The event is consumed either way.
bool TFDescrAuto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MImgDescr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true; // a comment is one paragraph
    }
    if (watched == IIcon && (event->type() == QEvent::MouseButtonRelease ||
                             event->type() == QEvent::MouseButtonDblClick)) {
        if (EditImg->isEnabled())
            EditImgExecute();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// With no current node, only the two add actions stay enabled. The comment is cleared with
// m_loading raised, so code that checks m_loading can tell this change from a user edit.
void TFDescrAuto::ChangeImgExecute()
{
    QTreeWidgetItem *item = TVImg->currentItem();
    if (TVImg->topLevelItemCount() == 0 || !item) {
        AddBigImg->setEnabled(true);
        AddSmallImg->setEnabled(true);
        for (QAction *a : {EditImg, AddLargeImg, DelImg, UpImg, DownImg})
            a->setEnabled(false);
        m_loading = true;
        MImgDescr->clear();
        m_loading = false;
        IIcon->hide();
        return;
    }
    EditImg->setEnabled(true);
    DelImg->setEnabled(true);
    m_loading = true;
    MImgDescr->setPlainText(item->text(0));
    m_loading = false;
    // Only top-level nodes can move or take an enlarged child, and AddLargeImg needs a top-level
    // node with no child yet. For example, the first of three top nodes gets Up off and Down on,
    // since 0 + 1 < 3. For a child node, index is -1, but topLevel already turns both off.
    const bool topLevel = item->parent() == nullptr;
    AddLargeImg->setEnabled(topLevel && item->childCount() == 0);
    AddBigImg->setEnabled(topLevel);
    AddSmallImg->setEnabled(topLevel);
    const int index = topLevel ? TVImg->indexOfTopLevelItem(item) : -1;
    UpImg->setEnabled(topLevel && index > 0);
    DownImg->setEnabled(topLevel && index + 1 < TVImg->topLevelItemCount());
    LoadImgPreviewExecute();
}

void TFDescrAuto::LoadImgPreviewExecute()
{
    QTreeWidgetItem *item = TVImg->currentItem();
    const QString code = item ? codeOf(item) : QString();
    // A null image hides the preview: no file, an unreadable file, or a code refused by
    // isSafePictureCode.
    QImage picture;
    // A code that is no plain picture name reads no file.
    if (descr::isSafePictureCode(code)) {
        QImageReader reader(filesFolder() + u'/' + code + u".jpg"_s);
        picture = reader.read();
    }
    if (picture.isNull()) {
        IIcon->hide();
        return;
    }
    // Larger pictures shrink to fit 173×130 with their proportions kept, so 346×130 becomes
    // 173×65. Smaller pictures are shown at their own size.
    if (picture.width() > 173 || picture.height() > 130)
        picture = picture.scaled(173, 130, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    IIcon->setPixmap(QPixmap::fromImage(picture));
    IIcon->show();
}

void TFDescrAuto::addPicture(int type)
{
    platform::guarded(this, [&] {
        const QString kind = descr::pictureKind(type);
        // The number is taken before the maker opens: a cancelled picture still uses one.
        QString code = descr::pictureCode(kind, m_goodsId, core::db::nextCounter(m_db, kind + u"_num"_s));
        if (!m_pictureMaker(kind, m_goodsId, code))
            return;
        QTreeWidgetItem *node = newNode(type, code, u"Фото товара"_s);
        QTreeWidgetItem *current = TVImg->currentItem();
        // An enlarged picture goes under the current node only when that node is top-level. With
        // no selection, or a child selected, it becomes a top-level node.
        if (type == descr::EnlargedPicture && current && !current->parent())
            current->addChild(node);
        else
            TVImg->addTopLevelItem(node);
        // The new node becomes current, and ChangeImgExecute refreshes the actions, the comment
        // and the preview for it.
        TVImg->expandAll();
        TVImg->setCurrentItem(node);
        ChangeImgExecute();
    });
}

void TFDescrAuto::AddBigImgExecute()
{
    addPicture(descr::BigPicture);
}

void TFDescrAuto::AddSmallImgExecute()
{
    addPicture(descr::SmallPicture);
}

void TFDescrAuto::AddLargeImgExecute()
{
    addPicture(descr::EnlargedPicture);
}

void TFDescrAuto::EditImgExecute()
{
    QTreeWidgetItem *item = TVImg->currentItem();
    if (!item)
        return;
    platform::guarded(this, [&] {
        QString code = codeOf(item);
        if (!descr::isSafePictureCode(code))
            return;
        // The maker gets the node's own code, and the code it hands back is stored on the node
        // before the preview reloads.
        if (m_pictureMaker(descr::pictureKind(typeOf(item)), m_goodsId, code)) {
            item->setData(0, CodeRole, code);
            LoadImgPreviewExecute();
        }
    });
}

void TFDescrAuto::DelImgExecute()
{
    QTreeWidgetItem *item = TVImg->currentItem();
    if (!item)
        return;
    // The files stay until "Готово" has saved a description that no longer
    // names them: "Отмена" must not leave the stored description pointing at
    // missing pictures.
    m_deletedCodes.append(codeOf(item));
    for (int i = 0; i < item->childCount(); ++i)
        m_deletedCodes.append(codeOf(item->child(i)));
    delete item;
    // If the tree is left with no current node, the first top-level node is picked. An empty tree
    // falls to the empty state in ChangeImgExecute.
    if (!TVImg->currentItem() && TVImg->topLevelItemCount() > 0)
        TVImg->setCurrentItem(TVImg->topLevelItem(0));
    ChangeImgExecute();
}

void TFDescrAuto::UpImgExecute()
{
    QTreeWidgetItem *item = TVImg->currentItem();
    if (!item || item->parent())
        return;
    const int index = TVImg->indexOfTopLevelItem(item);
    if (index <= 0)
        return;
    // The node is taken out and put back one place earlier. Its expanded state is restored, and a
    // node with children always ends expanded. m_loading covers the change of current item.
    m_loading = true;
    const bool expanded = item->isExpanded();
    TVImg->takeTopLevelItem(index);
    TVImg->insertTopLevelItem(index - 1, item);
    item->setExpanded(expanded || item->childCount() > 0);
    TVImg->setCurrentItem(item);
    m_loading = false;
    ChangeImgExecute();
}

void TFDescrAuto::DownImgExecute()
{
    QTreeWidgetItem *item = TVImg->currentItem();
    if (!item || item->parent())
        return;
    const int index = TVImg->indexOfTopLevelItem(item);
    if (index < 0 || index + 1 >= TVImg->topLevelItemCount())
        return;
    m_loading = true;
    TVImg->takeTopLevelItem(index);
    TVImg->insertTopLevelItem(index + 1, item);
    // Unlike the move up, moving down always leaves the node expanded.
    item->setExpanded(true);
    TVImg->setCurrentItem(item);
    m_loading = false;
    ChangeImgExecute();
}
