#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"

// The garage's buttons: the coin balance, and next, previous and acquire
// forwarded to the shop (with the button click where the garage plays one).
class ShopManager : public Engine::Component {
public:
    static inline Engine::Ref<ShopManager> instance;

    Engine::UI::UiRef<Engine::UI::Text> CoinText;
    std::int32_t Coins = 0;

    void Awake() override;
    void OnDestroy() override;

    void NextCar();
    void PreviousCar();
    void SelectCar();
    // Reads "Coin" and shows it.
    void UpdateCoin();
};
