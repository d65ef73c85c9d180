/*
 * Turns a bare game object into one of a level's cars: Build gives it a model, a resting rigidbody
 * and a child zone with the driver's badge, then connects these parts to the CityCar it returns.
 * Body style and paint are worked out from the car's place and the level's colour alone, with no
 * random state. BuildBadge creates the widgets and hands them to the zone's trigger, so the
 * trigger must exist first.
 */
#include "game/TrafficCar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/WorldAnchor.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTheme.h"
#include "game/CarModel.h"
#include "game/DriverSprites.h"
#include "level/CityCar.h"
#include "level/EmojiTrigger.h"

namespace {

using namespace Engine;
using UI::RectTransform;

// The car body's box, as CarModel::BuildStatic makes it.
constexpr Vector3 BodySize{1.8f, 1.4f, 4.2f};

// The badge over the roof: a dark card with the face and the flag side by
// side and the name below, its bottom centre on the anchor point.
void BuildBadge(GameObject& badge, EmojiTrigger& trigger) {
    auto& canvas = badge.AddComponent<UI::CanvasComponent>().Root();
    canvas.SetSortOrder(TrafficCar::BadgeSortOrder);
    const UI::UiTheme& theme = UI::UiTheme::Current();
    auto& card = canvas.AddChild<UI::Image>("DriverBadge", theme.HudSurface);
    card.SetSprite("RoundedRect");
    card.SetRaycastTarget(false);
    card.SetLayout(RectTransform::At({0, 0}, {0, 0}, {230, 130}, {0.5f, 1.0f}));

    auto& face = card.AddChild<UI::Image>("DriverFace");
    face.SetRaycastTarget(false);
    // front() needs at least one happy face in the list. The flag and the name get no content
    // here.
    face.SetSprite(DriverSprites::HappyFaces().front());
    face.SetLayout(RectTransform::At({0.5f, 0}, {-50, 44}, {64, 64}));
    auto& flag = card.AddChild<UI::Image>("DriverFlag");
    flag.SetRaycastTarget(false);
    flag.SetLayout(RectTransform::At({0.5f, 0}, {40, 44}, {84, 56}));
    auto& name = card.AddChild<UI::Text>("DriverName");
    name.SetLayout(RectTransform::At({0.5f, 1}, {0, -24}, {220, 36}));
    name.SetFontSize(theme.SmallSize);
    name.SetColor(theme.Text);
    name.SetBold(true);
    name.SetWrap(false);
    name.SetAlignment(UI::TextAlignment::MiddleCenter);

    badge.AddComponent<UI::WorldAnchor>().Target = card;
    trigger._emojiCanvas = badge;
    trigger._emojiImage = face;
    trigger._flagImage = flag;
    trigger._nameText = name;
}

}  // namespace

// Height is ignored, and places that round to the same decimetre in x and z share a style.
CarBodyStyle TrafficCar::StyleAt(Vector3 position) {
    // A hash of the place to the decimetre.
    auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(position.x * 10)));
    // Going through a signed integer gives negative coordinates a defined wrap: -1.2 becomes -12
    // and then 4294967284.
    auto z = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(position.z * 10)));
    // Multiplication binds tighter than the xor, so each coordinate is scaled by its own factor
    // before the two are joined; swapping x and z therefore generally gives another hash.
    std::uint32_t h = x * 73856093u ^ z * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return Styles[h % std::size(Styles)];
}

Color TrafficCar::Paint(Color levelColor) {
    const float brightness = std::max({levelColor.r, levelColor.g, levelColor.b});
    // For example {0.1, 0.2, 0.3} has brightness 0.3, is lifted by 0.2 and becomes {0.3, 0.4,
    // 0.5}; black becomes an even grey of 0.5.
    if (brightness >= LeastBrightness)
        return levelColor;
    // Lifted evenly, so the hue stays.
    const float lift = LeastBrightness - brightness;
    return {std::min(levelColor.r + lift, 1.0f), std::min(levelColor.g + lift, 1.0f),
            std::min(levelColor.b + lift, 1.0f), levelColor.a};
}

CityCar& TrafficCar::Build(GameObject& root, Color paint,
                           std::shared_ptr<const std::vector<std::string>> driverNames) {
    root.SetTag(CityCar::Tag);
    // The style is read from the root's local position, so the caller must place the root before
    // calling Build.
    CarModel::BuildStatic(root, Paint(paint), StyleAt(root.GetTransform().LocalPosition()));
    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(Mass);
    body.SetIsKinematic(true);

    GameObject& centre = GameObject::Create("CenterOfMass", &root.GetTransform());
    centre.GetTransform().SetLocalPosition({0, 0.5f, 0});

    GameObject& zone = GameObject::Create("EmojiTrigger", &root.GetTransform());
    zone.SetTag(EmojiTrigger::ZoneTag);
    // With the margin on both sides the box is 4.8 wide and 7.2 long; centred at 1.25, its height
    // of 2.5 starts at the root's own level.
    zone.AddComponent<BoxCollider>(
        Vector3{BodySize.x + 2 * ZoneMargin, 2.5f, BodySize.z + 2 * ZoneMargin},
        Vector3{0, 1.25f, 0}, true);
    auto& trigger = zone.AddComponent<EmojiTrigger>();
    trigger._happyEmojis = DriverSprites::HappyFaces();
    trigger._angryEmoji = DriverSprites::AngryFace();
    trigger._flags = DriverSprites::Flags();
    trigger._namesList = std::move(driverNames);

    GameObject& badge = GameObject::Create("Badge", &zone.GetTransform());
    badge.GetTransform().SetLocalPosition({0, BadgeHeight, 0});
    BuildBadge(badge, trigger);

    auto& car = root.AddComponent<CityCar>();
    car._emojiTrigger = trigger;
    car.Rigidbody = body;
    car.CenterOfMass = centre.GetTransform();
    return car;
}
