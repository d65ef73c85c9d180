#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/render/Gl.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/Renderer.h"

using namespace Engine;

namespace {

// What the graphics quality levels change: multisampling, shadows, what is
// left out, and how thin paint far away is drawn.
class RendererQualityTest : public ::testing::Test {
protected:
    static constexpr int W = 320, H = 180;

    void SetUp() override {
        SKIP_WITHOUT_GL(gl);
        renderer = std::make_unique<Renderer>();
        frame.Lighting.FogDensity = 0;
        frame.Ground.Visible = false;
        frame.Items = &list;
    }

    Image Draw(int quality) {
        renderer->SetQualityLevel(quality);
        renderer->Render(frame, W, H);
        return Renderer::ReadPixels(W, H);
    }

    TestSupport::OffscreenGl gl{W, H};
    std::unique_ptr<Renderer> renderer;
    DrawList list;
    SceneFrame frame;
};

Matrix4x4 At(Vector3 p, Vector3 size = Vector3::One(), float yaw = 0) {
    return Matrix4x4::TRS(p, Quaternion::Euler(0, yaw, 0), size);
}

TEST_F(RendererQualityTest, HighQualityMultisamplesSoEdgesBlend) {
    renderer->SetQualityLevel(2);
    renderer->Render(frame, W, H);
    if (renderer->SceneSamples() < 2)
        GTEST_SKIP() << "no multisampling on this GPU (none offered, or a software rasteriser)";
    // A red box turned in front of a blue wall: without multisampling every
    // pixel is one or the other; with it the slanted edges mix the two.
    frame.Camera = CameraView::LookAt({0, 0, 6}, {0, 0, 0}, 60);
    list.Add(MeshId::Box, At({0, 0, -3}, {40, 40, 1}), Material::Flat(Color{0, 0, 1}));
    list.Add(MeshId::Box, Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(0, 0, 25), {2, 2, 2}),
             Material::Flat(Color::Red()));
    const Image image = Draw(2);
    int mixed = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const auto p = image.At(x, y);
            mixed += p.r > 40 && p.r < 215 && p.b > 40 && p.b < 215 ? 1 : 0;
        }
    EXPECT_GT(mixed, 40);
}

TEST_F(RendererQualityTest, ShadowsAreCastOnlyWithinTheLevelsShadowDistance) {
    frame.Ground.Visible = true;
    frame.Lighting.SunDirection = Vector3{0.3f, -1, 0.2f}.Normalized();
    const struct {
        int quality;
        float distance;  // of the box from the camera, metres
        int shadowBatches;
    } cases[] = {{2, 60, 1}, {1, 20, 1}, {1, 60, 0}, {0, 10, 0}};
    for (const auto& c : cases) {
        list.Clear();
        list.Add(MeshId::Box, At({0, 1, -c.distance}, {2, 2, 2}), Material::Solid(Color::White()));
        frame.Camera = CameraView::LookAt({0, 3, 0}, {0, 1, -c.distance}, 60);
        Draw(c.quality);
        EXPECT_EQ(renderer->Stats().ShadowBatches, c.shadowBatches)
            << "quality " << c.quality << ", " << c.distance << " m away";
        EXPECT_EQ(renderer->Stats().Instances, 2) << "quality " << c.quality;  // box and ground
    }
}

TEST_F(RendererQualityTest, LowerLevelsLeaveOutShapesTooFarOrTooSmallToSee) {
    const struct {
        const char* what;
        Vector3 size;
        float distance;
        bool detail;      // fine detail (a fence post)
        bool drawnAt[3];  // Low, Medium, High
    } cases[] = {
        {"a pebble far away", {0.1f, 0.1f, 0.1f}, 50, false, {false, false, true}},
        {"a pebble nearby", {0.1f, 0.1f, 0.1f}, 3, false, {true, true, true}},
        {"a building beyond the low draw distance", {20, 20, 20}, 200, false, {false, true, true}},
        {"a building within it", {20, 20, 20}, 100, false, {true, true, true}},
        {"a fence post nearby", {0.1f, 2, 0.1f}, 5, true, {false, true, true}},
    };
    for (const auto& c : cases)
        for (int quality = 0; quality <= 2; ++quality) {
            list.Clear();
            Material material = Material::Flat(Color::Red());
            material.Detail = c.detail;
            list.Add(MeshId::Box, At({0, 0, -c.distance}, c.size), material);
            frame.Camera = CameraView::LookAt({0, 0, 0}, {0, 0, -1}, 60);
            Draw(quality);
            const bool drawn = c.drawnAt[quality];
            EXPECT_EQ(renderer->Stats().Instances, drawn ? 1 : 0)
                << c.what << ", quality " << quality;
            EXPECT_EQ(renderer->Stats().LeftOut, drawn ? 0 : 1)
                << c.what << ", quality " << quality;
        }
}

// Low paints the sky in its horizon's colour, top to bottom, where the
// others shade it towards the zenith; at every level no pixel is left
// unpainted between the sky and the ground.
TEST_F(RendererQualityTest, LowPaintsTheSkyInOneColour) {
    frame.Ground.Visible = true;
    frame.Lighting.SkyHorizon = Color::Hex(0xc8dcf0);
    frame.Lighting.SkyTop = Color::Hex(0x3c78c8);
    frame.Camera = CameraView::LookAt({0, 2, 0}, {0, 4, -10}, 60);
    for (int quality = 0; quality <= 2; ++quality) {
        glClearColor(1, 0, 1, 1);  // what must not show through
        glClear(GL_COLOR_BUFFER_BIT);
        const Image image = Draw(quality);
        const Image::Rgba top = image.At(W / 2, 1);
        int magenta = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Image::Rgba p = image.At(x, y);
                magenta += p.r > 200 && p.b > 200 && p.g < 60 ? 1 : 0;
            }
        EXPECT_EQ(magenta, 0) << "quality " << quality;
        if (quality == 0) {
            EXPECT_NEAR(top.r, 0xc8, 2);
            EXPECT_NEAR(top.g, 0xdc, 2);
            EXPECT_NEAR(top.b, 0xf0, 2);
        } else {
            EXPECT_LT(top.r, 0xc8 - 20) << "quality " << quality << ": towards the zenith's blue";
        }
    }
}

// Lower levels draw a shape's coarse stand-in at larger sizes on screen.
TEST_F(RendererQualityTest, LowerLevelsDrawCoarseStandInsFromNearer) {
    const struct {
        float distance;
        bool coarseAt[3];  // Low, Medium, High
    } cases[] = {{2, {false, false, false}},
                 {4, {true, false, false}},
                 {6, {true, true, false}},
                 {12, {true, true, true}}};
    // The cylinder's bounds, 1.73 m across, are 40 pixels high (its coarse
    // size) at 6.75 m from the camera in this view (180 pixels high, 60
    // degrees); Medium takes 1.5 times that size, Low 3 times.
    list.Add(MeshId::Cylinder, At({0, 0, 0}), Material::Flat(Color::Red()));
    for (const auto& c : cases)
        for (int quality = 0; quality <= 2; ++quality) {
            frame.Camera = CameraView::LookAt({0, 0, c.distance}, {0, 0, 0}, 60);
            Draw(quality);
            EXPECT_EQ(renderer->Stats().Coarse, c.coarseAt[quality] ? 1 : 0)
                << c.distance << " m, quality " << quality;
        }
}

// A line of paint across the view, a third of a pixel wide on screen, seen
// while the camera creeps towards it over one pixel's worth of movement: at
// every level it keeps showing about as much paint, never vanishing and
// coming back as its sub-pixel position changes.
TEST_F(RendererQualityTest, ThinPaintFarAwayKeepsItsCoverageAsTheCameraMoves) {
    frame.Ground.Visible = true;
    frame.Ground.LotHalfWidth = frame.Ground.LotHalfDepth = 60;
    DrawList paint;
    paint.Add(MeshId::Plane, At({0, 0.01f, -12}, {0.12f, 1, 40}, 90),
              Material::Flat(Color::White()));
    DrawList none;
    for (int quality = 0; quality <= 2; ++quality) {
        double least = 1e30, most = 0;
        for (int step = 0; step < 16; ++step) {
            const float z = -0.02f * static_cast<float>(step);
            frame.Camera = CameraView::LookAt({0, 3, z}, {0, 0, z - 12}, 60);
            frame.Items = &none;
            const Image ground = Draw(quality);
            frame.Items = &paint;
            const Image painted = Draw(quality);
            double shown = 0;  // how much lighter the picture is with the paint
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const auto a = painted.At(x, y), b = ground.At(x, y);
                    shown += std::max(0, (a.r + a.g + a.b) - (b.r + b.g + b.b));
                }
            least = std::min(least, shown);
            most = std::max(most, shown);
        }
        EXPECT_GT(least, 0) << "quality " << quality;
        EXPECT_GT(least, 0.6 * most) << "quality " << quality << ": " << least << " to " << most;
    }
}

}  // namespace
