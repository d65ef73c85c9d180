/*
 * Saves a built font atlas to disk and checks that it loads back the same, and that a file that is
 * missing, made for another key or damaged is told apart by the outcome. The fixture gives each
 * test its own folder and a small built atlas. The tests save that atlas under a key, change the
 * file or the key, and load into an atlas that has no fonts yet. Saves are also made to fail, to
 * see that the file already there is not touched.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/GlyphAtlasCache.h"

using namespace Engine;
using Outcome = GlyphAtlasCache::Outcome;

namespace {

namespace fs = std::filesystem;

// A small atlas of the UI library's built-in font at two sizes, built as the
// UI renderer builds its own.
void BuildSmallAtlas(ImFontAtlas& atlas) {
    // Build() reads these flags, so they are set first. They leave out the mouse cursor shapes and
    // keep the height from being rounded up to a power of two.
    atlas.Flags |= ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoPowerOfTwoHeight;
    for (float size : {13.0f, 26.0f}) {
        ImFontConfig config;
        config.SizePixels = size;
        atlas.AddFontDefault(&config);
    }
    // ASSERT_TRUE needs a void function and returns only from this one. A failure under SetUp also
    // keeps the test body from running; a call from inside a test goes on after it.
    ASSERT_TRUE(atlas.Build());
}

// Stream buffer iterators copy the bytes as they are, white space included. A file that cannot be
// opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Truncating matters for the shortened cases, which would otherwise keep the tail of the longer
// file. The stream closes on return, so a load right after sees every byte.
void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class GlyphAtlasCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests running side by side out of each other's
        // folder. Clearing it first removes what an interrupted run with the same id may have
        // left.
        folder = fs::temp_directory_path() /
                 ("glyph-atlas-cache-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        BuildSmallAtlas(built);
    }
    // remove_all also copes with the test that leaves a directory in place of the file.
    void TearDown() override { fs::remove_all(folder); }

    fs::path File() const { return folder / "glyph-atlas.bin"; }

    fs::path folder;
    ImFontAtlas built;
    const std::string key = "fonts A; sizes 13 26";
};

TEST_F(GlyphAtlasCacheTest, AnAtlasComesBackAsItWasSaved) {
    GlyphAtlasCache cache(File());
    std::string why;
    ASSERT_TRUE(cache.Save(built, key, &why)) << why;

    ImFontAtlas loaded;
    auto result = cache.Load(loaded, key);
    ASSERT_EQ(result.What, Outcome::Loaded) << result.Why;
    ASSERT_EQ(loaded.Fonts.Size, built.Fonts.Size);
    EXPECT_TRUE(loaded.IsBuilt());
    EXPECT_EQ(loaded.TexWidth, built.TexWidth);
    EXPECT_EQ(loaded.TexHeight, built.TexHeight);
    EXPECT_EQ(loaded.TexUvWhitePixel.x, built.TexUvWhitePixel.x);
    EXPECT_EQ(loaded.TexUvWhitePixel.y, built.TexUvWhitePixel.y);
    EXPECT_EQ(std::memcmp(loaded.TexUvLines, built.TexUvLines, sizeof built.TexUvLines), 0);
    // The alpha texture has one byte per pixel, so this is its size in bytes. The cast comes first
    // so that the product is not computed as int.
    const std::size_t pixels = static_cast<std::size_t>(built.TexWidth) * built.TexHeight;
    EXPECT_EQ(std::memcmp(loaded.TexPixelsAlpha8, built.TexPixelsAlpha8, pixels), 0);
    for (int f = 0; f < built.Fonts.Size; ++f) {
        const ImFont& a = *built.Fonts[f];
        const ImFont& b = *loaded.Fonts[f];
        EXPECT_EQ(b.FontSize, a.FontSize);
        EXPECT_EQ(b.Ascent, a.Ascent);
        EXPECT_EQ(b.Descent, a.Descent);
        EXPECT_EQ(b.FallbackChar, a.FallbackChar);
        EXPECT_EQ(b.EllipsisChar, a.EllipsisChar);
        ASSERT_EQ(b.Glyphs.Size, a.Glyphs.Size) << "font " << f;
        for (int g = 0; g < a.Glyphs.Size; ++g) {
            const ImFontGlyph& x = a.Glyphs[g];
            const ImFontGlyph& y = b.Glyphs[g];
            EXPECT_EQ(y.Codepoint, x.Codepoint);
            EXPECT_EQ(y.Visible, x.Visible);
            // The nine floats from AdvanceX on are the advance, the four corners of the quad and
            // its four texture coordinates. They lie side by side in ImFontGlyph and are compared
            // to the bit.
            EXPECT_EQ(std::memcmp(&y.AdvanceX, &x.AdvanceX, sizeof(float) * 9), 0)
                << "glyph " << x.Codepoint << " of font " << f;
        }
        // Looked up, measured and with a fallback as the built font.
        ASSERT_NE(b.FindGlyphNoFallback('W'), nullptr);
        // The built-in font has no glyph for this CJK character, so the strict lookup gives null
        // while FindGlyph has to hand out the fallback glyph.
        EXPECT_EQ(b.FindGlyphNoFallback(0x4E00), nullptr);
        EXPECT_NE(b.FindGlyph(0x4E00), nullptr);
        const char* text = "Park it.\tEvery wheel";
        // The width limit of 1e6 is far beyond this text and a wrap width of 0 turns wrapping off,
        // so the whole string is measured on one line.
        EXPECT_EQ(b.CalcTextSizeA(b.FontSize, 1e6f, 0, text).x,
                  a.CalcTextSizeA(a.FontSize, 1e6f, 0, text).x);
    }
}

TEST_F(GlyphAtlasCacheTest, AFileOfAnotherKeyIsStaleAndAMissingOneMissing) {
    GlyphAtlasCache cache(File());
    ImFontAtlas atlas;
    EXPECT_EQ(cache.Load(atlas, key).What, Outcome::Missing);
    ASSERT_TRUE(cache.Save(built, key));
    EXPECT_EQ(cache.Load(atlas, "fonts B; sizes 13 26").What, Outcome::Stale);
    // The same atlas is used for the load that succeeds below, so a refused load must not leave
    // fonts in it.
    EXPECT_TRUE(atlas.Fonts.empty());
    // Saved again under the new key, the file is that atlas's.
    ASSERT_TRUE(cache.Save(built, "fonts B; sizes 13 26"));
    EXPECT_EQ(cache.Load(atlas, "fonts B; sizes 13 26").What, Outcome::Loaded);
}

TEST_F(GlyphAtlasCacheTest, ABrokenFileIsToldAndLeavesTheAtlasEmpty) {
    GlyphAtlasCache cache(File());
    ASSERT_TRUE(cache.Save(built, key));
    const std::string good = ReadAll(File());
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        const char* What;
        std::function<std::string(std::string)> Spoil;
    };
    // The inner lambda captures the offset by value because it runs after flip has returned. XOR
    // with 0x10 changes exactly one bit, for example 0x41 to 0x51, so the byte is sure to differ
    // and the length stays the same.
    auto flip = [](std::size_t at) {
        return [at](std::string s) {
            s[at] = static_cast<char>(s[at] ^ 0x10);
            return s;
        };
    };
    // The fixed offsets follow the layout of the file, so moving a field in the format means
    // choosing them again. A bit flipped in the key must give Broken, not Stale: damage must not
    // pass for a file of another key.
    const std::vector<Case> cases = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut inside the header", [](std::string s) { return s.substr(0, 20); }},
        {"cut after the header", [](std::string s) { return s.substr(0, 40); }},
        {"one byte short", [](std::string s) { return s.substr(0, s.size() - 1); }},
        {"a byte too many", [](std::string s) { return s + "x"; }},
        {"another magic", flip(0)},
        {"another byte order", flip(8)},
        {"a longer key length", flip(16)},
        {"a bit flipped in the key", flip(40)},
        {"a bit flipped in the glyphs", flip(1300)},
        {"a bit flipped in the pixels", flip(good.size() - 7)},
        {"not an atlas at all", [](std::string s) { return std::string(s.size(), 'z'); }},
    };
    for (const auto& c : cases) {
        WriteAll(File(), c.Spoil(good));
        ImFontAtlas atlas;
        auto result = cache.Load(atlas, key);
        EXPECT_EQ(result.What, Outcome::Broken) << c.What;
        EXPECT_FALSE(result.Why.empty()) << c.What;
        EXPECT_TRUE(atlas.Fonts.empty()) << c.What;
        EXPECT_EQ(atlas.TexPixelsAlpha8, nullptr) << c.What;
    }
    // A directory where the file should be cannot be read either.
    fs::remove(File());
    // Something exists at the path here, so the answer has to be Broken and not Missing.
    fs::create_directories(File());
    ImFontAtlas atlas;
    EXPECT_EQ(cache.Load(atlas, key).What, Outcome::Broken);
}

TEST_F(GlyphAtlasCacheTest, AFailedSaveSaysWhyAndLeavesTheOldFile) {
    GlyphAtlasCache cache(File());
    ASSERT_TRUE(cache.Save(built, key));
    const std::string before = ReadAll(File());

    // An atlas whose pixels went after upload cannot be saved.
    ImFontAtlas uploaded;
    BuildSmallAtlas(uploaded);
    // Frees the pixels but keeps the fonts and glyphs, so the atlas still looks filled when Save
    // gets it.
    uploaded.ClearTexData();
    std::string why;
    EXPECT_FALSE(cache.Save(uploaded, "other", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ReadAll(File()), before);

    // Nor can one into a folder that is a file.
    GlyphAtlasCache nowhere(File() / "glyph-atlas.bin");
    // Emptied so that the reason from the first failure cannot satisfy the check on the second.
    why.clear();
    EXPECT_FALSE(nowhere.Save(built, key, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ReadAll(File()), before);
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

}  // namespace
