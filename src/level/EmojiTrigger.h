#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Event.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"

namespace Engine {
class Transform;
}

// The driver badge of a traffic car: a driver's name, a flag and a face over
// the car, on a zone (a trigger tagged "EmojiTrigger") around it. When the
// player's car drives into the zone the badge shows up, greets with a happy
// face (unless the driver is angry already) and hands its flag to the car;
// leaving the zone hides it again. Once the car was hit, the driver shows the
// angry face until the next level set-up. The badge always turns its face to
// the player's camera.
//
// Faces and flags are sprite names; the badge's object, images, text and the
// lists to draw from are set up with the car.
class EmojiTrigger : public Engine::Component {
public:
    static constexpr const char* ZoneTag = "EmojiTrigger";

    // The badge: hidden unless the player is in the zone.
    Engine::Ref<Engine::GameObject> _emojiCanvas;
    Engine::UI::UiRef<Engine::UI::Image> _emojiImage;
    Engine::UI::UiRef<Engine::UI::Image> _flagImage;
    Engine::UI::UiRef<Engine::UI::Text> _nameText;
    // Sprite names to draw from.
    std::vector<std::string> _happyEmojis;
    std::vector<std::string> _flags;
    std::string _angryEmoji;
    // Driver names to draw from (shared by every badge of the game); a name
    // that occurs several times is drawn that much more often.
    std::shared_ptr<const std::vector<std::string>> _namesList;

    // Raised with the flag shown when the player enters the zone.
    Engine::Event<std::string> FlagTriggered;
    bool IsCarHappy = true;
    // The player's camera that the badge faces.
    Engine::Ref<Engine::Transform> _playerLookAt;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    // Hidden, happy, with a newly drawn flag and name (the car's reset).
    void ResetLogic();
    // The driver turns angry; once angry it stays so until ResetLogic.
    void EnableAngryEmoji();

private:
    void ShowBadge(bool shown);
    void DrawFlagAndName();
    bool ListensToPlayer(const Engine::Collider& other) const;
};
