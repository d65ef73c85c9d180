#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldAnchor.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// A camera at the origin looking along -Z (60 degrees high) and a marker
// whose canvas keeps a card over the marker's place.
class WorldAnchorTest : public ::testing::Test {
protected:
    static TestSupport::TestWorldOptions Options() {
        TestSupport::TestWorldOptions o;
        o.InstallInteraction = true;
        return o;
    }

    // Before the world, whose scene builder sets them.
    GameObject* marker = nullptr;
    UiRef<Image> card;
    TestSupport::TestWorld world{
        [this](Scene& scene) {
            auto& camera = scene.CreateGameObject("Camera");
            camera.SetTag(Camera::MainCameraTag);
            camera.AddComponent<Camera>();
            auto& object = scene.CreateGameObject("Marker");
            auto& canvas = object.AddComponent<CanvasComponent>();
            auto& card = canvas.Root().AddChild<Image>("Card");
            card.SetLayout(RectTransform::At({0, 0}, {0, 0}, {200, 100}, {0.5f, 1}));
            object.AddComponent<WorldAnchor>().Target = card;
            marker = &object;
            this->card = card;
        },
        Options()};

    void MarkerAt(Vector3 position) {
        marker->GetTransform().SetPosition(position);
        world.Pump(2);
    }
};

// Straight ahead is the canvas centre; up and right move the card up and
// right; farther away it shrinks, never below the smallest scale; behind
// the camera it hides, and it comes back in front.
TEST_F(WorldAnchorTest, TheCardFollowsTheMarkersProjection) {
    MarkerAt({0, 0, -8});
    ASSERT_TRUE(card->ActiveSelf());
    EXPECT_NEAR(card->AnchoredPosition().x, 960, 0.5);
    EXPECT_NEAR(card->AnchoredPosition().y, 540, 0.5);
    EXPECT_FLOAT_EQ(card->LocalScale().x, 1.0f);

    // tan(30 deg) x 8 m is the top edge of the view at 8 m.
    MarkerAt({2, 4.6188f / 2, -8});
    EXPECT_NEAR(card->AnchoredPosition().y, 270, 1);
    EXPECT_GT(card->AnchoredPosition().x, 960 + 100);

    MarkerAt({0, 0, -12.5f});
    EXPECT_NEAR(card->LocalScale().x, 0.8f, 1e-4);
    MarkerAt({0, 0, -200});
    EXPECT_FLOAT_EQ(card->LocalScale().x, 0.75f);

    MarkerAt({0, 0, 5});
    EXPECT_FALSE(card->ActiveSelf());
    MarkerAt({1, 0, -5});
    EXPECT_TRUE(card->ActiveSelf());
}

}  // namespace
