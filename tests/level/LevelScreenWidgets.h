/*
 * Builds the in-level screen out of bare widgets, and a level world that runs with it.
 * LevelScreenWidgets installs a hook; when a game scene is built, the hook calls Build, which
 * creates the widgets, hides the panels that start closed and assigns them to the UiManager,
 * keeping pointers for tests. ScreenedLevelWorld installs that hook in its constructor, so it is
 * in place before Open starts a scene; Drive then closes the story that Open leaves showing.
 * AddEnergy and AddReviewPrompt add optional objects that are marked to outlast scene loads.
 */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "LevelTestWorld.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Lifetime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "level/UiManager.h"
#include "meta/energy/EnergyManager.h"
#include "meta/review/ReviewPopupScreen.h"

namespace LevelTests {

// Plain widgets for every element of the in-level screen, made on the level
// scene's canvas and handed to its UiManager before it wakes; tests read
// them back. The first level's tutorial panel sits on the gameplay panel;
// the brake overlay, with its dismiss area in the middle of the screen, on
// top of everything. Three own mixers stand for the sound, music and car
// groups. Twenty story texts "Story 0".."Story 19" and three pictures.
//
//   LevelTestWorld w;
//   LevelScreenWidgets screen;
//   screen.Use(w.ScreenElements);
//   ... w.Start(scene); then screen.Story->ActiveSelf() and so on.
struct LevelScreenWidgets {
    static constexpr int StoryCount = 20;
    static constexpr int ParticleCount = 4;

    using Widget = Engine::UI::Widget;
    using Text = Engine::UI::Text;
    using Image = Engine::UI::Image;
    using Button = Engine::UI::Button;

    // Panels.
    Widget *Story = nullptr, *Gameplay = nullptr, *TutorialPanel = nullptr, *Pause = nullptr,
           *Settings = nullptr, *Complete = nullptr, *Gameover = nullptr, *NoEnergy = nullptr,
           *Blocker = nullptr, *BrakeOverlay = nullptr, *DismissArea = nullptr;
    // The level-complete panel.
    Text *CompleteTitle = nullptr, *RewardCoin = nullptr, *MayhemScore = nullptr,
         *CompleteCash = nullptr, *GameOverCash = nullptr;
    // Like the pointers around it, filled by Build and not owned here: the widgets belong to the
    // canvas tree, so a pointer is good only while that scene is loaded.
    std::array<Image*, 3> Stars{};
    Button* RewardedAd = nullptr;
    Widget *RewardCashIcon = nullptr, *CompleteCashIcon = nullptr, *BackToMenu = nullptr;
    std::vector<Image*> Particles;
    Widget *HappyRow = nullptr, *AngryRow = nullptr;
    // Driving.
    Text *Level = nullptr, *Timer = nullptr, *Mayhem = nullptr, *ToastText = nullptr,
         *StoryText = nullptr, *SoundCaption = nullptr, *MusicCaption = nullptr;
    Engine::UI::CanvasGroup* Toast = nullptr;
    Image* StoryImage = nullptr;
    Widget *BrakeFinger = nullptr, *HandBrake = nullptr, *ParkingCenter = nullptr;
    std::vector<Button*> Controllers, Graphics;
    std::shared_ptr<Engine::AudioMixer> SoundMixer = Engine::AudioMixer::Create("Sound"),
                                        MusicMixer = Engine::AudioMixer::Create("Music"),
                                        CarMixer = Engine::AudioMixer::Create("Car");

    // Wires every game scene built from now on.
    template <class Hook>
    void Use(Hook& hook) {
        // Captures this, so the struct has to outlive the hook's last call and stay at the same
        // address. Later builds fill the original, not a copy made after Use.
        hook = [this](UiManager& ui, Engine::UI::Canvas& canvas) { Build(ui, canvas); };
    }

    static float Volume(const std::shared_ptr<Engine::AudioMixer>& mixer) {
        // A mixer without a Volume value reads as 1000, which fails a comparison with an expected
        // level; a fallback of 0 could pass for a real setting.
        return mixer->GetFloat("Volume").value_or(1000.0f);
    }

    void Build(UiManager& ui, Engine::UI::Canvas& canvas) {
        using Engine::UI::RectTransform;
        // Centres a widget, gives it the whole 1920 by 1080 screen and returns the same widget, so
        // creation, layout and taking the address fit in one assignment.
        const auto full = [](Widget& w) -> Widget& {
            w.SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 0}, {1920, 1080}));
            return w;
        };
        Story = &full(canvas.AddChild<Widget>("StoryPanel"));
        StoryText = &Story->AddChild<Text>("StoryText");
        StoryImage = &Story->AddChild<Image>("StoryImage");
        Gameplay = &full(canvas.AddChild<Widget>("GameplayPanel"));
        Level = &Gameplay->AddChild<Text>("Level");
        Timer = &Gameplay->AddChild<Text>("Timer");
        Mayhem = &Gameplay->AddChild<Text>("Mayhem");
        Toast = &Gameplay->AddChild<Engine::UI::CanvasGroup>("Toast");
        ToastText = &Toast->AddChild<Text>("ToastText");
        BrakeFinger = &Gameplay->AddChild<Widget>("BrakeFinger");
        HandBrake = &Gameplay->AddChild<Widget>("Handbrake");
        ParkingCenter = &Gameplay->AddChild<Widget>("ParkingCenter");
        TutorialPanel = &full(Gameplay->AddChild<Widget>("TutorialPanel"));
        Pause = &full(canvas.AddChild<Widget>("PausePanel"));
        Settings = &full(canvas.AddChild<Widget>("SettingsPanel"));
        SoundCaption = &Settings->AddChild<Text>("SoundCaption");
        MusicCaption = &Settings->AddChild<Text>("MusicCaption");
        for (int i = 0; i < 4; ++i)
            Controllers.push_back(&Settings->AddChild<Button>("Controller" + std::to_string(i)));
        for (int i = 0; i < 3; ++i)
            Graphics.push_back(&Settings->AddChild<Button>("Graphics" + std::to_string(i)));

        Complete = &full(canvas.AddChild<Widget>("LevelCompletePanel"));
        CompleteTitle = &Complete->AddChild<Text>("Title");
        for (int i = 0; i < 3; ++i)
            Stars[static_cast<std::size_t>(i)] =
                &Complete->AddChild<Image>("Star" + std::to_string(i));
        RewardCoin = &Complete->AddChild<Text>("RewardCoin");
        MayhemScore = &Complete->AddChild<Text>("MayhemScore");
        CompleteCash = &Complete->AddChild<Text>("Cash");
        RewardedAd = &Complete->AddChild<Button>("RewardedAd");
        RewardedAd->SetLayout(RectTransform::At({0.5f, 0.5f}, {300, 200}, {200, 80}));
        RewardCashIcon = &Complete->AddChild<Widget>("RewardCashIcon");
        RewardCashIcon->SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 100}, {60, 60}));
        CompleteCashIcon = &Complete->AddChild<Widget>("CashIcon");
        // Offsets count from the centre, so the reward icon at (0, 100) and this one at (700,
        // -450) lie 700 apart across and 550 apart vertically, both within the panel's half size
        // of 960 by 540.
        CompleteCashIcon->SetLayout(RectTransform::At({0.5f, 0.5f}, {700, -450}, {60, 60}));
        BackToMenu = &Complete->AddChild<Widget>("LevelCompleteMenu");
        HappyRow = &Complete->AddChild<Widget>("HappyFlags");
        AngryRow = &Complete->AddChild<Widget>("AngryFlags");
        for (int i = 0; i < ParticleCount; ++i) {
            // Coins are children of the canvas, not of the complete panel, so hiding or showing
            // that panel does not switch them; each one is turned off by itself.
            Particles.push_back(&canvas.AddChild<Image>("Coin" + std::to_string(i)));
            Particles.back()->SetActive(false);
        }
        Gameover = &full(canvas.AddChild<Widget>("GameOverPanel"));
        GameOverCash = &Gameover->AddChild<Text>("Cash");
        NoEnergy = &full(canvas.AddChild<Widget>("NoEnergyPanel"));
        Blocker = &full(canvas.AddChild<Widget>("InputBlocker"));
        BrakeOverlay = &full(canvas.AddChild<Widget>("BrakeTutorialOverlay"));
        DismissArea = &BrakeOverlay->AddChild<Widget>("DismissArea");
        DismissArea->SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 0}, {400, 300}));
        // Story, Gameplay and TutorialPanel are left out and keep the state they were created
        // with. DismissArea needs no entry, because its parent overlay is hidden.
        for (Widget* hidden :
             {Pause, Settings, Complete, Gameover, NoEnergy, Blocker, BrakeOverlay, BrakeFinger})
            hidden->SetActive(false);

        ui.PreGameplayPanel = *Story;
        ui.PreGameStoryText = *StoryText;
        ui.PreGameStoryImage = *StoryImage;
        for (int i = 0; i < StoryCount; ++i)
            ui.AvailableStoryDescriptions.push_back("Story " + std::to_string(i));
        ui.AvailableStoryImages = {"Picture0", "Picture1", "Picture2"};
        ui.GameplayPanel = *Gameplay;
        ui.LevelText = *Level;
        ui.TimerText = *Timer;
        ui.CarCollideText = *Mayhem;
        ui.ScoreToastCanvasGroup = *Toast;
        ui.ScoreToastText = *ToastText;
        ui.BrakeTutorialFinger = *BrakeFinger;
        ui.HandBrakeButton = *HandBrake;
        ui.ParkingCenterBtn = *ParkingCenter;
        ui.GameplayTutorialPanel = *TutorialPanel;
        ui.PauseMenu = *Pause;
        ui.SettingPanel = *Settings;
        ui.SoundButtonText = *SoundCaption;
        ui.MusicButtonText = *MusicCaption;
        for (Button* b : Controllers)
            ui.ControllerButtons.emplace_back(*b);
        for (Button* b : Graphics)
            ui.GraphcisButtons.emplace_back(*b);
        ui.ControllerButtonSelected =
            ui.GraphicsButtonSelectedSprite = {"Selected", Engine::Color::Green()};
        ui.ControllerNonButtonSelected =
            ui.GraphicsButtonNonSelectedSprite = {"Plain", Engine::Color::White()};
        ui.SoundMixer = SoundMixer->Master();
        ui.MusicMixer = MusicMixer->Master();
        ui.CarSoundMixer = CarMixer->Master();

        ui.levelcompletePanel = *Complete;
        ui.LevelCompleteText = *CompleteTitle;
        for (std::size_t i = 0; i < Stars.size(); ++i)
            ui.LevelCompleteStars[i] = *Stars[i];
        ui.RewardCoinText = *RewardCoin;
        ui.LevelCompleteMayhemScoreText = *MayhemScore;
        ui.LevelCompleteCashText = *CompleteCash;
        ui.GameOverCashText = *GameOverCash;
        ui.RewardedAdButton = *RewardedAd;
        // Holds an Engine::Ref rather than the bare reference, so a click that arrives after the
        // UiManager is destroyed finds null and does nothing.
        RewardedAd->OnClick.Add([screen = Engine::Ref<UiManager>(ui)] {
            if (UiManager* u = screen.Get())
                u->StartRewardedAd();
        });
        ui.RewardCashIcon = *RewardCashIcon;
        ui.LevelCompleteCashIcon = *CompleteCashIcon;
        for (Image* coin : Particles)
            ui.LevelCompleteCashParticles.emplace_back(*coin);
        ui.LevelCompleteBackToMenuButton = *BackToMenu;
        ui._happyFlagsContent = *HappyRow;
        ui._angryFlagsContent = *AngryRow;
        // Each flag becomes a new Image under the given row with the flag's name as its sprite, so
        // a test can read the shown flags from the row's children.
        ui._flagTemplate = [](Widget& row, const std::string& flag) -> Widget& {
            auto& entry = row.AddChild<Image>("Flag");
            entry.SetSprite(flag);
            return entry;
        };
        ui.GameoverPanel = *Gameover;
        ui._noEnergyPopUp = *NoEnergy;
        ui._inputBlocker = *Blocker;
        ui.BrakingTutorialOverlay = *BrakeOverlay;
        ui.BrakingTutorialDismissArea = *DismissArea;
    }
};

// A level test world whose game scenes have the whole screen, with the
// engine's input, UI and tween systems.
//
//   ScreenedLevelWorld s;
//   s.Open(7, 250);     // a new player's level index 7, 250 coins, story up
//   s.Drive();          // story closed, car released
class ScreenedLevelWorld {
public:
    ScreenedLevelWorld() : ScreenedLevelWorld(LevelTestWorld::Options{}) {}
    // Use has to come before the first Start, because the hook only reaches scenes built after it
    // is set. Ui() is called here for its effect; the result is dropped and Input() fetches it
    // again.
    explicit ScreenedLevelWorld(LevelTestWorld::Options options) : W(options) {
        Widgets.Use(W.ScreenElements);
        W.World.Ui();  // input, UI and tweens, as in the game
    }
    TestSupport::Interaction& Input() { return W.World.Ui(); }

    // A new player's level `index` with `coins` in the store; the screen is
    // set up and shows the story.
    void Open(int index, int coins = 0) {
        // The level index and coins are stored before Start, so the scene finds them as it wakes.
        // An index equal to LevelsInFirstScene already goes to the second scene, since the
        // comparison is strict.
        W.AsNewPlayer(index);
        W.Settings().SetInt("Coin", coins);
        W.Start(index < LevelTestWorld::LevelsInFirstScene ? LevelTestWorld::FirstScene
                                                           : LevelTestWorld::SecondScene);
        W.World.Pump(2);
    }
    // Closes the story and waits for the car's release.
    void Drive() {
        // Needs Open first, since Screen() requires a live UiManager. The 20 pumps cover the wait
        // between closing the story and the car's release.
        Screen().StartAfterStoryGame();
        W.World.Pump(20);
    }
    UiManager& Screen() { return UiManager::Instance.Checked(); }

    // The energy model, holding `energy` units.
    EnergyManager& AddEnergy(int energy) {
        // Stored before the component is added, so the amount is already there when the manager is
        // created. CalculateTimeBeingAway is then called by hand, before the caller gets the
        // manager.
        W.Settings().SetInt(EnergyManager::EnergyKey, energy);
        auto& object = Engine::GameObject::Create("Energy");
        Engine::DontDestroyOnLoad(object);
        auto& manager = object.AddComponent<EnergyManager>();
        manager.CalculateTimeBeingAway();
        return manager;
    }

    // The review prompt on the services host, made once per process as the
    // host makes it.
    Tarn::Services::ReviewPopup& AddReviewPrompt() {
        // A KorinManager has to exist already. The popup is hidden before the host receives it, so
        // the prompt starts closed. The host owns the controller through a unique_ptr, while the
        // popup belongs to its own game object.
        KorinManager& host = KorinManager::Instance.Checked();
        auto& object = Engine::GameObject::Create("ReviewPopup");
        Engine::DontDestroyOnLoad(object);
        Tarn::Services::ReviewPopup& popup = Tarn::Services::BuildReviewPopup(object);
        popup.Hide();
        host.ReviewPopup = popup;
        host.ReviewPopupController = std::make_unique<Tarn::Services::ReviewPopupController>(
            popup, W.Analytics, "https://store.example/curbside");
        return popup;
    }

    // Holds a hook that points at the Widgets member below, so the whole object must stay where it
    // was built: a copy's hook would still fill the original's Widgets.
    LevelTestWorld W;
    LevelScreenWidgets Widgets;
};

}  // namespace LevelTests
