#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/GameConfig.h"
#include "config/LevelLayout.h"

// Everything the game is made of, read from the content folder: game.json
// (cars and levels), one layout file per level, the story texts
// (stories.json) and the drivers' names (driver-names.json). Loading checks
// every field and the rules the level code relies on, and throws ConfigError
// naming the file and the field at fault.
struct GameContent {
    GameConfig Config;
    std::map<std::string, LevelLayout> Layouts;  // by level template name
    // The texts of the story screen before a level: the first
    // StoriesByLevel belong to levels 1 to 13 in order, later levels draw
    // one of the rest.
    std::vector<std::string> StoryTexts;
    // The names the traffic cars' drivers are given (see DriverNames).
    std::vector<std::string> DriverNameList;
    // The folder it was read from (services.json lies there too).
    std::filesystem::path Dir;

    static constexpr std::size_t StoriesByLevel = 13;
    // Levels past the thirteenth need at least one more text to draw.
    static constexpr std::size_t MinimumStoryCount = StoriesByLevel + 1;

    const LevelLayout& LayoutOf(const LevelConfig& level) const {
        return Layouts.at(level.Template);
    }

    static GameContent Load(const std::filesystem::path& contentDir);
    static GameConfig LoadConfig(const std::filesystem::path& file);
    static LevelLayout LoadLayout(const std::filesystem::path& file);
    // {"stories": ["...", ...]}: at least MinimumStoryCount non-empty texts.
    static std::vector<std::string> LoadStories(const std::filesystem::path& file);

    // The content folder: $CURBSIDE_CONTENT when set, else the one beside the
    // executable's source tree (content/ next to the binary's parent folders).
    static std::filesystem::path DefaultContentDir();
};
