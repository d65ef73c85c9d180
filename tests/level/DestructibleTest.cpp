/*
 * Knocks over street props and checks the pay, the camera kick, the effects, the layer change, the
 * fade and the reset that follow. PropWorld builds the scene; a test then either calls
 * OnTriggerEnter with a car's collider, which fixes speed and place exactly, or drives a body
 * through the prop and lets physics raise the notice. Fading runs on pumped frames of 0.02 s, so
 * times in the tests are frame counts. Scores, registered props and the current car and screen are
 * static and outlive a world, so they are cleared when a world begins and when it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/FollowCamera.h"
#include "level/Destructible.h"
#include "level/DestructibleCustomSounds.h"
#include "level/GameManager.h"
#include "level/MainCar.h"
#include "level/UiManager.h"
#include "support/TestWorld.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;

constexpr double kFrame = 0.02;
// The three materials differ in colour, so a test can tell which one a part is wearing.
const Engine::Material kBody = Engine::Material::Solid(Engine::Color::Hex(0xff7a1a));
const Engine::Material kStripe = Engine::Material::Solid(Engine::Color::White());
const Engine::Material kAlpha = Engine::Material::Translucent(Engine::Color::Hex(0xffa060), 1.0f);

// A flat ground, the follow camera, the in-level screen's toast and mayhem
// label, and props built as the game builds them: a kinematic trigger body
// with two drawn parts, a particle burst and a sound on child objects.
class PropWorld {
public:
    PropWorld() : World(Options()) {
        // Has to come before anything is created: props register themselves in the static list,
        // and a later clear would drop them.
        Clear();
        auto& ground = GameObject::Create("Ground");
        // The box is 1 high and centred at -0.5, which puts its top at height 0, where cars and
        // props stand.
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<Engine::BoxCollider>(Vector3{500, 1, 500});

        auto& camera = GameObject::Create("Main Camera");
        camera.SetTag(Engine::Camera::MainCameraTag);
        camera.AddComponent<Engine::Camera>();
        Camera = &camera.AddComponent<Engine::FollowCamera>();

        auto& screen = GameObject::Create("Screen");
        // Kept inactive while it is put together, so that UiManager has its text fields by the
        // time the screen is switched on below.
        screen.SetActive(false);
        auto& canvas = screen.AddComponent<Engine::UI::CanvasComponent>().Root();
        Toast = &canvas.AddChild<Engine::UI::Text>("Toast");
        ToastGroup = &canvas.AddChild<Engine::UI::CanvasGroup>("ToastGroup");
        MayhemLabel = &canvas.AddChild<Engine::UI::Text>("Mayhem");
        auto& ui = screen.AddComponent<UiManager>();
        ui.ScoreToastText = *Toast;
        ui.ScoreToastCanvasGroup = *ToastGroup;
        ui.CarCollideText = *MayhemLabel;
        // Starts invisible, so an alpha of 1 later on proves that a toast was shown.
        ToastGroup->SetAlpha(0);
        screen.SetActive(true);
    }
    // This body runs before the World member is destroyed, so the static references are dropped
    // while their objects still exist.
    ~PropWorld() { Clear(); }

    static void Clear() {
        GameManager::Destructibles.clear();
        MainCar::Instance = {};
        UiManager::Instance = {};
        // Pay is added to these counters, so without the zeroing one test's score would leak into
        // the next one's totals.
        MainCar::MayhemScore = 0;
        MainCar::ExtraCash = 0;
        MainCar::DestructiblesHit = 0;
    }

    // A prop standing at `at`; `setUp` fills in its settings before it wakes.
    Destructible& Prop(Vector3 at, const std::function<void(Destructible&)>& setUp = {}) {
        auto& root = GameObject::Create("Cone");
        // Inactive until the settings are complete; what the prop takes from them on waking would
        // otherwise come from unset fields.
        root.SetActive(false);
        root.GetTransform().SetPosition(at);
        // A turned prop makes a reset to no rotation at all show up as a failure.
        root.GetTransform().SetRotation(Engine::Quaternion::Euler(0, 30, 0));
        // The layer to be restored by a reset; a hit moves the prop to layer 9 with the mask set
        // below.
        root.SetLayer(2);
        root.AddComponent<Engine::BoxCollider>(Vector3{0.5f, 0.6f, 0.5f}, Vector3{0, 0.3f, 0});
        // Neither a kinematic body nor a trigger collider is asked for here, yet tests find both
        // before a hit: the prop puts itself into that state.
        root.AddComponent<Engine::Rigidbody>().SetMass(4);
        // The order counts: Part(prop, 0) is the body and Part(prop, 1) the stripe.
        for (const auto* material : {&kBody, &kStripe}) {
            auto& part = GameObject::Create("Shape", &root.GetTransform());
            part.AddComponent<Engine::MeshRenderer>(Engine::MeshId::Cylinder, *material);
        }
        auto& particles = GameObject::Create("Particles", &root.GetTransform());
        particles.GetTransform().SetLocalPosition({0, 0.3f, 0});
        auto& burst = particles.AddComponent<Engine::ParticleBurst>();
        // The source is not handed to the sounds component, so it has to sit below the prop, where
        // it can be found among the children.
        auto& speaker = GameObject::Create("Sound", &root.GetTransform());
        speaker.AddComponent<Engine::AudioSource>();
        auto& sounds = root.AddComponent<DestructibleCustomSounds>();
        sounds.Clips = {Clip("Knock"), Clip("Clang")};

        auto& prop = root.AddComponent<Destructible>();
        prop.AlphaMaterial = kAlpha;
        prop.Particles = burst;
        prop.DestructibleCustomSounds = sounds;
        prop.TriggerChangeToLayerMask = 1u << 9;
        prop.ApplyForceOnTrigger = true;
        prop.ForceStrength = 1.0f;
        prop.CameraShakeOnTrigger = true;
        prop.FadeOutOnTrigger = true;
        // With the duration below, a hit prop stays opaque for 2 s, fades for 1 s and is hidden
        // after 3 s.
        prop.FadeOutDelay = 2;
        prop.FadeOutDuration = 1;
        prop.MayhemScoreReward = 50;
        // Runs after the defaults, so a test can override each of them, and before the activation,
        // so the prop wakes with the final values.
        if (setUp)
            setUp(prop);
        root.SetActive(true);
        return prop;
    }

    // A car body tagged `tag` at `at`; the player's carries the measurement.
    Engine::BoxCollider& Car(const char* tag, Vector3 at, Vector3 velocity = {}) {
        auto& car = GameObject::Create(tag);
        car.SetTag(tag);
        car.GetTransform().SetPosition(at);
        // Centred at half its height, so the car's underside is level with its position. At 4.2
        // long, the front of a car at the origin heading along -z is at z = -2.1.
        auto& box =
            car.AddComponent<Engine::BoxCollider>(Vector3{1.8f, 1.4f, 4.2f}, Vector3{0, 0.7f, 0});
        auto& body = car.AddComponent<Engine::Rigidbody>();
        body.SetMass(1200);
        // Made a string first because comparing the pointers would not compare the text.
        if (std::string(tag) == "Player")
            car.AddComponent<MainCar>();
        // Set before a frame has passed, so a notice sent straight away sees exactly this
        // velocity.
        body.SetVelocity(velocity);
        return box;
    }

    // The clips are static, so each call gives the same object and tests can compare clips by
    // pointer. A name other than "Knock" gives the clang.
    static std::shared_ptr<const Engine::AudioClip> Clip(const char* name) {
        static auto knock = Engine::AudioClip::Create("Knock", 0.6f);
        static auto clang = Engine::AudioClip::Create("Clang", 0.6f);
        return std::string(name) == "Knock" ? knock : clang;
    }

    static TestSupport::TestWorld::Options Options() {
        TestSupport::TestWorld::Options o;
        o.FrameSeconds = kFrame;
        o.InstallPhysics = true;
        o.InstallInteraction = true;  // sound among them
        return o;
    }

    // Declared first, so it exists before the constructor creates objects. The pointers below own
    // nothing and are of use only while the world lives.
    TestSupport::TestWorld World;
    Engine::FollowCamera* Camera = nullptr;
    Engine::UI::Text* Toast = nullptr;
    Engine::UI::CanvasGroup* ToastGroup = nullptr;
    Engine::UI::Text* MayhemLabel = nullptr;
};

// Inactive objects are included, so the parts can still be inspected once the prop is hidden. An
// index past the last part throws.
Engine::MeshRenderer& Part(Destructible& prop, std::size_t i) {
    return *prop.GetGameObject().GetComponentsInChildren<Engine::MeshRenderer>(true).at(i);
}
Engine::Rigidbody& Body(Destructible& prop) {
    return *prop.GetComponent<Engine::Rigidbody>();
}
Engine::Collider& Collider(Destructible& prop) {
    return *prop.GetComponent<Engine::Collider>();
}

// --- Paying ------------------------------------------------------------------

TEST(DestructiblePay, ThePlayerGetsMayhemWithAToastOrCashWithout) {
    struct Case {
        std::int32_t Mayhem, Cash;
        std::int32_t MayhemAfter, CashAfter, HitsAfter;
        const char* Toast;
        const char* Label;
    };
    // A cash reward takes the place of mayhem: with 10 mayhem and 25 cash only the cash is paid,
    // no hit is counted and no toast appears. With neither, the hit still counts and the toast
    // reads "+0".
    for (Case c : {Case{50, 0, 50, 0, 1, "+50", "50"}, Case{10, 25, 0, 25, 0, "", ""},
                   Case{0, 1, 0, 1, 0, "", ""}, Case{0, 0, 0, 0, 1, "+0", "0"}}) {
        // A new world for each case brings the static counters back to zero.
        PropWorld w;
        Destructible& prop = w.Prop({0, 0, -3}, [&](Destructible& p) {
            p.MayhemScoreReward = c.Mayhem;
            p.CashReward = c.Cash;
        });
        auto& car = w.Car("Player", {0, 0, 0}, {0, 0, -5});
        // Called directly and with no frame pumped, so the car stays where it was placed and
        // physics cannot raise a second notice.
        prop.OnTriggerEnter(car);
        const std::string what =
            std::to_string(c.Mayhem) + " mayhem, " + std::to_string(c.Cash) + " cash";
        EXPECT_TRUE(prop.Triggered) << what;
        EXPECT_EQ(MainCar::MayhemScore, c.MayhemAfter) << what;
        EXPECT_EQ(MainCar::ExtraCash, c.CashAfter) << what;
        EXPECT_EQ(MainCar::DestructiblesHit, c.HitsAfter) << what;
        EXPECT_EQ(w.Toast->GetText(), c.Toast) << what;
        // The first character decides: an empty expected text means the toast must still be
        // invisible.
        EXPECT_EQ(w.ToastGroup->Alpha(), *c.Toast ? 1.0f : 0.0f) << what;
        EXPECT_EQ(w.MayhemLabel->GetText(), c.Label) << what;

        // The prop is already triggered, so the same car gets nothing more until a reset.
        prop.OnTriggerEnter(car);
        EXPECT_EQ(MainCar::MayhemScore, c.MayhemAfter) << what << ": once per level";
        EXPECT_EQ(MainCar::ExtraCash, c.CashAfter) << what << ": once per level";
    }
}

TEST(DestructiblePay, ATrafficCarFirstKnocksItOverForNothing) {
    PropWorld w;
    Destructible& prop = w.Prop({0, 0, -3});
    auto& traffic = w.Car("OtherCar", {0, 0, 0}, {0, 0, -6});
    auto& player = w.Car("Player", {4, 0, 0}, {0, 0, -15});
    prop.OnTriggerEnter(traffic);
    EXPECT_TRUE(prop.Triggered);
    // From here on it is an ordinary solid body: no longer kinematic, no longer a trigger, and on
    // its new layer.
    EXPECT_FALSE(Body(prop).IsKinematic());
    EXPECT_FALSE(Collider(prop).IsTrigger());
    EXPECT_EQ(prop.GetGameObject().Layer(), 9);
    EXPECT_TRUE(prop.Particles->IsPlaying());
    EXPECT_EQ(w.Camera->CollisionPositionOffset, Vector3{}) << "no camera kick for traffic";

    // The traffic car has used the prop up. The player comes second, and neither the pay nor the
    // kick is made up for.
    prop.OnTriggerEnter(player);
    EXPECT_EQ(MainCar::MayhemScore, 0);
    EXPECT_EQ(MainCar::DestructiblesHit, 0);
    EXPECT_EQ(w.Toast->GetText(), "");
    EXPECT_EQ(w.Camera->CollisionPositionOffset, Vector3{});

    // Flung along the traffic car's way.
    const Vector3 start = prop.GetTransform().Position();
    w.World.Pump(15);
    const Vector3 moved = prop.GetTransform().Position() - start;
    EXPECT_GT(moved.Magnitude(), 0.3f);
    EXPECT_LT(moved.z, -0.2f);
}

TEST(DestructiblePay, OnlyCarsKnockItOver) {
    PropWorld w;
    Destructible& prop = w.Prop({0, 0, -3});
    // One prop serves all the tags, since a refused notice must leave it exactly as it was. The
    // cars may share a place because no frame is pumped.
    for (const char* tag : {"Untagged", "EmojiTrigger", "Wall"}) {
        auto& other = w.Car(tag, {0, 0, 0}, {0, 0, -6});
        prop.OnTriggerEnter(other);
        EXPECT_FALSE(prop.Triggered) << tag;
        EXPECT_TRUE(Body(prop).IsKinematic()) << tag;
        EXPECT_TRUE(Collider(prop).IsTrigger()) << tag;
        EXPECT_EQ(prop.GetGameObject().Layer(), 2) << tag;
    }
}

TEST(DestructiblePay, DrivingThroughItKnocksItOverAndFlingsIt) {
    PropWorld w;
    Destructible& prop = w.Prop({0, 0, -6});
    // Starts slightly above the ground, so the boxes do not begin in contact; the two frames below
    // let it drop.
    auto& car = w.Car("Player", {0, 0.05f, 0});
    w.World.Pump(2);
    auto& body = *car.AttachedRigidbody();
    // At 10 m/s the car covers 0.2 m a frame, and about 3.6 m lie between its front and the prop,
    // so some 18 frames are needed. The limit of 60 ends the loop if no notice comes.
    for (int i = 0; i < 60 && !prop.Triggered; ++i) {
        // Set again each frame so that friction cannot slow the car. The vertical speed is kept,
        // which leaves gravity in effect.
        body.SetVelocity({0, body.Velocity().y, -10});
        w.World.Pump(1);
    }
    ASSERT_TRUE(prop.Triggered) << "the engine's trigger notice knocks it over";
    EXPECT_EQ(MainCar::MayhemScore, 50);
    EXPECT_EQ(w.Toast->GetText(), "+50");
    w.World.Pump(20);
    EXPECT_LT(prop.GetTransform().Position().z, -6.5f) << "flung ahead of the car";
    EXPECT_FALSE(Body(prop).IsKinematic());
}

// --- Camera kick --------------------------------------------------------------

TEST(DestructibleCameraKick, OnlyAHardEnoughSideOnHitKicksTheCamera) {
    struct Case {
        const char* What;
        Vector3 Prop;
        Vector3 CarVelocity;
        bool Shake;
        bool Kick;
    };
    // Speed alone is not enough. Head on, 20 m/s gives an impulse of about 9.1 and kicks, while 10
    // m/s gives about 4.5 and does not. At 20 m/s a prop off to the side or lower down stays below
    // the threshold too, and a prop at the car's own place has no direction to weigh, whatever the
    // speed.
    for (Case c : {
             Case{"head on at 20 m/s", {0, 0, -1}, {0, 0, -20}, true, true},
             Case{"head on at 10 m/s: below the threshold", {0, 0, -1}, {0, 0, -10}, true, false},
             Case{"head on, shaking off", {0, 0, -1}, {0, 0, -20}, false, false},
             Case{"from below: weighed down by the up axis", {0, -1, -1}, {0, 0, -20}, true, false},
             Case{"side on to the motion", {3, 0, 0}, {0, 0, -20}, true, false},
             Case{"the same place: no direction", {0, 0, 0}, {0, 0, -30}, true, false},
         }) {
        PropWorld w;
        Destructible& prop =
            w.Prop(c.Prop, [&](Destructible& p) { p.CameraShakeOnTrigger = c.Shake; });
        auto& car = w.Car("Player", {0, 0, 0}, c.CarVelocity);
        // Taken before the hit, because the kick is measured as a narrowing from this value.
        const float fov = w.Camera->FieldOfView();
        prop.OnTriggerEnter(car);
        // Without a kick both the offset and the target field of view must be untouched, so a
        // partial effect fails too.
        if (!c.Kick) {
            EXPECT_EQ(w.Camera->CollisionPositionOffset, Vector3{}) << c.What;
            EXPECT_EQ(w.Camera->TargetFieldOfView, w.Camera->DefaultFieldOfView) << c.What;
            continue;
        }
        // Impulse (0 - v) / 2.2 along the hit direction, weight 1; the
        // camera's frame is the world's here.
        const Vector3 impulse = c.CarVelocity * (-1.0f / 2.2f);
        // For 20 m/s along -z the impulse is 20 / 2.2 = 9.09 along +z, so d.z is 0.303, the
        // position offset is -1.515 and the field of view narrows by 9.09.
        const Vector3 d = impulse / 30.0f;
        EXPECT_NEAR(w.Camera->CollisionDirection.z, d.z, 1e-4f) << c.What;
        EXPECT_NEAR(w.Camera->CollisionPositionOffset.z, -5 * d.z, 1e-4f) << c.What;
        EXPECT_NEAR(w.Camera->TargetFieldOfView, fov - impulse.Magnitude(), 1e-3f) << c.What;
    }
}

// --- Particles, sound, layer ----------------------------------------------------

TEST(DestructibleEffects, ParticlesAndSoundAreDetachedAndOutliveTheHiddenProp) {
    PropWorld w;
    // The prop is gone after 0.1 s, while its clip lasts 0.6 s, which leaves a span in which only
    // the effects remain.
    Destructible& prop = w.Prop({0, 0, -3}, [](Destructible& p) {
        p.FadeOutDelay = 0;
        p.FadeOutDuration = 0.1f;
    });
    Engine::AudioSource& sound = *prop.DestructibleCustomSounds->AudioSource;
    // The clip is already chosen before the hit. Either one may be drawn, so both are accepted.
    EXPECT_TRUE(sound.Clip() == PropWorld::Clip("Knock") ||
                sound.Clip() == PropWorld::Clip("Clang"))
        << "a clip from the list";
    Engine::ParticleBurst& burst = *prop.Particles;
    const Vector3 burstAt = burst.GetTransform().Position();

    prop.OnTriggerEnter(w.Car("Player", {0, 0, 0}, {0, 0, -8}));
    // Without a parent they are not switched off along with the prop when it is hidden.
    EXPECT_EQ(burst.GetTransform().Parent(), nullptr);
    EXPECT_EQ(sound.GetTransform().Parent(), nullptr);
    EXPECT_EQ(burst.GetTransform().Position(), burstAt) << "stays where it was";
    EXPECT_TRUE(burst.IsPlaying());
    EXPECT_TRUE(sound.IsPlaying());

    // Between the end of the fade at 0.1 s and the end of the clip at 0.6 s.
    w.World.PumpSeconds(0.2);
    EXPECT_FALSE(prop.GetGameObject().ActiveSelf()) << "faded out";
    EXPECT_TRUE(burst.IsPlaying());
    EXPECT_TRUE(sound.IsPlaying());
    // Now 1.2 s after the hit, past the clip's 0.6 s.
    w.World.PumpSeconds(1.0);
    EXPECT_FALSE(burst.IsPlaying());
    EXPECT_FALSE(sound.IsPlaying()) << "played to its end";
}

TEST(DestructibleEffects, AnEmptyClipListLeavesTheSourceAlone) {
    PropWorld w;
    auto clip = Engine::AudioClip::Create("Own", 1);
    // Both changes are made before the prop wakes, so the empty list is what it finds when a clip
    // would be drawn.
    Destructible& prop = w.Prop({0, 0, -3}, [&](Destructible& p) {
        p.DestructibleCustomSounds->Clips.clear();
        p.DestructibleCustomSounds->GetGameObject()
            .GetComponentInChildren<Engine::AudioSource>()
            ->SetClip(clip);
    });
    EXPECT_EQ(prop.DestructibleCustomSounds->AudioSource->Clip(), clip);
}

TEST(DestructibleEffects, TheLayerIsTheMasksHighestBit) {
    struct Case {
        std::uint32_t Mask;
        int Layer;
    };
    // Lower bits are ignored: bits 3 and 12 together give 12. The top bit gives 31, so the mask
    // must be treated as unsigned, and an empty mask gives -1, for no layer.
    for (Case c : {Case{1u << 9, 9}, Case{1u, 0}, Case{(1u << 3) | (1u << 12), 12},
                   Case{0x80000000u, 31}, Case{0xffffffffu, 31}, Case{0, -1}}) {
        EXPECT_EQ(Destructible::LayerOf(c.Mask), c.Layer) << c.Mask;
    }

    PropWorld w;
    Destructible& several = w.Prop(
        {0, 0, -3}, [](Destructible& p) { p.TriggerChangeToLayerMask = (1u << 4) | (1u << 11); });
    // The -1 of an empty mask must not reach the object, so this prop stays on layer 2.
    Destructible& none =
        w.Prop({5, 0, -3}, [](Destructible& p) { p.TriggerChangeToLayerMask = 0; });
    // One car may knock over both props: being triggered is a state of the prop, not of the car.
    auto& car = w.Car("Player", {0, 0, 0}, {0, 0, -5});
    several.OnTriggerEnter(car);
    none.OnTriggerEnter(car);
    EXPECT_EQ(several.GetGameObject().Layer(), 11);
    EXPECT_EQ(none.GetGameObject().Layer(), 2) << "an empty mask keeps the layer";
}

// --- Fading and reset -----------------------------------------------------------

TEST(DestructibleFade, OpaqueUntilTheDelayHalfWayThroughHiddenAtTheEnd) {
    PropWorld w;
    Destructible& prop = w.Prop({0, 0, -3});
    prop.OnTriggerEnter(w.Car("Player", {0, 0, 0}, {0, 0, -5}));
    struct Case {
        int Frames;  // since the hit, 0.02 s each
        bool Changed;
        float Opacity;
        bool Shown;
    };
    int done = 0;
    // The delay ends at frame 100 and the fade at frame 150. At frame 125, 2.5 s have passed, so
    // opacity is 1 - (2.5 - 2) / 1 = 0.5. The cases go around both ends, at 99 and 101 and at 151,
    // where rounding of the summed frame times cannot decide the result.
    for (Case c : {Case{1, false, 1, true}, Case{99, false, 1, true}, Case{101, true, 0.98f, true},
                   Case{125, true, 0.5f, true}, Case{140, true, 0.2f, true},
                   Case{151, true, 0, false}, Case{200, true, 0, false}}) {
        // The counts run from the hit, so only the difference is pumped: from 101 to 125 that is
        // 24 frames.
        w.World.Pump(c.Frames - done);
        done = c.Frames;
        const std::string at = std::to_string(c.Frames * kFrame) + " s";
        EXPECT_EQ(prop.MaterialChanged, c.Changed) << at;
        EXPECT_EQ(prop.GetGameObject().ActiveSelf(), c.Shown) << at;
        const Engine::Material& body = Part(prop, 0).GetMaterial();
        const Engine::Material& stripe = Part(prop, 1).GetMaterial();
        // One frame changes the opacity by 0.02, so this tolerance is a little over half a frame
        // and an offset of a whole frame fails.
        EXPECT_NEAR(body.Opacity, c.Opacity, 0.011f) << at;
        EXPECT_NEAR(stripe.Opacity, c.Opacity, 0.011f) << at;
        // The first part takes on the colour of the alpha material once the materials are swapped,
        // while the stripe stays white.
        EXPECT_EQ(body.Color, (c.Changed ? kAlpha : kBody).Color) << at;
        EXPECT_EQ(stripe.Color, kStripe.Color) << at << ": each part keeps its colour";
        // The shadow goes at once with the change of material, not gradually with the opacity.
        EXPECT_EQ(stripe.CastsShadow, !c.Changed) << at;
        // At full opacity the material does not count as transparent, so this turns true with the
        // first faded step.
        EXPECT_EQ(body.IsTransparent(), c.Changed && c.Opacity < 0.99f) << at;
    }
}

TEST(DestructibleFade, WithoutFadingItStaysShown) {
    PropWorld w;
    Destructible& prop = w.Prop({0, 0, -3}, [](Destructible& p) { p.FadeOutOnTrigger = false; });
    prop.OnTriggerEnter(w.Car("Player", {0, 0, 0}, {0, 0, -5}));
    // Well past the 3 s after which a fading prop would be hidden.
    w.World.PumpSeconds(5);
    EXPECT_TRUE(prop.GetGameObject().ActiveSelf());
    EXPECT_FALSE(prop.MaterialChanged);
    EXPECT_EQ(Part(prop, 0).GetMaterial().Opacity, 1.0f);
}

TEST(DestructibleReset, ANewSetUpBringsItBackAsItWasCreated) {
    PropWorld w;
    Destructible& prop = w.Prop({1, 0, -3});
    ASSERT_EQ(GameManager::Destructibles.size(), 1u);
    EXPECT_EQ(GameManager::Destructibles[0].Get(), &prop) << "registered at its creation";
    const Vector3 position = prop.GetTransform().Position();
    const Engine::Quaternion rotation = prop.GetTransform().Rotation();
    // Parked 7 m to the side of the prop, so it does not get in the way of the flung prop or of
    // the reset.
    auto& car = w.Car("Player", {-6, 0, 0});
    // The car is given a speed just for the notice and stopped again at once, so the prop is flung
    // while the car stays put for the next hit.
    auto hit = [&] {
        car.AttachedRigidbody()->SetVelocity({0, 0, -12});
        prop.OnTriggerEnter(car);
        car.AttachedRigidbody()->SetVelocity({});
    };

    // Two different states have to be undone: a prop caught at half opacity after 2.5 s, and one
    // already switched off after 3.5 s.
    for (bool hidden : {false, true}) {
        const char* what = hidden ? "after hiding" : "half faded";
        hit();
        w.World.PumpSeconds(hidden ? 3.5 : 2.5);
        ASSERT_TRUE(prop.MaterialChanged) << what;
        ASSERT_EQ(prop.GetGameObject().ActiveSelf(), !hidden) << what;
        // Makes sure that the prop has really moved, since otherwise the check of its restored
        // position would prove nothing.
        ASSERT_GT(Engine::Vector3::Distance(prop.GetTransform().Position(), position), 0.3f)
            << what;

        // Goes through the static list, so a hidden prop must still be registered there to be
        // brought back.
        for (const auto& registered : GameManager::Destructibles)
            registered->Reset();
        EXPECT_FALSE(prop.Triggered) << what;
        EXPECT_TRUE(prop.GetGameObject().ActiveSelf()) << what;
        // Compared exactly: the recorded position is put back as it was and not approached.
        EXPECT_EQ(prop.GetTransform().Position(), position) << what;
        EXPECT_LT(Engine::Quaternion::Angle(prop.GetTransform().Rotation(), rotation), 0.01f)
            << what;
        EXPECT_TRUE(Body(prop).IsKinematic()) << what;
        EXPECT_TRUE(Collider(prop).IsTrigger()) << what;
        EXPECT_EQ(prop.GetGameObject().Layer(), 2) << what;
        // A timer left running would make the next fade begin before its full delay.
        EXPECT_EQ(prop.FadeOutTimer, 0.0f) << what;
        EXPECT_FALSE(prop.MaterialChanged) << what;
        EXPECT_EQ(Part(prop, 0).GetMaterial().Color, kBody.Color) << what;
        EXPECT_EQ(Part(prop, 0).GetMaterial().Opacity, 1.0f) << what;
        EXPECT_TRUE(Part(prop, 1).GetMaterial().CastsShadow) << what;

        // It stays put until it is knocked over again, and pays again.
        w.World.Pump(10);
        // Still exact after ten frames, so no leftover velocity and no gravity acts on the
        // restored prop.
        EXPECT_EQ(prop.GetTransform().Position(), position) << what;
        // The counter still holds the earlier pay of 50, and a second hit on top of it would give
        // 100.
        MainCar::MayhemScore = 0;
        hit();
        EXPECT_EQ(MainCar::MayhemScore, 50) << what;
        // Leaves the prop untriggered for the next round, whose first hit would otherwise be
        // ignored.
        prop.Reset();
    }
}

}  // namespace
