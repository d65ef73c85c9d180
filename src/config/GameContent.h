#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "config/GameConfig.h"
#include "config/LevelLayout.h"

// Everything the game is made of, read from the content folder: game.json
// (cars and levels) and one layout file per level. Loading checks every field
// and the rules the level code relies on, and throws ConfigError naming the
// file and the field at fault.
struct GameContent {
    GameConfig Config;
    std::map<std::string, LevelLayout> Layouts;  // by level template name
    // The folder it was read from (services.json lies there too).
    std::filesystem::path Dir;

    const LevelLayout& LayoutOf(const LevelConfig& level) const {
        return Layouts.at(level.Template);
    }

    static GameContent Load(const std::filesystem::path& contentDir);
    static GameConfig LoadConfig(const std::filesystem::path& file);
    static LevelLayout LoadLayout(const std::filesystem::path& file);

    // The content folder: $CURBSIDE_CONTENT when set, else the one beside the
    // executable's source tree (content/ next to the binary's parent folders).
    static std::filesystem::path DefaultContentDir();
};
