#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct ImFontAtlas;

namespace Engine {

// Keeps a built glyph atlas (its fonts' glyphs and metrics and its one-byte
// pixels) in a file, so that a later run loads it instead of rasterising the
// fonts again. The file names what it was built from (`key`: the font files,
// sizes, ranges and builder settings), and a checksum covers the rest: a file
// of another key is stale, one that does not read back whole and sound is
// broken; both are simply built again by the caller.
class GlyphAtlasCache {
public:
    enum class Outcome {
        Loaded,   // the atlas is the one in the file
        Missing,  // no file yet
        Stale,    // the file holds an atlas of another key
        Broken,   // the file is cut short, altered or unreadable
    };
    struct LoadResult {
        Outcome What = Outcome::Missing;
        std::string Why;  // for Broken: what is wrong
    };

    explicit GlyphAtlasCache(std::filesystem::path file) : _file(std::move(file)) {}

    const std::filesystem::path& File() const { return _file; }

    // Fills `atlas`, which holds no fonts, from the file when it holds an atlas
    // of `key`; leaves it empty otherwise.
    LoadResult Load(ImFontAtlas& atlas, std::string_view key) const;
    // Writes a built atlas whose pixels are still there (GetTexDataAsAlpha8)
    // under `key`, through a temporary file renamed into place, so a run that
    // stops half way leaves the last whole file. False with `why` on failure.
    bool Save(const ImFontAtlas& atlas, std::string_view key, std::string* why = nullptr) const;

    // Save in two steps, so that the file can be written on another thread
    // after the atlas has let go of its pixels: Contents copies a built
    // atlas's glyphs and pixels (empty when it is not built or its pixels are
    // gone), Write puts such a copy into the file under `key`.
    static std::string Contents(const ImFontAtlas& atlas);
    bool Write(std::string_view key, std::string_view contents, std::string* why = nullptr) const;

private:
    std::filesystem::path _file;
};

}  // namespace Engine
