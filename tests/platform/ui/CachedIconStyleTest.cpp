// The programs' style decodes each standard icon once and hands out the same
// pictures as the platform's style, for either layout direction.
#include "platform/ui/CachedIconStyle.h"

#include <QImage>
#include <QStyleFactory>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

QImage picture(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}

TEST(CachedIconStyle, AnIconAskedAgainIsNotDecodedAgain)
{
    platform::CachedIconStyle style;
    const QIcon first = style.standardIcon(QStyle::SP_DirIcon);
    EXPECT_EQ(style.standardIcon(QStyle::SP_DirIcon).cacheKey(), first.cacheKey());
    EXPECT_NE(style.standardIcon(QStyle::SP_FileIcon).cacheKey(), first.cacheKey());
}

TEST(CachedIconStyle, PicturesAreThePlatformStylesInEitherDirection)
{
    platform::CachedIconStyle style;
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(style.baseStyle()->name()));
    ASSERT_TRUE(plain);
    QWidget leftToRight, rightToLeft;
    rightToLeft.setLayoutDirection(Qt::RightToLeft);
    for (const QStyle::StandardPixmap icon : {QStyle::SP_ArrowBack, QStyle::SP_ArrowForward, QStyle::SP_DirIcon}) {
        SCOPED_TRACE(int(icon));
        for (const QWidget *widget : {&leftToRight, &rightToLeft, &leftToRight})
            EXPECT_EQ(picture(style.standardIcon(icon, nullptr, widget)), picture(plain->standardIcon(icon, nullptr, widget)));
    }
}

} // namespace
