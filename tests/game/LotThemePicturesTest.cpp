#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "game/GameProgram.h"

namespace {

namespace fs = std::filesystem;
using GameProgram::TempFolder;

struct Picture {
    double SkyShare = 0;    // share of the upper 40 % of the picture in a clear sky's blue
    double Brightness = 0;  // mean of r, g and b over the picture, 0 to 255
};

// Plays the first seconds of `level` headless with the autopilot and reads
// back the picture the game writes a third of a second into it.
Picture LevelPicture(int level, const TempFolder& folder) {
    const fs::path shot = folder / ("level-" + std::to_string(level) + ".png");
    auto run = GameProgram::Run({"--headless", "--offscreen", "--autopilot", "--no-ads", "--seed",
                                 "7", "--level", std::to_string(level), "--data-dir",
                                 (folder / ("data-" + std::to_string(level))).string(),
                                 "--screenshot", shot.string() + "@0.3", "--quit-after", "3"},
                                folder.Path());
    // Cut short, the run ends without the level complete; the picture is written.
    EXPECT_EQ(run.Signal, 0) << run.Errors;
    EXPECT_EQ(run.GameErrors(), std::vector<std::string>{}) << run.Errors;
    const Engine::Image image = Engine::Image::ReadFile(shot.string());
    Picture p;
    double sky = 0, sum = 0;
    const int upper = image.Height * 2 / 5;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const auto c = image.At(x, y);
            if (y < upper && c.b > 150 && c.b > c.r + 40 && c.g > c.r + 10)
                ++sky;
            sum += (c.r + c.g + c.b) / 3.0;
        }
    p.SkyShare = sky / (static_cast<double>(image.Width) * upper);
    p.Brightness = sum / (static_cast<double>(image.Width) * image.Height);
    return p;
}

// What a player sees of a lot's theme, in the pictures the game takes: the
// garage of level 20 is roofed, with no blue sky over the lot, while the
// day lot of level 1 has one; the night market of level 29 is far darker
// than the day lot.
TEST(LotThemePictures, TheGarageShowsNoSkyAndTheNightMarketIsDark) {
    TempFolder folder;
    const Picture day = LevelPicture(1, folder);
    const Picture garage = LevelPicture(20, folder);
    const Picture night = LevelPicture(29, folder);
    EXPECT_LT(garage.SkyShare, 0.002);
    EXPECT_GT(day.SkyShare, 0.02) << "the test sees a sky where there is one";
    EXPECT_LT(night.Brightness, 0.6 * day.Brightness);
}

}  // namespace
