/*
 * Assembles a complete knock-over prop or coin pickup on an empty object. Look adds the visible
 * parts, the trigger box and the kinematic body; BehaviourOf supplies the rewards, force, fade,
 * debris colours and sounds for the same kind. Build joins the two by adding a particle child, a
 * sound child and the Destructible that refers to both. Look has to run first, because Build then
 * reads the box it made and takes the fading material from its first part.
 */
#include "game/PropModel.h"

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/backend/ProceduralSounds.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "game/CoinLook.h"
#include "level/Destructible.h"
#include "level/DestructibleCustomSounds.h"
#include "meta/audio/AudioManager.h"

namespace {

using namespace Engine;

// How a kind of prop behaves when a car knocks it over.
struct Behaviour {
    std::int32_t Mayhem = 0;
    std::int32_t Cash = 0;
    // Impulse per m/s of the car that hit it: about 1.2 times the prop's
    // mass, so that it flies off a little faster than the car came.
    float Fling = 0;
    bool Shake = true;
    float FadeDelay = 2.0f, FadeDuration = 1.0f;
    std::vector<Color> Debris;
    std::vector<std::shared_ptr<const AudioClip>> Sounds;
};

// A kind without a case would keep the defaults: no reward, no force, no debris and no sound.
// Fling belongs with the mass given to Body in Look, so change them as a pair: the barrel's 36
// against a mass of 30 means that a car at 5 m/s gives an impulse of 180, which sends it off at 6
// m/s.
Behaviour BehaviourOf(PropKind kind) {
    Behaviour b;
    switch (kind) {
        case PropKind::Cone:
            b.Mayhem = PropModel::ConeMayhem;
            b.Fling = 5.0f;
            b.Debris = {Color::Hex(0xff7a1a), Color::White()};
            b.Sounds = {ProceduralSounds::PlasticKnock()};
            break;
        case PropKind::Barrel:
            b.Mayhem = PropModel::BarrelMayhem;
            b.Fling = 36.0f;
            b.Debris = {Color::Hex(0x2f6fb5), Color::White(), Color::Hex(0x9aa3ad)};
            b.Sounds = {ProceduralSounds::MetalClang(), ProceduralSounds::CrashThud()};
            break;
        case PropKind::Box:
            b.Mayhem = PropModel::BoxMayhem;
            b.Fling = 18.0f;
            b.Debris = {Color::Hex(0xb7874f), Color::Hex(0x8a6238), Color::Hex(0xe0c08a)};
            b.Sounds = {ProceduralSounds::CrashThud(), ProceduralSounds::PlasticKnock()};
            break;
        case PropKind::Fence:
            b.Mayhem = PropModel::FenceMayhem;
            b.Fling = 30.0f;
            b.Debris = {Color::Hex(0xe8412c), Color::White(), Color::Hex(0x8a8f96)};
            b.Sounds = {ProceduralSounds::MetalClang()};
            break;
        case PropKind::Coin:
            // A pickup: it pays cash, chimes and is gone at once.
            b.Cash = PropModel::CoinCash;
            b.Shake = false;
            b.FadeDelay = 0.0f;
            b.FadeDuration = 0.3f;
            b.Debris = {Color::Hex(0xf7c531), Color::Hex(0xfff3b0)};
            b.Sounds = {ProceduralSounds::CoinChime()};
            break;
    }
    return b;
}

// Each part is a child with its own scale, so the root stays unscaled and its collider size is in
// plain units. The centre is relative to the root, whose origin is at ground level.
void Shape(GameObject& root, MeshId mesh, Vector3 centre, Vector3 size, const Material& material) {
    GameObject& part = GameObject::Create("Shape", &root.GetTransform());
    part.GetTransform().SetLocalPosition(centre);
    part.GetTransform().SetLocalScale(size);
    part.AddComponent<MeshRenderer>(mesh, material);
}

// A kinematic trigger until a car knocks the prop over.
void Body(GameObject& root, Vector3 size, Vector3 centre, float mass) {
    root.AddComponent<BoxCollider>(size, centre, true);
    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(mass);
    body.SetIsKinematic(true);
}

// Each case must end up calling Body, since Build uses the root's BoxCollider without checking for
// null. The boxes stand on the ground: their centre height is half their size, as with the
// barrel's 0.45 for 0.9.
void Look(GameObject& root, PropKind kind) {
    switch (kind) {
        case PropKind::Cone: {
            Material orange = Material::Solid(Color::Hex(0xff7a1a));
            Shape(root, MeshId::Box, {0, 0.02f, 0}, {0.42f, 0.04f, 0.42f}, orange);
            Shape(root, MeshId::Cylinder, {0, 0.22f, 0}, {0.3f, 0.36f, 0.3f}, orange);
            Shape(root, MeshId::Cylinder, {0, 0.28f, 0}, {0.26f, 0.08f, 0.26f},
                  Material::Solid(Color::White()));
            Shape(root, MeshId::Cylinder, {0, 0.46f, 0}, {0.14f, 0.12f, 0.14f}, orange);
            Body(root, {0.42f, 0.52f, 0.42f}, {0, 0.26f, 0}, 4);
            break;
        }
        case PropKind::Barrel:
            Shape(root, MeshId::Cylinder, {0, 0.45f, 0}, {0.6f, 0.9f, 0.6f},
                  Material::Solid(Color::Hex(0x2f6fb5)));
            // The band is 0.02 wider than the barrel, so it stands out by 0.01 all round instead
            // of vanishing inside it.
            Shape(root, MeshId::Cylinder, {0, 0.62f, 0}, {0.62f, 0.08f, 0.62f},
                  Material::Solid(Color::White()));
            Body(root, {0.6f, 0.9f, 0.6f}, {0, 0.45f, 0}, 30);
            break;
        case PropKind::Box:
            Shape(root, MeshId::Box, {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f},
                  Material::Solid(Color::Hex(0xb7874f)));
            Body(root, {0.8f, 0.8f, 0.8f}, {0, 0.4f, 0}, 15);
            break;
        case PropKind::Fence:
            for (float x : {-0.9f, 0.9f}) {
                Shape(root, MeshId::Box, {x, 0.5f, 0}, {0.08f, 1.0f, 0.3f},
                      Material::Solid(Color::Hex(0x8a8f96)));
            }
            Shape(root, MeshId::Box, {0, 0.75f, 0}, {1.9f, 0.25f, 0.06f},
                  Material::Solid(Color::Hex(0xe8412c)));
            Shape(root, MeshId::Box, {0, 0.4f, 0}, {1.9f, 0.25f, 0.06f},
                  Material::Solid(Color::White()));
            Body(root, {2.0f, 1.0f, 0.4f}, {0, 0.5f, 0}, 25);
            break;
        case PropKind::Coin: {
            // Build looks this child up by the name "Coin" to hand it to CoinLook, so the two
            // strings must agree.
            GameObject& coin = GameObject::Create("Coin", &root.GetTransform());
            coin.GetTransform().SetLocalPosition({0, CoinLook::RestHeight, 0});
            // Tips the flat cylinder up so that the coin stands on its edge.
            coin.GetTransform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
            coin.GetTransform().SetLocalScale({0.6f, 0.08f, 0.6f});
            coin.AddComponent<MeshRenderer>(MeshId::Cylinder, Material::Flat(Color::Hex(0xf7c531)));
            // The trigger reaches from the ground to 1.6, well beyond the 0.6-wide coin, so a car
            // need not touch the coin itself to collect it.
            Body(root, {0.8f, 1.6f, 0.8f}, {0, 0.8f, 0}, 0.2f);
            break;
        }
    }
}

}  // namespace

void PropModel::Build(GameObject& root, PropKind kind) {
    Look(root, kind);
    const Behaviour b = BehaviourOf(kind);
    // Debris starts from the middle of the trigger box, for example 0.26 up for a cone and 0.8 for
    // a coin.
    const float middle = root.GetComponent<BoxCollider>()->Center().y;

    GameObject& debris = GameObject::Create("Particles", &root.GetTransform());
    debris.GetTransform().SetLocalPosition({0, middle, 0});
    auto& burst = debris.AddComponent<ParticleBurst>();
    burst.Colors = b.Debris;
    // A coin gets its own burst settings; the other kinds keep ParticleBurst's defaults and differ
    // only in colour.
    if (kind == PropKind::Coin) {
        burst.Count = 16;
        burst.Size = 0.1f;
        burst.Speed = 2.5f;
        burst.Lifetime = 0.7f;
    }

    GameObject& speaker = GameObject::Create("Sound", &root.GetTransform());
    auto& source = speaker.AddComponent<AudioSource>();
    source.SetOutputAudioMixerGroup(AudioManager::SfxMixer()->Master());
    auto& sounds = root.AddComponent<DestructibleCustomSounds>();
    sounds.AudioSource = source;
    sounds.Clips = b.Sounds;

    auto& prop = root.AddComponent<Destructible>();
    prop.Particles = burst;
    prop.DestructibleCustomSounds = sounds;
    // A mask, not a layer number: the shift sets the single bit of that layer, so layer 9, say,
    // would become 512.
    prop.TriggerChangeToLayerMask = 1u << KnockedOverLayer;
    // The coin has a Fling of zero, so no force is applied and it fades where it is.
    prop.ApplyForceOnTrigger = b.Fling > 0;
    prop.ForceStrength = b.Fling;
    prop.CameraShakeOnTrigger = b.Shake;
    prop.FadeOutOnTrigger = true;
    // Knocked props wait 2 seconds and then fade over 1, while a coin starts at once and takes
    // 0.3.
    prop.FadeOutDelay = b.FadeDelay;
    prop.FadeOutDuration = b.FadeDuration;
    prop.MayhemScoreReward = b.Mayhem;
    prop.CashReward = b.Cash;
    // Comes after the Destructible is set up, because CoinLook needs a reference to it as well as
    // to the coin's transform.
    if (kind == PropKind::Coin) {
        auto& look = root.AddComponent<CoinLook>();
        look.Look = root.GetTransform().Find("Coin");
        look.Pickup = prop;
    }
    // The first part fades through its own colour made transparent-capable;
    // Destructible does the same for the other parts.
    if (auto* look = root.GetComponentInChildren<MeshRenderer>(true))
        prop.AlphaMaterial = Destructible::FadingFormOf(look->GetMaterial());
}
