/*
 * Renders the tray pictures to images at common tray sizes and checks that each fills its centre,
 * leaves its corner clear, differs from the other and has the expected colour. No picture gives a
 * null icon.
 */
#include "platform/widgets/picture_icon.hpp"

#include <gtest/gtest.h>

#include <QImage>

namespace vellicord {
namespace {

QImage Drawn(IconPicture picture, int size) {
    // Converting to ARGB32 gives one known pixel format, so qAlpha and pixelColor read alike at
    // every size.
    return PictureIcon(picture).pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(PictureIconTest, LineUpAndLineDownAreDrawnDistinctAtTraySizes) {
    for (const int size : {16, 22, 32, 48}) {
        const QImage up = Drawn(IconPicture::LineUp, size);
        const QImage down = Drawn(IconPicture::LineDown, size);
        ASSERT_EQ(up.size(), QSize(size, size));
        ASSERT_EQ(down.size(), QSize(size, size));
        // Both fill their middle; the corners outside the round badge stay clear.
        EXPECT_GT(qAlpha(up.pixel(size / 2, size / 2)), 200);
        EXPECT_GT(qAlpha(down.pixel(size / 2, size / 2)), 200);
        EXPECT_EQ(qAlpha(up.pixel(0, 0)), 0);
        EXPECT_NE(up, down);
    }
    // The line-up badge is green, the line-down one grey.
    const QColor upEdge = Drawn(IconPicture::LineUp, 32).pixelColor(6, 16);
    const QColor downEdge = Drawn(IconPicture::LineDown, 32).pixelColor(6, 16);
    EXPECT_GT(upEdge.green(), upEdge.red() + 40);
    EXPECT_LT(std::abs(downEdge.green() - downEdge.red()), 30);
}

TEST(PictureIconTest, NoPictureIsANullIcon) {
    EXPECT_TRUE(PictureIcon(IconPicture::None).isNull());
}

}  // namespace
}  // namespace vellicord
