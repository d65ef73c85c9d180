#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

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
        bool drawnAt[3];  // Low, Medium, High
    } cases[] = {
        {"a pebble far away", {0.1f, 0.1f, 0.1f}, 50, {false, false, true}},
        {"a pebble nearby", {0.1f, 0.1f, 0.1f}, 3, {true, true, true}},
        {"a building beyond the low draw distance", {20, 20, 20}, 200, {false, true, true}},
        {"a building within it", {20, 20, 20}, 100, {true, true, true}},
    };
    for (const auto& c : cases)
        for (int quality = 0; quality <= 2; ++quality) {
            list.Clear();
            list.Add(MeshId::Box, At({0, 0, -c.distance}, c.size), Material::Flat(Color::Red()));
            frame.Camera = CameraView::LookAt({0, 0, 0}, {0, 0, -1}, 60);
            Draw(quality);
            const bool drawn = c.drawnAt[quality];
            EXPECT_EQ(renderer->Stats().Instances, drawn ? 1 : 0)
                << c.what << ", quality " << quality;
            EXPECT_EQ(renderer->Stats().LeftOut, drawn ? 0 : 1)
                << c.what << ", quality " << quality;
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
