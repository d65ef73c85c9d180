#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "config/GameContent.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/UiRenderer.h"

namespace {

// The code points of a UTF-8 text (a malformed byte counts as U+FFFD).
std::set<char32_t> CodePoints(const std::string& text) {
    std::set<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            points.insert(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        points.insert(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return points;
}

// The glyph atlas holds only the characters the game writes; every text of
// the content (stories, driver names, level and car names) must be among them,
// or it would show as a blank box.
TEST(ContentGlyphs, EveryCharacterOfTheContentHasAGlyph) {
    TestSupport::OffscreenGl gl{64, 64};
    SKIP_WITHOUT_GL(gl);
    Engine::UiRenderer ui;
    ASSERT_TRUE(ui.HasDejaVu());
    int files = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(GameContent::DefaultContentDir())) {
        if (entry.path().extension() != ".json")
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        for (char32_t c : CodePoints(text)) {
            if (c == U'\n' || c == U'\r' || c == U'\t')
                continue;
            EXPECT_TRUE(ui.HasGlyph(c))
                << "U+" << std::hex << static_cast<unsigned>(c) << " in " << entry.path();
        }
    }
    EXPECT_GT(files, 30) << "the content folder was read";
}

}  // namespace
