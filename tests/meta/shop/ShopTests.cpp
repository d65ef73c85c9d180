/*
 * Drives the car shop through a whole menu scene and checks what it leaves in the settings, on the
 * labels, in the recorded analytics and in the log. Tests that need a stored state write it before
 * Open, because the shop takes up its state while the scene starts. They then step through the
 * three cars and call SelectCar, on the shop itself or through the ShopManager. Ownership is a 1
 * under the car's UnlockCar key, and the default passed to GetInt reveals a key that was not
 * written.
 */
#include <gtest/gtest.h>

#include "meta/shop/Shop.h"
#include "meta/support/MenuTestWorld.h"
#include "support/RecordingLogSink.h"

using MenuTests::MenuWorld;

namespace {

bool Shown(Engine::GameObject& model) {
    return model.ActiveSelf();
}

}  // namespace

TEST(ShopTest, AFreshInstallOpensOnCarZeroOwnedAndSelected) {
    MenuWorld w;
    w.Open();
    Shop& shop = *w.TheShop;
    EXPECT_EQ(shop.CurrentIndex, 0);
    // The default here is 0, so a 1 proves that opening the shop stored the ownership of car 0.
    EXPECT_EQ(w.Settings().GetInt("UnlockCar0", 0), 1);
    EXPECT_EQ(w.AcquireLabel(), "Selected");
    EXPECT_TRUE(shop.AcquireButton->ActiveSelf());
    EXPECT_FALSE(shop.BuyPanel->ActiveSelf());
    EXPECT_EQ(shop.CarPriceText->GetText(), "");
    EXPECT_EQ(shop.CarNameText->GetText(), "Alder");
    EXPECT_EQ(w.Garage->CoinText->GetText(), "0");
    ASSERT_EQ(shop.Vehicles.size(), 3u);
    EXPECT_TRUE(Shown(*shop.Vehicles[0]));
    EXPECT_FALSE(Shown(*shop.Vehicles[1]));
    EXPECT_EQ(w.Blocks("TopSpeed"), 8u) << "the stat bars of the car on show";
}

TEST(ShopTest, NextAndPreviousWrapAround) {
    MenuWorld w;
    w.Open();
    Shop& shop = *w.TheShop;
    // One step back from index 0 lands on 2, the last of the three cars; the step forward below
    // goes from 2 to 0.
    shop.PreviousCar();
    EXPECT_EQ(shop.CurrentIndex, 2);
    EXPECT_TRUE(Shown(*shop.Vehicles[2]));
    EXPECT_FALSE(Shown(*shop.Vehicles[0]));
    EXPECT_EQ(shop.CarPriceText->GetText(), "900");
    EXPECT_TRUE(shop.BuyPanel->ActiveSelf());
    EXPECT_FALSE(shop.AcquireButton->ActiveSelf());
    shop.NextCar();
    EXPECT_EQ(shop.CurrentIndex, 0);
    // The manager moves the shop's own index, so calls on either of them share one position.
    w.Garage->NextCar();
    EXPECT_EQ(shop.CurrentIndex, 1);
    EXPECT_EQ(shop.CarModelText->GetText(), "Model 1");
}

TEST(ShopTest, BuyingWithExactlyThePriceLeavesZeroAndSelectsTheCar) {
    MenuWorld w;
    // Car 1 costs exactly 500, so the price check has to accept an equal balance.
    w.Settings().SetInt("Coin", 500);
    w.Open();
    Shop& shop = *w.TheShop;
    shop.NextCar();
    w.Garage->SelectCar();
    EXPECT_EQ(w.Settings().GetInt("Coin", -1), 0);
    EXPECT_EQ(w.Settings().GetInt("UnlockCar1", 0), 1);
    EXPECT_EQ(w.Settings().GetInt("SelectedCar", -1), 1);
    EXPECT_EQ(w.AcquireLabel(), "Selected");
    EXPECT_EQ(w.Garage->CoinText->GetText(), "0");

    // The report, in order, with the balance after the purchase.
    const auto& events = w.Analytics->Events;
    // Counting from the end leaves out whatever was recorded before the purchase. With fewer than
    // two entries, size() - 2 would wrap round to a huge index.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].Name, "ProductPurchasedWithInGameCurrency");
    EXPECT_EQ(events.back().Name, "ResourceSpent");
    const auto& props = w.Analytics->Properties;
    ASSERT_GE(props.size(), 2u);
    EXPECT_EQ(props[props.size() - 2].Key, "CurrentlySelectedCar");
    EXPECT_EQ(props.back().Key, "CurrentCoin");
    // std::get throws if the value has another type, so this checks the type as well as the zero.
    EXPECT_EQ(std::get<std::int32_t>(props.back().Value), 0);
}

TEST(ShopTest, OneCoinShortChangesNothing) {
    TestSupport::CapturedLog log;
    MenuWorld w;
    w.Settings().SetInt("Coin", 499);
    w.Open();
    w.TheShop->NextCar();
    // Taken after NextCar, so the comparison covers just what SelectCar adds.
    const std::size_t events = w.Analytics->Events.size();
    w.TheShop->SelectCar();
    EXPECT_EQ(w.Settings().GetInt("Coin", -1), 499);
    EXPECT_EQ(w.Settings().GetInt("UnlockCar1", 0), 0);
    // Getting -1 back means that opening on car 0 stored no selection, although its label reads
    // "Selected".
    EXPECT_EQ(w.Settings().GetInt("SelectedCar", -1), -1);
    EXPECT_EQ(w.Analytics->Events.size(), events);
    EXPECT_EQ(log.Sink->Count("You don't have enough coins"), 1u);
}

TEST(ShopTest, AcquireOnAnOwnedCarSelectsIt) {
    TestSupport::CapturedLog log;
    MenuWorld w;
    w.Settings().SetInt("UnlockCar2", 1);
    w.Open();
    w.TheShop->PreviousCar();
    EXPECT_EQ(w.AcquireLabel(), "Select");
    w.TheShop->SelectCar();
    EXPECT_EQ(w.AcquireLabel(), "Selected");
    EXPECT_EQ(w.Settings().GetInt("SelectedCar", -1), 2);
    // The line is logged even though the selection goes ahead.
    EXPECT_EQ(log.Sink->Count("Car Aleady Unlocked"), 1u);
}

TEST(ShopTest, AStoredCarNotOwnedOpensOwned) {
    MenuWorld w;
    // A stored selection counts as ownership: no unlock key is set here, yet opening writes
    // UnlockCar2.
    w.Settings().SetInt("SelectedCar", 2);
    w.Open();
    EXPECT_EQ(w.TheShop->CurrentIndex, 2);
    EXPECT_EQ(w.Settings().GetInt("UnlockCar2", 0), 1);
    EXPECT_EQ(w.AcquireLabel(), "Selected");
}

TEST(ShopTest, AStoredCarOutsideTheListFallsBackToCarZeroWithOneWarning) {
    for (const char* key : {"SelectedCar", "CurrentIndex"}) {
        // Valid indexes are 0 to 2, so 7 is out of range under either key. A new log and world per
        // key keep the warning counts apart.
        TestSupport::CapturedLog log;
        MenuWorld w;
        w.Settings().SetInt(key, 7);
        w.Open();
        EXPECT_EQ(w.TheShop->CurrentIndex, 0) << key;
        // Opening unlocks a valid stored car, so the range check has to come before that step.
        EXPECT_EQ(w.Settings().GetInt("UnlockCar7", 0), 0) << key;
        EXPECT_EQ(log.Sink->Count(Tarn::Shared::LogSeverity::Warning), 1u) << key;
    }
}
