#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/render/Gl.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/Renderer.h"
#include "foundation/errors/Exceptions.h"

using namespace Engine;

namespace {

constexpr int W = 160, H = 90;

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_GL(gl);
        renderer = std::make_unique<Renderer>();
        // Plain conditions: no fog, no ground unless a test wants it, camera
        // 5 m in front of the origin looking at it.
        frame.Lighting.FogDensity = 0;
        frame.Ground.Visible = false;
        frame.Camera = CameraView::LookAt({0, 0, 5}, {0, 0, 0}, 60);
        frame.Items = &list;
    }

    Image Draw() {
        renderer->Render(frame, W, H);
        return Renderer::ReadPixels(W, H);
    }

    TestSupport::OffscreenGl gl{W, H};
    std::unique_ptr<Renderer> renderer;
    DrawList list;
    SceneFrame frame;
};

Matrix4x4 At(Vector3 p, Vector3 size = Vector3::One()) {
    return Matrix4x4::TRS(p, Quaternion::Identity(), size);
}

// Within `tolerance` of the expected channel value.
::testing::AssertionResult Near(Image::Rgba px, int r, int g, int b, int tolerance = 6) {
    auto off = [&](int got, int want) { return std::abs(got - want) > tolerance; };
    if (off(px.r, r) || off(px.g, g) || off(px.b, b))
        return ::testing::AssertionFailure()
               << "pixel (" << int(px.r) << ", " << int(px.g) << ", " << int(px.b)
               << ") is not near (" << r << ", " << g << ", " << b << ")";
    return ::testing::AssertionSuccess();
}

int Brightness(Image::Rgba p) {
    return p.r + p.g + p.b;
}

TEST_F(RendererTest, UnlitBoxInTheMiddleShowsItsColourAtTheCentrePixel) {
    list.Add(MeshId::Box, At({0, 0, 0}), Material::Flat(Color::Red()));
    Image image = Draw();
    EXPECT_TRUE(Near(image.At(W / 2, H / 2), 255, 0, 0, 2));
    // The corners are sky, not box.
    EXPECT_GT(image.At(0, 0).b, image.At(0, 0).r);
}

TEST_F(RendererTest, LitBoxIsLitFromTheSunAndStaysItsHue) {
    frame.Lighting.SunDirection = Vector3{0, 0, -1};  // shining straight at the visible face
    list.Add(MeshId::Box, At({0, 0, 0}), Material::Solid(Color::Red()));
    Image::Rgba lit = Draw().At(W / 2, H / 2);
    frame.Lighting.SunDirection = Vector3{0, 0, 1};  // from behind: ambient only
    Image::Rgba shaded = Draw().At(W / 2, H / 2);
    EXPECT_GT(lit.r, 200);
    EXPECT_LT(lit.g, 80);
    EXPECT_GT(lit.r, shaded.r + 40);
    EXPECT_GT(shaded.r, shaded.g);
}

TEST_F(RendererTest, SkyAboveTheHorizonAndGroundBelowIt) {
    frame.Ground.Visible = true;
    frame.Camera = CameraView::LookAt({0, 2, 0}, {0, 2, -10}, 60);
    Image image = Draw();
    Image::Rgba sky = image.At(W / 2, 2), ground = image.At(W / 2, H - 3);
    EXPECT_GT(sky.b, sky.r + 20) << "sky should be blue";
    // Asphalt under the camera: a neutral mid grey.
    EXPECT_LT(std::abs(ground.r - ground.b), 25);
    EXPECT_GT(ground.r, 40);
    EXPECT_LT(ground.r, 160);
}

// The sky is drawn only down to just below the horizon: between it and the
// ground no pixel keeps the black the frame is cleared to, however the
// camera stands (rolled, the horizon slanting across the screen; high up;
// pitched down), and a view of the ground alone draws no sky at all.
TEST_F(RendererTest, SkyAndGroundLeaveNoGapBetweenThem) {
    frame.Ground.Visible = true;
    const struct {
        const char* what;
        Vector3 eye, target;
        float roll;  // degrees about the view direction
        bool skyDrawn;
    } cases[] = {
        {"level", {0, 2, 0}, {0, 2, -10}, 0, true},
        {"rolled", {0, 2, 0}, {0, 2, -10}, 25, true},
        {"rolled the other way and turned", {3, 2, 1}, {-7, 1, 3}, -40, true},
        {"high up", {0, 60, 0}, {0, 55, -30}, 0, true},
        {"pitched down", {0, 5, 0}, {0, 0, -12}, 0, true},
        {"looking up", {0, 2, 0}, {0, 12, -4}, 0, true},
        {"straight down", {0, 30, 0}, {0, 0, -0.01f}, 0, false},
    };
    for (const auto& c : cases) {
        frame.Camera = CameraView::LookAt(c.eye, c.target, 60);
        frame.Camera.Rotation = frame.Camera.Rotation * Quaternion::Euler(0, 0, c.roll);
        // The frame is not cleared to a colour first: what the buffer held
        // (magenta here) must not show through anywhere.
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const Image image = Draw();
        int black = 0, magenta = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Image::Rgba p = image.At(x, y);
                black += Brightness(p) < 24 ? 1 : 0;
                magenta += p.r > 200 && p.b > 200 && p.g < 60 ? 1 : 0;
            }
        EXPECT_EQ(black, 0) << c.what;
        EXPECT_EQ(magenta, 0) << c.what;
        EXPECT_EQ(renderer->Stats().DrawCalls, c.skyDrawn ? 2 : 1) << c.what;  // ground, sky
    }
}

TEST_F(RendererTest, GrassLiesBeyondTheLot) {
    frame.Ground.Visible = true;
    frame.Ground.LotHalfWidth = 5;
    frame.Ground.LotHalfDepth = 5;
    frame.Camera = CameraView::LookAt({0, 30, 0.01f}, {0, 0, 0}, 90);  // straight down
    Image image = Draw();
    Image::Rgba centre = image.At(W / 2, H / 2), edge = image.At(2, H / 2);
    EXPECT_LT(std::abs(centre.r - centre.g), 20) << "asphalt in the middle";
    EXPECT_GT(edge.g, edge.r + 20) << "grass at the side";
}

TEST_F(RendererTest, TranslucentShapeBlendsOverWhatIsBehindIt) {
    // The transparent shape comes first in the list; the renderer still draws it last.
    list.Add(MeshId::Box, At({0, 0, 1}, {1, 1, 0.1f}), {Color::Red(), 0.5f, MaterialStyle::Unlit});
    list.Add(MeshId::Box, At({0, 0, 0}, {3, 3, 1}), Material::Flat(Color{0, 0, 1}));
    EXPECT_TRUE(Near(Draw().At(W / 2, H / 2), 128, 0, 128, 3));
}

TEST_F(RendererTest, TransparentShapesAreDrawnBackToFront) {
    list.Add(MeshId::Box, At({0, 0, 2}, {1, 1, 0.1f}), {Color::Red(), 0.5f, MaterialStyle::Unlit});
    list.Add(MeshId::Box, At({0, 0, 1}, {1, 1, 0.1f}),
             {Color::Green(), 0.5f, MaterialStyle::Unlit});
    list.Add(MeshId::Box, At({0, 0, 0}, {3, 3, 1}), Material::Flat(Color{0, 0, 1}));
    // Near red half over (far green half over blue).
    EXPECT_TRUE(Near(Draw().At(W / 2, H / 2), 128, 64, 64, 3));
}

TEST_F(RendererTest, TransparentShapeBehindAnOpaqueOneIsHidden) {
    list.Add(MeshId::Box, At({0, 0, -2}), {Color::Green(), 0.5f, MaterialStyle::Unlit});
    list.Add(MeshId::Box, At({0, 0, 0}), Material::Flat(Color::Red()));
    EXPECT_TRUE(Near(Draw().At(W / 2, H / 2), 255, 0, 0, 2));
}

TEST_F(RendererTest, ParkingZoneTintsTheGroundAndGlowsAtItsRim) {
    frame.Ground.Visible = true;
    frame.Camera = CameraView::LookAt({0, 20, 0.01f}, {0, 0, 0}, 60);  // straight down
    Image before = Draw();
    list.Add(MeshId::Box, At({0, 0.75f, 0}, {6, 1.5f, 6}), Material::Zone(Color::Hex(0x20e060)));
    Image after = Draw();
    Image::Rgba plain = before.At(W / 2, H / 2), zone = after.At(W / 2, H / 2);
    EXPECT_GT(zone.g, plain.g + 30) << "the zone floor is green over the asphalt";
    EXPECT_GT(zone.g, zone.r + 30);
    // The rim, 2.95 m from the centre, is brighter than the floor inside.
    float metresPerPixel = 2 * 20 * 0.57735f / H;  // tan(30 deg) * height * 2 over the frame
    int rimX = W / 2 + static_cast<int>(2.95f / metresPerPixel);
    EXPECT_GT(Brightness(after.At(rimX, H / 2)), Brightness(zone) + 40);
}

TEST_F(RendererTest, LitShapesCastShadowsAwayFromTheSun) {
    frame.Ground.Visible = true;
    frame.Lighting.SunDirection = Vector3{1, -1, 0}.Normalized();  // shadows fall towards +X
    frame.Camera = CameraView::LookAt({0, 20, 0.01f}, {0, 0, 0}, 60);
    list.Add(MeshId::Box, At({0, 1, 0}, {2, 2, 2}), Material::Solid(Color::White()));
    Image image = Draw();
    // 1.6 m either side of the box's centre: just beyond its 1 m half width.
    int offset = static_cast<int>(1.6f / (2 * 20 * 0.57735f / H));
    Image::Rgba sunSide = image.At(W / 2 - offset, H / 2),
                shadowSide = image.At(W / 2 + offset, H / 2);
    EXPECT_LT(Brightness(shadowSide) + 30, Brightness(sunSide));
}

TEST_F(RendererTest, ShadowsCanBeTurnedOff) {
    frame.Ground.Visible = true;
    frame.Lighting.ShadowOpacity = 0;
    list.Add(MeshId::Box, At({0, 1, 0}), Material::Solid(Color::White()));
    Draw();
    EXPECT_EQ(renderer->Stats().ShadowBatches, 0);
}

TEST_F(RendererTest, ShapesThatCastNoShadowCostNoShadowPass) {
    frame.Ground.Visible = true;
    list.Add(MeshId::Box, At({0, 1, 0}), Material::Solid(Color::White()));
    Material plain = Material::Solid(Color::White());
    plain.CastsShadow = false;
    list.Add(MeshId::Cylinder, At({2, 1, 0}), plain);
    Draw();
    EXPECT_EQ(renderer->Stats().OpaqueBatches, 3);  // box, cylinder, ground
    EXPECT_EQ(renderer->Stats().ShadowBatches, 1);  // the box's only
}

// A box of the unit cube, `half` each way from `centre`, in one colour.
MeshData ColouredBox(Vector3 centre, float half, const float (&rgb)[3]) {
    MeshData box;
    box.Append(MeshData::Box(), Matrix4x4::TRS(centre, Quaternion::Identity(), Vector3::One() * (2 * half)),
               rgb);
    return box;
}

// Near, a shape with a coarse stand-in is itself; small on screen, the
// stand-in (a red box stands in for a blue one here, to tell them apart).
TEST_F(RendererTest, AShapeSmallOnScreenIsDrawnAsItsCoarseStandIn) {
    const float blue[3] = {0, 0, 1}, red[3] = {1, 0, 0};
    const MeshId fine = MeshLibrary::Add("Test.Fine", ColouredBox({}, 0.5f, blue));
    const MeshId coarse = MeshLibrary::Add("Test.Fine.Coarse", ColouredBox({}, 0.5f, red));
    // The box's bounds are 1.73 m across: 20 pixels at 6.7 m from the
    // camera with this view (90 pixels high, 60 degrees).
    MeshLibrary::SetStandIns(fine, {coarse, 20, std::nullopt});
    list.Add(fine, At({0, 0, 0}), Material::Flat(Color::White()));
    const struct {
        float distance;
        bool coarse;
    } cases[] = {{3, false}, {6, false}, {8, true}, {30, true}};
    for (const auto& c : cases) {
        frame.Camera = CameraView::LookAt({0, 0, c.distance}, {0, 0, 0}, 60);
        const Image::Rgba centre = Draw().At(W / 2, H / 2);
        EXPECT_TRUE(c.coarse ? Near(centre, 255, 0, 0, 2) : Near(centre, 0, 0, 255, 2))
            << c.distance;
        EXPECT_EQ(renderer->Stats().Coarse, c.coarse ? 1 : 0) << c.distance;
    }
    MeshLibrary::Remove(coarse);
    MeshLibrary::Remove(fine);
}

// A shape with a shadow stand-in casts the stand-in's shadow: a box whose
// stand-in is a small box in one corner of its cube casts a small shadow.
TEST_F(RendererTest, AShapeWithAShadowStandInCastsItsShadow) {
    frame.Ground.Visible = true;
    frame.Lighting.SunDirection = Vector3{1, -1, 0}.Normalized();  // shadows fall towards +X
    frame.Camera = CameraView::LookAt({0, 20, 0.01f}, {0, 0, 0}, 60);
    const float white[3] = {1, 1, 1};
    const MeshId box = MeshLibrary::Add("Test.Caster", ColouredBox({}, 0.5f, white));
    const MeshId small =
        MeshLibrary::Add("Test.Caster.Shadow", ColouredBox({-0.375f, -0.375f, 0}, 0.125f, white));
    list.Add(box, At({0, 1, 0}, {2, 2, 2}), Material::Solid(Color::White()));
    const int offset = static_cast<int>(1.6f / (2 * 20 * 0.57735f / H));
    const Image::Rgba beforeSun = Draw().At(W / 2 - offset, H / 2);
    const Image::Rgba before = Draw().At(W / 2 + offset, H / 2);
    EXPECT_LT(Brightness(before) + 30, Brightness(beforeSun)) << "the box's own shadow";
    MeshLibrary::SetStandIns(box, {std::nullopt, 0, small});
    const Image::Rgba after = Draw().At(W / 2 + offset, H / 2);
    EXPECT_GT(Brightness(after), Brightness(before) + 30) << "the small box's shadow is elsewhere";
    EXPECT_EQ(renderer->Stats().ShadowBatches, 1);
    MeshLibrary::Remove(small);
    MeshLibrary::Remove(box);
}

// Draw calls stay the same however many equal shapes there are.
class RendererBatchingTest : public RendererTest, public ::testing::WithParamInterface<int> {};

TEST_P(RendererBatchingTest, EqualBoxesAreOneInstancedDraw) {
    frame.Ground.Visible = true;
    frame.Camera = CameraView::LookAt({0, 300, -79}, {0, 0, -80});  // sees every box
    const int n = GetParam();
    for (int i = 0; i < n; ++i)
        list.Add(MeshId::Box,
                 At({static_cast<float>(i % 25) * 2 - 25, 0.5f, -static_cast<float>(i / 25) * 2}),
                 Material::Solid(Color::Hex(0x3366cc)));
    Draw();
    const RenderStats& stats = renderer->Stats();
    EXPECT_EQ(stats.Culled, 0);
    EXPECT_EQ(stats.Instances, n + 1);  // and the ground
    // Ground, the boxes, their shadows; looking straight down, no sky.
    EXPECT_EQ(stats.DrawCalls, 3);
    EXPECT_EQ(stats.OpaqueBatches, 2);
    EXPECT_EQ(stats.ShadowBatches, 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, RendererBatchingTest, ::testing::Values(1, 10, 500, 2000));

TEST_F(RendererTest, ShapesWhollyOutsideTheViewAreLeftOut) {
    list.Add(MeshId::Box, At({0, 0, 0}), Material::Flat(Color::Red()));     // in view
    list.Add(MeshId::Box, At({0, 0, 20}), Material::Flat(Color::Green()));  // behind the camera
    list.Add(MeshId::Box, At({60, 0, 0}), Material::Flat(Color::Green()));  // far to the side
    // Its centre is out of view, but the long box reaches into it.
    list.Add(MeshId::Box, At({14, 0, -2}, {30, 0.2f, 0.2f}), Material::Flat(Color{0, 0, 1}));
    Image image = Draw();
    EXPECT_EQ(renderer->Stats().Culled, 2);
    EXPECT_EQ(renderer->Stats().Instances, 2);
    EXPECT_TRUE(Near(image.At(W / 2, H / 2), 255, 0, 0, 2));
}

TEST_F(RendererTest, EmptyViewportDrawsNothing) {
    list.Add(MeshId::Box, At({0, 0, 0}), Material::Flat(Color::Red()));
    renderer->Render(frame, 0, H);
    EXPECT_EQ(renderer->Stats().DrawCalls, 0);
}

TEST_F(RendererTest, PictureOfAFrameIsWrittenAsAPngOfTheFrameSize) {
    list.Add(MeshId::Box, At({0, 0, 0}), Material::Flat(Color::Red()));
    Image image = Draw();
    ASSERT_EQ(image.Width, W);
    ASSERT_EQ(image.Height, H);
    auto path = std::filesystem::temp_directory_path() /
                ("render-test-" + std::to_string(::getpid()) + ".png");
    image.WritePng(path.string());
    Image back = Image::ReadFile(path.string());
    std::filesystem::remove(path);
    EXPECT_EQ(back.Width, W);
    EXPECT_EQ(back.Height, H);
    EXPECT_EQ(back.Pixels, image.Pixels);
    EXPECT_EQ(back.At(W / 2, H / 2), (Image::Rgba{255, 0, 0, 255}));
}

TEST_F(RendererTest, PictureRowsRunTopToBottom) {
    // An unlit box filling the upper half of the view only.
    frame.Camera = CameraView::LookAt({0, 0, 5}, {0, 0, 0}, 60);
    list.Add(MeshId::Box, At({0, 5, 0}, {20, 10, 1}), Material::Flat(Color::Red()));
    Image image = Draw();
    EXPECT_TRUE(Near(image.At(W / 2, 2), 255, 0, 0, 2));
    EXPECT_FALSE(Near(image.At(W / 2, H - 3), 255, 0, 0, 2));
}

}  // namespace

// Every quality level draws the scene at the viewport's full size: the
// picture fills the viewport, with the shapes where they were and the sky in
// every corner, as at the highest level.
TEST_F(RendererTest, EveryQualityLevelDrawsTheWholeViewportAtFullSize) {
    // A sky of one colour, as Low paints every sky: the corners then look
    // the same at every level.
    frame.Lighting.SkyTop = frame.Lighting.SkyHorizon;
    list.Add(MeshId::Box, At({0, 0, 0}), Material::Flat(Color::Red()));
    const Image full = Draw();
    for (const int level : {0, 1, 2, -3, 9}) {
        renderer->SetQualityLevel(level);
        const Image image = Draw();
        EXPECT_EQ(renderer->SceneWidth(), W) << "level " << level;
        EXPECT_EQ(renderer->SceneHeight(), H) << "level " << level;
        EXPECT_TRUE(Near(image.At(W / 2, H / 2), 255, 0, 0, 2)) << "level " << level;
        for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}})
            EXPECT_TRUE(Near(image.At(x, y), full.At(x, y).r, full.At(x, y).g, full.At(x, y).b, 8))
                << "level " << level << " at " << x << "," << y;
    }
}
