#include "engine/render/UiFontAtlas.h"

#include <imgui.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/render/GlyphAtlasCache.h"

namespace Engine {

namespace {

// The characters the game writes: Latin letters (Basic Latin, Latin-1 and
// Latin Extended-A, which also covers what a player types into a text field)
// and the few symbols its texts and HUD use. Whole blocks of symbols would
// multiply the atlas for glyphs nothing draws. Zero-terminated inclusive
// pairs, as the font builder takes them.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x017F,  // Latin (× ÷ · and accented letters among them)
    0x2013, 0x2014,  // – —
    0x2022, 0x2022,  // •
    0x2026, 0x2026,  // …
    0x2030, 0x2030,  // ‰
    0x20AC, 0x20AC,  // €
    0x20BA, 0x20BA,  // ₺
    0x20BD, 0x20BD,  // ₽
    0x2116, 0x2116,  // №
    0x2122, 0x2122,  // ™
    0x2190, 0x2193,  // ← ↑ → ↓
    0x2212, 0x2212,  // −
    0x221E, 0x221E,  // ∞
    0x2264, 0x2265,  // ≤ ≥
    0x2308, 0x230B,  // ⌈ ⌉ ⌊ ⌋
    0x25A0, 0x25A0,  // ■
    0x25B2, 0x25B2,  // ▲
    0x25CF, 0x25CF,  // ●
    0x2605, 0x2606,  // ★ ☆
    0x2713, 0x2713,  // ✓
    0x2717, 0x2717,  // ✗
    0,
};

// Everything the glyph atlas is made from, for its cache: the font files
// (path, size, change time), the sizes, ranges and builder settings, and
// the UI library's version.
std::string AtlasKey(const std::filesystem::path& regular, const std::filesystem::path& bold,
                     const ImFontAtlas& atlas, const ImFontConfig& config) {
    std::string key =
        "imgui " + std::to_string(IMGUI_VERSION_NUM) + "; flags " + std::to_string(atlas.Flags) +
        "; padding " + std::to_string(atlas.TexGlyphPadding) + "; width " +
        std::to_string(atlas.TexDesiredWidth) + "; oversample " +
        std::to_string(config.OversampleH) + "x" + std::to_string(config.OversampleV) + "; sizes";
    for (float size : UiFontAtlas::BakedSizes)
        key += " " + std::to_string(size);
    key += "; ranges";
    for (const ImWchar* r = kGlyphRanges; *r != 0; ++r)
        key += " " + std::to_string(*r);
    for (const auto& file : {regular, bold}) {
        std::error_code sizeError, timeError;
        const auto size = std::filesystem::file_size(file, sizeError);
        const auto changed = std::filesystem::last_write_time(file, timeError);
        key += "; " + file.string() + " " + (sizeError ? "none" : std::to_string(size)) + " " +
               (timeError ? "none" : std::to_string(changed.time_since_epoch().count()));
    }
    return key;
}

}  // namespace

UiFontAtlas::UiFontAtlas() : _atlas(std::make_unique<ImFontAtlas>()) {}

UiFontAtlas::~UiFontAtlas() {
    WaitUntilSaved();
}

std::unique_ptr<UiFontAtlas> UiFontAtlas::Prepare(const std::string& fontFolder,
                                                  const std::filesystem::path& atlasCache) {
    std::unique_ptr<UiFontAtlas> made(new UiFontAtlas());
    made->Build(fontFolder, atlasCache);
    return made;
}

std::future<std::unique_ptr<UiFontAtlas>> UiFontAtlas::PrepareInBackground(
    std::string fontFolder, std::filesystem::path atlasCache) {
    if (ImGui::GetCurrentContext() != nullptr) {
        std::promise<std::unique_ptr<UiFontAtlas>> now;
        now.set_value(Prepare(fontFolder, atlasCache));
        return now.get_future();
    }
    return std::async(std::launch::async,
                      [folder = std::move(fontFolder), cache = std::move(atlasCache)] {
                          return Prepare(folder, cache);
                      });
}

void UiFontAtlas::Build(const std::string& fontFolder, const std::filesystem::path& atlasCache) {
    ImFontAtlas& atlas = *_atlas;
    // No software mouse cursor is drawn, and a texture needs no power-of-two
    // height: the atlas holds the glyphs and little else.
    const ImFontAtlasFlags flags = ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoPowerOfTwoHeight;
    atlas.Flags |= flags;

    namespace fs = std::filesystem;
    const fs::path regular = fs::path(fontFolder) / "DejaVuSans.ttf";
    const fs::path bold = fs::path(fontFolder) / "DejaVuSans-Bold.ttf";
    std::error_code ec;
    if (fs::is_regular_file(regular, ec)) {
        ImFontConfig config;
        config.OversampleH = 2;
        config.OversampleV = 1;
        const bool hasBold = fs::is_regular_file(bold, ec);
        // The fonts in the atlas's order: regular then bold at each size.
        const int perSize = hasBold ? 2 : 1;
        const int expected = static_cast<int>(SizeCount) * perSize;
        auto pick = [&] {
            for (std::size_t i = 0; i < SizeCount; ++i) {
                const int at = static_cast<int>(i) * perSize;
                _regular[i] = atlas.Fonts[at];
                _bold[i] = atlas.Fonts[at + perSize - 1];
            }
        };
        _key = AtlasKey(regular, bold, atlas, config);
        if (!atlasCache.empty()) {
            const auto loaded = GlyphAtlasCache(atlasCache).Load(atlas, _key);
            if (loaded.What == GlyphAtlasCache::Outcome::Broken)
                _warnings.push_back("The glyph atlas cache '" + atlasCache.string() +
                                    "' is not usable (" + loaded.Why +
                                    "); the atlas is built again");
            _fromCache = loaded.What == GlyphAtlasCache::Outcome::Loaded &&
                         atlas.Fonts.Size == expected;
        }
        if (_fromCache) {
            pick();
        } else {
            atlas.Clear();
            atlas.Flags |= flags;
            for (float size : BakedSizes) {
                atlas.AddFontFromFileTTF(regular.c_str(), size, &config, kGlyphRanges);
                if (hasBold)
                    atlas.AddFontFromFileTTF(bold.c_str(), size, &config, kGlyphRanges);
            }
            if (atlas.Build() && atlas.Fonts.Size == expected) {
                pick();
                atlas.ClearInputData();  // the font files' bytes
                _saveTo = atlasCache;
            } else {
                atlas.Clear();
            }
        }
        _hasDejaVu = _regular[0] != nullptr;
    }
    if (!_hasDejaVu) {
        _warnings.push_back("DejaVu Sans not found in '" + fontFolder +
                            "'; the UI uses the built-in font");
        ImFont* fallback = atlas.AddFontDefault();
        _regular.fill(fallback);
        _bold.fill(fallback);
        atlas.Build();  // glyph metrics are there from the start (measuring, HasGlyph)
    }
}

void UiFontAtlas::SaveIfBuilt() {
    if (_saveTo.empty())
        return;
    std::string contents = GlyphAtlasCache::Contents(*_atlas);
    _saving = std::async(std::launch::async, [file = std::move(_saveTo), key = _key,
                                              contents = std::move(contents)]() mutable {
        // The copy goes as soon as it is written: the task itself is kept
        // until the renderer waits for its outcome.
        const std::string written = std::move(contents);
        std::string why;
        if (GlyphAtlasCache(file).Write(key, written, &why))
            return std::string();
        return "The glyph atlas cache '" + file.string() + "' was not written (" + why +
               "); the next run builds the atlas again";
    });
    _saveTo.clear();
}

std::string UiFontAtlas::WaitUntilSaved() {
    return _saving.valid() ? _saving.get() : std::string();
}

}  // namespace Engine
