#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameProgram.h"

namespace {

namespace fs = std::filesystem;
using GameProgram::TempFolder;

// Stores the two sound switches in a data folder the game has made, as the
// settings screens would.
void StoreSwitches(const fs::path& database, int sfx, int music) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    const std::string sql =
        "insert or replace into settings (key, kind, value) values "
        "('SFXToggle', 1, " +
        std::to_string(sfx) + "), ('MusicToggle', 1, " + std::to_string(music) + ")";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The samples SDL's disk driver wrote: 32-bit floats, two channels.
std::vector<float> Samples(const fs::path& file) {
    const std::string bytes = GameProgram::ReadAll(file);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

struct SoundCase {
    const char* Name;
    int Sfx, Music;
    bool Heard;
};

class GameSound : public ::testing::TestWithParam<SoundCase> {};

// A windowed run with the disk audio driver writes what a player would hear:
// the music, the click of the story's start button and the car driving to
// its bay. With both switches off every sample is silent; with either on
// there is sound (the music alone, or the car and the effects alone).
TEST_P(GameSound, AWindowedRunSoundsAsTheSwitchesSay) {
    const SoundCase& c = GetParam();
    TempFolder folder;
    const fs::path data = folder / "data";
    const fs::path sound = folder / "sound.raw";
    std::vector<std::string> args{"--level",          "1",        "--data-dir", data.string(),
                                  "--accept-privacy", "--no-ads", "--autopilot"};
    // A first headless run makes the data folder; the switches go into it.
    auto first = GameProgram::Run({"--headless", "--level", "1", "--data-dir", data.string(),
                                   "--accept-privacy", "--no-ads", "--frames", "5"},
                                  folder.Path());
    ASSERT_EQ(first.ExitCode, 0) << first.Errors;
    StoreSwitches(data / "settings.db", c.Sfx, c.Music);

    args.insert(args.begin(), {"--offscreen", "--quit-after", "6"});
    auto run = GameProgram::Run(args, folder.Path(),
                                {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    ASSERT_EQ(run.Errors.find("No sound"), std::string::npos) << run.Errors;

    const std::vector<float> samples = Samples(sound);
    ASSERT_GT(samples.size(), 2u * 44100u) << "at least a second of sound was written";
    double sum = 0;
    float peak = 0;
    for (float s : samples) {
        ASSERT_TRUE(std::isfinite(s));
        sum += static_cast<double>(s) * s;
        peak = std::max(peak, std::fabs(s));
    }
    const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    if (c.Heard) {
        EXPECT_GT(rms, 0.01) << "peak " << peak;
        EXPECT_LE(peak, 1.0f);
    } else {
        EXPECT_EQ(peak, 0.0f) << "rms " << rms;
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, GameSound,
                         ::testing::Values(SoundCase{"AllOn", 1, 1, true},
                                           SoundCase{"MusicOnly", 0, 1, true},
                                           SoundCase{"EffectsAndCarOnly", 1, 0, true},
                                           SoundCase{"AllOff", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
