/*
 * Runs the window demo for thirty frames, reads its screenshot back from disk and checks it
 * against what the demo reports about itself. The result names screen points for floor and
 * character with their expected colours, and the test averages the pixels around those points
 * before comparing. Counts from the render statistics are checked last.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "app/WindowDemo.h"
#include "platform/render/Bitmap.h"

namespace {

// Into the build folder under ctest, else the temporary folder.
std::string OutputPath(const char* name) {
    // An empty variable is treated like an unset one.
    const char* bin = std::getenv("LC_BIN_DIR");
    if (bin && *bin) return std::string(bin) + "/../" + name;
    return (std::filesystem::temp_directory_path() / name).string();
}

// The average colour of a small square, so one odd pixel (an edge, a dash) does not decide.
glm::vec4 Around(const Engine::Bitmap& image, glm::vec2 p, int radius = 2) {
    // Radius 2 averages 5 by 5 = 25 pixels.
    glm::vec4 sum(0);
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            sum += image.PixelFromBottom(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
            ++n;
        }
    }
    return sum / static_cast<float>(n);
}

// Alpha is left out. With channels from 0 to 1, black and white are about 1.73 apart.
float Distance(glm::vec4 a, glm::vec4 b) { return glm::length(glm::vec3(a) - glm::vec3(b)); }

}  // namespace

TEST(WindowDemo, DrawsTheHotelAndWritesAScreenshotWithFloorAndPlayerWhereTheyStand) {
    Lodgecraft::App::WindowDemoOptions options;
    options.frames = 30;
    options.screenshotPath = OutputPath("window_demo.png");
    const Lodgecraft::App::WindowDemoResult result = Lodgecraft::App::RunWindowDemo(options);
    ASSERT_TRUE(result.ok) << result.error;

    Engine::Bitmap image;
    std::string error;
    ASSERT_TRUE(Engine::Bitmap::ReadPng(options.screenshotPath, image, &error)) << error;
    // The reported points are pixel positions, so they fit the picture only if it has the
    // requested size.
    ASSERT_EQ(image.width, options.width);
    ASSERT_EQ(image.height, options.height);

    const glm::vec4 floor = Around(image, result.floorPoint);
    const glm::vec4 player = Around(image, result.characterPoint);
    EXPECT_LT(Distance(floor, result.floorColor), 0.15f) << "floor pixel " << floor.r << " " << floor.g << " " << floor.b;
    // The player must look more like the character than like the floor behind it; the looser limit
    // of 0.3 then bounds the absolute error.
    EXPECT_LT(Distance(player, result.characterColor), Distance(player, result.floorColor))
        << "player pixel " << player.r << " " << player.g << " " << player.b;
    EXPECT_LT(Distance(player, result.characterColor), 0.3f);

    // Instancing keeps the draw calls far below the number of shapes.
    EXPECT_GT(result.shapes, 100);
    EXPECT_LT(result.stats.drawCalls, 40);
    EXPECT_GT(result.stats.particles, 0);
    EXPECT_EQ(result.stats.lineRenderers, 1);
    EXPECT_GT(result.stats.quads2D, 10);
}
