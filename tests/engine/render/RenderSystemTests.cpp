/*
 * Runs the whole render system in a headless world and judges it by the pixels it leaves in an
 * offscreen context. A test sets up cameras, boxes, bursts or UI panels as game objects, pumps
 * frames, and reads the last picture through Capture() or from a screenshot file. The fixture
 * builds the context first, then the world, then installs the system into it. Frame and draw-call
 * counts show what the pixels cannot, such as 3D work left out under a covering screen. Where no
 * GL context can be made the tests are skipped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSystem.h"
#include "engine/setup/InteractionSystems.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// The UI tests lay out in canvas units of 1920 x 1080, so ten units are one pixel here.
constexpr int W = 192, H = 108;

// A headless world that draws into an offscreen context of W x H.
class RenderSystemTest : public ::testing::Test {
protected:
    // A skip leaves SetUp early and the test body does not run, so the tests may use world and
    // system without checking for null.
    void SetUp() override {
        SKIP_WITHOUT_GL(gl);
        world = std::make_unique<TestSupport::TestWorld>();
        RenderSystemOptions options;
        options.DrawEveryFrame = drawEveryFrame;
        system = &RenderSystem::Install(world->Runtime(), *gl.Window, options);
        // Fog would tint the colours that the tests compare against narrow limits.
        system->Lighting.FogDensity = 0;
    }

    // A camera 5 m behind the origin looking at it.
    Camera& AddCamera(const char* tag = "MainCamera", Vector3 at = {0, 0, 5}) {
        // The position is set before LookAt, since the direction to the origin depends on it.
        GameObject& o = world->ActiveScene().CreateGameObject("Camera");
        o.SetTag(tag);
        o.GetTransform().SetPosition(at);
        o.GetTransform().LookAt(Vector3::Zero());
        return o.AddComponent<Camera>();
    }
    MeshRenderer& AddBox(Color color, Vector3 at = Vector3::Zero()) {
        GameObject& o = world->ActiveScene().CreateGameObject("Box");
        o.GetTransform().SetPosition(at);
        return o.AddComponent<MeshRenderer>(MeshId::Box, Material::Flat(color));
    }
    // Reads the picture of the last drawn frame, so a change shows only after another Pump.
    Image::Rgba Centre() const { return system->Capture().At(W / 2, H / 2); }

    // Read in SetUp, so a derived fixture has to set it in its constructor.
    bool drawEveryFrame = true;
    // Declared before the world and so destroyed after it: the context outlives everything that
    // draws into it.
    TestSupport::OffscreenGl gl{W, H};
    std::unique_ptr<TestSupport::TestWorld> world;
    // Points to the system installed in the world's runtime; the fixture does not own it.
    RenderSystem* system = nullptr;
};

// Leaves a little room for shading and rounding instead of asking for exactly 255, 0, 0.
bool IsRed(Image::Rgba p) {
    return p.r > 240 && p.g < 15 && p.b < 15;
}

std::filesystem::path TempPng(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("render-system-" + std::to_string(::getpid()) + "-" + name + ".png");
}

TEST_F(RenderSystemTest, MeshRendererIsDrawnThroughTheMainCamera) {
    AddCamera();
    MeshRenderer& box = AddBox(Color::Red());
    world->Pump(1);
    EXPECT_TRUE(IsRed(Centre()));
    EXPECT_EQ(system->FramesDrawn(), 1u);

    box.SetEnabled(false);
    world->Pump(1);
    EXPECT_FALSE(IsRed(Centre())) << "a disabled renderer is not drawn";

    box.SetEnabled(true);
    // The renderer is enabled again first, so that the inactive object alone has to keep the box
    // out of the picture.
    box.GetGameObject().SetActive(false);
    world->Pump(1);
    EXPECT_FALSE(IsRed(Centre())) << "nor is one on an inactive object";
}

TEST_F(RenderSystemTest, MaterialChangesShowInTheNextFrame) {
    AddCamera();
    MeshRenderer& box = AddBox(Color::Red());
    world->Pump(1);
    box.SetColor(Color{0, 0, 1});
    world->Pump(1);
    Image::Rgba p = Centre();
    EXPECT_GT(p.b, 240);
    EXPECT_LT(p.r, 15);
}

TEST_F(RenderSystemTest, ChildRenderersFollowTheirParent) {
    AddCamera();
    GameObject& car = world->ActiveScene().CreateGameObject("Car");
    MeshRenderer& body = AddBox(Color::Red());
    body.GetTransform().SetParent(&car.GetTransform(), false);
    // The camera looks at the origin from 5 m away, so 30 m to the side is far outside its view.
    car.GetTransform().SetPosition({30, 0, 0});  // out of view
    world->Pump(1);
    EXPECT_FALSE(IsRed(Centre()));
    car.GetTransform().SetPosition({0, 0, 0});
    world->Pump(1);
    EXPECT_TRUE(IsRed(Centre()));
}

TEST_F(RenderSystemTest, ASwappedInMaterialFadesWithItsOpacity) {
    AddCamera();
    AddBox(Color{0, 0, 1}, {0, 0, -3});  // a blue wall behind
    MeshRenderer& box = AddBox(Color::Red());
    // The material is swapped before the opacity is set, so the fading has to act on the new
    // material and not on the red one.
    box.SetMaterial(Material::Flat(Color::Green()));
    world->Pump(1);
    EXPECT_GT(Centre().g, 240) << "the new material, opaque";
    EXPECT_LT(Centre().b, 15);
    box.SetOpacity(0.5f);
    world->Pump(1);
    Image::Rgba half = Centre();
    // At half opacity the green box and the blue wall share the pixel; the low limits ask only
    // that both are clearly there.
    EXPECT_GT(half.g, 60);
    EXPECT_GT(half.b, 60) << "the wall shows through";
    box.SetOpacity(0.0f);
    world->Pump(1);
    EXPECT_GT(Centre().b, 240) << "invisible at 0";
    EXPECT_LT(Centre().g, 15);
}

TEST_F(RenderSystemTest, ParticleBurstsAreDrawnUntilTheyEnd) {
    AddCamera();
    GameObject& o = world->ActiveScene().CreateGameObject("Burst");
    auto& burst = o.AddComponent<ParticleBurst>();
    burst.Count = 40;
    // Without speed and gravity the quads stay at the origin, in the middle of the view.
    burst.Speed = 0;
    burst.Gravity = 0;
    burst.Size = 1.0f;
    // A quad is held half its size above the floor, so a floor at 0 would push these up to 0.5. At
    // -10 it has no effect.
    burst.FloorHeight = -10;
    burst.Colors = {Color::Red()};
    burst.Lifetime = 0.5f;
    world->Pump(1);
    // Taken before the launch, as the colour the pixel has to return to once the burst is over.
    const Image::Rgba background = Centre();
    EXPECT_FALSE(IsRed(background));
    burst.Play();
    world->Pump(1);
    Image::Rgba p = Centre();
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 40);
    // Longer than the 0.5 s lifetime, so the last quad is gone.
    world->PumpSeconds(0.6);
    EXPECT_FALSE(burst.IsPlaying());
    Image::Rgba after = Centre();
    EXPECT_EQ(std::tie(after.r, after.g, after.b),
              std::tie(background.r, background.g, background.b))
        << "gone once the burst is over";
}

// A camera counts only while it is enabled and its object is active. Among those, the MainCamera
// tag wins over depth: the tagged camera is chosen although `high` has depth 3. Switching them off
// one by one walks down the order until nothing is left and Main() returns null.
TEST_F(RenderSystemTest, MainCameraIsTheTaggedOneElseTheDeepest) {
    Camera& low = AddCamera("Untagged");
    Camera& high = AddCamera("Untagged");
    high.SetDepth(3);
    EXPECT_EQ(Camera::Main(), &high);
    Camera& tagged = AddCamera("MainCamera");
    EXPECT_EQ(Camera::Main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &high);
    high.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &low);
    low.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(RenderSystemTest, CameraFieldOfViewWidensTheView) {
    Camera& camera = AddCamera();
    AddBox(Color::Red());
    // The box's front is 4.5 m away, where 8 degrees span 2 * 4.5 * tan(4°) = 0.63 m, less than
    // the box's 1 m. At 90 degrees the span is 9 m, and the box no longer reaches row 8 near the
    // top.
    camera.SetFieldOfView(8);  // the box fills the frame
    world->Pump(1);
    EXPECT_TRUE(IsRed(system->Capture().At(W / 2, 8)));
    camera.SetFieldOfView(90);  // the box is small in the middle
    world->Pump(1);
    EXPECT_FALSE(IsRed(system->Capture().At(W / 2, 8)));
    EXPECT_TRUE(IsRed(Centre()));
}

TEST_F(RenderSystemTest, WorldToScreenPointMatchesWhatIsDrawn) {
    Camera& camera = AddCamera();
    AddBox(Color::Red(), {1.5f, 0.8f, 0});
    world->Pump(1);
    Vector3 p = camera.WorldToScreenPoint({1.5f, 0.8f, 0}, W, H);
    // z is how far the point lies from the camera. The tolerance takes in both the depth along the
    // view, 5, and the straight distance, about 5.28.
    EXPECT_NEAR(p.z, std::sqrt(5.0f * 5.0f), 0.6f);
    EXPECT_GT(p.x, W / 2.0f);
    // Screen y counts downwards from the top, so a point above the middle has a y below H / 2.
    EXPECT_LT(p.y, H / 2.0f);
    EXPECT_TRUE(IsRed(system->Capture().At(static_cast<int>(p.x), static_cast<int>(p.y))));
}

TEST_F(RenderSystemTest, ScreenshotOfTheAskedFrameIsWritten) {
    AddCamera();
    AddBox(Color::Red());
    auto path = TempPng("frame2");
    // Frames count from 1: after the first Pump the file must still be missing, after the second
    // it is there.
    system->RequestScreenshot(2, path.string());
    world->Pump(1);
    EXPECT_FALSE(std::filesystem::exists(path));
    world->Pump(1);
    ASSERT_TRUE(std::filesystem::exists(path));
    Image shot = Image::ReadFile(path.string());
    std::filesystem::remove(path);
    EXPECT_EQ(shot.Width, W);
    EXPECT_EQ(shot.Height, H);
    EXPECT_TRUE(IsRed(shot.At(W / 2, H / 2)));
    EXPECT_EQ(system->ScreenshotsWritten(), 1);
    EXPECT_FALSE(system->HasPendingScreenshots());
}

TEST_F(RenderSystemTest, FailedScreenshotIsLoggedAndTheGameGoesOn) {
    // Set up before the request, so that the error lands in this log.
    TestSupport::CapturedLog log;
    system->TakeScreenshot("/nonexistent-folder/shot.png");
    world->Pump(2);
    EXPECT_EQ(system->ScreenshotsFailed(), 1);
    EXPECT_EQ(system->ScreenshotsWritten(), 0);
    // One message over two frames: a failed shot is dropped and not tried again in the next frame.
    EXPECT_EQ(log.Sink->Count("/nonexistent-folder/shot.png"), 1u);
    EXPECT_EQ(system->FramesDrawn(), 2u);
}

TEST_F(RenderSystemTest, StaticShapesAreDrawnAndGoWithTheScene) {
    AddCamera();
    // Static items need no game object; they are drawn from this list until a scene load empties
    // it.
    system->StaticItems().Add(MeshId::Box, Matrix4x4::Identity(), Material::Flat(Color::Red()));
    world->Pump(1);
    EXPECT_TRUE(IsRed(Centre()));
    world->LoadScene(1, "Next", [](Scene&) {});
    EXPECT_TRUE(system->StaticItems().Empty());
}

TEST_F(RenderSystemTest, UiPanelIsDrawnOverTheScene) {
    InstallInteractionSystems(world->Runtime());
    AddCamera();
    AddBox(Color::Red());
    GameObject& screen = world->ActiveScene().CreateGameObject("Screen");
    auto& canvas = screen.AddComponent<UI::CanvasComponent>();
    auto& panel = canvas.Root().AddChild<UI::Image>("Panel", Color::Green());
    panel.SetLayout(UI::RectTransform::TopLeft(0, 0, 960, 1080));  // the left half
    world->Pump(1);
    Image frame = system->Capture();
    // The panel ends at 960 units, which is pixel 96. The samples lie at 48, well inside, and at
    // 100, just past the edge.
    Image::Rgba left = frame.At(W / 4, H / 2), middle = frame.At(W / 2 + 4, H / 2);
    EXPECT_GT(left.g, 240);
    EXPECT_LT(left.r, 15);
    EXPECT_TRUE(IsRed(middle)) << "the scene shows beside the panel";
    EXPECT_GE(system->LastStats().UiDrawCalls, 1);
}

TEST_F(RenderSystemTest, AScreenOverTheWholeWindowHidesTheScene) {
    InstallInteractionSystems(world->Runtime());
    AddCamera();
    AddBox(Color::Red());
    GameObject& screen = world->ActiveScene().CreateGameObject("Screen");
    auto& canvas = screen.AddComponent<UI::CanvasComponent>();
    auto& cover = canvas.Root().AddChild<UI::Image>("Cover", Color::Green());
    cover.SetLayout(UI::RectTransform::Stretch());
    auto& badge = cover.AddChild<UI::Image>("Badge", Color{0, 0, 1});
    // 480 x 540 units cover 48 x 54 pixels, so the sample at (12, 13) hits the badge and the one
    // at the centre does not.
    badge.SetLayout(UI::RectTransform::TopLeft(0, 0, 480, 540));
    world->Pump(1);
    Image frame = system->Capture();
    EXPECT_GT(frame.At(W / 2, H / 2).g, 240) << "the screen, not the box behind it";
    EXPECT_GT(frame.At(W / 16, H / 8).b, 240) << "what lies on the screen is drawn";
    EXPECT_EQ(system->LastStats().DrawCalls, 0) << "no 3D draw under the screen";
    EXPECT_GE(system->LastStats().UiDrawCalls, 1);
    // Later frames under the screen ready the 3D renderer out of sight.
    world->Pump(5);
    frame = system->Capture();
    EXPECT_GT(frame.At(W / 2, H / 2).g, 240);
    EXPECT_LT(frame.At(W / 2, H / 2).r, 15) << "nothing of the warm-up shows";
    // The far corner is looked at too, in case something drawn out of sight reaches the window's
    // edge.
    EXPECT_GT(frame.At(W - 2, H - 2).g, 240);
    EXPECT_EQ(system->LastStats().DrawCalls, 0);

    // A screen that lets the scene through does not hide it.
    cover.SetColor(Color{0, 1, 0, 0.5f});
    world->Pump(1);
    EXPECT_GT(system->LastStats().DrawCalls, 0);
    EXPECT_GT(system->Capture().At(W / 2, H / 2).r, 60) << "the box shows through";
}

// A shape made while a screen covers the window (a scene loading behind it)
// is uploaded behind the screen once the renderer is warm, not in the first
// frame that shows it; drawn then, it looks as it should.
TEST_F(RenderSystemTest, AShapeMadeUnderACoveringScreenIsUploadedBehindIt) {
    InstallInteractionSystems(world->Runtime());
    AddCamera();
    GameObject& screen = world->ActiveScene().CreateGameObject("Screen");
    auto& canvas = screen.AddComponent<UI::CanvasComponent>();
    auto& cover = canvas.Root().AddChild<UI::Image>("Cover", Color::Green());
    cover.SetLayout(UI::RectTransform::Stretch());
    world->Pump(6);  // the renderer is made and warm
    MeshData square;
    const float n[3] = {0, 0, 1}, red[3] = {1, 0, 0};
    square.AddQuad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, n, red);
    // With UntilUploaded the library lets go of the corners once a renderer has them. That makes
    // the upload visible to the test even though nothing is drawn.
    const MeshId id = MeshLibrary::Add("Test.UnderCover", square, MeshLibrary::Keep::UntilUploaded);
    GameObject& shape = world->ActiveScene().CreateGameObject("Shape");
    shape.GetTransform().SetLocalScale({2, 2, 2});
    shape.AddComponent<MeshRenderer>(id, Material::Flat(Color::White()));
    world->Pump(1);
    EXPECT_EQ(system->LastStats().DrawCalls, 0) << "still hidden";
    EXPECT_TRUE(MeshLibrary::Shape(id).Indices.empty()) << "uploaded behind the screen";
    // The first frame without the cover has to show the shape from the copy uploaded before.
    screen.SetActive(false);
    world->Pump(1);
    EXPECT_TRUE(IsRed(Centre()));
    MeshLibrary::Remove(id);
}

TEST_F(RenderSystemTest, AScreenOverTheWholeWindowShowsTheColourItWouldBeDrawnIn) {
    // The covering screen is cleared to rather than drawn; its pixels are the
    // bytes of the same colour drawn as a panel that leaves a margin.
    InstallInteractionSystems(world->Runtime());
    GameObject& screen = world->ActiveScene().CreateGameObject("Screen");
    auto& canvas = screen.AddComponent<UI::CanvasComponent>();
    auto& panel = canvas.Root().AddChild<UI::Image>("Panel");
    // 0.5 * 255 = 127.5 and 0.998 * 255 = 254.49 lie close to a rounding edge, where clearing and
    // drawing would be the first to differ by one step.
    for (Color colour : {Color{0.2f, 0.4f, 0.6f}, Color{0.071f, 0.5f, 0.998f}, Color::Black()}) {
        panel.SetColor(colour);
        // Leaves a margin of 40 units, 4 pixels, on every side, so the panel does not cover the
        // window and has to be drawn.
        panel.SetLayout(UI::RectTransform::TopLeft(40, 40, 1840, 1000));
        world->Pump(1);
        const Image::Rgba drawn = Centre();
        panel.SetLayout(UI::RectTransform::Stretch());
        world->Pump(1);
        const Image::Rgba cleared = Centre();
        EXPECT_EQ(std::tie(cleared.r, cleared.g, cleared.b), std::tie(drawn.r, drawn.g, drawn.b))
            << "colour " << colour.r << ", " << colour.g << ", " << colour.b;
        EXPECT_EQ(system->Capture().At(0, 0).g, cleared.g) << "to the window's edge";
    }
}

class RenderOnDemandTest : public RenderSystemTest {
protected:
    // The constructor runs before SetUp, which hands the flag to the system as it is installed.
    RenderOnDemandTest() { drawEveryFrame = false; }
};

TEST_F(RenderOnDemandTest, DrawsOnlyTheFramesThatAreShot) {
    auto path = TempPng("on-demand");
    system->RequestScreenshot(3, path.string());
    world->Pump(5);
    // Five frames ran but only the third was drawn, so frames that are not drawn still count
    // towards the number asked for.
    EXPECT_EQ(system->FramesDrawn(), 1u);
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

}  // namespace
