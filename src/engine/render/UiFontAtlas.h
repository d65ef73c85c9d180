#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

struct ImFontAtlas;
struct ImFont;

namespace Engine {

// The UI's glyph atlas: DejaVu Sans, regular and bold, at the baked sizes,
// with the glyphs the game writes (or ImGui's built-in font when DejaVu is
// missing). Making it is CPU work only (reading the fonts and rasterising
// them, or loading a cached atlas), so it can run on a helper thread while
// the window opens; the UiRenderer that takes it uploads it and draws with
// it.
class UiFontAtlas {
public:
    // Baked pixel sizes; text is drawn from the nearest one at or above its size.
    static constexpr std::array<float, 2> BakedSizes{26.0f, 64.0f};
    static constexpr std::size_t SizeCount = BakedSizes.size();

    // Makes the atlas from the fonts in `fontFolder`. With an `atlasCache`
    // file it is loaded from it when that was built from the same fonts and
    // settings; otherwise it is built, and SaveIfBuilt writes it there.
    static std::unique_ptr<UiFontAtlas> Prepare(const std::string& fontFolder,
                                                const std::filesystem::path& atlasCache);
    // Prepare on a helper thread. The font builder counts its allocations on
    // whatever ImGui context is current, so while one is, the atlas is made
    // here and now instead (the future is ready).
    static std::future<std::unique_ptr<UiFontAtlas>> PrepareInBackground(
        std::string fontFolder, std::filesystem::path atlasCache);

    ~UiFontAtlas();
    UiFontAtlas(const UiFontAtlas&) = delete;
    UiFontAtlas& operator=(const UiFontAtlas&) = delete;

    ImFontAtlas& Atlas() { return *_atlas; }
    // The font of each baked size (the same for both when there is no bold).
    ImFont* Regular(std::size_t size) const { return _regular[size]; }
    ImFont* Bold(std::size_t size) const { return _bold[size]; }
    bool HasDejaVu() const { return _hasDejaVu; }
    bool FromCache() const { return _fromCache; }
    // What went wrong on the way (a broken cache, missing fonts), for the
    // caller to log on its own thread.
    const std::vector<std::string>& Warnings() const { return _warnings; }

    // Writes an atlas that was built (not loaded) to its cache file, once: its
    // glyphs and pixels are copied here, while they are still there, and the
    // file is written on a helper thread (a first run's start does not wait
    // for the disk).
    void SaveIfBuilt();
    // Waits until that file is written; what went wrong when it was not
    // (empty when it was, or when there was nothing to write). Once; the
    // destructor waits too.
    std::string WaitUntilSaved();

private:
    UiFontAtlas();
    void Build(const std::string& fontFolder, const std::filesystem::path& atlasCache);

    std::unique_ptr<ImFontAtlas> _atlas;
    std::array<ImFont*, SizeCount> _regular{};
    std::array<ImFont*, SizeCount> _bold{};
    bool _hasDejaVu = false;
    bool _fromCache = false;
    std::filesystem::path _saveTo;  // set while a built atlas is waiting to be saved
    std::future<std::string> _saving;  // the cache file being written: why it failed
    std::string _key;
    std::vector<std::string> _warnings;
};

}  // namespace Engine
