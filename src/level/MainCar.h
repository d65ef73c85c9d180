#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "config/LevelPerformanceData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/logging/TarnLogger.h"
#include "foundation/time/DateTime.h"

// The measurement of a level on the player's car: crashes into traffic, top
// and average speed, distance (also in reverse), changes into reverse, props
// knocked over, mayhem score, cash picked up, play time and the frame-rate
// profile. The values are process-wide, so the level end reads them without
// a reference to the car; they stay readable after the level has ended.
class MainCar : public Engine::Component {
public:
    // At most this many frame times are kept (a minute at 60 frames a second).
    static constexpr std::size_t MaxFrameTimes = 3600;

    static inline Engine::Ref<MainCar> Instance;
    // Seconds of real time between consecutive frames of this level.
    static inline std::vector<float> FrameTimes;
    static inline std::int32_t NumberOfCrashes = 0;
    static inline std::int32_t TopSpeedKmh = 0;
    static inline std::int32_t AverageSpeedKmh = 0;
    // Speed in km/h times the step time in seconds, summed over the physics steps.
    static inline float TraveledMeters = 0;
    static inline std::int32_t TimesChangedToReverse = 0;
    static inline std::int32_t DestructiblesHit = 0;
    static inline std::int32_t MayhemScore = 0;
    static inline std::int32_t ExtraCash = 0;
    static inline float TraveledMetersInReverse = 0;
    static inline bool IsReversing = false;
    static inline Tarn::Shared::DateTime StartingTime;

    // Time since StartingTime.
    static std::chrono::microseconds TimeElapsed();

    Tarn::Shared::DateTime LastFrameRecordTime;
    std::int32_t NumberOfSpeedSamples = 0;
    std::int32_t TotalSumOfSpeedSamples = 0;
    Tarn::Services::TarnLogger Logger;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(Engine::Collision& collision) override;

    // Starts a new measurement.
    void Reset();
    // There is an active player vehicle and the level has neither been lost
    // nor completed.
    bool ShouldCollectData() const;
    void OnDestructibleHit();
    void AddMayhemScore(std::int32_t score);
    void OnCashCollectibleHit(std::int32_t cash);
    // Average frame rate, and the rates at the 1 % and 5 % slowest frames;
    // -1 where there are too few frames.
    LevelPerformanceData CalculateLevelPerformanceData() const;

    // One physics step's worth of measurement from the vehicle's readings.
    void RecordStep(float speedKmh, float maxSpeedKmh, int direction, float stepSeconds);
};
