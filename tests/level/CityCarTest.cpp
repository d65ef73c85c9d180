#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/FollowCamera.h"
#include "level/CityCar.h"
#include "level/EmojiTrigger.h"
#include "level/GameManager.h"
#include "support/TestWorld.h"

// A traffic car and its driver's badge with real physics: a player box that
// is moved into the badge's zone and driven into the car.
namespace {

using namespace Engine;

const std::vector<std::string> HappyFaces{"Happy1", "Happy2", "Happy3"};
const std::vector<std::string> Flags{"FlagA", "FlagB", "FlagC", "FlagD"};
constexpr const char* AngryFace = "Angry";
constexpr Vector3 CarPosition{10, 0, -20};
// Far from the car: outside its zone.
constexpr Vector3 Away{-30, 0, 30};

class TrafficCarWorld : public ::testing::Test {
protected:
    TrafficCarWorld() : world(Options()) {
        GameManager::CityCars.clear();
        world.LoadScene(0, "Traffic", [this](Scene& s) { Build(s); });
        world.Pump(2);
    }
    ~TrafficCarWorld() override { GameManager::CityCars.clear(); }

    static TestSupport::TestWorldOptions Options() {
        TestSupport::TestWorldOptions o;
        o.FrameSeconds = 0.02;
        o.InstallInteraction = true;
        o.InstallPhysics = true;
        return o;
    }

    void Build(Scene& s) {
        auto& ground = s.CreateGameObject("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>(Vector3{500, 1, 500});

        auto& camera = s.CreateGameObject("Camera");
        camera.SetTag(Camera::MainCameraTag);
        camera.AddComponent<Camera>();
        camera.AddComponent<FollowCamera>();
        camera.GetTransform().SetPosition({0, 3, 0});
        cameraObject = &camera;

        auto& player = s.CreateGameObject("Player");
        player.SetTag("Player");
        player.GetTransform().SetPosition(Away);
        player.AddComponent<BoxCollider>(Vector3{1.8f, 1.4f, 4.2f}, Vector3{0, 0.75f, 0});
        playerBody = &player.AddComponent<Rigidbody>();
        playerBody->SetMass(1300);

        // The car, rotated so that its pose is not the identity.
        auto& root = s.CreateGameObject("TrafficCar");
        root.SetTag(CityCar::Tag);
        root.GetTransform().SetPositionAndRotation(CarPosition, Quaternion::Euler(0, 30, 0));
        root.AddComponent<BoxCollider>(Vector3{1.8f, 1.4f, 4.2f}, Vector3{0, 0.75f, 0});
        auto& body = root.AddComponent<Rigidbody>();
        body.SetMass(1200);
        body.SetIsKinematic(true);
        auto& centre = GameObject::Create("CenterOfMass", &root.GetTransform());
        centre.GetTransform().SetLocalPosition({0, 0.4f, 0.2f});

        auto& zone = GameObject::Create("Zone", &root.GetTransform());
        zone.SetTag(EmojiTrigger::ZoneTag);
        zone.AddComponent<BoxCollider>(Vector3{4.8f, 2.5f, 7.2f}, Vector3{0, 1.25f, 0}, true);
        auto& trigger = zone.AddComponent<EmojiTrigger>();
        trigger._happyEmojis = HappyFaces;
        trigger._angryEmoji = AngryFace;
        trigger._flags = Flags;
        trigger._namesList =
            std::make_shared<const std::vector<std::string>>(std::vector<std::string>{
                "Name", "Jake", "Mia", "Jake"});
        auto& badgeObject = GameObject::Create("Badge", &zone.GetTransform());
        badgeObject.GetTransform().SetLocalPosition({0, 2.2f, 0});
        auto& canvas = badgeObject.AddComponent<UI::CanvasComponent>().Root();
        auto& face = canvas.AddChild<UI::Image>("Face");
        auto& flag = canvas.AddChild<UI::Image>("Flag");
        auto& name = canvas.AddChild<UI::Text>("Name");
        trigger._emojiCanvas = badgeObject;
        trigger._emojiImage = face;
        trigger._flagImage = flag;
        trigger._nameText = name;

        car = &root.AddComponent<CityCar>();
        car->_emojiTrigger = trigger;
        car->Rigidbody = body;
        car->CenterOfMass = centre.GetTransform();
        badge = &trigger;
        carBody = &body;
    }

    // The player's box, standing at `position` parallel to the car and still.
    void PlacePlayer(Vector3 position) {
        playerBody->GetTransform().SetPositionAndRotation(position, car->OriginalRotation);
        playerBody->SetVelocity(Vector3::Zero());
        playerBody->SetAngularVelocity(Vector3::Zero());
        world.Pump(3);
    }
    // Beside the car: inside the zone, not touching the car.
    void PlayerBesideTheCar() {
        PlacePlayer(car->OriginalPosition + car->OriginalRotation * Vector3{2.1f, 0, 0});
    }
    // Drives the player's box into the car's side at 6 m/s.
    void RamTheCar() {
        const Vector3 right = car->OriginalRotation * Vector3::Right();
        PlacePlayer(car->GetTransform().Position() + right * 2.1f);
        playerBody->SetVelocity(right * -6.0f);
        world.Pump(25);
    }
    bool BadgeShown() const { return badge->_emojiCanvas->ActiveSelf(); }
    std::string Face() const { return badge->_emojiImage->Sprite(); }
    std::string Flag() const { return badge->_flagImage->Sprite(); }

    TestSupport::TestWorld world;
    GameObject* cameraObject = nullptr;
    Rigidbody* playerBody = nullptr;
    Rigidbody* carBody = nullptr;
    CityCar* car = nullptr;
    EmojiTrigger* badge = nullptr;
};

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Created: registered, pose recorded, centre of mass set, resting, the
// badge hidden with a flag and a name drawn from its lists.
TEST_F(TrafficCarWorld, ACreatedCarRestsWithItsBadgeHidden) {
    ASSERT_EQ(GameManager::CityCars.size(), 1u);
    EXPECT_EQ(GameManager::CityCars[0].Get(), car);
    EXPECT_EQ(car->OriginalPosition, CarPosition);
    EXPECT_NEAR(car->OriginalRotation.EulerAngles().y, 30, 0.01);
    EXPECT_EQ(carBody->CenterOfMass(), (Vector3{0, 0.4f, 0.2f}));
    EXPECT_TRUE(carBody->IsKinematic());
    EXPECT_FALSE(car->Active);
    EXPECT_FALSE(BadgeShown());
    EXPECT_TRUE(badge->IsCarHappy);
    EXPECT_TRUE(Contains(Flags, Flag())) << Flag();
    EXPECT_TRUE(Contains(*badge->_namesList, badge->_nameText->GetText()))
        << badge->_nameText->GetText();
    EXPECT_TRUE(car->flagTriggered.empty());
}

// The player entering the zone wakes the car, shows the badge with a happy
// face and hands the shown flag to the car; leaving hides the badge, and the
// car stays awake.
TEST_F(TrafficCarWorld, ThePlayerInTheZoneWakesTheCarAndGetsTheBadge) {
    PlayerBesideTheCar();
    EXPECT_TRUE(car->Active);
    EXPECT_FALSE(carBody->IsKinematic());
    EXPECT_TRUE(BadgeShown());
    EXPECT_TRUE(Contains(HappyFaces, Face())) << Face();
    EXPECT_EQ(car->flagTriggered, Flag());
    EXPECT_FALSE(car->isAngry);

    PlacePlayer(Away);
    EXPECT_FALSE(BadgeShown());
    EXPECT_TRUE(car->Active);
    EXPECT_FALSE(carBody->IsKinematic());
}

// Only the player's car counts: another body in the zone, or a trigger
// entered through an object without the zone tag, does nothing.
TEST_F(TrafficCarWorld, OnlyThePlayerWakesTheCarAndOnlyThroughATaggedZone) {
    playerBody->GetGameObject().SetTag("Untagged");
    PlayerBesideTheCar();
    EXPECT_FALSE(car->Active);
    EXPECT_TRUE(carBody->IsKinematic());
    EXPECT_FALSE(BadgeShown());
    EXPECT_TRUE(car->flagTriggered.empty());

    PlacePlayer(Away);
    playerBody->GetGameObject().SetTag("Player");
    badge->GetGameObject().SetTag("Untagged");
    PlayerBesideTheCar();
    EXPECT_FALSE(BadgeShown());
    EXPECT_TRUE(car->flagTriggered.empty());
    EXPECT_TRUE(car->Active);  // the car's own wake-up does not look at the zone's tag
}

// Hit twice: angry after the first hit and stays so, the first flag stays
// kept when the player drives through the zone again, and a happy face never
// comes back before the reset.
TEST_F(TrafficCarWorld, ACarHitTwiceStaysAngryAndKeepsItsFirstFlag) {
    RamTheCar();
    ASSERT_TRUE(car->isAngry);
    EXPECT_EQ(Face(), AngryFace);
    EXPECT_FALSE(badge->IsCarHappy);
    const std::string first = car->flagTriggered;
    ASSERT_EQ(first, Flag());

    badge->_flagImage->SetSprite("FlagOther");
    PlacePlayer(Away);
    RamTheCar();
    EXPECT_TRUE(car->isAngry);
    EXPECT_EQ(Face(), AngryFace);
    EXPECT_TRUE(BadgeShown());
    EXPECT_EQ(car->flagTriggered, first);
}

// A contact with anything but the player does not anger the driver.
TEST_F(TrafficCarWorld, ContactWithAnotherBodyLeavesTheDriverHappy) {
    playerBody->GetGameObject().SetTag("OtherCar");
    RamTheCar();
    EXPECT_FALSE(car->isAngry);
    EXPECT_TRUE(badge->IsCarHappy);
    EXPECT_NE(Face(), AngryFace);
}

// A reset puts the pushed car back in its pose, at rest, untriggered, with
// a happy driver, the badge hidden and a newly drawn flag; the player can
// wake it and hand a flag over again.
TEST_F(TrafficCarWorld, AResetReturnsThePushedCarToItsPoseAtRestAndHappy) {
    RamTheCar();
    world.Pump(20);
    ASSERT_TRUE(car->isAngry);
    ASSERT_GT((car->GetTransform().Position() - CarPosition).Magnitude(), 0.05f)
        << "the hit should have pushed the car";
    PlacePlayer(Away);

    car->Reset();
    world.Pump(3);
    EXPECT_LT((car->GetTransform().Position() - CarPosition).Magnitude(), 1e-3f);
    EXPECT_NEAR(car->GetTransform().EulerAngles().y, 30, 0.01);
    EXPECT_TRUE(carBody->IsKinematic());
    EXPECT_FALSE(car->Active);
    EXPECT_FALSE(car->isAngry);
    EXPECT_TRUE(car->flagTriggered.empty());
    EXPECT_FALSE(BadgeShown());
    EXPECT_TRUE(badge->IsCarHappy);
    EXPECT_TRUE(Contains(Flags, Flag()));

    PlayerBesideTheCar();
    EXPECT_TRUE(car->Active);
    EXPECT_TRUE(Contains(HappyFaces, Face())) << Face();
    EXPECT_EQ(car->flagTriggered, Flag());
}

// The badge's face points at the camera wherever the camera is.
TEST_F(TrafficCarWorld, TheBadgeTurnsItsFaceToTheCamera) {
    for (Vector3 at : {Vector3{0, 3, 0}, Vector3{30, 8, -20}, Vector3{10, 1, -45}}) {
        cameraObject->GetTransform().SetPosition(at);
        world.Pump(1);
        const Transform& t = badge->_emojiCanvas->GetTransform();
        const Vector3 away = (t.Position() - at).Normalized();
        EXPECT_GT(Vector3::Dot(t.Forward(), away), 0.999f) << at.x << " " << at.z;
    }
}

// Names are drawn from the whole list, repeats included: over many resets
// every entry shows up, and one that is listed twice about twice as often.
TEST_F(TrafficCarWorld, NamesAndFlagsAreDrawnFromTheirWholeLists) {
    std::map<std::string, int> names, flags;
    constexpr int Draws = 2000;
    for (int i = 0; i < Draws; ++i) {
        badge->ResetLogic();
        ++names[badge->_nameText->GetText()];
        ++flags[Flag()];
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(flags.size(), Flags.size());
    EXPECT_NEAR(names["Jake"] / static_cast<double>(Draws), 0.5, 0.05);
    EXPECT_NEAR(names["Name"] / static_cast<double>(Draws), 0.25, 0.05);
}

}  // namespace
