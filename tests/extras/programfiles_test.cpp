// The pictures shipped beside the program must load with the toolkit that
// shows them: a file Qt cannot read silently falls back to a plain arrow.
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace {

const QString kData = QStringLiteral(TASKGRID_SOURCE_DIR "/data");

struct Picture
{
    const char* path;
    int size; // square size in pixels, 0 for any
    bool transparent;
};

class ProgramPictures : public testing::TestWithParam<Picture>
{
};

TEST_P(ProgramPictures, LoadsAtItsSize)
{
    const Picture p = GetParam();
    const QImage image(kData + QLatin1Char('/') + QString::fromLatin1(p.path));
    ASSERT_FALSE(image.isNull()) << p.path;
    if (p.size > 0) {
        EXPECT_EQ(image.width(), p.size);
        EXPECT_EQ(image.height(), p.size);
    }
    if (p.transparent) {
        // A pointer drawn on an opaque square would hide the list under it.
        EXPECT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0);
        EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, 0)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ProgramPictures,
    testing::Values(Picture{"program/HAND-M.CUR", 32, true}, Picture{"program/drag.ico", 32, true},
                    Picture{"program/possible-error-messages/error.jpg", 0, false},
                    Picture{"icons/hicolor/32x32/apps/app.taskgrid.Taskgrid.png", 32, true},
                    Picture{"icons/hicolor/48x48/apps/app.taskgrid.Taskgrid.png", 48, true},
                    Picture{"icons/hicolor/128x128/apps/app.taskgrid.Taskgrid.png", 128, true},
                    Picture{"icons/hicolor/256x256/apps/app.taskgrid.Taskgrid.png", 256, true}));

// The hand pointer's hot spot is the fingertip: the window places the image
// with its hot spot at (11, 1), so that pixel's column must be drawn there.
TEST(HandPointer, FingertipAtHotSpot)
{
    const QImage image(kData + QStringLiteral("/program/HAND-M.CUR"));
    ASSERT_FALSE(image.isNull());
    bool drawn = false;
    for (int y = 0; y <= 3; ++y)
        drawn = drawn || qAlpha(image.pixel(11, y)) > 0;
    EXPECT_TRUE(drawn);
}

} // namespace
