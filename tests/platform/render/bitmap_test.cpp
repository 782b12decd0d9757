/*
 * Checks that an image saved as PNG comes back with the same size and bytes, and that saving an
 * image without pixels, saving into an absent folder or loading an absent file returns false with
 * the reason left to the error string.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/Bitmap.h"

using namespace Engine;

TEST(Bitmap, APngWrittenIsReadBackPixelForPixel) {
    Bitmap image;
    image.width = 3;
    image.height = 2;
    // Four bytes a pixel, top row first: 3 x 2 x 4 = 24 values, so 10, 20, 30, 255 is the pixel at
    // (0, 1).
    image.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255};
    const char* bin = std::getenv("LC_BIN_DIR");
    const std::string path = (bin && *bin) ? std::string(bin) + "/bitmap_test.png"
                                           : (std::filesystem::temp_directory_path() / "bitmap_test.png").string();
    std::string error;
    ASSERT_TRUE(image.WritePng(path, false, &error)) << error;
    Bitmap read;
    ASSERT_TRUE(Bitmap::ReadPng(path, read, &error)) << error;
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.rgba, image.rgba);
    // Rows: (x, y) from the top, or from the bottom like screen points.
    EXPECT_EQ(read.Pixel(0, 0), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(read.PixelFromBottom(0, 0), read.Pixel(0, 1));
    // x = 7 is past the 3 pixel width, where a read gives zeros.
    EXPECT_EQ(read.Pixel(7, 0), glm::vec4(0));
}

TEST(Bitmap, NothingIsWrittenOrReadWhereThereIsNothing) {
    std::string error;
    EXPECT_FALSE(Bitmap{}.WritePng("empty.png", false, &error));
    EXPECT_NE(error.find("empty"), std::string::npos);
    Bitmap out;
    EXPECT_FALSE(Bitmap::ReadPng("/nonexistent/folder/picture.png", out, &error));
    EXPECT_NE(error.find("/nonexistent/folder/picture.png"), std::string::npos);
    Bitmap image;
    image.width = image.height = 1;
    image.rgba = {1, 2, 3, 4};
    EXPECT_FALSE(image.WritePng("/nonexistent/folder/out.png", false, &error));
}
