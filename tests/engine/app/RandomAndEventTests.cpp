/*
 * Checks the seeded random stream, the engine-wide Random that draws from a running engine, and
 * events whose listeners change while they are raised. Sequences are compared between streams or
 * engines built from equal and different seeds, so no expected numbers are written down. The event
 * tests record each call in a list and compare its order and content. Random works only while an
 * engine exists, so each sequence is drawn inside the lifetime of its own world or runtime.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Event.h"
#include "engine/app/RandomStream.h"
#include "engine/loop/HeadlessBackend.h"
#include "engine/loop/Random.h"
#include "engine/loop/Runtime.h"
#include "support/TestWorld.h"

using namespace Engine;

TEST(RandomStream, SameSeedSameSequence) {
    RandomStream a(42), b(42), c(43);
    std::vector<std::uint32_t> sa, sb, sc;
    for (int i = 0; i < 16; ++i) {
        sa.push_back(a.NextUInt());
        sb.push_back(b.NextUInt());
        sc.push_back(c.NextUInt());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
}

// Integers: upper bound exclusive, every value reached; floats: both bounds
// inclusive.
TEST(RandomStream, RangesHaveTheDocumentedBounds) {
    RandomStream r(7);
    struct IntCase {
        int Min, Max;
    };
    // The upper bound is left out: {10, 12} may give 10 and 11, and {0, 1} only 0.
    for (IntCase c : {IntCase{10, 12}, IntCase{10000, 10010}, IntCase{-3, 3}, IntCase{0, 1}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = r.Range(c.Min, c.Max);
            ASSERT_GE(v, c.Min);
            ASSERT_LT(v, c.Max);
            seen.insert(v);
        }
        // With at most 10 values and 2000 draws, a value that never turns up points to a wrong
        // range and not to bad luck. The fixed seed makes the outcome the same on each run.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.Max - c.Min)) << c.Min << ".." << c.Max;
    }
    // An empty or reversed integer range gives back its lower argument.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    // The width of this range, 2^32 - 1, does not fit in an int.
    EXPECT_GE(r.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              std::numeric_limits<int>::min());
    for (int i = 0; i < 2000; ++i) {
        float f = r.Range(-2.5f, 2.5f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 2.5f);
        // Unlike integers, reversed float bounds still span the range between them.
        float swapped = r.Range(1.0f, 0.0f);
        ASSERT_GE(swapped, 0.0f);
        ASSERT_LE(swapped, 1.0f);
        Vector2 p = r.InsideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
        Vector3 q = r.InsideUnitSphere();
        ASSERT_LE(q.x * q.x + q.y * q.y + q.z * q.z, 1.0f);
    }
    EXPECT_FLOAT_EQ(r.Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, EngineStreamIsSeededFromTheOptions) {
    std::vector<int> first, second;
    // Each pass builds and destroys its own world, so the second starts again from the seed and
    // not where the first stopped.
    for (auto* out : {&first, &second}) {
        TestSupport::TestWorld world;  // fixed seed
        for (int i = 0; i < 8; ++i)
            out->push_back(Random::Range(10, 30));
    }
    EXPECT_EQ(first, second);
    // Both worlds are gone by now, and without an engine there is no stream to draw from.
    EXPECT_THROW(Random::Value(), Tarn::Shared::InvalidOperationException);
}

// Every given seed repeats its numbers, 0 included; without one the engine
// draws a seed and tells it, and that seed repeats the run.
TEST(Random, EverySeedRepeatsAndADrawnSeedIsReported) {
    auto numbers = [](std::optional<std::uint64_t> seed, std::uint64_t* used = nullptr) {
        EngineOptions options;
        options.CreateDataFolder = false;
        options.InstallLogSink = false;
        options.RandomSeed = seed;
        Runtime runtime(std::make_unique<HeadlessBackend>(), options);
        if (used)
            *used = runtime.RandomSeed();
        std::vector<int> out;
        for (int i = 0; i < 8; ++i)
            out.push_back(Random::Range(0, 1000000));
        return out;
    };
    for (std::uint64_t seed : {0ull, 1ull, 7ull}) {
        // 99 is none of the seeds tried, so the check below fails if the engine does not report
        // the one it used.
        std::uint64_t used = 99;
        EXPECT_EQ(numbers(seed, &used), numbers(seed)) << seed;
        EXPECT_EQ(used, seed);
    }
    EXPECT_NE(numbers(0), numbers(1));

    std::uint64_t drawnA = 0, drawnB = 0;
    std::vector<int> a = numbers(std::nullopt, &drawnA);
    std::vector<int> b = numbers(std::nullopt, &drawnB);
    EXPECT_NE(drawnA, drawnB);  // 1 in 2^32 to fail by chance
    EXPECT_EQ(numbers(drawnA), a);
    EXPECT_EQ(numbers(drawnB), b);
}

TEST(Event, ListenersAddedAndRemovedWhileRaising) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference, and filled in
    // afterwards. The listener reads it only when the event is raised.
    ListenerId second;
    ListenerId first = e.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        e.Remove(second);
        e.Add([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    second = e.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    e.Invoke(1);
    // The second listener was removed before its turn and is not called; the one added during the
    // raise has to wait for the next.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    EXPECT_FALSE(e.Remove(second)) << "already removed";
    // Without this, the next raise would run the first listener again and add yet another one.
    EXPECT_TRUE(e.Remove(first));
    calls.clear();
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"added 2"}));
    EXPECT_EQ(e.Count(), 1u);
    e.Clear();
    e.Invoke(3);  // nobody listens: nothing happens
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(e.Empty());
}

TEST(Event, AListenerMayRemoveItself) {
    Event<> e;
    int calls = 0;
    ListenerId self;
    self = e.Add([&] {
        ++calls;
        e.Remove(self);
    });
    e();
    e();
    EXPECT_EQ(calls, 1);
}
