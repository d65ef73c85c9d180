/*
 * Shows a driver's badge while the player is in its zone and passes on the flag it displays. Start
 * and ResetLogic both hide the badge and draw a flag and name, entering the zone shows it and
 * raises FlagTriggered, and Update keeps it turned. IsCarHappy decides about the face:
 * EnableAngryEmoji clears it, which stops the happy draws on entry until ResetLogic sets it again.
 */
#include "level/EmojiTrigger.h"

#include "engine/core/Transform.h"
#include "engine/loop/Random.h"
#include "engine/physics/Collider.h"
#include "engine/vehicle/FollowCamera.h"

namespace {

// A uniform pick; nothing from an empty list.
template <class List>
const std::string* Draw(const List& list) {
    if (list.empty())
        return nullptr;
    // Points into the list itself, so the result is valid only as long as the list is unchanged;
    // the callers use it at once.
    return &list[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(list.size())))];
}

}  // namespace

void EmojiTrigger::Start() {
    ShowBadge(false);
    DrawFlagAndName();
    if (Engine::FollowCamera* camera = Engine::FollowCamera::Active())
        _playerLookAt = camera->GetTransform();
}

void EmojiTrigger::ResetLogic() {
    ShowBadge(false);
    DrawFlagAndName();
    IsCarHappy = true;
}

void EmojiTrigger::DrawFlagAndName() {
    // An empty list draws nothing and leaves the sprite or text as it was.
    if (Engine::UI::Image* flag = _flagImage.Get())
        if (const std::string* drawn = Draw(_flags))
            flag->SetSprite(*drawn);
    if (Engine::UI::Text* name = _nameText.Get())
        if (_namesList)
            if (const std::string* drawn = Draw(*_namesList))
                name->SetText(*drawn);
}

void EmojiTrigger::Update() {
    Engine::Transform* camera = _playerLookAt.Get();
    Engine::GameObject* badge = _emojiCanvas.Get();
    if (!camera || !badge)
        return;
    // Looking away from the point that mirrors the camera through the badge
    // turns the badge's face towards the camera.
    Engine::Transform& t = badge->GetTransform();
    // With the badge at x = 10 and the camera at x = 4, the mirrored point is x = 16.
    const Engine::Vector3 mirrored = t.Position() * 2.0f - camera->Position();
    // When camera and badge share a position there is no direction to look in, so the rotation is
    // kept.
    if ((mirrored - t.Position()).SqrMagnitude() > 1e-10f)
        t.LookAt(mirrored);
}

bool EmojiTrigger::ListensToPlayer(const Engine::Collider& other) const {
    const Engine::GameObject& own = GetGameObject();
    return other.CompareTag("Player") && own.ActiveInHierarchy() && own.CompareTag(ZoneTag);
}

void EmojiTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!ListensToPlayer(other))
        return;
    if (IsCarHappy)
        if (Engine::UI::Image* face = _emojiImage.Get())
            if (const std::string* drawn = Draw(_happyEmojis))
                face->SetSprite(*drawn);
    ShowBadge(true);
    const Engine::UI::Image* flag = _flagImage.Get();
    // Reads the sprite back from the image, so listeners get the flag on display, or an empty
    // string without an image.
    FlagTriggered.Invoke(flag ? flag->Sprite() : std::string());
}

void EmojiTrigger::OnTriggerExit(Engine::Collider& other) {
    if (ListensToPlayer(other))
        ShowBadge(false);
}

void EmojiTrigger::EnableAngryEmoji() {
    if (!IsCarHappy)
        return;
    IsCarHappy = false;
    if (Engine::UI::Image* face = _emojiImage.Get())
        face->SetSprite(_angryEmoji);
}

void EmojiTrigger::ShowBadge(bool shown) {
    if (Engine::GameObject* badge = _emojiCanvas.Get())
        badge->SetActive(shown);
}
