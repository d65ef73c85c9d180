/*
 * Draws small scenes into a 320 x 240 offscreen window and judges the renderer by the pixels read
 * back. Many tests go through Draw, which clears, runs one UI frame and returns the image; the
 * atlas tests do the same with renderers of their own, because they compare one with another.
 * Calls such as FillRect and Text take points on a 1920 x 1080 canvas, which Px and Py turn into
 * window pixels, while DrawItems takes window pixels directly. Checks look at single pixels
 * clearly inside or outside a shape, or count bright ones in a box where the exact outline does
 * not matter.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "engine/render/Gl.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiFontAtlas.h"
#include "engine/render/UiRenderer.h"
#include "support/RecordingLogSink.h"

using namespace Engine;

namespace {

TEST(CanvasScalerTest, FitsTheReferenceCanvasAndCentresIt) {
    struct Case {
        int W, H;
        float Scale, OffsetX, OffsetY;
    };
    const Case cases[] = {
        {1920, 1080, 1.0f, 0, 0},        // same shape
        {1280, 720, 2.0f / 3.0f, 0, 0},  // same shape, smaller
        {1920, 1440, 1.0f, 0, 180},      // taller: bars above and below
        {2560, 1080, 1.0f, 320, 0},      // wider: bars at the sides
    };
    for (const Case& c : cases) {
        // The expected scale is the smaller of W / 1920 and H / 1080, and the offset is half of
        // what is left over. For 1920 x 1440 that is min(1, 1.33) = 1 and (1440 - 1080) / 2 = 180.
        CanvasScaler s = CanvasScaler::For(c.W, c.H);
        EXPECT_FLOAT_EQ(s.Scale, c.Scale) << c.W << "x" << c.H;
        EXPECT_FLOAT_EQ(s.Offset.x, c.OffsetX) << c.W << "x" << c.H;
        EXPECT_FLOAT_EQ(s.Offset.y, c.OffsetY) << c.W << "x" << c.H;
        // The canvas centre must survive the way to the window and back, so the two mappings have
        // to undo each other, offset included.
        Vector2 back = s.ToCanvas(s.ToWindow({960, 540}));
        EXPECT_NEAR(back.x, 960, 1e-3f);
        EXPECT_NEAR(back.y, 540, 1e-3f);
    }
}

// A 4:3 window: the canvas is 320 x 180 pixels with 30-pixel bars above and below.
constexpr int W = 320, H = 240;

class UiRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The check for GL comes before the renderer is made, as the renderer needs a working
        // context to draw.
        SKIP_WITHOUT_GL(gl);
        ui = std::make_unique<UiRenderer>();
    }

    // Clears to `background`, runs `draw` in one UI frame and reads the frame back.
    template <class F>
    Image Draw(F&& draw, Color background = Color::Black()) {
        // The clear has to come before the UI frame, or it would wipe what was drawn; the pixels
        // are read only after EndFrame has finished the frame.
        ClearTo(background);
        ui->BeginFrame(W, H);
        draw(*ui);
        ui->EndFrame();
        return Renderer::ReadPixels(W, H);
    }
    static void ClearTo(Color c) {
        glViewport(0, 0, W, H);
        // The alpha of the given colour is ignored: the background is always opaque.
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Window pixel of a canvas point.
    static int Px(float canvasX) { return static_cast<int>(canvasX / 6.0f); }
    // Adds the 30-pixel bar above the canvas to the scaled value: canvas y 540 becomes 30 + 90 =
    // 120. Fractions are cut off, so samples should keep a little away from a shape's edge.
    static int Py(float canvasY) { return 30 + static_cast<int>(canvasY / 6.0f); }

    // Declared before the renderer, so it is built first and destroyed last: the renderer goes
    // while the offscreen window still exists.
    TestSupport::OffscreenGl gl{W, H};
    std::unique_ptr<UiRenderer> ui;
};

bool IsColour(Image::Rgba p, int r, int g, int b, int tolerance = 4) {
    // Each channel may differ by the tolerance on its own, which leaves room for rounding in
    // blending and in the 8-bit read-back.
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance;
}

TEST_F(UiRendererTest, PanelLandsOnTheLetterboxedCanvas) {
    Image image = Draw([](UiRenderer& u) {
        u.FillRect({0, 0, 960, 540}, Color::Red());  // the canvas's top-left quarter
    });
    // The panel ends at canvas (960, 540), window pixel (160, 120). This sample is at (80, 75), in
    // the middle of it; the later ones lie above the canvas, to the right and below.
    EXPECT_TRUE(IsColour(image.At(Px(480), Py(270)), 255, 0, 0));
    EXPECT_TRUE(IsColour(image.At(Px(480), 10), 0, 0, 0)) << "the bar above the canvas stays clear";
    EXPECT_TRUE(IsColour(image.At(Px(1440), Py(270)), 0, 0, 0)) << "right of the panel";
    EXPECT_TRUE(IsColour(image.At(Px(480), Py(810)), 0, 0, 0)) << "below the panel";
}

TEST_F(UiRendererTest, CanvasGroupOpacityMultipliesAndNests) {
    Image image = Draw(
        [](UiRenderer& u) {
            // Red at half opacity over full blue gives about 128 red and 127 blue.
            u.PushOpacity(0.5f);
            u.FillRect({0, 0, 960, 1080}, Color::Red());
            // Nested inside the first group the factor is 0.5 * 0.5 = 0.25, so the right half
            // comes out at about 64 red and 191 blue.
            u.PushOpacity(0.5f);
            u.FillRect({960, 0, 960, 1080}, Color::Red());
            u.PopOpacity();
            u.PopOpacity();
            // Each push needs its pop; after both the factor must be back at exactly its starting
            // value.
            EXPECT_FLOAT_EQ(u.Opacity(), 1.0f);
        },
        Color{0, 0, 1});
    EXPECT_TRUE(IsColour(image.At(Px(480), Py(540)), 128, 0, 127, 3));
    EXPECT_TRUE(IsColour(image.At(Px(1440), Py(540)), 64, 0, 191, 3));
}

TEST_F(UiRendererTest, ZeroOpacityDrawsNothing) {
    Image image = Draw([](UiRenderer& u) {
        // A shape and a text both lie over the sampled centre, so either one ignoring the opacity
        // could show up there.
        u.PushOpacity(0);
        u.FillRect({0, 0, 1920, 1080}, Color::Red());
        u.Text({0, 0, 1920, 1080}, "hidden", {});
        u.PopOpacity();
    });
    EXPECT_TRUE(IsColour(image.At(Px(960), Py(540)), 0, 0, 0));
}

struct FillCase {
    const char* Name;
    UI::FillMethod Method;
    float Amount;
    // A negative FilledX means that no point is filled, and that check is left out; the empty case
    // uses it.
    float FilledX, FilledY;  // canvas points that must be coloured
    float EmptyX, EmptyY;    // and ones that must not
    UI::FillOrigin Origin = UI::FillOrigin::Start;
};

class UiFillTest : public UiRendererTest, public ::testing::WithParamInterface<FillCase> {};

// Fills the whole canvas and samples one point on each side of the cut. A vertical fill rises from
// the bottom, so a quarter covers y 810 to 1080: 1000 is coloured and 500 is not. A radial fill
// runs clockwise from the top: a quarter covers the top right, three quarters leave only the top
// left empty.
TEST_P(UiFillTest, FillAmountCutsTheImage) {
    const FillCase& c = GetParam();
    Image image = Draw([&](UiRenderer& u) {
        u.FillImage({0, 0, 1920, 1080}, Color::Green(), c.Method, c.Amount, 0, {}, c.Origin);
    });
    if (c.FilledX >= 0) {
        EXPECT_TRUE(IsColour(image.At(Px(c.FilledX), Py(c.FilledY)), 0, 255, 0)) << c.Name;
    }
    EXPECT_TRUE(IsColour(image.At(Px(c.EmptyX), Py(c.EmptyY)), 0, 0, 0)) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Methods, UiFillTest,
    ::testing::Values(
        FillCase{"HorizontalHalf", UI::FillMethod::Horizontal, 0.5f, 400, 540, 1500, 540},
        FillCase{"VerticalQuarter", UI::FillMethod::Vertical, 0.25f, 960, 1000, 960, 500},
        FillCase{"RadialQuarter", UI::FillMethod::Radial360, 0.25f, 1400, 300, 500, 800},
        FillCase{"RadialThreeQuarters", UI::FillMethod::Radial360, 0.75f, 500, 800, 500, 300},
        FillCase{"Empty", UI::FillMethod::Horizontal, 0.0f, -1, -1, 960, 540}),
    [](const auto& info) { return std::string(info.param.Name); });

// A rounded bar that has just started (a loading bar at its first step) shows
// a dot as long as the bar is thick, not a sliver at its left edge; the rest
// of the track stays empty.
TEST_F(UiRendererTest, ARoundedBarJustStartedShowsItsRoundEnd) {
    Image image = Draw([](UiRenderer& u) {
        // 0.002 of 1200 is 2.4 canvas units, less than half a window pixel. The radius of 40 is
        // half the bar's height, so the dot spans x 100 to 180: 140 is its centre and 240 lies
        // well beyond it.
        u.FillImage({100, 500, 1200, 80}, Color::Green(), UI::FillMethod::Horizontal, 0.002f, 40,
                    {}, UI::FillOrigin::Start);
    });
    EXPECT_TRUE(IsColour(image.At(Px(140), Py(540)), 0, 255, 0));
    EXPECT_TRUE(IsColour(image.At(Px(240), Py(540)), 0, 0, 0));
}

TEST_F(UiRendererTest, ClipKeepsDrawingInsideItsRectangle) {
    Image image = Draw([](UiRenderer& u) {
        // The rectangle drawn is twice as wide as the clip, so only the clip can keep the right
        // half black.
        u.PushClip({0, 0, 960, 1080});
        u.FillRect({0, 0, 1920, 1080}, Color::Red());
        u.PopClip();
    });
    EXPECT_TRUE(IsColour(image.At(Px(480), Py(540)), 255, 0, 0));
    EXPECT_TRUE(IsColour(image.At(Px(1440), Py(540)), 0, 0, 0));
}

// Counts pixels brighter than mid grey in a window-pixel box.
int LitPixels(const Image& image, int x0, int y0, int x1, int y1) {
    // The box is half open and is cut to the image, so boxes reaching past an edge are allowed.
    // Only red is looked at: white and red count, while pure green or blue never do.
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, image.Height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.Width); ++x)
            n += image.At(x, y).r > 128 ? 1 : 0;
    return n;
}

TEST_F(UiRendererTest, TextIsDrawnInsideItsBoxAtItsAlignment) {
    TextStyle left;
    // In this window 120 canvas units are 20 pixels, so the short word fits within one half of the
    // 320-pixel width.
    left.Size = 120;
    left.AlignH = TextAlignH::Left;
    Image image = Draw([&](UiRenderer& u) { u.Text({0, 0, 1920, 540}, "Parked!", left); });
    // The two boxes meet at the middle of the window, so a line that is not at its proper side
    // leaves lit pixels in the wrong one.
    int inLeftHalf = LitPixels(image, 0, Py(0), W / 2, Py(540));
    int inRightHalf = LitPixels(image, W / 2, Py(0), W, Py(540));
    int below = LitPixels(image, 0, Py(540), W, H);
    EXPECT_GT(inLeftHalf, 40);
    EXPECT_EQ(inRightHalf, 0);
    EXPECT_EQ(below, 0);

    // Same size and text as before with only the alignment changed, so the lit half must swap.
    TextStyle right = left;
    right.AlignH = TextAlignH::Right;
    image = Draw([&](UiRenderer& u) { u.Text({0, 0, 1920, 540}, "Parked!", right); });
    EXPECT_EQ(LitPixels(image, 0, Py(0), W / 2, Py(540)), 0);
    EXPECT_GT(LitPixels(image, W / 2, Py(0), W, Py(540)), 40);
}

// Text and shapes keep the order they were drawn in, though text is drawn
// from the glyph atlas and shapes without it: a panel drawn after a text
// hides the part it covers, and a thick outline shows its own colour.
TEST_F(UiRendererTest, TextAndShapesLayerInTheOrderDrawn) {
    TextStyle white;
    white.Size = 200;
    white.AlignH = TextAlignH::Left;
    const Image image = Draw([&](UiRenderer& u) {
        // The background and the later panel have no red, so LitPixels sees only the white letters
        // on both of them.
        u.FillRect({0, 0, 1920, 540}, Color{0, 0, 0.5f});
        // The row of capitals has to reach past canvas x 960, or the check beneath the panel would
        // pass with no text there to hide.
        u.Text({0, 0, 1920, 540}, "MMMMMMMMMMMM", white);
        u.FillRect({960, 0, 960, 540}, Color{0, 0.5f, 0});
        // 30 canvas units make the outline 5 pixels wide here, enough for a sample on its side to
        // hit the full colour.
        u.StrokeRect({200, 700, 600, 300}, Color::Red(), 30);
    });
    // The boxes stop at canvas x 940 and start again at 980, leaving out the few pixels around the
    // panel's edge at 960.
    EXPECT_GT(LitPixels(image, 0, Py(0), Px(940), Py(540)), 200) << "the text left of the panel";
    EXPECT_EQ(LitPixels(image, Px(980), Py(0), W, Py(540)), 0) << "the text under the panel";
    EXPECT_TRUE(IsColour(image.At(Px(1440), Py(270)), 0, 128, 0, 6));
    EXPECT_TRUE(IsColour(image.At(Px(200), Py(850)), 255, 0, 0, 6)) << "the outline's side";
    EXPECT_TRUE(IsColour(image.At(Px(500), Py(850)), 0, 0, 0)) << "inside the outline";
}

TEST_F(UiRendererTest, LongTextWrapsAtTheBoxWidth) {
    const char* text = "Park the car inside the green zone with every wheel";
    // Measured without a width limit this is a single line, whose height then serves as the unit
    // for the wrapped text.
    Vector2 one = ui->MeasureText(text, 40);
    Vector2 wrapped = ui->MeasureText(text, 40, false, 400);
    // Half a unit of slack allows for rounding in the glyph widths. Three line heights at least
    // show that the text was really broken.
    EXPECT_LE(wrapped.x, 400.5f);
    EXPECT_GE(wrapped.y, one.y * 3);
}

TEST_F(UiRendererTest, FontCoversTheGlyphsTheGameWrites) {
    // Stops the test here if the font is missing, since the glyph list below is what DejaVu has to
    // supply.
    ASSERT_TRUE(ui->HasDejaVu());
    for (char32_t c : {U'A', U'é', U'ß', U'ş', U'ğ', U'İ', U'ł', U'€', U'₺', U'—', U'…', U'→', U'×',
                       U'÷', U'−', U'≤', U'★', U'✓'})
        EXPECT_TRUE(ui->HasGlyph(c)) << "U+" << std::hex << static_cast<unsigned>(c);
    // An emoji outside the atlas must be reported as missing; otherwise a HasGlyph that agreed to
    // everything would pass the loop.
    EXPECT_FALSE(ui->HasGlyph(U'\U0001F600'));
}

TEST_F(UiRendererTest, MissingFontFallsBackToTheBuiltInOne) {
    // A folder that does not exist must not make the constructor fail: a plain letter is still
    // available.
    UiRenderer fallback("/nonexistent-fonts");
    EXPECT_FALSE(fallback.HasDejaVu());
    EXPECT_TRUE(fallback.HasGlyph(U'A'));
    // Runs an empty frame on the fixture's own renderer while the fallback one is alive, so a
    // second renderer must not upset the first.
    Image image = Draw([](UiRenderer&) {});
    (void)image;
}

TEST_F(UiRendererTest, TheGlyphAtlasIsKeptInItsCacheFileAndABrokenOneIsBuiltAgain) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const fs::path folder =
        fs::temp_directory_path() / ("ui-glyph-atlas-" + std::to_string(::getpid()));
    // A cache left by an earlier process with the same id would make the first renderer load
    // instead of build.
    fs::remove_all(folder);
    const fs::path file = folder / "glyph-atlas.bin";
    const char* text = "Park it. Every wheel — 12 €";
    // Does what Draw does, but with the renderer it is given, so that pictures from different
    // renderers can be compared.
    auto picture = [&](UiRenderer& renderer) {
        ClearTo(Color::Black());
        renderer.BeginFrame(W, H);
        renderer.Text({0, 0, 1920, 1080}, text, TextStyle{});
        renderer.EndFrame();
        return Renderer::ReadPixels(W, H);
    };
    // Compares byte for byte without a tolerance: a cached atlas has to give exactly the same
    // picture as a built one.
    auto same = [](const Image& a, const Image& b) {
        return a.Width == b.Width && a.Height == b.Height && a.Pixels == b.Pixels;
    };

    // The folder does not exist yet, so saving the atlas has to create it as well as the file.
    UiRenderer built(UiRenderer::DefaultFontFolder, file);
    ASSERT_TRUE(built.HasDejaVu());
    EXPECT_FALSE(built.AtlasFromCache());
    built.WaitUntilAtlasSaved();  // written on a helper thread
    ASSERT_TRUE(fs::exists(file)) << "the built atlas is written for the next run";
    const Image shown = picture(built);
    {
        UiRenderer cached(UiRenderer::DefaultFontFolder, file);
        EXPECT_TRUE(cached.AtlasFromCache());
        EXPECT_TRUE(cached.HasDejaVu());
        EXPECT_TRUE(cached.HasGlyph(U'€'));
        // Equal sizes and text widths show that the glyph layout came back from the file, and the
        // picture below shows the same for the glyphs themselves.
        EXPECT_EQ(cached.AtlasWidth(), built.AtlasWidth());
        EXPECT_EQ(cached.AtlasHeight(), built.AtlasHeight());
        EXPECT_EQ(cached.MeasureText(text, 40, true).x, built.MeasureText(text, 40, true).x);
        EXPECT_TRUE(same(picture(cached), shown)) << "the text looks the same";
    }
    {
        // A file cut short: told once, built again, and the file mended.
        fs::resize_file(file, fs::file_size(file) / 2);
        // Set up before the renderer, because the warning about the broken file comes while it is
        // being constructed.
        TestSupport::CapturedLog log;
        UiRenderer rebuilt(UiRenderer::DefaultFontFolder, file);
        EXPECT_FALSE(rebuilt.AtlasFromCache());
        EXPECT_TRUE(rebuilt.HasDejaVu());
        EXPECT_EQ(log.Sink->Count("glyph atlas cache"), 1u);
        EXPECT_TRUE(same(picture(rebuilt), shown));
        // Without this wait the next renderer could open the file before the helper thread has
        // replaced it.
        rebuilt.WaitUntilAtlasSaved();
        UiRenderer again(UiRenderer::DefaultFontFolder, file);
        EXPECT_TRUE(again.AtlasFromCache());
    }
    {
        // Fonts from another folder make another atlas: the file is stale,
        // not broken, and is replaced without a warning.
        const fs::path fonts = folder / "fonts";
        // The copied fonts have the same contents as the default ones, so the old file is refused
        // even though the glyphs would look alike.
        fs::create_directories(fonts);
        for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
            fs::copy_file(fs::path(UiRenderer::DefaultFontFolder) / name, fonts / name);
        TestSupport::CapturedLog log;
        UiRenderer other(fonts.string(), file);
        EXPECT_FALSE(other.AtlasFromCache());
        EXPECT_EQ(log.Sink->Count("glyph atlas cache"), 0u);
        // Once the new atlas is saved, a renderer using the same fonts folder must accept the
        // file.
        other.WaitUntilAtlasSaved();
        UiRenderer otherAgain(fonts.string(), file);
        EXPECT_TRUE(otherAgain.AtlasFromCache());
    }
    fs::remove_all(folder);
}

// The cache file is written on a helper thread; a write that fails is still
// told, once, when the renderer waits for it (or goes).
TEST_F(UiRendererTest, ACacheFileThatCannotBeWrittenIsToldOnceWhenWaitedFor) {
    namespace fs = std::filesystem;
    // A plain file takes the place of the cache's folder, so no file can be created beneath it and
    // the save has to fail.
    const fs::path blocker =
        fs::temp_directory_path() / ("ui-atlas-blocked-" + std::to_string(::getpid()));
    fs::remove_all(blocker);
    { std::ofstream(blocker) << "a file where the cache's folder should be"; }
    // Lives outside the inner block, so it also catches what the renderer logs while it is
    // destroyed.
    TestSupport::CapturedLog log;
    {
        UiRenderer built(UiRenderer::DefaultFontFolder, blocker / "glyph-atlas.bin");
        EXPECT_TRUE(built.HasDejaVu()) << "the atlas is there all the same";
        built.WaitUntilAtlasSaved();
        EXPECT_EQ(log.Sink->Count("was not written"), 1u);
        // A second wait finds the failure already told. The count is taken again after the block
        // to include the destructor.
        built.WaitUntilAtlasSaved();
    }
    EXPECT_EQ(log.Sink->Count("was not written"), 1u) << "once, not again when it goes";
    fs::remove_all(blocker);
}

TEST_F(UiRendererTest, AnAtlasMadeOnAHelperThreadDrawsAsOneMadeInPlace) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("ui-atlas-helper-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // The folder is there from the start, so the missing file further down cannot be put down to a
    // missing folder.
    fs::create_directories(folder);
    const fs::path file = folder / "glyph-atlas.bin";
    const char* text = "Level 23 — 1 250 € ✓";
    auto picture = [&](UiRenderer& renderer) {
        ClearTo(Color::Black());
        renderer.BeginFrame(W, H);
        renderer.Text({0, 0, 1920, 1080}, text, TextStyle{});
        renderer.EndFrame();
        return Renderer::ReadPixels(W, H);
    };
    ui.reset();  // no ImGui context is current: the atlas is made on a helper thread
    // Makes sure that no context is left current from elsewhere, since that would move the work
    // onto this thread.
    ImGui::SetCurrentContext(nullptr);
    // get() blocks until the helper thread is done and hands over the ownership of the finished
    // atlas.
    std::unique_ptr<UiFontAtlas> made =
        UiFontAtlas::PrepareInBackground(UiRenderer::DefaultFontFolder, file).get();
    ASSERT_TRUE(made && made->HasDejaVu());
    EXPECT_FALSE(fs::exists(file)) << "the cache is written by the renderer that takes it";
    // The renderer takes over the atlas, and with it the job of writing the cache file.
    UiRenderer helper(std::move(made));
    helper.WaitUntilAtlasSaved();
    EXPECT_TRUE(fs::exists(file));
    const Image fromHelper = picture(helper);

    // With a context current the atlas is made at once, on the caller's thread.
    auto now = UiFontAtlas::PrepareInBackground(UiRenderer::DefaultFontFolder, {});
    // A wait of zero seconds returns ready only if the result is already there; work still running
    // elsewhere would give a timeout.
    EXPECT_EQ(now.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    UiRenderer inPlace(now.get());
    const Image fromPlace = picture(inPlace);
    EXPECT_EQ(fromHelper.Pixels, fromPlace.Pixels) << "the text looks the same";
    EXPECT_GT(std::count_if(fromHelper.Pixels.begin(), fromHelper.Pixels.end(),
                            [](auto byte) { return byte > 128; }),
              50)
        << "and is drawn";
    fs::remove_all(folder);
}

TEST_F(UiRendererTest, SpritesDrawInsideTheirRectangle) {
    // The unknown name is in the list on purpose: it must still draw something visible inside its
    // rectangle, although HasSprite denies it below.
    for (const char* name :
         {"Circle", "RoundedRect", "Star", "Arrow", "Check", "Cross", "NoSuchSprite"}) {
        Image image = Draw([&](UiRenderer& u) {
            u.DrawSprite(name, {660, 240, 600, 600}, Color::White());
        });
        EXPECT_GT(LitPixels(image, Px(660), Py(240), Px(1260), Py(840)), 200) << name;
        // Checks the columns left of canvas x 650 and right of 1270, so the soft edge of a sprite
        // at 660 or 1260 is not counted as spilling over.
        EXPECT_EQ(LitPixels(image, 0, 0, Px(650), H), 0) << name;
        EXPECT_EQ(LitPixels(image, Px(1270), 0, W, H), 0) << name;
        // A turned widget draws its sprite into the unit square through a
        // map: the picture must scale with it and stay inside too.
        UI::Affine2D square = UI::Affine2D::Translation({660, 240}) * UI::Affine2D::Scale(600, 600);
        image = Draw([&](UiRenderer& u) {
            // The map scales first and then moves, so the corner (1, 1) goes to (600, 600) and on
            // to (1260, 840), the same rectangle as above.
            u.DrawSprite(name, {0, 0, 1, 1}, Color::White(), square);
        });
        EXPECT_GT(LitPixels(image, Px(660), Py(240), Px(1260), Py(840)), 200) << name;
        EXPECT_EQ(LitPixels(image, 0, 0, Px(650), H), 0) << name << " in the unit square";
        EXPECT_EQ(LitPixels(image, Px(1270), 0, W, H), 0) << name << " in the unit square";
    }
    EXPECT_TRUE(ui->HasSprite("Circle"));
    EXPECT_FALSE(ui->HasSprite("NoSuchSprite"));
}

TEST_F(UiRendererTest, TurnedWidgetIsDrawnTurned) {
    // A tall thin bar turned a quarter becomes a wide flat one.
    UI::Affine2D turn = UI::Affine2D::Translation({960, 540}) * UI::Affine2D::Rotation(90) *
                        UI::Affine2D::Translation({-960, -540});
    // The map works from right to left: the bar's centre goes to the origin, is turned there and
    // goes back. The bar then spans x 560 to 1360 and y 490 to 590, so (700, 540) is red and (960,
    // 200), inside the upright bar, is black.
    Image image = Draw([&](UiRenderer& u) {
        u.FillRect({910, 140, 100, 800}, Color::Red(), 0, turn);
    });
    EXPECT_TRUE(IsColour(image.At(Px(700), Py(540)), 255, 0, 0));
    EXPECT_TRUE(IsColour(image.At(Px(960), Py(200)), 0, 0, 0));
}

TEST_F(UiRendererTest, DrawCallsAreCounted) {
    Draw([](UiRenderer& u) {
        u.FillRect({0, 0, 100, 100}, Color::Red());
        u.Text({0, 0, 400, 100}, "x", {});
    });
    // The count is read after the frame has ended. One shape and one text may share a call or need
    // separate ones, so only a small range is fixed.
    EXPECT_GE(ui->DrawCalls(), 1);
    EXPECT_LE(ui->DrawCalls(), 3);
}

}  // namespace

namespace {

// Builds an upright item in window pixels, with its corners clockwise from the top left and its
// bounds equal to the same rectangle.
UI::UiDrawItem Quad(Rect r, Color tint) {
    UI::UiDrawItem item;
    item.Corners = {Vector2{r.x, r.y}, Vector2{r.x + r.width, r.y},
                    Vector2{r.x + r.width, r.y + r.height}, Vector2{r.x, r.y + r.height}};
    item.Bounds = r;
    item.Tint = tint;
    return item;
}

TEST_F(UiRendererTest, UiSystemItemsAreDrawnAtTheirWindowPixels) {
    UI::UiDrawItem panel = Quad({10, 20, 100, 50}, Color::Red());
    UI::UiDrawItem label;
    label.What = UI::UiDrawItem::Kind::TextRun;
    label.Bounds = {10, 150, 300, 60};
    label.Text = "Parked";
    label.FontSize = 40;
    label.Tint = Color::White();
    label.Alignment = UI::TextAlignment::MiddleLeft;
    Image image = Draw([&](UiRenderer& u) { u.DrawItems({panel, label}); });
    // The panel covers y 20 to 70, so row 45 is inside and row 75 just below. No Px or Py here, as
    // items are already in window pixels.
    EXPECT_TRUE(IsColour(image.At(60, 45), 255, 0, 0));
    EXPECT_TRUE(IsColour(image.At(60, 75), 0, 0, 0));
    EXPECT_GT(LitPixels(image, 10, 150, 310, 210), 100);
    EXPECT_EQ(LitPixels(image, 0, 210, W, H), 0);
}

TEST_F(UiRendererTest, UiSystemItemsHonourFillAndRoundedSprites) {
    UI::UiDrawItem bar = Quad({0, 0, 200, 40}, Color::Green());
    bar.Type = UI::ImageType::Filled;
    // Half of 200 pixels ends at x 100, between the two samples at 50 and 150.
    bar.FillAmount = 0.5f;
    UI::UiDrawItem rounded = Quad({0, 100, 200, 100}, Color::Red());
    rounded.Sprite = "Rounded:240";  // canvas units: 40 pixels in this window
    UI::UiDrawItem face = Quad({220, 100, 90, 90}, Color::White());
    face.Sprite = "Circle";
    face.Type = UI::ImageType::Filled;
    face.Method = UI::FillMethod::Vertical;
    face.FillAmount = 0.5f;  // the lower half
    Image image = Draw([&](UiRenderer& u) { u.DrawItems({bar, rounded, face}); });
    EXPECT_TRUE(IsColour(image.At(50, 20), 0, 255, 0));
    EXPECT_TRUE(IsColour(image.At(150, 20), 0, 0, 0));
    EXPECT_TRUE(IsColour(image.At(100, 150), 255, 0, 0));
    // The corner's circle has its centre at (40, 140) and a radius of 40. The sample is 38 pixels
    // away both ways, a distance of about 54, and so falls outside.
    EXPECT_TRUE(IsColour(image.At(2, 102), 0, 0, 0)) << "the corner is rounded off";
    // The disc's middle is at y 145. The boxes leave out rows 144 and 145, where the cut may be
    // soft.
    EXPECT_GT(LitPixels(image, 220, 146, 310, 190), 100);
    EXPECT_EQ(LitPixels(image, 220, 100, 310, 144), 0);
}

// A translucent rounded panel: one even colour inside (no piece laid over
// another along the seams between them), straight edges sharp on whole
// pixels, the corners cut off and their arcs shaded off across a pixel.
TEST_F(UiRendererTest, RoundedPanelIsEvenInsideSharpAlongItsSidesAndSoftOnItsArcs) {
    UI::UiDrawItem panel = Quad({20, 40, 200, 100}, Color{1, 0, 0, 0.5f});
    panel.Sprite = "Rounded:120";  // canvas units: 20 pixels in this window
    Image image = Draw([&](UiRenderer& u) { u.DrawItems({panel}); });
    // Half-opaque red over black gives about 128; this centre pixel is the measure for all the
    // others.
    const int inside = image.At(120, 90).r;
    EXPECT_NEAR(inside, 128, 2);
    int uneven = 0;
    for (int y = 40; y < 140; ++y)
        for (int x = 20; x < 220; ++x) {
            // Leaves out the four 20 x 20 corner squares, where the arcs are allowed to differ.
            const bool corner = (x < 40 || x >= 200) && (y < 60 || y >= 120);
            // No tolerance here: two half-opaque pieces lying over each other would give about 191
            // instead of 128.
            if (!corner && image.At(x, y).r != inside)
                ++uneven;
        }
    EXPECT_EQ(uneven, 0) << "pixels inside the panel that differ from its colour";
    for (int x : {50, 120, 190}) {
        // Rows 39 and 140 are the first ones outside the panel, which fills rows 40 to 139; any
        // softening of the straight edges would show there.
        EXPECT_EQ(image.At(x, 39).r, 0) << x;
        EXPECT_EQ(image.At(x, 140).r, 0) << x;
    }
    for (int y : {70, 90, 110}) {
        EXPECT_EQ(image.At(19, y).r, 0) << y;
        EXPECT_EQ(image.At(220, y).r, 0) << y;
    }
    EXPECT_EQ(image.At(20, 40).r, 0) << "the corner is cut off";
    EXPECT_EQ(image.At(219, 139).r, 0) << "the corner is cut off";
    int shaded = 0;  // partly covered pixels in the top-left corner
    for (int y = 40; y < 60; ++y)
        for (int x = 20; x < 40; ++x) {
            const int v = image.At(x, y).r;
            // Counts values that are neither nearly black nor nearly the full colour, which only a
            // softened arc gives.
            shaded += v > 8 && v < inside - 8 ? 1 : 0;
        }
    EXPECT_GE(shaded, 10) << "the arc, some 31 pixels long, is anti-aliased";
}

TEST_F(UiRendererTest, TurnedUiItemIsDrawnAsItsQuad) {
    // A diamond: the square's corners at the middles of a 100-pixel box's sides.
    UI::UiDrawItem diamond;
    diamond.Corners = {Vector2{150, 50}, Vector2{200, 100}, Vector2{150, 150}, Vector2{100, 100}};
    diamond.Bounds = {100, 50, 100, 100};
    diamond.Tint = Color::Red();
    Image image = Draw([&](UiRenderer& u) { u.DrawItems({diamond}); });
    EXPECT_TRUE(IsColour(image.At(150, 100), 255, 0, 0));
    // This point is 45 pixels from the centre both ways, and 45 + 45 is more than the 50 the
    // diamond reaches, so drawing the bounds instead of the corners would be noticed.
    EXPECT_TRUE(IsColour(image.At(105, 55), 0, 0, 0)) << "the box's corner is outside the diamond";
}

}  // namespace
