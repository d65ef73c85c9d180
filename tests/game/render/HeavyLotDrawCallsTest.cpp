#include <gtest/gtest.h>

#include <memory>

#include "engine/render/OffscreenGl.h"
#include "engine/render/Renderer.h"
#include "game/CarShape.h"
#include "game/ParkingLotMarkings.h"

using namespace Engine;

namespace {

constexpr int W = 160, H = 90;

Matrix4x4 At(Vector3 p, Vector3 size = Vector3::One()) {
    return Matrix4x4::TRS(p, Quaternion::Identity(), size);
}

// A lot as the game fills it (crates, parked cars, painted bays, zones) is
// batched into a few draw calls, and every item is either drawn or culled.
TEST(HeavyLotTest, AHeavyLotIsAFewDozenDrawCalls) {
    TestSupport::OffscreenGl gl{W, H};
    SKIP_WITHOUT_GL(gl);
    Renderer renderer;
    DrawList list;
    SceneFrame frame;
    frame.Lighting.FogDensity = 0;
    frame.Ground.Visible = true;
    frame.Items = &list;
    for (int i = 0; i < 500; ++i)
        list.Add(MeshId::Box, At({static_cast<float>(i % 25), 0.5f, -static_cast<float>(i / 25)}),
                 Material::Solid(Color::Hex(0x996633)));
    for (int i = 0; i < 20; ++i)
        CarShape::Add(list, At({static_cast<float>(i) * 3, 0, 6}), Color::Hex(0xcc3333));
    ParkingLotMarkings::AddBayRow(list, {-10, 0, 10}, 0, 20);
    for (int i = 0; i < 5; ++i)
        list.Add(MeshId::Box, At({static_cast<float>(i) * 3, 0.75f, 12}, {2.5f, 1.5f, 5}),
                 Material::Zone(Color::Green()));
    frame.Camera = CameraView::LookAt({10, 40, 30}, {10, 0, 0});
    renderer.Render(frame, W, H);
    EXPECT_LE(renderer.Stats().DrawCalls, 12);
    EXPECT_EQ(renderer.Stats().Instances + renderer.Stats().Culled,
              static_cast<int>(list.Size()) + 1);
}

}  // namespace
