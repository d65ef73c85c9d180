/*
 * Checks how a level is chosen and started from the selection screen. A start first applies the
 * energy rule, then blocks input for three seconds, stores the chosen level in the settings and
 * hands over to the loader, which shows the loading panel and replaces the menu by a game scene.
 * Level indexes count from 0, while the button labels count from 1. Energy and the stored level
 * must be in the settings before the menu opens, which the constructor of the test world sees to.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Slider.h"
#include "meta/levels/LevelLoader.h"
#include "meta/levels/LevelManager.h"
#include "meta/support/MenuTestWorld.h"

using MenuTests::MenuWorld;
using namespace Engine;

namespace {

// The menu world with the level selection: 30 level buttons, and a loader on
// the menu's loading panel. Game scenes 3 to 5 hold nothing.
struct SelectionWorld {
    explicit SelectionWorld(int storedLevel, int energy = 110) {
        w.Settings().SetInt("Level", storedLevel);
        w.Settings().SetInt(EnergyManager::EnergyKey, energy);
        for (int scene = 3; scene <= 5; ++scene)
            w.World.RegisterScene(scene, "Game" + std::to_string(scene), [](Scene&) {});
        w.Open();
        GameObject& object = GameObject::Create("LevelSelection");
        // The manager stays inactive until its buttons, labels and sprites are in place, because
        // it needs them to draw the locked and open states once it is enabled.
        object.SetActive(false);
        Manager = &object.AddComponent<LevelManager>();
        UI::Canvas& root = object.AddComponent<UI::CanvasComponent>().Root();
        for (int i = 0; i < 30; ++i) {
            auto& button = root.AddChild<UI::Button>("LevelButton" + std::to_string(i + 1));
            button.AddChild<UI::Text>("Label");
            Manager->Buttons.push_back(button);
        }
        Manager->LevelBtnSprite = {"open", Color::White()};
        Manager->LockLevelBtnSprite = {"locked", Color::Black()};
        object.SetActive(true);
        auto& loader = GameObject::Create("Loader").AddComponent<LevelLoader>();
        // The loader shares the menu's own panel, which is what lets Loading() see that a load has
        // begun.
        loader.Panel = w.Menu->LoadingPanel;
        loader.ProgressSlider = root.AddChild<UI::Slider>("Progress");
        Loader = &loader;
        w.World.Frame();
    }
    bool Blocked() { return w.Menu->_InputBlocker->ActiveSelf(); }
    bool Loading() { return w.Menu->LoadingPanel->ActiveSelf(); }
    int Energy() { return EnergyManager::Instance->GetCurrentEnergy(); }

    MenuWorld w;
    LevelManager* Manager = nullptr;
    LevelLoader* Loader = nullptr;
};

// StoredLevel is the saved progress, PlayedIndex the level that must start, and EnergyAfter what
// is left of 110.
struct ModeCase {
    int StoredLevel;
    int PlayedIndex;
    int EnergyAfter;
};

class ParkingMode : public ::testing::TestWithParam<ModeCase> {};

}  // namespace

// With a stored level of 3, indexes 0 to 3 are open, which makes four buttons, labelled Level 1 to
// Level 4. Index 4 is the first locked one.
TEST(LevelButtons, OpenUpToTheStoredLevelAndLockedBeyond) {
    SelectionWorld s(3);
    for (int i = 0; i < 30; ++i) {
        UI::Button& button = *s.Manager->Buttons[static_cast<std::size_t>(i)];
        EXPECT_EQ(button.FindInChildren<UI::Text>()->GetText(), "Level " + std::to_string(i + 1));
        EXPECT_EQ(button.Interactable(), i <= 3) << i;
        EXPECT_EQ(button.Sprite(), i <= 3 ? "open" : "locked") << i;
    }
}

TEST_P(ParkingMode, SpendsByTheStoredLevelThenLoadsItsSceneAfterThreeSeconds) {
    const ModeCase& c = GetParam();
    SelectionWorld s(c.StoredLevel);
    s.Manager->ParkingModeButtonClicked();
    // The energy is taken at the click, before the wait, so it is already gone while the menu is
    // still showing.
    EXPECT_EQ(s.Energy(), c.EnergyAfter);
    EXPECT_TRUE(s.Blocked());
    s.w.World.PumpSeconds(2.9);
    EXPECT_FALSE(s.Loading()) << "still waiting";
    // The level is written at the end of the wait. After 2.9 s the switch must still read 0.
    EXPECT_EQ(s.w.Settings().GetInt("IsDesireLevel", 0), 0);
    // Checked in the frame the panel shows, before the game scene replaces the menu.
    ASSERT_TRUE(s.w.World.PumpUntil([&] { return s.Loading(); }, 12));
    EXPECT_FALSE(s.Blocked());
    EXPECT_EQ(s.w.Settings().GetInt("IsDesireLevel", 0), 1);
    EXPECT_EQ(s.w.Settings().GetInt("DesireLevel", -1), c.PlayedIndex);
    // The three game scenes take turns: index 7 gives 3 + 7 % 3 = 4, and index 26 gives 3 + 2 = 5.
    const int scene = 3 + c.PlayedIndex % 3;
    EXPECT_EQ(LevelLoader::LoadSceneIndex, scene);
    ASSERT_TRUE(s.w.World.PumpUntil([&] { return SceneManager::ActiveSceneBuildIndex() == scene; },
                                    600));
}

// Stored levels up to 6 start without cost, and from 7 on a start costs 2, so 6 and 7 mark both
// sides of the limit. 26 is the last row played as stored; 27 starts index 10 instead, which loads
// scene 4.
INSTANTIATE_TEST_SUITE_P(StoredLevels, ParkingMode,
                         ::testing::Values(ModeCase{3, 3, 110}, ModeCase{6, 6, 110},
                                           ModeCase{7, 7, 108}, ModeCase{26, 26, 108},
                                           ModeCase{27, 10, 108}));

TEST(LevelButtons, AnOpenButtonStartsItsOwnLevelWithTheEnergyRuleOfItsIndex) {
    // With a stored level of 12, a rule based on progress would charge both starts. Index 2
    // staying at 110 shows that the index of the pressed button decides here.
    for (auto [index, energyAfter] : {std::pair{2, 110}, std::pair{8, 108}}) {
        SelectionWorld s(12);
        s.Manager->LevelButtonClicked(index);
        EXPECT_EQ(s.Energy(), energyAfter) << index;
        ASSERT_TRUE(s.w.World.PumpUntil([&] { return s.Loading(); }, 200));
        EXPECT_EQ(s.w.Settings().GetInt("DesireLevel", -1), index);
    }
}

TEST(LevelButtons, ALockedOrRefusedStartDoesNothing) {
    {
        // The inner block destroys this world before the next one is built, as both would use the
        // same static manager instance.
        SelectionWorld locked(3);
        locked.Manager->LevelButtonClicked(4);
        locked.w.World.PumpSeconds(3.1);
        EXPECT_FALSE(locked.Loading());
    }
    // Index 9 is open at stored level 12, but it costs 2 and only 1 is left. The refusal shows the
    // pop-up and takes nothing. The 3.1 s pump outlasts the usual wait, so a delayed start would
    // be noticed.
    SelectionWorld tired(12, 1);
    tired.Manager->LevelButtonClicked(9);
    tired.w.World.PumpSeconds(3.1);
    EXPECT_FALSE(tired.Loading());
    EXPECT_TRUE(tired.w.Menu->_noEnergyPopUp->ActiveSelf());
    EXPECT_EQ(tired.Energy(), 1);
}

TEST(LevelLoaderBar, ProgressOfNineTenthsIsFull) {
    // The bar shows progress divided by 0.9 and held between 0 and 1: 0.45 gives 0.5, 1 would give
    // 1.11 and is cut to 1, and -1 becomes 0.
    const std::pair<float, float> cases[] = {{0, 0}, {0.45f, 0.5f}, {0.9f, 1}, {1, 1}, {-1, 0}};
    for (auto [progress, bar] : cases)
        EXPECT_FLOAT_EQ(LevelLoader::BarValue(progress), bar) << progress;
}
