/*
 * Relays the garage buttons to the object held in Shop::Instance, and copies the stored coin
 * balance into a label; without a shop, a press changes no car.
 */
#include "meta/shop/ShopManager.h"

#include <string>

#include "engine/loop/Runtime.h"
#include "engine/settings/ISettingsStore.h"
#include "meta/audio/AudioManager.h"
#include "meta/shop/Shop.h"

void ShopManager::Awake() {
    instance = *this;
    UpdateCoin();
}

void ShopManager::OnDestroy() {
    // A newer manager may already have taken the reference, so only its current holder clears it.
    if (instance.Get() == this)
        instance = {};
}

void ShopManager::NextCar() {
    AudioManager::PlayButtonSound();
    if (Shop* shop = Shop::Instance.Get())
        shop->NextCar();
}

void ShopManager::PreviousCar() {
    if (Shop* shop = Shop::Instance.Get())
        shop->PreviousCar();
    AudioManager::PlayButtonSound();
}

void ShopManager::SelectCar() {
    if (Shop* shop = Shop::Instance.Get())
        shop->SelectCar();
}

void ShopManager::UpdateCoin() {
    Coins = Engine::Runtime::Current().Settings().GetInt("Coin", 0);
    if (auto* text = CoinText.Get())
        text->SetText(std::to_string(Coins));
}
