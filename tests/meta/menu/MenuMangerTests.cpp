/*
 * Exercises the main menu through its public methods: first start, settings, the review prompt,
 * the drive button, car statistics and rewards. Opening the menu reads the settings and applies
 * them to the buttons, mixers and engine state, so a test that needs a certain energy or coin
 * balance stores it before calling Open. Later calls change the store, the widgets and the
 * analytics records, and the checks compare these with each other. Some of that state is static
 * and outlives a single world, so it is put back where a test changes it.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/app/QualitySettings.h"
#include "engine/vehicle/VehicleControls.h"
#include "meta/menu/MenuManger.h"
#include "support/RecordingLogSink.h"
#include "meta/support/MenuTestWorld.h"

using MenuTests::MenuWorld;

namespace {

// A button shows its selection through its sprite alone, so the sprite name is what can be
// checked.
bool Selected(const Engine::UI::Button& button) {
    return button.Sprite() == "selected";
}

}  // namespace

TEST(MenuStart, AFreshInstallGetsANameThatSticksAndTheDefaultSettings) {
    MenuWorld w;
    w.Open();
    const std::string name = w.Settings().GetString("Name", "");
    // The pattern accepts five digits without a leading zero, that is 10000 to 99999.
    EXPECT_TRUE(std::regex_match(name, std::regex("Driver [1-9][0-9]{4}"))) << name;
    EXPECT_EQ(w.Menu->AvatarText->GetText(), name);
    // The fallback of -1 tells a stored 0 from a key that was never written. The same trick is
    // used for the other settings below.
    EXPECT_EQ(w.Settings().GetInt("MobileController", -1), 0);
    EXPECT_EQ(w.Settings().GetInt("Quality", -1), 2);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(Selected(*w.Menu->ControllerButtons[0]));
    EXPECT_FALSE(Selected(*w.Menu->ControllerButtons[1]));
    EXPECT_TRUE(Selected(*w.Menu->GraphcisButtons[2]));
    EXPECT_EQ(w.Menu->MusicButtonText->GetText(), "Music - On");
    EXPECT_EQ(w.Menu->SoundButtonText->GetText(), "SFX - On");
    EXPECT_EQ(w.MusicMixer->GetFloat("Volume"), 0.0f);

    // The menu opened again keeps the drawn name.
    w.Open();
    EXPECT_EQ(w.Menu->AvatarText->GetText(), name);
    EXPECT_EQ(w.Settings().GetString("Name", ""), name);
}

// Events are counted by name, because opening the menu may record others as well. The new account
// must produce none, the returning one exactly one.
TEST(MenuStart, ReportsGameLoadedOnlyForAReturningAccount) {
    for (bool newAccount : {false, true}) {
        MenuWorld w({.NewAccount = newAccount});
        w.Open();
        w.World.Frame();
        std::size_t loaded = 0;
        for (const auto& e : w.Analytics->Events)
            loaded += e.Name == "GameLoaded" ? 1 : 0;
        EXPECT_EQ(loaded, newAccount ? 0u : 1u) << "new account " << newAccount;
    }
}

// Each start of the menu asks the host's banner placement to load.
TEST(MenuStart, AsksTheHostsBannerToLoadAtEveryStart) {
    TestSupport::CapturedLog log;
    MenuWorld w({.WithBannerAndReview = true});
    w.Open();
    EXPECT_NE(w.Banner->HeldBannerView(), nullptr);
    EXPECT_EQ(log.Sink->Count("Loading banner ad."), 1u);
    w.Open();
    EXPECT_EQ(log.Sink->Count("Loading banner ad."), 2u);
}

// The review button opens the host's prompt with the menu as its source;
// once it has opened (by itself or from here) the host keeps it closed.
TEST(MenuReview, TheReviewButtonOpensThePromptFromTheMainMenuOnce) {
    MenuWorld w({.WithBannerAndReview = true});
    w.Open();
    // The prompt has to be closed here, or the check after the button would pass without the
    // button doing anything.
    ASSERT_FALSE(w.Review->IsShown());
    w.Menu->ShowReview();
    EXPECT_TRUE(w.Review->IsShown());
    auto* host = KorinManager::Instance.Get();
    EXPECT_EQ(host->ReviewPopupController->CurrentPopupSource(), "MainMenu");
    ASSERT_FALSE(w.Analytics->Events.empty());
    EXPECT_EQ(w.Analytics->Events.back().Name, "ReviewPopupShown");
    // Opening the prompt by hand also switches off its automatic showing; the fallback of 1 makes
    // a missing key fail.
    EXPECT_EQ(w.Settings().GetInt("ShouldAutomaticallyShowReviewPopup", 1), 0);

    w.Review->Hide();
    // The button now leaves the prompt hidden: the stored switch covers a request from the menu
    // too.
    w.Menu->ShowReview();
    EXPECT_FALSE(w.Review->IsShown());
}

// A toggle writes 0 or 1 and updates the label and the mixer in the same call. A mixer volume of 0
// is on and -80 is off, both in decibels.
TEST(MenuSettings, TogglesFlipTheStoredSwitchAndTheMixer) {
    MenuWorld w;
    w.Open();
    w.Menu->ToggleMusic();
    EXPECT_EQ(w.Settings().GetInt("MusicToggle", -1), 0);
    EXPECT_EQ(w.Menu->MusicButtonText->GetText(), "Music - Off");
    EXPECT_EQ(w.MusicMixer->GetFloat("Volume"), -80.0f);
    w.Menu->ToggleMusic();
    EXPECT_EQ(w.Settings().GetInt("MusicToggle", -1), 1);
    EXPECT_EQ(w.Menu->MusicButtonText->GetText(), "Music - On");

    // Anything but 1 counts as off; one toggle turns it on.
    w.Settings().SetInt("SFXToggle", 5);
    // The 5 was written straight to the store, so the label and the mixer change only when this
    // reads it again.
    w.Menu->UpdateSounds();
    EXPECT_EQ(w.Menu->SoundButtonText->GetText(), "SFX - Off");
    EXPECT_EQ(w.SfxMixer->GetFloat("Volume"), -80.0f);
    w.Menu->ToggleSounds();
    EXPECT_EQ(w.Settings().GetInt("SFXToggle", -1), 1);
    EXPECT_EQ(w.SfxMixer->GetFloat("Volume"), 0.0f);
}

TEST(MenuSettings, ASchemeOrQualityIsStoredAppliedAndReported) {
    MenuWorld w;
    w.Open();
    // Drops anything reported while the menu opened, so positions 0 and 1 below belong to the two
    // calls that follow.
    w.Analytics->Properties.clear();
    w.Menu->SetController(2);
    w.Menu->SetQuality(0);
    EXPECT_EQ(w.Settings().GetInt("MobileController", -1), 2);
    EXPECT_EQ(Engine::VehicleControls::Instance().Mode(), Engine::TouchControlMode::SteeringWheel);
    EXPECT_TRUE(Selected(*w.Menu->ControllerButtons[2]));
    EXPECT_FALSE(Selected(*w.Menu->ControllerButtons[0]));
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 0);
    ASSERT_EQ(w.Analytics->Properties.size(), 2u);
    EXPECT_EQ(w.Analytics->Properties[0].Key, "ControllerSettings");
    EXPECT_EQ(w.Analytics->Properties[1].Key, "GraphicsSettings");

    // An index with no button unselects everything and stores nothing.
    for (int index : {-1, 7}) {
        w.Menu->SetQuality(index);
        EXPECT_EQ(w.Settings().GetInt("Quality", -1), 0);
        for (const auto& b : w.Menu->GraphcisButtons)
            EXPECT_FALSE(Selected(*b));
    }
    EXPECT_EQ(w.Analytics->Properties.size(), 2u);
    // The quality level and the control mode are shared by the whole process. They are set back to
    // the defaults of a fresh install, or later tests would start with this test's choices.
    Engine::QualitySettings::SetQualityLevel(2);
    Engine::VehicleControls::Instance().SetMode(0);
}

// Indexes 0 to 2 have names; 3, 4 and -1 show that a number outside that range gives a text and no
// out-of-range read.
TEST(MenuSettings, NamesOfSchemesAndQualities) {
    const char* schemes[] = {"Arrow", "Gyro", "Wheel", "Unknown", "Unknown"};
    const char* qualities[] = {"Low", "Medium", "High", "Unknown", "Unknown"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(MenuManger::GetControllerName(i), schemes[i]);
        EXPECT_EQ(MenuManger::GetGraphicsSettingName(i), qualities[i]);
    }
    EXPECT_EQ(MenuManger::GetControllerName(-1), "Unknown");
}

TEST(MenuDrive, WithoutEnergyThePopUpShowsAndTheHomeScreenStays) {
    MenuWorld w;
    w.Settings().SetInt(EnergyManager::EnergyKey, 1);
    w.Open();
    int refusals = 0;
    // Instance exists once the menu world is open, so the listener can be added here. Exactly one
    // refusal means that the click asks the manager once.
    EnergyManager::Instance->NotEnoughEnergy.Add([&] { ++refusals; });
    w.Menu->DriveButtonClick();
    EXPECT_TRUE(w.Menu->_noEnergyPopUp->ActiveSelf());
    EXPECT_TRUE(w.Menu->HomePanel->ActiveSelf());
    EXPECT_EQ(refusals, 1) << "the energy bar blinks";
    w.Menu->HideEnergyPopUp();
    EXPECT_FALSE(w.Menu->_noEnergyPopUp->ActiveSelf());
}

TEST(MenuDrive, WithEnergyItGoesOnToTheModeSelectionWithoutSpending) {
    MenuWorld w;
    w.Open();
    // Hidden first, so that finding it visible afterwards proves the click showed it.
    w.Menu->_selectModePanel->SetActive(false);
    w.Menu->DriveButtonClick();
    EXPECT_FALSE(w.Menu->HomePanel->ActiveSelf());
    EXPECT_TRUE(w.Menu->_selectModePanel->ActiveSelf());
    EXPECT_TRUE(w.Menu->_backButtonPanel->ActiveSelf());
    EXPECT_FALSE(w.Menu->_AvatarPanel->ActiveSelf());
    EXPECT_TRUE(AudioManager::Instance->ButtonSound->IsPlaying());
    // The click checks the energy but takes none; spending belongs to the start of a level, and
    // the full 110 must remain.
    EXPECT_EQ(EnergyManager::Instance->GetCurrentEnergy(), 110);
}

// The result is stat * 8 / 100 rounded up and held between 0 and 8. A stat of 12 gives 0.96 and so
// 1 block, 13 gives 1.04 and so 2, and 88 gives 7.04 and so 8. Values below 0 or above 100 end at
// the limits.
TEST(MenuStats, BlocksAreTheCeilingOfEighthsOfTheStat) {
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0},  {1, 1},   {12, 1},  {13, 2}, {25, 2},
                                         {26, 3}, {50, 4}, {88, 8},  {100, 8}, {250, 8}};
    for (auto [stat, blocks] : cases)
        EXPECT_EQ(MenuManger::StatBlocks(stat), blocks) << stat;
}

TEST(MenuStats, ShowingACarReplacesEveryEarlierBlock) {
    MenuWorld w({.WithGarage = false});
    w.Open();
    CarConfig car;
    car.MaxSpeed = 100;
    car.BrakePower = 50;
    car.Acceleration = 26;
    car.Weight = 0;
    w.Menu->UpdateCarStats(car);
    // The blocks are counted after a frame, once the scene has caught up with the change.
    w.World.Frame();
    EXPECT_EQ(w.Blocks("TopSpeed"), 8u);
    EXPECT_EQ(w.Blocks("Brake"), 4u);
    EXPECT_EQ(w.Blocks("Acceleration"), 3u);
    EXPECT_EQ(w.Blocks("Weight"), 0u);
    car.MaxSpeed = 10;
    w.Menu->UpdateCarStats(car);
    w.World.Frame();
    EXPECT_EQ(w.Blocks("TopSpeed"), 1u);
    EXPECT_EQ(w.Blocks("Brake"), 4u);
    // Now 1 + 4 + 3 + 0 = 8 blocks. If the first car's 15 had stayed in the list, it would hold
    // 23.
    EXPECT_EQ(w.Menu->CarStatBlocks.size(), 8u);
}

TEST(MenuReward, GiveRewardAddsToTheBalanceAndShowsItInTheGarage) {
    MenuWorld w;
    w.Settings().SetInt("Coin", 250);
    w.Open();
    // A static flag, raised here as if a reward were pending. GiveReward must clear it, or it
    // would still be set for the next menu.
    MenuManger::isRewarded = true;
    const std::size_t eventsBefore = w.Analytics->Events.size();
    w.Menu->GiveReward(100);
    EXPECT_FALSE(MenuManger::isRewarded);
    // The reward is added to the stored 250, not written over it, and the garage text changes in
    // the same call without a frame.
    EXPECT_EQ(w.Settings().GetInt("Coin", 0), 350);
    EXPECT_EQ(w.Garage->CoinText->GetText(), "350");
    EXPECT_EQ(w.Analytics->Events.size(), eventsBefore) << "no analytics for a menu reward";
}
