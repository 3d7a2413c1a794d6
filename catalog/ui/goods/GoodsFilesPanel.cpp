/*
 * A side panel of the goods card handles two files kept in the shop's folder: the goods' picture,
 * previewed in a fixed box, and its extended description, shown as a yes/no indicator. The load
 * methods check the files on disk and set the preview, the indicator and the delete buttons. Each
 * edit or delete action runs its editor or deletion under platform::guarded and then reloads that
 * state. Clicking the preview or the indicator opens the same editor as its Edit button.
 */
#include "catalog/ui/goods/GoodsFilesPanel.h"

#include "catalog/goods/GoodsFiles.h"
#include "catalog/ui/descriptions/DescrWindows.h"
#include "catalog/ui/goods/GoodsCardContext.h"
#include "core/pictures/ui/PictureWindows.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Pictures larger than this 173×130 box are scaled down keeping their aspect ratio, while smaller
// ones show at their own size.
constexpr QSize kIconPreview(173, 130);

} // namespace

GoodsFilesPanel::GoodsFilesPanel(const GoodsCardContext &card, QWidget *parent)
    : QWidget(parent), m_card(card)
{
    auto *side = new QVBoxLayout(this);
    side->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QGroupBox(u"Иконка"_s, this);
    auto *iconLayout = new QVBoxLayout(icon);
    IconPreview = new QLabel(icon);
    IconPreview->setObjectName(u"IconPreview"_s);
    IconPreview->setFixedSize(kIconPreview);
    IconPreview->setAlignment(Qt::AlignCenter);
    IconPreview->setCursor(Qt::PointingHandCursor);
    IconPreview->installEventFilter(this);
    auto *iconButtons = new QHBoxLayout;
    BIconMake = new QPushButton(u"Редактировать"_s, icon);
    BIconMake->setObjectName(u"BIconMake"_s);
    BIconDel = new QPushButton(u"Удалить"_s, icon);
    BIconDel->setObjectName(u"BIconDel"_s);
    iconButtons->addWidget(BIconMake);
    iconButtons->addWidget(BIconDel);
    auto *previewRow = new QHBoxLayout;
    previewRow->addStretch(1);
    previewRow->addWidget(IconPreview);
    previewRow->addStretch(1);
    iconLayout->addLayout(previewRow);
    iconLayout->addLayout(iconButtons);
    side->addWidget(icon);

    auto *apendix = new QGroupBox(u"Расширенное описание "_s, this);
    auto *apendixLayout = new QHBoxLayout(apendix);
    ApendixIndicator = new QLabel(apendix);
    ApendixIndicator->setObjectName(u"ApendixIndicator"_s);
    ApendixIndicator->setCursor(Qt::PointingHandCursor);
    ApendixIndicator->installEventFilter(this);
    BApendixMake = new QPushButton(u"Редактировать"_s, apendix);
    BApendixMake->setObjectName(u"BApendixMake"_s);
    BApendixDel = new QPushButton(u"Удалить"_s, apendix);
    BApendixDel->setObjectName(u"BApendixDel"_s);
    apendixLayout->addWidget(ApendixIndicator);
    apendixLayout->addStretch(1);
    apendixLayout->addWidget(BApendixMake);
    apendixLayout->addWidget(BApendixDel);
    side->addWidget(apendix);

    connect(BIconMake, &QPushButton::clicked, this, &GoodsFilesPanel::IconMakeExecute);
    connect(BIconDel, &QPushButton::clicked, this, &GoodsFilesPanel::IconDelExecute);
    connect(BApendixMake, &QPushButton::clicked, this, &GoodsFilesPanel::ApendixMakeExecute);
    connect(BApendixDel, &QPushButton::clicked, this, &GoodsFilesPanel::ApendixDelExecute);
}

bool GoodsFilesPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A release of any mouse button on the preview or the indicator is consumed and opens its
    // editor.
    if (event->type() == QEvent::MouseButtonRelease && watched == IconPreview) {
        IconMakeExecute();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == ApendixIndicator) {
        ApendixMakeExecute();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GoodsFilesPanel::LoadIconPreviewExecute()
{
    const QString file = goodsPictureFile(m_card.shop.folder, m_card.goodsId);
    QPixmap picture;
    // The picture is loaded only if its file exists. A missing or unreadable file leaves the
    // pixmap null, which hides the preview and disables delete.
    if (QFile::exists(file))
        picture.load(file);
    if (picture.isNull()) {
        IconPreview->clear();
        IconPreview->setVisible(false);
        BIconDel->setEnabled(false);
        return;
    }
    IconPreview->setVisible(true);
    // A 346×130 picture, being wider than 173, becomes 173×65; a 100×80 one is shown unscaled.
    if (picture.width() > kIconPreview.width() || picture.height() > kIconPreview.height())
        picture = picture.scaled(kIconPreview, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    IconPreview->setPixmap(picture);
    BIconDel->setEnabled(true);
}

void GoodsFilesPanel::IconMakeExecute()
{
    platform::guarded(window(), [&] {
        // The preview is reloaded only when editPicture returns true.
        if (core::pictures::editPicture(m_card.kept, m_card.shop, u"store"_s, m_card.goodsId,
                                        goodsPictureCode(m_card.goodsId)))
            LoadIconPreviewExecute();
    });
}

void GoodsFilesPanel::IconDelExecute()
{
    if (!platform::Messages::askYesNo(window(), deletePictureQuestion()))
        return;
    platform::guarded(window(),
                      [&] { deleteGoodsPicture(m_card.shop.database, m_card.shop.folder, m_card.goodsId); });
    // The preview is reloaded even if the deletion failed, so it matches what is actually on disk.
    LoadIconPreviewExecute();
}

void GoodsFilesPanel::LoadApendixExecute()
{
    // Only the file's existence is checked; its contents are not read.
    const bool exists = QFile::exists(goodsDescriptionFile(m_card.shop.folder, m_card.goodsId));
    const QStyle::StandardPixmap kind = exists ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton;
    ApendixIndicator->setPixmap(style()->standardIcon(kind).pixmap(24, 24));
    ApendixIndicator->setToolTip(exists ? u"Описание есть"_s : u"Описания нет"_s);
    BApendixDel->setEnabled(exists);
}

void GoodsFilesPanel::ApendixMakeExecute()
{
    platform::guarded(window(), [&] { editGoodsDescription(m_card.kept, m_card.shop, m_card.goodsId); });
    // The indicator is re-read after the editor closes, whether or not it saved anything.
    LoadApendixExecute();
}

void GoodsFilesPanel::ApendixDelExecute()
{
    if (!platform::Messages::askYesNo(window(), deleteDescriptionQuestion()))
        return;
    platform::guarded(
        window(), [&] { deleteGoodsDescription(m_card.shop.database, m_card.shop.folder, m_card.goodsId); });
    // The indicator and the delete button are re-read from disk after the deletion attempt,
    // whether or not it succeeded.
    LoadApendixExecute();
}

} // namespace catalog
