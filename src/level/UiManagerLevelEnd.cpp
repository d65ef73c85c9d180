// The level-end side of the in-level screen: set-up at every level start,
// the completion sequence with its reward and reports, the cash animation,
// the rewarded-ad bonus, the flag rows, and the ways on (next level,
// restart, menu) or out (failure).
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "analytics/events/AnalyticsEvents.h"
#include "analytics/events/AnalyticsPlayerProperties.h"
#include "engine/core/Transform.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/tweens/Tweens.h"
#include "foundation/logging/Caller.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/logging/TarnLoggerExtensions.h"
#include "host/KorinManager.h"
#include "level/CityCar.h"
#include "level/MainCar.h"
#include "level/UiManager.h"
#include "level/UiManagerParts.h"
#include "meta/audio/AudioManager.h"
#include "meta/energy/EnergyManager.h"

using namespace UiManagerParts;

namespace {

// The main menu's build index.
constexpr int MenuSceneIndex = 1;

// A random direction in the screen plane: the direction of a random point
// of the unit disc, or zero for a point too close to the centre.
Engine::Vector2 RandomDirection() {
    const Engine::Vector2 point = Engine::Random::InsideUnitCircle();
    const float length = point.Magnitude();
    return length > 0.00001f ? point / length : Engine::Vector2{};
}

}  // namespace

// Captures the level index and the coin balance that the later steps work from: the reward sums
// start at LevelStartPlayerCoins, and CurrentLevel decides how the next level is reached.
void UiManager::Reset() {
    NumberOfCrashes = 0;
    if (Engine::CarController* controller = PlayerController())
        controller->SetEnabled(true);
    SetShown(ParkingCenterBtn, false);

    if (auto* text = LevelText.Get())
        text->SetText("LVL  " + std::to_string(GameManager::CurrentLevel + 1));

    // Makes GetRewardAmount use the normal level reward again and lets CompletedRewardedAd grant a
    // bonus for the new level.
    RewardedAdRewardGiven = false;
    CurrentLevel = GameManager::CurrentLevel;
    _setUp = true;
    Tarn::Shared::PlatformLog::Info(std::to_string(CurrentLevel));

    // Taken before this level pays anything. Both payouts store this balance plus the full reward
    // instead of adding to the stored coins, so the bonus replaces the first payout: from 200
    // coins, a reward of 100 stores 300, and a bonus reward of 250 then stores 450, not 550.
    LevelStartPlayerCoins = Settings().GetInt("Coin", 0);

    SetShown(levelcompletePanel, false);
    Engine::Time::SetTimeScale(1);
    LevelTimer = TimeSpan(0);

    SetShown(GameplayTutorialPanel, CurrentLevel == 0);
    // The panel may sit on the gameplay panel, which the story screen hides
    // for now: its own flag is what counts.
    TutorialPanelActive = GameplayTutorialPanel && GameplayTutorialPanel->ActiveSelf();
    SetShown(AcceleratorTutorialFinger, false);
    SetShown(BrakeTutorialFinger, false);
    // Index 7 is the first with a menu button, and also the first after which
    // LevelCompletedNextLevel asks for energy.
    SetShown(LevelCompleteBackToMenuButton, CurrentLevel > 6);
    // The tutorial levels hide the handbrake button every frame; a level past
    // them shows it again, whatever was played before it in this scene.
    if (!IsInTutorial())
        SetShown(HandBrakeButton, true);
    UpdateTutorialFingers();

    if (Engine::GameObject* car = GameManager::MainPlayer.Get())
        PlayerSpawnLocation = car->GetTransform().Position();
    UpdateMayhemText();
    if (auto* group = ScoreToastCanvasGroup.Get())
        group->SetAlpha(0);
    if (auto* text = ScoreToastText.Get())
        text->SetText("");
    ScoreToastTimer = 0;

    SetupStory();

    // Comes after SetupStory, so of the panels listed here just PreGameplayPanel ends up shown,
    // whatever that call did to them.
    SetShown(SettingPanel, false);
    SetShown(GameoverPanel, false);
    SetShown(PauseMenu, false);
    SetShown(levelcompletePanel, false);
    SetShown(GameplayPanel, false);
    SetShown(PreGameplayPanel, true);
    UpdateMusic();
    UpdateSounds();
}

std::int32_t UiManager::GetMayhemScore() const {
    return MainCar::MayhemScore;
}

// Ten points make one coin and the remainder is dropped: 257 points give 25, if the cap allows. A
// negative score gives 0.
std::int32_t UiManager::GetMayhemCash() const {
    return std::clamp(GetMayhemScore() / 10, 0, MaxMayhemCash);
}

std::int32_t UiManager::GetExtraCash() const {
    return MainCar::ExtraCash;
}

// The ad changes the base amount alone; mayhem and extra cash are in both sums. Callers must
// therefore add the result to LevelStartPlayerCoins, not to a balance that already holds them.
std::int32_t UiManager::GetRewardAmount() const {
    const std::int32_t base =
        RewardedAdRewardGiven ? RewardedAdLevelReward : GameManager::LevelReward;
    return base + GetMayhemCash() + GetExtraCash();
}

// The sequence raises IsLevelComplete itself, ahead of its first wait; from then on a repeated
// call stops here and no second payout starts.
void UiManager::LevelComplete() {
    if (GameManager::IsLevelComplete)
        return;
    StartRoutine(LevelCompleteSequence(TARN_CALLER));
}

// Coins, progress and analytics are settled before the first wait, so leaving during the delay
// loses no reward. The text behind caller is not owned here and is read before that wait too.
Engine::Routine UiManager::LevelCompleteSequence(std::string_view caller) {
    SetShown(AcceleratorTutorialFinger, false);
    SetShown(BrakeTutorialFinger, false);
    if (GameManager* manager = GameManager::Instance.Get())
        manager->SendLevelTrackingData();
    AutoParkingAnimation();
    GameManager::IsLevelComplete = true;
    AudioManager::PlayLevelCompleteSound();
    SetLevelCompleteFlags();

    const std::int32_t reward = GetRewardAmount();
    if (auto* text = RewardCoinText.Get())
        text->SetText(std::to_string(reward));
    if (auto* text = LevelCompleteMayhemScoreText.Get())
        text->SetText(fmt::format("({} PTS)   +{}", GetMayhemScore(), GetMayhemCash()));
    // One star less per crash, filled from the first: one crash shows stars 0 and 1, three or more
    // show none. The index is cast to a signed type because 3 - NumberOfCrashes can be negative,
    // which an unsigned comparison would turn into a huge limit.
    for (std::size_t i = 0; i < LevelCompleteStars.size(); ++i)
        SetShown(LevelCompleteStars[i], static_cast<std::int32_t>(i) < 3 - NumberOfCrashes);
    SetShown(GameplayPanel, false);

    const std::int32_t balance = LevelStartPlayerCoins + reward;
    Settings().SetInt("Coin", balance);
    if (auto* text = LevelCompleteCashText.Get())
        text->SetText(std::to_string(balance));
    StartRoutine(AnimateCashParticles(RewardCashIcon, LevelCompleteCashIcon, false));

    auto* analytics = KorinManager::Analytics();
    if (analytics) {
        Tarn::Services::AnalyticsEvents::ResourceGained(
            *analytics, "Coin", GameManager::LevelReward, "LevelCompleted", "Reward");
        Tarn::Services::AnalyticsPlayerProperties::SetCurrentCoins(*analytics, balance);
    }

    // Both are read before either is advanced, so the checks below compare the values as they
    // stood during play. With both at 4, finishing raises Level to 5; with DesireLevel at 2 and
    // Level at 4, Level stays.
    const std::int32_t desire = Settings().GetInt("DesireLevel", 0);
    const std::int32_t level = Settings().GetInt("Level", 0);
    Tarn::Services::LogMessageGreen(Logger, fmt::format("Ended level {}: Success", CurrentLevel),
                                    caller);
    // Has to run before the two settings below change, because it reads them again to report level
    // > desire. With both at 4 it reports false; if Level alone had already gone to 5, it would
    // report true.
    SendLevelEndedAnalytics(true);
    if (Settings().GetInt("IsDesireLevel", 0) == 1)
        Settings().SetInt("DesireLevel", desire + 1);
    if (desire == level) {
        Settings().SetInt("Level", level + 1);
        if (analytics)
            Tarn::Services::AnalyticsPlayerProperties::SetCurrentLevelUnlocked(*analytics,
                                                                               level + 1);
    }
    Tarn::Shared::PlatformLog::Info(fmt::format("CurrentLevel {} Desire {}", level, desire));

    co_yield Engine::WaitForSeconds{LevelCompletePanelDelay};

    KorinManager* host = KorinManager::Instance.Get();
    GoogleRewardedAdsManager* placement = host ? host->GoogleRewardedAdsManager.Get() : nullptr;
    if (placement && placement->AdReadyToShow()) {
        SetShown(RewardedAdButton, true);
        if (auto* button = RewardedAdButton.Get())
            button->SetInteractable(true);
    } else {
        SetShown(RewardedAdButton, false);
        if (placement)
            placement->LoadRewardedAd();
    }
    SetShown(levelcompletePanel, true);
    if (auto* text = LevelCompleteText.Get())
        text->SetText("Level Complete");
    Tarn::Shared::PlatformLog::Info(fmt::format("Current level {}", CurrentLevel));
    // The 20th level asks for a review (the host asks once per install).
    if (CurrentLevel == 19 && host)
        host->ShowReviewPopup(CreateReviewPopupSourceName(20));
}

std::string UiManager::CreateReviewPopupSourceName(std::int32_t level) {
    return fmt::format("InGameLevel{}", level);
}

// Rebuilds both lists, so calling it again piles up no entries. A flag is kept once per list, in
// the order first met; it can still be in both lists, as each is searched on its own.
void UiManager::GetAllFlags() {
    _happyFlags.clear();
    _angryFlags.clear();
    for (const auto& entry : GameManager::CityCars) {
        const CityCar* car = entry.Get();
        if (!car || car->flagTriggered.empty())
            continue;
        auto& flags = car->isAngry ? _angryFlags : _happyFlags;
        if (std::find(flags.begin(), flags.end(), car->flagTriggered) == flags.end())
            flags.push_back(car->flagTriggered);
    }
}

void UiManager::SetLevelCompleteFlags() {
    GetAllFlags();
    for (const auto* row : {&_happyFlagsContent, &_angryFlagsContent})
        if (Engine::UI::Widget* content = row->Get())
            content->DestroyChildren();
    const std::pair<const std::vector<std::string>*, Engine::UI::Widget*> rows[] = {
        {&_happyFlags, _happyFlagsContent.Get()}, {&_angryFlags, _angryFlagsContent.Get()}};
    for (const auto& [flags, content] : rows) {
        if (!content)
            continue;
        if (_flagTemplate)
            for (const auto& flag : *flags)
                _flagTemplate(*content, flag);
        // Two flags share a line, rounded up: 5 flags take (5 + 1) / 2 = 3 lines, and no flags
        // take 0, which leaves just the margin.
        const auto lines = static_cast<float>((flags->size() + 1) / 2);
        content->SetSizeDelta({0, FlagRowLineHeight * lines + FlagRowMargin});
    }
}

// Starts the coins one after another and lets the tweens carry them while the routine waits. The
// two widget references are taken by value, as a reference parameter could dangle across the
// waits.
Engine::Routine UiManager::AnimateCashParticles(UiRef<Engine::UI::Widget> from,
                                                UiRef<Engine::UI::Widget> to, bool goToNextLevel) {
    co_yield Engine::WaitForSeconds{CashAnimationDelay};
    const float duration = CashAnimationDuration;
    for (const auto& entry : LevelCompleteCashParticles) {
        Engine::UI::Widget* particle = entry.Get();
        // Tested for each coin, because a widget can go away during a wait. A skipped coin still
        // takes its interval, so the timing stays the same.
        if (particle && from && to) {
            particle->SetPosition(from->Position() + RandomDirection() * 25.0f);
            const float scale = Engine::Random::Range(0.8f, 1.2f);
            particle->SetLocalScale({scale, scale, scale});
            particle->SetLocalEulerAngles({0, 0, Engine::Random::Range(-15.0f, 15.0f)});
            particle->SetActive(true);
            const Engine::Vector2 target = to->Position() + RandomDirection() * 1.5f;
            Engine::Tweens::MoveTo(*particle, target, duration).SetEase(Engine::Ease::InOutCubic);
            Engine::Tweens::ScaleTo(*particle, Engine::Vector3::Zero(), duration)
                .SetEase(Engine::Ease::InQuint);
            Engine::Tweens::RotateTo(*particle, Engine::Vector3::Zero(), duration)
                .SetEase(Engine::Ease::InOutCubic);
        }
        co_yield Engine::WaitForSeconds{CashParticleInterval};
    }
    // An interval follows the last coin too, so just the rest of its flight is left to wait: with
    // a flight of 1 s and an interval of 0.1 s, that is 0.9 s.
    if (!goToNextLevel)
        co_return;
    // The next level waits for the last coin to land, behind the blocker the
    // bonus put up. (The completion's own coins leave the blocker alone: it
    // may be holding a paid next level's wait.)
    if (!LevelCompleteCashParticles.empty())
        co_yield Engine::WaitForSeconds{duration - CashParticleInterval};
    SetShown(_inputBlocker, false);
    LevelCompletedNextLevel();
}

void UiManager::StartRewardedAd() {
    KorinManager* host = KorinManager::Instance.Get();
    GoogleRewardedAdsManager* placement = host ? host->GoogleRewardedAdsManager.Get() : nullptr;
    if (!placement)
        return;
    // The ad can finish after this screen is gone, so the callback holds a Ref and looks the
    // screen up when it runs, instead of capturing this.
    Engine::Ref<UiManager> self(*this);
    placement->ShowRewardedAd([self] {
        if (UiManager* screen = self.Get())
            screen->CompletedRewardedAd();
    });
}

void UiManager::CompletedRewardedAd() {
    // One bonus per level: a second reward notice grants nothing.
    if (RewardedAdRewardGiven)
        return;
    // Set ahead of GetRewardAmount, which picks the ad's base reward by this flag.
    RewardedAdRewardGiven = true;
    if (auto* button = RewardedAdButton.Get())
        button->SetInteractable(false);
    // The stored coins already include the completion reward, so the report below carries the
    // difference alone: with 300 stored and 450 after the bonus, it says 150.
    const std::int32_t before = Settings().GetInt("Coin", 0);
    SetShown(_inputBlocker, true);
    const std::int32_t balance = LevelStartPlayerCoins + GetRewardAmount();
    Settings().SetInt("Coin", balance);
    if (auto* text = LevelCompleteCashText.Get())
        text->SetText(std::to_string(balance));
    // Without a button this stays empty: no coin flies, yet the routine still runs its waits and
    // goes on to the next level.
    UiRef<Engine::UI::Widget> from;
    if (auto* button = RewardedAdButton.Get())
        from = UiRef<Engine::UI::Widget>(*button);
    StartRoutine(AnimateCashParticles(from, LevelCompleteCashIcon, true));
    if (auto* analytics = KorinManager::Analytics()) {
        Tarn::Services::AnalyticsEvents::ResourceGained(*analytics, "Coin", balance - before,
                                                        "LevelCompleted", "RewardedAd");
        Tarn::Services::AnalyticsPlayerProperties::SetCurrentCoins(*analytics, balance);
    }
    if (auto* text = RewardCoinText.Get())
        text->SetText(std::to_string(GetRewardAmount()));
}

void UiManager::LevelCompletedNextLevel() {
    // A paid next level is on its way: it is charged and started once.
    if (_paidNextLevel)
        return;
    // Indexes 0 to 6 move on at once, with no energy check, charge or delay.
    if (CurrentLevel <= 6) {
        Restart(false);
        return;
    }
    EnergyManager* energy = EnergyManager::Instance.Get();
    // Too little energy opens the pop-up and returns before anything is charged. With no energy
    // manager the level starts without a charge.
    if (energy && !energy->HasEnoughEnergy()) {
        SetShown(_noEnergyPopUp, true);
        return;
    }
    if (energy)
        energy->RemoveEnergyOnLevelStart();
    SetShown(_inputBlocker, true);
    // The handle doubles as the pending mark that the check at the top reads.
    _paidNextLevel = StartRoutine(PaidNextLevel());
}

Engine::Routine UiManager::PaidNextLevel() {
    co_yield Engine::WaitForSeconds{NextLevelDelay};
    // Cleared before Restart so that the next level's end can be charged in turn; left set, it
    // would make LevelCompletedNextLevel return at once.
    _paidNextLevel = {};
    SetShown(_inputBlocker, false);
    Restart(false);
}

// Undoes the mute and the disabled controller that Gameover leaves. The controller is looked up
// after the manager's Reset, so it belongs to whichever car is the player's by then.
void UiManager::Restart(bool restartTheSameLevel) {
    _carSoundMuted = false;
    UpdateSounds();
    if (GameManager* manager = GameManager::Instance.Get())
        manager->Reset(restartTheSameLevel);
    if (Engine::CarController* controller = PlayerController())
        controller->SetEnabled(true);
}

void UiManager::Menu(std::string_view source) {
    Engine::Time::SetTimeScale(1);
    _carSoundMuted = false;
    UpdateSounds();
    // With this at 0, completing a level leaves DesireLevel alone until something sets it to 1
    // again.
    Settings().SetInt("IsDesireLevel", 0);
    if (auto* analytics = KorinManager::Analytics())
        Tarn::Services::AnalyticsEvents::LeaveCoreToMenu(*analytics, CurrentLevel + 1, source);
    Engine::SceneManager::LoadScene(MenuSceneIndex);
}

// Failure pays nothing: Coin isn't written, and the label shows the balance from the level's
// start. The mute lasts until Restart or Menu lifts it.
void UiManager::Gameover() {
    if (GameManager::isGameover)
        return;
    AutoParkingAnimation();
    if (auto* text = GameOverCashText.Get())
        text->SetText(std::to_string(LevelStartPlayerCoins));
    GameManager::isGameover = true;
    Tarn::Services::LogMessageGreen(Logger, fmt::format("Ended level {}: Fail", CurrentLevel),
                                    "Gameover");
    SendLevelEndedAnalytics(false);
    _carSoundMuted = true;
    UpdateSounds();
    if (Engine::CarController* controller = PlayerController())
        controller->SetEnabled(false);
    SetShown(GameoverPanel, true);
}

// Serves both success and failure. The brake is zeroed along with the other inputs, so it is the
// drag set on the body that slows the car.
void UiManager::AutoParkingAnimation() {
    Engine::CarController* controller = PlayerController();
    if (!controller)
        return;
    controller->SetBrakeInput(0);
    controller->SetThrottleInput(0);
    controller->SetHandbrakeInput(0);
    controller->SetInputsForcedOff(true);
    if (Engine::Rigidbody* body = controller->GetRigidbody())
        body->SetDrag(StoppingDrag);
    controller->SetDirection(1);
}

void UiManager::SendLevelEndedAnalytics(bool victory) {
    auto* analytics = KorinManager::Analytics();
    if (!analytics)
        return;
    const std::int32_t desire = Settings().GetInt("DesireLevel", 0);
    const std::int32_t level = Settings().GetInt("Level", 0);
    std::string carName;
    if (GameManager* manager = GameManager::Instance.Get(); manager && manager->GameConfig) {
        const auto& cars = manager->GameConfig->Cars;
        const std::int32_t selected = Settings().GetInt("SelectedCar", 0);
        // A stored index outside the car list leaves the name empty instead of reading past the
        // end.
        if (selected >= 0 && static_cast<std::size_t>(selected) < cars.size())
            carName = cars[static_cast<std::size_t>(selected)].GetFullName();
    }
    Tarn::Services::AnalyticsEvents::LevelEnded(
        *analytics, CurrentLevel + 1, level > desire, carName, victory,
        std::chrono::duration_cast<Tarn::Services::AnalyticsEvents::Seconds>(
            MainCar::TimeElapsed()),
        MainCar::NumberOfCrashes, MainCar::TopSpeedKmh, MainCar::AverageSpeedKmh,
        MainCar::TraveledMeters, MainCar::TimesChangedToReverse, MainCar::TraveledMetersInReverse,
        MainCar::DestructiblesHit, MainCar::MayhemScore, MainCar::ExtraCash);
    LevelPerformanceData performance;
    if (MainCar* car = MainCar::Instance.Get())
        performance = car->CalculateLevelPerformanceData();
    Tarn::Services::AnalyticsEvents::PerformanceEvent(*analytics, CurrentLevel + 1,
                                                      performance.AverageFPS, performance.Low1FPS,
                                                      performance.Low5FPS);
}

// This count feeds the stars, while the analytics report sends MainCar's own counter.
void UiManager::CheckAccident(std::int32_t /*value*/) {
    // The car reports each crash once: one star less for each.
    ++NumberOfCrashes;
}
