/*
 * Checks that a picture written as PNG reads back the same, and that an unfit picture, an
 * unwritable path or an unreadable file ends in an exception. Files that are meant to exist go to
 * the temp folder and are removed by the test that made them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Image.h"
#include "foundation/errors/Exceptions.h"

using namespace Engine;

namespace {

// The process id keeps test processes that run side by side from using the same file.
std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("image-test-" + std::to_string(::getpid()) + "-" + name);
}

TEST(ImageTest, WrittenPngReadsBackPixelForPixel) {
    Image image;
    image.Width = 3;
    image.Height = 2;
    image.Pixels = {255, 0, 0, 255, 0,  255, 0,  255, 0, 0, 255, 255,
                    1,   2, 3, 255, 40, 50,  60, 255, 7, 8, 9,   255};
    auto path = TempPath("roundtrip.png");
    image.WritePng(path.string());
    Image back = Image::ReadFile(path.string());
    std::filesystem::remove(path);
    EXPECT_EQ(back.Width, 3);
    EXPECT_EQ(back.Height, 2);
    EXPECT_EQ(back.Pixels, image.Pixels);
    // With 3 pixels to a row, pixel (1, 1) starts at byte (1 * 3 + 1) * 4 = 16 of the list above.
    EXPECT_EQ(back.At(1, 1), (Image::Rgba{40, 50, 60, 255}));
}

TEST(ImageTest, EmptyOrMismatchedPictureIsRefusedWithTheFileName) {
    Image empty;
    Image wrongSize;
    wrongSize.Width = 4;
    wrongSize.Height = 4;
    // 4 x 4 pixels of four bytes need 64 bytes, so 10 contradict the size.
    wrongSize.Pixels.resize(10);
    for (const Image* image : {&empty, &wrongSize}) {
        try {
            image->WritePng("/tmp/never-written.png");
            FAIL() << "expected an error";
        } catch (const Tarn::Shared::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("/tmp/never-written.png"), std::string::npos);
        }
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/never-written.png"));
}

TEST(ImageTest, UnwritablePathIsAnError) {
    Image image;
    image.Width = image.Height = 1;
    image.Pixels = {1, 2, 3, 255};
    EXPECT_THROW(image.WritePng("/nonexistent-folder/x.png"), Tarn::Shared::Exception);
}

TEST(ImageTest, ReadingSomethingThatIsNoPictureIsAnError) {
    auto path = TempPath("not-a-picture.png");
    std::ofstream(path) << "plain text";
    EXPECT_THROW(Image::ReadFile(path.string()), Tarn::Shared::Exception);
    std::filesystem::remove(path);
    // The file is gone by now, so this read covers a missing path, the one above a file with the
    // wrong content.
    EXPECT_THROW(Image::ReadFile(path.string()), Tarn::Shared::Exception);
}

}  // namespace
