/*
 * Draws one settings screen off screen at two sizes and compares single pixels of the picture with
 * the theme's colours. SetUp makes the GL context first, then the world, the interaction systems
 * and the render system, and Build fills the scene last. The test then pumps the world, captures a
 * frame, writes it as a PNG and samples it. Sample points come from the widgets' own screen
 * rectangles and expected colours from the current theme, so a changed theme colour needs no new
 * numbers here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/RenderSystem.h"
#include "engine/setup/InteractionSystems.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/ScreenKit.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTheme.h"
#include "support/TestWorld.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// Where the pictures go: $CURBSIDE_SCREENSHOT_DIR when set (to look at
// them), else the temporary folder (removed afterwards).
std::filesystem::path ShotPath(const std::string& name, bool& keep) {
    const char* dir = std::getenv("CURBSIDE_SCREENSHOT_DIR");
    // A variable that is set but empty counts as unset: the picture then goes to the temporary
    // folder and is removed.
    keep = dir != nullptr && *dir != '\0';
    std::filesystem::path folder =
        keep ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
    // The process id keeps test processes that share the temporary folder from overwriting each
    // other's picture. A kept picture has a fixed name, so the next run replaces it.
    return folder / (name + (keep ? "" : "-" + std::to_string(::getpid())) + ".png");
}

// The cast drops the fraction, so a position of 10.9 reads pixel 10.
Engine::Image::Rgba Pixel(const Engine::Image& image, Vector2 at) {
    return image.At(static_cast<int>(at.x), static_cast<int>(at.y));
}

// Compares red, green and blue as bytes, each within the tolerance, and leaves alpha out. A
// channel of 0.5 becomes 127.5 + 0.5, cut to 128.
bool Near(Engine::Image::Rgba p, Color c, int tolerance = 6) {
    auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    return std::abs(p.r - byte(c.r)) <= tolerance && std::abs(p.g - byte(c.g)) <= tolerance &&
           std::abs(p.b - byte(c.b)) <= tolerance;
}

// The demo screen: a themed card over a dim backdrop with a heading, body
// text, a progress bar, a toggle, a text field and three buttons.
class ScreenKitScreenshotTest : public ::testing::TestWithParam<Vector2> {
protected:
    void SetUp() override {
        Vector2 size = GetParam();
        gl = std::make_unique<TestSupport::OffscreenGl>(static_cast<int>(size.x),
                                                        static_cast<int>(size.y));
        SKIP_WITHOUT_GL(*gl);
        world = std::make_unique<TestSupport::TestWorld>();
        InstallInteractionSystems(world->Runtime());
        system = &RenderSystem::Install(world->Runtime(), *gl->Window);
        Build();
    }

    void Build() {
        const UiTheme& t = UiTheme::Current();
        auto& object = world->ActiveScene().CreateGameObject("Demo");
        Canvas& canvas = object.AddComponent<CanvasComponent>().Root();
        panel = &ScreenKit::AddBlockingPanel(canvas, "DemoPanel");
        card = &ScreenKit::AddTitledCard(*panel, "Card", "Settings", {1040, 760});
        ScreenKit::AddLabel(*card, "Body", "Choose how the game looks and sounds.", TextRole::Body,
                            ScreenKit::Place({0, -210}, {900, 60}));
        ScreenKit::AddLabel(*card, "SoundLabel", "Sound effects", TextRole::Body,
                            RectTransform::At({0.5f, 0.5f}, {-450, -110}, {600, 68}, {0, 0.5f}))
            .SetAlignment(TextAlignment::MiddleLeft);
        ScreenKit::AddToggle(*card, "Sound", true,
                             RectTransform::At({0.5f, 0.5f}, {450, -110}, t.ToggleSize, {1, 0.5f}));
        ScreenKit::AddLabel(*card, "Download", "Downloading level pack  62%", TextRole::Small,
                            ScreenKit::Place({0, -30}, {900, 40}));
        ScreenKit::AddProgressBar(*card, "Progress", ScreenKit::Place({0, 14}, {900, t.BarHeight}),
                                  0.62f);
        ScreenKit::AddTextInput(*card, "Name", "Driver name",
                                ScreenKit::Place({0, 110}, {900, t.FieldHeight}));
        Vector2 button{284, t.ButtonSize.y};
        cancel = &ScreenKit::AddButton(*card, "Cancel", "Cancel", ButtonRole::Secondary,
                                       ScreenKit::Row(0, 3, 262, button));
        reset = &ScreenKit::AddButton(*card, "Reset", "Reset", ButtonRole::Danger,
                                      ScreenKit::Row(1, 3, 262, button));
        save = &ScreenKit::AddButton(*card, "Save", "Save", ButtonRole::Primary,
                                     ScreenKit::Row(2, 3, 262, button));
        // Has to match the name given to the Save button above, since the test looks for the focus
        // ring around that button.
        panel->DefaultFocus = "Save";
    }

    // Members are destroyed in reverse order, so the world goes before the GL context that its
    // render system draws with.
    std::unique_ptr<TestSupport::OffscreenGl> gl;
    std::unique_ptr<TestSupport::TestWorld> world;
    RenderSystem* system = nullptr;
    Panel* panel = nullptr;
    Widget* card = nullptr;
    Button *cancel = nullptr, *reset = nullptr, *save = nullptr;
};

TEST_P(ScreenKitScreenshotTest, DemoPanelIsDrawnInTheThemeWithTheFocusRing) {
    // Nothing pumps the world after the capture, so the rectangles read below still describe the
    // captured frame.
    world->Pump(2);
    Engine::Image frame = system->Capture();
    bool keep = false;
    Vector2 size = GetParam();
    // The width in the name keeps the two sizes from writing to one file.
    auto path = ShotPath("screen-kit-demo-" + std::to_string(static_cast<int>(size.x)), keep);
    frame.WritePng(path.string());
    ASSERT_TRUE(std::filesystem::exists(path));

    const UiTheme& t = UiTheme::Current();
    // Buttons show their role colours; the card its surface colour.
    EXPECT_TRUE(Near(Pixel(frame, cancel->ScreenRect().Center() + Vector2{0, 24 * size.y / 1080}),
                     t.Secondary.Fill.Normal));
    // Both button samples lie 24 units off the centre, where a letter of the caption could be hit.
    // The units are those of a screen 1080 high, so at 720 this is 16 pixels.
    EXPECT_TRUE(Near(Pixel(frame, reset->ScreenRect().Center() + Vector2{0, 24 * size.y / 1080}),
                     t.Danger.Fill.Normal));
    Engine::Rect surface = card->ScreenRect();
    // Two percent of the 1040 wide card is about 21 units, inside the empty margin of (1040 - 900)
    // / 2 = 70 beside the rows.
    EXPECT_TRUE(
        Near(Pixel(frame, {surface.x + surface.width * 0.02f, surface.Center().y}), t.Panel));
    // The card's corners are rounded: its very corner shows the backdrop.
    EXPECT_FALSE(Near(Pixel(frame, {surface.x + 1, surface.y + 1}), t.Panel));
    // The default focus (Save) wears the focus ring just outside its edge.
    float scale = size.y / 1080;
    Engine::Rect focused = save->ScreenRect();
    // Half the ring's width past the gap is the middle of the ring, the point furthest from both
    // of its edges.
    Vector2 onRing{focused.XMax() + (t.FocusRingGap + t.FocusRingWidth * 0.5f) * scale,
                   focused.Center().y};
    // The tolerance of 40 accepts a pixel of the thin ring that is partly blended with its
    // surroundings.
    EXPECT_TRUE(Near(Pixel(frame, onRing), t.FocusRing, 40));
    EXPECT_FALSE(
        Near(Pixel(frame, {cancel->ScreenRect().x - 6 * scale, onRing.y}), t.FocusRing, 40));
    // Failed EXPECT checks do not leave the test, so the temporary picture is removed after them
    // too.
    if (!keep)
        std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenKitScreenshotTest,
                         ::testing::Values(Vector2{1280, 720}, Vector2{1920, 1080}));

}  // namespace
