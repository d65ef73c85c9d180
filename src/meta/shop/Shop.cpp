/*
 * Runs the garage, where the player browses cars and selects or buys the one on show. CurrentIndex
 * is the car on show and ties together the config's car list, the models under the Cars holder and
 * the unlock keys. Coins, unlocks and the selected car live in the settings store, which
 * UpdatePrices reads again at each redraw. Start must run before browsing, as it picks the index
 * and creates the models; each later change of car or purchase ends in UpdatePrices.
 */
#include "meta/shop/Shop.h"

#include "analytics/events/AnalyticsEvents.h"
#include "analytics/events/AnalyticsPlayerProperties.h"
#include "config/GameConfig.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Transform.h"
#include "engine/loop/Runtime.h"
#include "engine/settings/ISettingsStore.h"
#include "foundation/logging/PlatformLog.h"
#include "host/KorinManager.h"
#include "meta/menu/MenuManger.h"
#include "meta/shop/ShopManager.h"

namespace {

Engine::ISettingsStore& Settings() {
    return Engine::Runtime::Current().Settings();
}

void SetShown(Engine::UI::Widget* widget, bool shown) {
    if (widget)
        widget->SetActive(shown);
}

}  // namespace

void Shop::Awake() {
    Instance = *this;
}

void Shop::OnDestroy() {
    // Clears the shared reference only if it still points here, so destroying an old shop doesn't
    // drop a newer one that has taken its place.
    if (Instance.Get() == this)
        Instance = {};
}

// Gives null while there is no menu or it has no config. Callers test for that and then treat the
// car list as empty.
const GameConfig* Shop::Config() const {
    MenuManger* menu = MenuManger::Instance.Get();
    return menu ? menu->GameConfig.get() : nullptr;
}

std::int32_t Shop::CarCount() const {
    const GameConfig* config = Config();
    return config ? static_cast<std::int32_t>(config->Cars.size()) : 0;
}

void Shop::Start() {
    auto& settings = Settings();
    // The last shown car wins over the selected one; with neither stored, the garage opens on car
    // 0.
    CurrentIndex = settings.HasKey("CurrentIndex") ? settings.GetInt("CurrentIndex", 0)
                                                   : settings.GetInt("SelectedCar", 0);
    const std::int32_t count = CarCount();
    // With no car list there is nothing to check against, so the stored index is kept. With 5
    // cars, a stored 7 becomes 0.
    if (count > 0 && (CurrentIndex < 0 || CurrentIndex >= count)) {
        // A stored index from another car list: show the first car instead
        // of failing to open the garage.
        Tarn::Shared::PlatformLog::Warning("The stored car " + std::to_string(CurrentIndex) +
                                           " is not in the car list of " +
                                           std::to_string(count) + "; showing car 0");
        CurrentIndex = 0;
    }
    // Marks the car the garage opens on as unlocked, which gives a player with an empty store car
    // 0. It comes after the range check so that the key belongs to a car in the list.
    settings.SetInt(UnlockKey(CurrentIndex), 1);
    if (const GameConfig* config = Config()) {
        Engine::Transform* holder = Cars ? &Cars->GetTransform() : nullptr;
        // Models are created in config order because UpdatePrices pairs child i of the holder with
        // config car i. Other children placed ahead of them would shift that pairing.
        for (const CarConfig& car : config->Cars) {
            Engine::GameObject& model = Engine::Instantiate(car.CarTemplate, holder);
            model.GetTransform().SetLocalPosition({0, 0, 0});
            // Each model starts hidden; the UpdatePrices call after the loop turns on the one at
            // CurrentIndex.
            model.SetActive(false);
            Vehicles.emplace_back(model);
        }
    }
    UpdatePrices();
    Coins = settings.GetInt("Coin", 0);
}

// Builds a new list on each call, in config order, so its positions match CurrentIndex. Without a
// config it is empty.
std::vector<std::string> Shop::CarName() const {
    std::vector<std::string> names;
    if (const GameConfig* config = Config())
        for (const auto& car : config->Cars)
            names.push_back(car.BrandName);
    return names;
}

std::vector<std::string> Shop::CarModel() const {
    std::vector<std::string> models;
    if (const GameConfig* config = Config())
        for (const auto& car : config->Cars)
            models.push_back(car.ModelName);
    return models;
}

std::vector<std::int32_t> Shop::CarPrices() const {
    std::vector<std::int32_t> prices;
    if (const GameConfig* config = Config())
        for (const auto& car : config->Cars)
            prices.push_back(car.Price);
    return prices;
}

void Shop::NextCar() {
    const std::int32_t count = CarCount();
    if (count == 0)
        return;
    // Wraps past the end: with 3 cars, index 2 goes to 0.
    CurrentIndex = CurrentIndex + 1 >= count ? 0 : CurrentIndex + 1;
    UpdatePrices();
}

void Shop::PreviousCar() {
    const std::int32_t count = CarCount();
    if (count == 0)
        return;
    // Wraps the other way: with 3 cars, index 0 goes to 2.
    CurrentIndex = CurrentIndex - 1 < 0 ? count - 1 : CurrentIndex - 1;
    UpdatePrices();
}

// Redraws the stats, coin text, models and buttons from the config and the store. It changes no
// stored value, and widgets that are missing are skipped.
void Shop::UpdatePrices() {
    const GameConfig* config = Config();
    MenuManger* menu = MenuManger::Instance.Get();
    if (menu && config && CurrentIndex >= 0 &&
        CurrentIndex < static_cast<std::int32_t>(config->Cars.size()))
        menu->UpdateCarStats(config->Cars[static_cast<std::size_t>(CurrentIndex)]);
    auto& settings = Settings();
    if (ShopManager* manager = ShopManager::instance.Get())
        if (auto* coinText = manager->CoinText.Get())
            coinText->SetText(std::to_string(settings.GetInt("Coin", 0)));

    // The loop follows the holder's children, not the config, so the names and buttons are left as
    // they are when the holder is missing or empty.
    const std::size_t count = Cars ? Cars->GetTransform().ChildCount() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        Engine::GameObject& model = Cars->GetTransform().GetChild(i).GetGameObject();
        if (static_cast<std::int32_t>(i) != CurrentIndex) {
            model.SetActive(false);
            continue;
        }
        model.SetActive(true);
        if (config && i < config->Cars.size()) {
            if (auto* t = CarNameText.Get())
                t->SetText(config->Cars[i].BrandName);
            if (auto* t = CarModelText.Get())
                t->SetText(config->Cars[i].ModelName);
        }
        if (settings.GetInt(UnlockKey(CurrentIndex), 0) == 1) {
            SetShown(AcquireButton.Get(), true);
            SetShown(BuyPanel.Get(), false);
            // The caption is expected to be the button's first child; if that child isn't a Text,
            // the cast gives null and the caption stays unchanged.
            if (Engine::UI::Button* button = AcquireButton.Get(); button && button->ChildCount() > 0)
                if (auto* label = dynamic_cast<Engine::UI::Text*>(&button->GetChild(0)))
                    label->SetText(settings.GetInt("SelectedCar", 0) == CurrentIndex ? "Selected"
                                                                                     : "Select");
            if (auto* t = CarPriceText.Get())
                t->SetText("");
        } else {
            SetShown(AcquireButton.Get(), false);
            SetShown(BuyPanel.Get(), true);
            if (auto* t = CarPriceText.Get(); t && config && i < config->Cars.size())
                t->SetText(std::to_string(config->Cars[i].Price));
        }
    }
}

// Selects the car on show, buying it first if it is still locked. An unlocked car returns before
// the price is looked at, so it isn't paid for twice.
void Shop::SelectCar() {
    auto& settings = Settings();
    const std::int32_t i = CurrentIndex;
    if (settings.GetInt(UnlockKey(i), 0) == 1) {
        Tarn::Shared::PlatformLog::Info("Car Aleady Unlocked");
        settings.SetInt(UnlockKey(i), 1);
        settings.SetInt("SelectedCar", i);
        UpdatePrices();
        return;
    }
    const GameConfig* config = Config();
    if (!config || i < 0 || i >= static_cast<std::int32_t>(config->Cars.size()))
        return;
    const CarConfig& car = config->Cars[static_cast<std::size_t>(i)];
    const std::int32_t price = car.Price;
    // The balance is read from the store, not from the Coins member, which is only a copy and may
    // be behind.
    const std::int32_t balance = settings.GetInt("Coin", 0);
    // A balance equal to the price is enough: 500 coins buy a car for 500 and leave 0.
    if (balance < price) {
        Tarn::Shared::PlatformLog::Info("You don't have enough coins");
        return;
    }
    Coins = balance - price;
    settings.SetInt("Coin", Coins);
    if (ShopManager* manager = ShopManager::instance.Get())
        manager->UpdateCoin();
    // Unlock and selection are both stored before UpdatePrices, which reads them back to swap the
    // buy panel for a button that says "Selected".
    settings.SetInt(UnlockKey(i), 1);
    settings.SetInt("SelectedCar", i);
    SendPurchaseAnalytics(car.GetFullName(), price, Coins);
    UpdatePrices();
}

// Reports a purchase as the product bought and as coins spent, then updates the player's selected
// car and balance. The balance passed in is the one after the price was taken off.
void Shop::SendPurchaseAnalytics(std::string_view productName, std::int32_t price,
                                 std::int32_t coinsAfterPurchase) {
    auto* analytics = KorinManager::Analytics();
    if (!analytics)
        return;
    using Tarn::Services::AnalyticsEvents;
    using Tarn::Services::AnalyticsPlayerProperties;
    AnalyticsEvents::ProductPurchasedWithInGameCurrency(*analytics, productName, "Coin", price);
    AnalyticsEvents::ResourceSpent(*analytics, "Coin", price, productName, "Purchased");
    AnalyticsPlayerProperties::SetCurrentlySelectedCar(*analytics, productName);
    AnalyticsPlayerProperties::SetCurrentCoins(*analytics, coinsAfterPurchase);
}
