#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"

struct CarConfig;
struct GameConfig;

// The garage's car browser: one car on show at a time with its brand, model,
// price and stat bars; next and previous step through the configured cars; a
// car not owned is bought with coins, an owned one is selected for driving.
// Ownership ("UnlockCar" + index), the selected car ("SelectedCar") and the
// balance ("Coin") live in the settings store. The car list is the main
// menu's configuration.
class Shop : public Engine::Component {
public:
    static inline Engine::Ref<Shop> Instance;

    // Holder of the car models; its children are the models in car order.
    Engine::Ref<Engine::GameObject> Cars;
    std::vector<Engine::Ref<Engine::GameObject>> Vehicles;
    std::int32_t CurrentIndex = 0;
    Engine::UI::UiRef<Engine::UI::Text> CarNameText, CarModelText, CarPriceText;
    Engine::UI::UiRef<Engine::UI::Widget> BuyPanel;
    // Its first child carries the "Select" / "Selected" label.
    Engine::UI::UiRef<Engine::UI::Button> AcquireButton;
    std::int32_t Coins = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    std::vector<std::string> CarName() const;
    std::vector<std::string> CarModel() const;
    std::vector<std::int32_t> CarPrices() const;

    void NextCar();
    void PreviousCar();
    // Selects the car on show when owned, otherwise buys it if the balance allows.
    void SelectCar();
    void UpdatePrices();
    void SendPurchaseAnalytics(std::string_view productName, std::int32_t price,
                               std::int32_t coinsAfterPurchase);

    static std::string UnlockKey(std::int32_t carIndex) {
        return "UnlockCar" + std::to_string(carIndex);
    }

private:
    const GameConfig* Config() const;
    std::int32_t CarCount() const;
};
