#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/Renderer.h"
#include "game/CarModel.h"
#include "game/CarShape.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

constexpr int W = 160, H = 100;

}  // namespace

// A car that never drives, as the lots build it (body, one trim shape with
// the wheels at rest, one lamps shape), looks from every side, low ones
// that see under it included, as the same car drawn part by part with four
// wheels of their own: same tyres, rims and lamps in the same places, same
// shading, nothing missing.
TEST(ParkedCarPicturesTest, AParkedCarLooksAsTheCarDrawnPartByPart) {
    TestSupport::OffscreenGl gl{W, H};
    SKIP_WITHOUT_GL(gl);
    TestSupport::TestWorld world;
    Renderer renderer;
    SceneFrame frame;
    frame.Ground.Visible = true;
    const Vector3 eyes[] = {{-7, 0.6f, 0},  {7, 0.6f, 0},    {0, 1, -8},    {0, 1, 8},
                            {-5, 1.5f, -5}, {5, 2.5f, 4.5f}, {-3, 0.4f, 6}, {0, 9, 1},
                            // Near enough for every part to be drawn in full detail.
                            {0, 3.2f, 0.5f}};
    const Color paint = Color::Hex(0x2e86c1);
    for (int s = 0; s <= static_cast<int>(CarBodyStyle::Van); ++s) {
        const auto style = static_cast<CarBodyStyle>(s);
        GameObject& car = GameObject::Create("Parked");
        CarModel::BuildStatic(car, paint, style);
        DrawList parked, parts;
        MeshRenderer::CollectAll(parked);
        EXPECT_EQ(parked.Size(), 3u) << "style " << s;
        CarShape::Add(parts, Matrix4x4::Identity(), paint, style);
        for (const Vector3& eye : eyes) {
            const std::string what = "style " + std::to_string(s) + " from " +
                                     std::to_string(eye.x) + ", " + std::to_string(eye.y) + ", " +
                                     std::to_string(eye.z);
            frame.Camera = CameraView::LookAt(eye, {0, 0.5f, 0}, 50);
            frame.Items = &parts;
            renderer.Render(frame, W, H);
            const Image a = Renderer::ReadPixels(W, H);
            frame.Items = &parked;
            renderer.Render(frame, W, H);
            const Image b = Renderer::ReadPixels(W, H);
            int differing = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const Image::Rgba p = a.At(x, y), q = b.At(x, y);
                    const int d = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                    differing += d > 24 ? 1 : 0;
                }
            EXPECT_LE(differing, 2) << what << ": pixels that differ";
        }
        Destroy(car);
        world.Pump(1);
    }
}
