/*
 * Gathers a level's driving statistics and frame times. Update records real time between frames,
 * FixedUpdate passes the active vehicle's readings to RecordStep, and collisions and pickups add
 * to counters. Reset starts the measurement on waking, and CalculateLevelPerformanceData turns the
 * frame times into rates on request.
 */
#include "level/MainCar.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include <fmt/format.h>

#include "engine/loop/Time.h"
#include "engine/physics/Collision.h"
#include "engine/vehicle/CarController.h"
#include "foundation/logging/Caller.h"
#include "foundation/logging/TarnLoggerExtensions.h"
#include "foundation/time/Clock.h"
#include "foundation/util/TovinExtensions.h"
#include "level/GameManager.h"
#include "level/UiManager.h"

std::chrono::microseconds MainCar::TimeElapsed() {
    // Both times are taken in UTC, so a local StartingTime does not shift the result by the zone
    // offset.
    return Tarn::Shared::Clock::UtcNow().Ticks - StartingTime.ToUniversalTime().Ticks;
}

void MainCar::Awake() {
    Instance = *this;
    Reset();
}

void MainCar::OnDestroy() {
    if (Instance.Get() == this)
        Instance = {};
}

void MainCar::Reset() {
    const Tarn::Shared::DateTime now = Tarn::Shared::Clock::UtcNow();
    LastFrameRecordTime = now;
    FrameTimes.clear();
    // Room for the full list is taken up front, so recording a frame does not have to reallocate
    // during play.
    FrameTimes.reserve(MaxFrameTimes);
    NumberOfCrashes = 0;
    TopSpeedKmh = 0;
    TraveledMeters = 0;
    TraveledMetersInReverse = 0;
    TimesChangedToReverse = 0;
    DestructiblesHit = 0;
    MayhemScore = 0;
    ExtraCash = 0;
    NumberOfSpeedSamples = 0;
    TotalSumOfSpeedSamples = 0;
    StartingTime = now;
}

void MainCar::Update() {
    // Once the list is full, later frames are ignored, so the profile describes the start of the
    // level.
    if (FrameTimes.size() >= MaxFrameTimes)
        return;
    const Tarn::Shared::DateTime now = Tarn::Shared::Clock::UtcNow();
    FrameTimes.push_back(static_cast<float>(now.TotalSecondsSince(LastFrameRecordTime)));
    LastFrameRecordTime = now;
}

bool MainCar::ShouldCollectData() const {
    return Engine::CarController::ActivePlayer() != nullptr && !GameManager::isGameover &&
           !GameManager::IsLevelComplete;
}

void MainCar::FixedUpdate() {
    if (!ShouldCollectData())
        return;
    const Engine::CarController& vehicle = *Engine::CarController::ActivePlayer();
    RecordStep(vehicle.Speed(), vehicle.MaxSpeed(), vehicle.Direction(),
               Engine::Time::FixedDeltaTime());
}

void MainCar::RecordStep(float speedKmh, float maxSpeedKmh, int direction, float stepSeconds) {
    // The reading is capped at the vehicle's maximum before rounding: 130 with a maximum of 120 is
    // stored as 120.
    if (speedKmh > static_cast<float>(TopSpeedKmh))
        TopSpeedKmh = Tarn::Shared::Round(std::min(speedKmh, maxSpeedKmh));
    NumberOfSpeedSamples += 1;
    TotalSumOfSpeedSamples += Tarn::Shared::Round(speedKmh);
    // Integer division drops the fraction: samples of 10 and 11 average to 10. The count was
    // raised above, so the divisor is at least 1 after a Reset.
    AverageSpeedKmh = TotalSumOfSpeedSamples / NumberOfSpeedSamples;
    TraveledMeters += speedKmh * stepSeconds;

    // Log lines name the physics step, where the change is seen.
    constexpr const char* caller = "FixedUpdate";
    // Any other direction keeps the current state, so the sequence -1, 0, -1 counts as one change
    // into reverse.
    if (direction == -1 && !IsReversing) {
        IsReversing = true;
        TimesChangedToReverse += 1;
        Tarn::Services::LogMessageYellow(
            Logger,
            fmt::format("Changed to reverse. Times changed to reverse: {}", TimesChangedToReverse),
            caller);
    } else if (direction == 1 && IsReversing) {
        IsReversing = false;
        Tarn::Services::LogMessageYellow(Logger, "Changed to forward", caller);
    }
    // Tested after the state is updated, so the step that changes into reverse already counts as
    // reverse distance.
    if (IsReversing)
        TraveledMetersInReverse += speedKmh * stepSeconds;
}

void MainCar::OnCollisionEnter(Engine::Collision& collision) {
    if (!collision.CompareTag("OtherCar") || GameManager::isGameover)
        return;
    NumberOfCrashes += 1;
    if (UiManager* screen = UiManager::Instance.Get())
        screen->CheckAccident(NumberOfCrashes);
}

void MainCar::OnDestructibleHit() {
    DestructiblesHit += 1;
}

void MainCar::AddMayhemScore(std::int32_t score) {
    MayhemScore += score;
}

void MainCar::OnCashCollectibleHit(std::int32_t cash) {
    ExtraCash += cash;
}

LevelPerformanceData MainCar::CalculateLevelPerformanceData() const {
    if (FrameTimes.empty())
        return {-1, -1, -1};
    const double total = std::accumulate(FrameTimes.begin(), FrameTimes.end(), 0.0);
    LevelPerformanceData result;
    // The rate comes from the mean frame time: frames of 0.01 s and 0.03 s give 50, not the mean
    // of their separate rates.
    result.AverageFPS = static_cast<float>(1.0 / (total / static_cast<double>(FrameTimes.size())));

    // The slowest 1 % are skipped; the next 4 % run from the 1 % mark to the 5 % mark.
    const std::size_t n = FrameTimes.size() / 100;
    std::vector<float> slowestFirst(FrameTimes);
    std::sort(slowestFirst.begin(), slowestFirst.end(), std::greater<float>());
    // With 3600 frames n is 36 and kept is 144, so the two rates are read at indexes 36 and 179 of
    // the sorted list. Below 100 frames n is 0, nothing is kept and only the average is filled in.
    const std::size_t kept = std::min(4 * n, slowestFirst.size() - n);
    if (kept < 2)
        return result;
    result.Low1FPS = 1.0f / slowestFirst[n];
    result.Low5FPS = 1.0f / slowestFirst[n + kept - 1];
    return result;
}
