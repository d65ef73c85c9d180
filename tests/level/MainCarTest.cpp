/*
 * Checks how MainCar turns driving steps, contacts and frames into the totals of one level
 * attempt. Tests feed the component directly through RecordStep, its hit handlers and Reset, or
 * pump the world so that frames are timed. The results are read back partly from static members of
 * MainCar and partly from the component itself. As the statics outlive a test's world, the fixture
 * clears the flags that would carry over before it builds a new scene. The frame-rate tests fill
 * FrameTimes by hand and compare the summary with one worked out from the same numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "level/GameManager.h"
#include "level/MainCar.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

namespace {

constexpr float Step = 0.02f;

// One player car with its telemetry, in a scene of its own.
class MainCarTest : public ::testing::Test {
protected:
    // Reset keeps IsReversing and AverageSpeedKmh, so both are cleared here by hand. A leftover
    // IsReversing of true would keep a test's first reverse step from counting as a change.
    MainCarTest() {
        MainCar::IsReversing = false;
        MainCar::AverageSpeedKmh = 0;
        GameManager::isGameover = false;
        GameManager::IsLevelComplete = false;
        // The tests use the pointers filled in here without pumping a frame first, so the scene
        // must be built by the time LoadScene returns. The scene owns the objects; the fixture
        // only borrows them.
        world.LoadScene(0, "Test", [this](Engine::Scene& scene) {
            auto& car = scene.CreateGameObject("Car");
            car.SetTag("Player");
            telemetry = &car.AddComponent<MainCar>();
            auto& traffic = scene.CreateGameObject("Traffic");
            // This tag is what tells a crash from a scrape: the wall below gets none, and touching
            // it leaves NumberOfCrashes alone.
            traffic.SetTag("OtherCar");
            trafficBody = &traffic.AddComponent<Engine::BoxCollider>();
            auto& wall = scene.CreateGameObject("Wall");
            wallBody = &wall.AddComponent<Engine::BoxCollider>();
        });
    }
    // Runs while the world member is still alive, so the static reference is dropped before the
    // objects of this world go away.
    ~MainCarTest() override {
        GameManager::isGameover = false;
        GameManager::IsLevelComplete = false;
        GameManager::MainPlayer = {};
    }

    // Calls the handler directly, without a physics step, so each call is exactly one contact.
    void Hit(Engine::Collider& other) {
        Engine::Collision contact(other, {}, {}, {});
        telemetry->OnCollisionEnter(contact);
    }

    // Declared before the world, so it is constructed first and destroyed last and can capture
    // what the world logs while it is set up and torn down.
    TestSupport::CapturedLog log;
    TestSupport::TestWorld world;
    MainCar* telemetry = nullptr;
    Engine::Collider* trafficBody = nullptr;
    Engine::Collider* wallBody = nullptr;
};

// The samples become 10, 11 and 12, which sum to 33 and average 11. Distance uses the unrounded
// speeds: 32.5 * 0.02 = 0.65.
TEST_F(MainCarTest, SpeedSamplesAreRoundedHalfToEvenBeforeTheyAreSummed) {
    for (float speed : {10.4f, 10.6f, 11.5f})
        telemetry->RecordStep(speed, 100, 1, Step);
    EXPECT_EQ(telemetry->NumberOfSpeedSamples, 3);
    EXPECT_EQ(telemetry->TotalSumOfSpeedSamples, 33);
    EXPECT_EQ(MainCar::AverageSpeedKmh, 11);
    EXPECT_EQ(MainCar::TopSpeedKmh, 12);
    EXPECT_FLOAT_EQ(MainCar::TraveledMeters, (10.4f + 10.6f + 11.5f) * Step);
    EXPECT_FLOAT_EQ(MainCar::TraveledMetersInReverse, 0);
}

TEST_F(MainCarTest, TopSpeedIsRoundedAndCappedAtTheCarsMaximum) {
    struct Case {
        std::vector<float> Speeds;
        float Max;
        int Top;
    };
    const Case cases[] = {
        {{10.5f}, 100, 10},  // a half goes to the even neighbour
        {{11.5f}, 100, 12},
        {{130.0f}, 120, 120},       // above the maximum
        {{40.0f, 20.0f}, 100, 40},  // slower steps do not lower it
        {{3.2f}, 0, 0},             // a maximum of 0 keeps it at 0
    };
    for (const Case& c : cases) {
        // The top speed is a running maximum, so without this the 120 of the third case would hide
        // the 40 expected from the fourth.
        telemetry->Reset();
        for (float s : c.Speeds)
            telemetry->RecordStep(s, c.Max, 1, Step);
        EXPECT_EQ(MainCar::TopSpeedKmh, c.Top) << "first speed " << c.Speeds.front();
    }
}

TEST_F(MainCarTest, AverageIsTheTruncatedMeanOfTheRoundedSamples) {
    for (float speed : {10.0f, 11.0f})
        telemetry->RecordStep(speed, 100, 1, Step);
    EXPECT_EQ(MainCar::AverageSpeedKmh, 10);  // 21 / 2
}

TEST_F(MainCarTest, ChangesToReverseAreCountedAndLoggedInYellow) {
    // The gear starts as forward, so the first step is no change. Steps 2 and 6 change to reverse
    // and step 4 changes to forward; steps 3 and 5 repeat the gear and log nothing.
    const int directions[] = {1, -1, -1, 1, 1, -1};
    for (int d : directions)
        telemetry->RecordStep(5, 100, d, Step);
    EXPECT_EQ(MainCar::TimesChangedToReverse, 2);
    EXPECT_TRUE(MainCar::IsReversing);
    EXPECT_EQ(log.Sink->Count("<color=#d9cd2b>[FixedUpdate]: Changed to reverse. Times changed "
                              "to reverse: 1</color>"),
              1u);
    EXPECT_EQ(log.Sink->Count("<color=#d9cd2b>[FixedUpdate]: Changed to reverse. Times changed "
                              "to reverse: 2</color>"),
              1u);
    EXPECT_EQ(log.Sink->Count("<color=#d9cd2b>[FixedUpdate]: Changed to forward</color>"), 1u);
    // Three steps were driven in reverse (the two after each change, and the last one).
    EXPECT_FLOAT_EQ(MainCar::TraveledMetersInReverse, 3 * 5 * Step);
    EXPECT_FLOAT_EQ(MainCar::TraveledMeters, 6 * 5 * Step);
}

TEST_F(MainCarTest, ResetStartsAFreshMeasurementButKeepsAverageAndGear) {
    // This one reverse step sets both values that must survive the Reset: the average of 30 and
    // the reverse gear.
    telemetry->RecordStep(30, 100, -1, Step);
    telemetry->OnDestructibleHit();
    telemetry->AddMayhemScore(50);
    telemetry->OnCashCollectibleHit(25);
    Hit(*trafficBody);
    // Without recorded frames, the check for an empty list after Reset would prove nothing.
    world.Pump(3);
    ASSERT_FALSE(MainCar::FrameTimes.empty());

    // Moves the clock away from the last recorded frame, so the two times can only match the
    // present if Reset set them again.
    world.AdvanceClock(std::chrono::seconds(5));
    telemetry->Reset();
    EXPECT_TRUE(MainCar::FrameTimes.empty());
    EXPECT_EQ(MainCar::NumberOfCrashes, 0);
    EXPECT_EQ(MainCar::TopSpeedKmh, 0);
    EXPECT_EQ(MainCar::TraveledMeters, 0);
    EXPECT_EQ(MainCar::TraveledMetersInReverse, 0);
    EXPECT_EQ(MainCar::TimesChangedToReverse, 0);
    EXPECT_EQ(MainCar::DestructiblesHit, 0);
    EXPECT_EQ(MainCar::MayhemScore, 0);
    EXPECT_EQ(MainCar::ExtraCash, 0);
    EXPECT_EQ(telemetry->NumberOfSpeedSamples, 0);
    EXPECT_EQ(telemetry->TotalSumOfSpeedSamples, 0);
    EXPECT_EQ(MainCar::StartingTime, world.Clock().UtcNow());
    EXPECT_EQ(telemetry->LastFrameRecordTime, world.Clock().UtcNow());
    EXPECT_EQ(MainCar::AverageSpeedKmh, 30);
    EXPECT_TRUE(MainCar::IsReversing);
}

TEST_F(MainCarTest, PropsAndCashAddUp) {
    telemetry->OnDestructibleHit();
    telemetry->OnDestructibleHit();
    telemetry->AddMayhemScore(50);
    // Scores may be negative: 50 - 20 leaves 30.
    telemetry->AddMayhemScore(-20);
    telemetry->OnCashCollectibleHit(25);
    telemetry->OnCashCollectibleHit(25);
    EXPECT_EQ(MainCar::DestructiblesHit, 2);
    EXPECT_EQ(MainCar::MayhemScore, 30);
    EXPECT_EQ(MainCar::ExtraCash, 50);
}

TEST_F(MainCarTest, CrashesCountTrafficContactsUnlessTheLevelWasLost) {
    Hit(*trafficBody);
    Hit(*wallBody);  // scenery is not a crash
    EXPECT_EQ(MainCar::NumberOfCrashes, 1);

    GameManager::IsLevelComplete = true;  // after a completion they still count
    Hit(*trafficBody);
    EXPECT_EQ(MainCar::NumberOfCrashes, 2);

    // IsLevelComplete is still true here, so this also shows that the loss flag wins when both are
    // set.
    GameManager::isGameover = true;  // after a loss they do not
    Hit(*trafficBody);
    EXPECT_EQ(MainCar::NumberOfCrashes, 2);
}

TEST_F(MainCarTest, TimeElapsedFollowsTheWallClock) {
    world.AdvanceClock(std::chrono::seconds(90));
    EXPECT_EQ(MainCar::TimeElapsed(), std::chrono::seconds(90));
}

TEST_F(MainCarTest, FramesAreTimedInRealTimeAlsoWhileGameTimeStands) {
    world.Pump(5);
    Engine::Time::SetTimeScale(0);
    world.Backend().Stall(0.5);  // one long frame
    world.Pump(5);
    ASSERT_EQ(MainCar::FrameTimes.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        // Frame 5 is the first one after the stall, so it carries the 0.5 s on top of its own 1/60
        // s, about 0.517 s. The zero time scale set before it changes none of the times.
        const double expected = i == 5 ? 0.5 + 1.0 / 60 : 1.0 / 60;
        EXPECT_NEAR(MainCar::FrameTimes[i], expected, 1e-5) << "frame " << i;
    }
}

TEST_F(MainCarTest, FrameTimesStopAtTheCap) {
    world.Pump(static_cast<int>(MainCar::MaxFrameTimes) + 20);
    EXPECT_EQ(MainCar::FrameTimes.size(), MainCar::MaxFrameTimes);
    // The record time must stand still too: past the cap a frame is not even timed, rather than
    // timed and then left out.
    const auto stoppedAt = telemetry->LastFrameRecordTime;
    world.Pump(2);
    EXPECT_EQ(telemetry->LastFrameRecordTime, stoppedAt);
}

// Frame-rate summary: n = count / 100 frames are skipped from the slowest,
// the next 4n are kept; the first and last kept give the 1 % and 5 % lows.
struct SummaryCase {
    std::size_t Frames;
    // False below 100 frames, where n is 0; both lows are then -1 and the indices are not used.
    bool HasLows;
    // Equals n, and Low5Index equals 5n - 1. For 3600 frames n is 36: indices 0 to 35 are skipped
    // and 36 to 179 are kept.
    std::size_t Low1Index;  // in slowest-first order
    std::size_t Low5Index;
};

class FrameSummaryTest : public MainCarTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(FrameSummaryTest, SkipsTheSlowestPercentAndKeepsTheNextFour) {
    const SummaryCase c = GetParam();
    // Distinct frame times, 10 ms + i * 0.1 ms, in shuffled order.
    std::vector<float> times(c.Frames);
    for (std::size_t i = 0; i < c.Frames; ++i)
        times[i] = 0.010f + 0.0001f * static_cast<float>(i);
    // The times rise with i, so reading them backwards gives slowest-first order without a sort.
    std::vector<float> slowestFirst(times.rbegin(), times.rend());
    std::mt19937 rng(7);
    // The summary must not rely on the order in which frames were recorded. The fixed seed repeats
    // the same shuffle on each run.
    std::shuffle(times.begin(), times.end(), rng);
    MainCar::FrameTimes = times;

    const LevelPerformanceData data = telemetry->CalculateLevelPerformanceData();
    // The average is the inverse of the mean frame time, not the mean of the frame rates: frames
    // of 10 and 30 ms give 50, not 66.7.
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / c.Frames;
    EXPECT_NEAR(data.AverageFPS, 1.0 / mean, 1e-3);
    if (!c.HasLows) {
        EXPECT_EQ(data.Low1FPS, -1);
        EXPECT_EQ(data.Low5FPS, -1);
        return;
    }
    // With 100 frames the slowest takes 19.9 ms and is skipped; index 1 is 19.8 ms, so the 1 % low
    // is about 50.5.
    EXPECT_FLOAT_EQ(data.Low1FPS, 1.0f / slowestFirst[c.Low1Index]);
    EXPECT_FLOAT_EQ(data.Low5FPS, 1.0f / slowestFirst[c.Low5Index]);
}

// 99 and 100 stand on either side of the first count that gives lows; 120 and 250 show that count
// / 100 drops the remainder.
INSTANTIATE_TEST_SUITE_P(Counts, FrameSummaryTest,
                         ::testing::Values(SummaryCase{1, false, 0, 0},   // n = 0
                                           SummaryCase{80, false, 0, 0},  // n = 0
                                           SummaryCase{99, false, 0, 0},  // n = 0
                                           SummaryCase{100, true, 1, 4},  // n = 1
                                           SummaryCase{120, true, 1, 4},  // 2nd to 5th
                                           SummaryCase{250, true, 2, 9},  // 3rd to 10th
                                           SummaryCase{3600, true, 36, 179}));

// Unlike a short run of 1 to 99 frames, which still has a real average, an empty list has no mean
// to invert, so the average is -1 as well.
TEST_F(MainCarTest, NoFramesGiveMinusOneForEveryFigure) {
    MainCar::FrameTimes.clear();
    const LevelPerformanceData data = telemetry->CalculateLevelPerformanceData();
    EXPECT_EQ(data.AverageFPS, -1);
    EXPECT_EQ(data.Low1FPS, -1);
    EXPECT_EQ(data.Low5FPS, -1);
}

}  // namespace
