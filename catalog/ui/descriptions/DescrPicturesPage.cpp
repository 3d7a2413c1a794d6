// The description editor's pictures page: the list, the comment, the preview,
// adding through the picture maker, editing, deleting and moving.

#include "catalog/ui/descriptions/DescrPicturesPage.h"

#include "catalog/ui/descriptions/DescrIcons.h"
#include "core/htmltext/Pictures.h"
#include "core/shopdb/Counters.h"
#include "platform/ui/Guarded.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace descr = catalog::descriptions;

namespace {

// Each tree item keeps its picture code and type in column 0 under these roles. The item's text is
// the picture's comment.
constexpr int CodeRole = Qt::UserRole;
constexpr int TypeRole = Qt::UserRole + 1;

int typeOf(const QTreeWidgetItem *item)
{
    return item->data(0, TypeRole).toInt();
}

QString codeOf(const QTreeWidgetItem *item)
{
    return item->data(0, CodeRole).toString();
}

} // namespace

namespace catalog {

DescrPicturesPage::DescrPicturesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"TSFoto"_s);
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    // Creates each tool-bar action, names it and connects it to its slot. The action pointer goes
    // into the member passed by reference.
    const auto action = [&](QAction *&slot, const QString &name, const QString &caption, const QIcon &icon,
                            void (DescrPicturesPage::*work)()) {
        slot = bar->addAction(icon, caption);
        slot->setObjectName(name);
        slot->setToolTip(caption);
        connect(slot, &QAction::triggered, this, work);
    };
    action(AddBigImg, u"AddBigImg"_s, u"Добавить большое изображение"_s, descr::pictureTypeIcon(0, true),
           &DescrPicturesPage::AddBigImgExecute);
    action(AddSmallImg, u"AddSmallImg"_s, u"Добавить небольшое изображение"_s,
           descr::pictureTypeIcon(1, true), &DescrPicturesPage::AddSmallImgExecute);
    action(AddLargeImg, u"AddLargeImg"_s,
           u"Добавить изображение показываемое при клике на текущем изображении"_s,
           descr::pictureTypeIcon(2, true), &DescrPicturesPage::AddLargeImgExecute);
    bar->addSeparator();
    action(EditImg, u"EditImg"_s, u"Редактировать изображение"_s,
           style()->standardIcon(QStyle::SP_FileDialogDetailedView), &DescrPicturesPage::EditImgExecute);
    action(DelImg, u"DelImg"_s, u"Удалить изображение"_s, style()->standardIcon(QStyle::SP_TrashIcon),
           &DescrPicturesPage::DelImgExecute);
    bar->addSeparator();
    action(UpImg, u"UpImg"_s, u"Переместить изображение вверх"_s, style()->standardIcon(QStyle::SP_ArrowUp),
           &DescrPicturesPage::UpImgExecute);
    action(DownImg, u"DownImg"_s, u"Переместить изображение вниз"_s,
           style()->standardIcon(QStyle::SP_ArrowDown), &DescrPicturesPage::DownImgExecute);
    layout->addWidget(bar);

    auto *row = new QHBoxLayout;
    auto *listBox = new QGroupBox(u"Набор изображений"_s, this);
    auto *listLayout = new QVBoxLayout(listBox);
    TVImg = new QTreeWidget(listBox);
    TVImg->setObjectName(u"TVImg"_s);
    TVImg->setHeaderHidden(true);
    // Items are never edited in place. The comment is typed in MImgDescr and copied into the
    // current item.
    TVImg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TVImg->setSelectionMode(QAbstractItemView::SingleSelection);
    listLayout->addWidget(TVImg);
    row->addWidget(listBox, 1);

    auto *side = new QVBoxLayout;
    auto *descrBox = new QGroupBox(u"Комментарий к изображению"_s, this);
    auto *descrLayout = new QVBoxLayout(descrBox);
    MImgDescr = new QPlainTextEdit(descrBox);
    MImgDescr->setObjectName(u"MImgDescr"_s);
    MImgDescr->setFixedHeight(80);
    // The filter lets eventFilter swallow Enter in the comment box and turn preview clicks into
    // edits.
    MImgDescr->installEventFilter(this);
    descrLayout->addWidget(MImgDescr);
    side->addWidget(descrBox);
    auto *previewBox = new QGroupBox(u"Просмотр изображения"_s, this);
    auto *previewLayout = new QVBoxLayout(previewBox);
    IIcon = new QLabel(previewBox);
    IIcon->setObjectName(u"IIcon"_s);
    // The preview has a fixed 173×130 box, and LoadImgPreviewExecute scales larger pictures to fit
    // it.
    IIcon->setFixedSize(173, 130);
    IIcon->setAlignment(Qt::AlignCenter);
    IIcon->setCursor(Qt::PointingHandCursor);
    IIcon->installEventFilter(this);
    previewLayout->addWidget(IIcon, 0, Qt::AlignCenter);
    side->addWidget(previewBox);
    side->addStretch(1);
    row->addLayout(side);
    layout->addLayout(row, 1);

    // Current-item changes are ignored while m_loading is set, during load and during moves. Moves
    // call ChangeImgExecute themselves afterwards.
    connect(TVImg, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_loading)
            ChangeImgExecute();
    });
    connect(TVImg, &QTreeWidget::itemDoubleClicked, this, &DescrPicturesPage::EditImgExecute);
    // Each edit is copied into the current item's text, which save writes as the comment. Text
    // past 1000 characters is cut, and setPlainText fires this handler again with the cut text.
    // That second call does the copying, so the early return loses nothing.
    connect(MImgDescr, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading || !TVImg->currentItem())
            return;
        QString text = MImgDescr->toPlainText();
        if (text.size() > 1000) {
            text.truncate(1000);
            MImgDescr->setPlainText(text);
            return;
        }
        TVImg->currentItem()->setText(0, text);
    });
}

// This must come before any adding. The counter reads m_db, new codes use m_goodsId, and previews
// read from m_filesFolder.
void DescrPicturesPage::setGoods(const QSqlDatabase &db, const QString &shopDir, qint64 goodsId)
{
    m_db = db;
    m_filesFolder = core::htmltext::filesFolder(shopDir);
    m_goodsId = goodsId;
}

QTreeWidgetItem *DescrPicturesPage::newNode(int type, const QString &code, const QString &text)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setIcon(0, descr::pictureTypeIcon(type));
    item->setData(0, CodeRole, code);
    item->setData(0, TypeRole, type);
    return item;
}

// The images arrive as a flat list. An enlarged picture hangs under the last top-level item before
// it, or becomes top-level when there is none. For example, big, enlarged, small gives two top
// items, the first with one child.
void DescrPicturesPage::load(const descr::DescrDocument &document)
{
    m_loading = true;
    TVImg->clear();
    QTreeWidgetItem *lastTop = nullptr;
    for (const descr::DescrImage &image : document.images) {
        QTreeWidgetItem *node = newNode(image.type, image.code, image.descr);
        if (image.type == descr::EnlargedPicture && lastTop) {
            lastTop->addChild(node);
        } else {
            TVImg->addTopLevelItem(node);
            lastTop = node;
        }
    }
    TVImg->expandAll();
    // The first item is made current while m_loading is still set, so ChangeImgExecute does not
    // run from here.
    if (TVImg->topLevelItemCount() > 0)
        TVImg->setCurrentItem(TVImg->topLevelItem(0));
    m_loading = false;
}

// Flattens the tree in display order, each top item followed by its children. It appends, so a
// document whose image list is already filled would get the pictures twice.
void DescrPicturesPage::save(descr::DescrDocument &document) const
{
    for (int i = 0; i < TVImg->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = TVImg->topLevelItem(i);
        document.images.append({typeOf(top), codeOf(top), top->text(0)});
        for (int c = 0; c < top->childCount(); ++c) {
            const QTreeWidgetItem *child = top->child(c);
            document.images.append({typeOf(child), codeOf(child), child->text(0)});
        }
    }
}

bool DescrPicturesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MImgDescr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true; // a comment is one paragraph
    }
    // A click on the preview edits only while EditImg is enabled, and the event is consumed either
    // way.
    if (watched == IIcon &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        if (EditImg->isEnabled())
            EditImgExecute();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Sets every action from the current item. With nothing current, only the two top-level adds stay
// on. A top item allows an enlarged child only while it has none. A child allows edit and delete
// but no move.
void DescrPicturesPage::ChangeImgExecute()
{
    QTreeWidgetItem *item = TVImg->currentItem();
    if (TVImg->topLevelItemCount() == 0 || !item) {
        AddBigImg->setEnabled(true);
        AddSmallImg->setEnabled(true);
        for (QAction *a : {EditImg, AddLargeImg, DelImg, UpImg, DownImg})
            a->setEnabled(false);
        // m_loading keeps the textChanged handler from writing into an item while the box is set
        // in code.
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
    const bool topLevel = item->parent() == nullptr;
    AddLargeImg->setEnabled(topLevel && item->childCount() == 0);
    AddBigImg->setEnabled(topLevel);
    AddSmallImg->setEnabled(topLevel);
    const int index = topLevel ? TVImg->indexOfTopLevelItem(item) : -1;
    UpImg->setEnabled(topLevel && index > 0);
    // For example, with 3 top items and the last one current, index 2 turns Up on and Down off.
    DownImg->setEnabled(topLevel && index + 1 < TVImg->topLevelItemCount());
    LoadImgPreviewExecute();
}

void DescrPicturesPage::LoadImgPreviewExecute()
{
    QTreeWidgetItem *item = TVImg->currentItem();
    const QString code = item ? codeOf(item) : QString();
    QImage picture;
    // A code that is no plain picture name reads no file.
    if (descr::isSafePictureCode(code)) {
        // The picture is read from <files folder>/<code>.jpg. A missing or unreadable file gives a
        // null image, and the preview is hidden.
        QImageReader reader(m_filesFolder + u'/' + code + u".jpg"_s);
        picture = reader.read();
    }
    if (picture.isNull()) {
        IIcon->hide();
        return;
    }
    // The picture is fitted to 173×130 with its ratio kept. For example, 346×200 becomes 173×100.
    if (picture.width() > 173 || picture.height() > 130)
        picture = picture.scaled(173, 130, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    IIcon->setPixmap(QPixmap::fromImage(picture));
    IIcon->show();
}

void DescrPicturesPage::addPicture(int type)
{
    platform::guarded(window(), [&] {
        const QString kind = descr::pictureKind(type);
        // The number is taken before the maker opens: a cancelled picture still uses one.
        QString code = descr::pictureCode(kind, m_goodsId, core::db::nextCounter(m_db, kind + u"_num"_s));
        // When the maker returns false nothing is added. On true, the item takes the code as it
        // stands after the call.
        if (!m_pictureMaker(kind, m_goodsId, code))
            return;
        QTreeWidgetItem *node = newNode(type, code, u"Фото товара"_s);
        QTreeWidgetItem *current = TVImg->currentItem();
        // An enlarged picture becomes a child only of a current top-level item. Otherwise it is
        // added as a top-level item.
        if (type == descr::EnlargedPicture && current && !current->parent())
            current->addChild(node);
        else
            TVImg->addTopLevelItem(node);
        TVImg->expandAll();
        TVImg->setCurrentItem(node);
        ChangeImgExecute();
    });
}

void DescrPicturesPage::AddBigImgExecute()
{
    addPicture(descr::BigPicture);
}

void DescrPicturesPage::AddSmallImgExecute()
{
    addPicture(descr::SmallPicture);
}

void DescrPicturesPage::AddLargeImgExecute()
{
    addPicture(descr::EnlargedPicture);
}

void DescrPicturesPage::EditImgExecute()
{
    QTreeWidgetItem *item = TVImg->currentItem();
    if (!item)
        return;
    platform::guarded(window(), [&] {
        QString code = codeOf(item);
        // A code that fails isSafePictureCode never reaches the maker.
        if (!descr::isSafePictureCode(code))
            return;
        if (m_pictureMaker(descr::pictureKind(typeOf(item)), m_goodsId, code)) {
            // The maker may change the code, so the item keeps the code returned and the preview
            // reloads from it.
            item->setData(0, CodeRole, code);
            LoadImgPreviewExecute();
        }
    });
}

void DescrPicturesPage::DelImgExecute()
{
    QTreeWidgetItem *item = TVImg->currentItem();
    if (!item)
        return;
    // The files stay until "Готово" has saved a description that no longer
    // names them: "Отмена" must not leave the stored description pointing at
    // missing pictures.
    m_deletedCodes.append(codeOf(item));
    // Children are deleted with their item, so their codes are queued too.
    for (int i = 0; i < item->childCount(); ++i)
        m_deletedCodes.append(codeOf(item->child(i)));
    delete item;
    // If nothing is current after the delete, the first top item is chosen.
    if (!TVImg->currentItem() && TVImg->topLevelItemCount() > 0)
        TVImg->setCurrentItem(TVImg->topLevelItem(0));
    ChangeImgExecute();
}

void DescrPicturesPage::UpImgExecute()
{
    QTreeWidgetItem *item = TVImg->currentItem();
    if (!item || item->parent())
        return;
    const int index = TVImg->indexOfTopLevelItem(item);
    if (index <= 0)
        return;
    // m_loading hides the take and insert from the current-item handler. An item with children
    // always ends up expanded, as after load's expandAll.
    m_loading = true;
    const bool expanded = item->isExpanded();
    TVImg->takeTopLevelItem(index);
    TVImg->insertTopLevelItem(index - 1, item);
    item->setExpanded(expanded || item->childCount() > 0);
    TVImg->setCurrentItem(item);
    m_loading = false;
    ChangeImgExecute();
}

void DescrPicturesPage::DownImgExecute()
{
    QTreeWidgetItem *item = TVImg->currentItem();
    if (!item || item->parent())
        return;
    const int index = TVImg->indexOfTopLevelItem(item);
    // The last top item cannot move down.
    if (index < 0 || index + 1 >= TVImg->topLevelItemCount())
        return;
    m_loading = true;
    TVImg->takeTopLevelItem(index);
    TVImg->insertTopLevelItem(index + 1, item);
    item->setExpanded(true);
    TVImg->setCurrentItem(item);
    m_loading = false;
    ChangeImgExecute();
}

} // namespace catalog
