/*
 * Checks the easing curves, then the tweens and sequences that a TweenManager drives. The fixture
 * owns one manager and one float, and its helpers start a tween on that float and advance the
 * manager by chosen time steps. No clock is involved: a tween moves when Update is called, so each
 * expected value follows from the elapsed time, the loop it falls in and the curve. The widget
 * tests hand the fixture's manager to the Tweens helpers, so that the same steps drive those
 * tweens too.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/tweens/Ease.h"
#include "engine/tweens/TweenManager.h"
#include "engine/tweens/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "support/RecordingLogSink.h"

using namespace Engine;

namespace {

TEST(EaseTest, MidpointsOfTheNamedCurves) {
    struct Case {
        Ease E;
        float Mid;
    };
    // The values follow from the powers: InQuad gives 0.5^2 = 0.25, OutQuad mirrors it as 1 - 0.25
    // = 0.75, and InQuint gives 0.5^5 = 1/32.
    const Case cases[] = {
        {Ease::Linear, 0.5f},     {Ease::OutQuad, 0.75f},     {Ease::InQuad, 0.25f},
        {Ease::InOutCubic, 0.5f}, {Ease::InQuint, 1 / 32.0f}, {Ease::OutCubic, 0.875f},
        {Ease::InCubic, 0.125f},  {Ease::InOutQuad, 0.5f},    {Ease::OutQuint, 31 / 32.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.E, 0.5f), c.Mid, 1e-5f) << EaseName(c.E);
    // At 0.5 InOutCubic reads the same as Linear and InOutQuad, so only another point tells them
    // apart. At 0.25 it gives 0.0625, where Linear gives 0.25.
    EXPECT_NEAR(Evaluate(Ease::InOutCubic, 0.25f), 4 * 0.25f * 0.25f * 0.25f, 1e-6f);
    EXPECT_EQ(DefaultEase, Ease::OutQuad);
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndHasAName) {
    // Walks the enum by number, so a curve added before Count is tested without a change here.
    // This needs the values to run from 0 without gaps.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Ease::Count); ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5f);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5f);
        // Just inside the ends the curve must already be close to them. This catches one that
        // returns 0 and 1 exactly at the ends but jumps beside them.
        EXPECT_NEAR(Evaluate(e, 1e-6f), 0, 0.01f);
        EXPECT_NEAR(Evaluate(e, 1 - 1e-6f), 1, 0.01f);
        // The round trip also requires unique names: if two curves shared one, parsing it could
        // give back only one of them.
        EXPECT_EQ(TryParseEase(EaseName(e)), e);
        EXPECT_FLOAT_EQ(Evaluate(e, -3), 0);  // clamped
        EXPECT_FLOAT_EQ(Evaluate(e, 7), 1);
    }
    // Parsing ignores case, and an unknown name gives an empty result, not a default curve.
    EXPECT_EQ(TryParseEase("inoutcubic"), Ease::InOutCubic);
    EXPECT_FALSE(TryParseEase("Wobbly"));
}

class TweenTest : public ::testing::Test {
protected:
    // The end is an absolute value, while the start is read through the getter when the tween
    // begins to run. Tweens made here all write the same float, so a test that runs two at once
    // can't tell from the value alone which of them wrote it.
    Tween FloatTween(float end, float duration) {
        return tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, end,
                                duration);
    }
    // Passes dt as both the scaled and the unscaled time, so both kinds of tween advance alike.
    // The times argument makes separate updates: Step(0.05f, 1000) is a thousand short frames, not
    // one of 50 s.
    void Step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i)
            tweens.Update(dt, dt);
    }
    TweenManager tweens;
    float value = 0;
};

TEST_F(TweenTest, HalfwayIsAtTheEasedMidpoint) {
    struct Case {
        Ease E;
        float Mid;
    };
    // One second of two is the middle of the curve, so Mid is the curve's midpoint times 10:
    // InQuint gives 10 / 32 = 0.3125.
    for (const Case& c : {Case{Ease::Linear, 5}, Case{Ease::OutQuad, 7.5f},
                          Case{Ease::InOutCubic, 5}, Case{Ease::InQuint, 10 / 32.0f}}) {
        // Each case must start from 0 again, since the tween takes its start from value, which the
        // last case left at 10.
        value = 0;
        int completes = 0;
        Tween t = FloatTween(10, 2).SetEase(c.E).OnComplete([&] { ++completes; });
        Step(1);
        EXPECT_NEAR(value, c.Mid, 1e-4f) << EaseName(c.E);
        EXPECT_TRUE(t.IsActive());
        Step(1);
        EXPECT_FLOAT_EQ(value, 10);
        EXPECT_FALSE(t.IsActive());
        EXPECT_TRUE(t.IsComplete() || !t.Core());  // dropped once complete
        // One step past the end shows that OnComplete isn't called a second time.
        Step(1);
        EXPECT_EQ(completes, 1);
    }
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    Tween t = FloatTween(10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Step(0.25f);
    value = 4;  // changed during the delay: the tween starts from here
    // This uses up the delay exactly, so no time is left to move and value stays at 4. Half of the
    // one second then gives 4 + (10 - 4) * 0.5 = 7.
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 4);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 7);
}

TEST_F(TweenTest, YoyoLoopsGoBackAndRestartLoopsJumpBack) {
    std::vector<float> seen;
    int steps = 0;
    // OnStepComplete runs at the end of each loop, the last one included, so two loops give two
    // calls.
    FloatTween(10, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] {
        ++steps;
    });
    for (int i = 0; i < 4; ++i) {
        Step(0.5f);
        seen.push_back(value);
    }
    // Comparing floats exactly works here because the time steps and results are exact in binary.
    EXPECT_EQ(seen, (std::vector<float>{5, 10, 5, 0}));
    EXPECT_EQ(steps, 2);

    value = 0;
    seen.clear();
    FloatTween(10, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
    // The steps land at 0.75, 1.5 and 2.25 s, so two of them cross a loop's end. The time left
    // over must carry into the next loop: 1.5 s is half way through the second, hence 5.
    for (int i = 0; i < 3; ++i) {
        Step(0.75f);
        seen.push_back(value);
    }
    EXPECT_EQ(seen, (std::vector<float>{7.5f, 5, 2.5f}));
    Step(1);
    EXPECT_FLOAT_EQ(value, 10);  // ends at the end of its last loop
}

TEST_F(TweenTest, ForeverLoopsNeverComplete) {
    bool completed = false;
    Tween t =
        FloatTween(1, 0.1f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
    // 50 s in all, or about 500 loops of 0.1 s. The check for more than 400 leaves room for
    // rounding in the summed steps.
    Step(0.05f, 1000);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_GT(t.CompletedLoops(), 400);
    // Kill stops the tween where it is and, without a request to complete, doesn't run OnComplete.
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, SequenceStepsRunInTurnEvenWhenOneFrameCrossesThem) {
    // A colour blink as the energy bar does it: there and back, 0.2 s each.
    for (float dt : {0.05f, 0.5f}) {
        // The two step sizes take different paths to the same end: 0.05 s stops inside each tween,
        // while 0.5 s is longer than the whole 0.4 s sequence.
        SCOPED_TRACE(dt);
        Color colour = Color::White();
        auto get = [&] { return colour; };
        auto set = [&](Color c) { colour = c; };
        std::vector<std::string> log;
        Sequence s = tweens.CreateSequence();
        s.Append(tweens.To<Color>(get, set, Color::Red(), 0.2f).SetEase(Ease::Linear))
            .AppendCallback([&] { log.push_back("halfway"); })
            .Append(tweens.To<Color>(get, set, Color::White(), 0.2f).SetEase(Ease::Linear))
            .OnComplete([&] { log.push_back("done"); });
        if (dt < 0.1f) {
            Step(dt, 2);  // 0.1 s: half way to red
            // Green is the channel to watch: white has 1 and red has 0, so half way is 0.5 in both
            // directions.
            EXPECT_NEAR(colour.g, 0.5f, 1e-4f);
            Step(dt, 4);  // 0.3 s: half way back
            EXPECT_NEAR(colour.g, 0.5f, 1e-4f);
            EXPECT_EQ(log, (std::vector<std::string>{"halfway"}));
            Step(dt, 2);
        } else {
            // One update must finish the first tween, run the callback, play the second tween and
            // complete, in that order. The log would show a skipped or swapped step.
            Step(dt);
        }
        EXPECT_EQ(colour, Color::White());
        EXPECT_EQ(log, (std::vector<std::string>{"halfway", "done"}));
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(TweenTest, JoinInsertAndIntervalsPlaceSteps) {
    float a = 0, b = 0, c = 0;
    // The tweens hold references to a, b and c, so these must outlive every update that runs them.
    auto make = [&](float& v, float end, float dur) {
        return tweens.To<float>([&v] { return v; }, [&v](float x) { v = x; }, end, dur)
            .SetEase(Ease::Linear);
    };
    Sequence s = tweens.CreateSequence();
    // Join places b beside a, at 0 to 1 s. The interval then fills 1 to 2 s and c runs from 2 to 3
    // s.
    s.Append(make(a, 1, 1)).Join(make(b, 1, 1)).AppendInterval(1).Append(make(c, 1, 1));
    // Moves what is already placed 0.5 s later, so c now starts at 2.5 s and the whole lasts 3.5
    // s.
    s.PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(s.Duration(), 3.5f);
    Step(1);  // 0.5 s into the first pair
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    // Now at 2.5 s, the very end of the interval: a has finished and c has yet to move.
    Step(1.5f);  // in the interval
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(c, 0);
    Step(0.5f);
    EXPECT_FLOAT_EQ(c, 0.5f);

    // Placing a tween that is already in a sequence is refused.
    TestSupport::CapturedLog log;
    Tween lone = make(a, 0, 1);
    Sequence s1 = tweens.CreateSequence(), s2 = tweens.CreateSequence();
    s1.Append(lone);
    // The refused Append leaves s2 empty, with a duration of 0, and lone stays in s1. The log
    // capture must exist before this call to catch the message.
    s2.Append(lone);
    EXPECT_FLOAT_EQ(s2.Duration(), 0);
    EXPECT_FLOAT_EQ(s1.Duration(), 1);
    EXPECT_EQ(log.Sink->Count("already in a sequence cannot be added"), 1u);
}

TEST_F(TweenTest, YoyoSequencePlaysBackwards) {
    Sequence s = tweens.CreateSequence();
    s.Append(FloatTween(10, 1).SetEase(Ease::Linear)).SetLoops(2, LoopType::Yoyo);
    Step(1);
    EXPECT_FLOAT_EQ(value, 10);
    // The second loop runs the steps from the end back, so 0.5 s into it the tween is half way
    // down from 10.
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 5);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, RestartLoopedSequenceRewindsItsStepsEachLoop) {
    int marks = 0;
    Sequence s = tweens.CreateSequence();
    s.AppendCallback([&] { ++marks; })
        .Append(FloatTween(10, 1).SetEase(Ease::Linear))
        .AppendCallback([&] { ++marks; })
        .SetLoops(3, LoopType::Restart);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 5);
    // The second loop must rewind the tween to its first start of 0. Were the start read again, it
    // would be 10 and value would stay there. Three marks are both callbacks of the first loop and
    // the opening one of the second.
    Step(1);  // 1.5 s: half way through the second loop
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(marks, 3);
    Step(1.5f);  // to the end
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(marks, 6);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequencesNestAndCompleteJumpsToTheEnd) {
    float other = 0;
    Sequence inner = tweens.CreateSequence();
    inner.Append(tweens.To<float>([&] { return other; }, [&](float v) { other = v; }, 4, 1)
                     .SetEase(Ease::Linear));
    Sequence outer = tweens.CreateSequence();
    outer.Append(FloatTween(10, 1).SetEase(Ease::Linear)).Append(inner);
    EXPECT_FLOAT_EQ(outer.Duration(), 2);
    // The inner sequence starts when the first tween ends at 1 s, so it is half way at 1.5 s: 4 *
    // 0.5 = 2.
    Step(1.5f);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_FLOAT_EQ(other, 2);
    bool completed = false;
    // A callback can still be set on a running sequence, unlike the ease, delay and loops that
    // SettingsAreFixedOnceTheTweenHasStarted checks.
    outer.OnComplete([&] { completed = true; });
    // Takes effect at once, without another Update, and reaches into the nested sequence.
    outer.Complete();
    EXPECT_FLOAT_EQ(other, 4);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(outer.IsActive());

    // A tween that loops forever completes at the end of its current loop.
    value = 0;
    Tween forever = FloatTween(10, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Step(1.25f);  // in the second (backward) loop
    // The backward loop ends at 0, so completing lands there and not on the 10 given as the end.
    forever.Complete();
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FALSE(forever.IsActive());
}

TEST_F(TweenTest, SettingsAreFixedOnceTheTweenHasStarted) {
    Tween t = FloatTween(10, 1).SetEase(Ease::Linear);
    Step(0.5f);
    // The tween has started, so these calls change nothing: at 0.75 s InQuint would give far less
    // than 7.5.
    t.SetEase(Ease::InQuint).SetDelay(5).SetLoops(3);
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 7.5f);  // still linear, no delay
    Step(0.25f);
    EXPECT_FALSE(t.IsActive());  // still one loop

    // Bad durations count as zero: the tween ends at once at its end value.
    value = 0;
    FloatTween(3, std::numeric_limits<float>::quiet_NaN());
    Step(0.01f);
    EXPECT_FLOAT_EQ(value, 3);
}

TEST_F(TweenTest, KilledWithItsTarget) {
    auto canvas = UI::Canvas::Create();
    auto* image = &canvas->AddChild<UI::Image>("Star");
    UI::UiRef<UI::Image> ref(*image);
    bool completed = false;
    Tween fade = Tweens::FadeTo(*image, 0, 1, &tweens).OnComplete([&] { completed = true; });
    Tween move = Tweens::MoveTo(*image, {0, 0}, 1, &tweens);
    EXPECT_TRUE(tweens.IsTweening(image->Id()));
    Step(0.5f);
    // The fade goes from 1 to 0, so 75% of the way leaves an alpha of 0.25.
    EXPECT_NEAR(ref->Alpha(), 0.25f, 1e-4f);  // OutQuad: 75% of the way

    // After the flush the ref reads false and the raw image pointer must not be used. The two
    // tween handles stay valid to ask.
    image->Destroy();
    canvas->FlushDestroyed();
    EXPECT_FALSE(ref);
    Step(0.5f);  // must not touch the freed widget
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByTargetAndCompleteOnKill) {
    auto canvas = UI::Canvas::Create();
    auto& image = canvas->AddChild<UI::Image>("Bar");
    auto& other = canvas->AddChild<UI::Image>("Other");
    int completes = 0;
    // The returned handle is dropped, yet the tween runs on, as the manager keeps it.
    Tweens::ColorTo(image, Color::Red(), 1, &tweens).OnComplete([&] { ++completes; });
    Tweens::ScaleTo(image, Vector3::Zero(), 1, &tweens);
    Tween keep = Tweens::FadeTo(other, 0, 1, &tweens);
    Step(0.1f);
    // Kill returns how many tweens it ended: the colour and the scale here, but not the fade on
    // the other widget. With true each first jumps to its end and runs OnComplete; the later call
    // finds none left and returns 0.
    EXPECT_EQ(Tweens::Kill(image, true, &tweens), 2);
    EXPECT_EQ(image.GetColor(), Color::Red());  // jumped to its end
    EXPECT_EQ(image.LocalScale(), Vector3::Zero());
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(keep.IsActive());
    EXPECT_EQ(Tweens::Kill(image, false, &tweens), 0);
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweens) {
    // Declared outside the callback, so that the handle made there is still there to check
    // afterwards.
    Tween second;
    Tween first = FloatTween(1, 0.1f).OnComplete([&] { second = FloatTween(5, 1); });
    Step(0.1f);
    EXPECT_TRUE(second.IsActive());
    EXPECT_FLOAT_EQ(value, 1);  // created during the pass: starts at the next
    Step(0.5f);
    EXPECT_GT(value, 1);

    // The second tween still runs on the same float, so only the victim's handle is checked, not
    // the value. The kill comes from another tween's callback, in the middle of the manager's
    // pass.
    Tween victim = FloatTween(100, 1);
    FloatTween(0, 1).OnUpdate([&] { victim.Kill(); });
    Step(0.1f);
    EXPECT_FALSE(victim.IsActive());
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    TestSupport::CapturedLog log;
    // The callback throws after each update. The error must neither leave Update nor stop the
    // tween, which still reaches 1 on the second step.
    Tween t = FloatTween(1, 1).OnUpdate([] { throw std::runtime_error("boom"); });
    Step(0.5f);
    EXPECT_EQ(log.Sink->Count("Exception in tween OnUpdate: std::runtime_error: boom"), 1u);
    EXPECT_TRUE(t.IsActive());
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweenTest, UnscaledTweensRunWhileGameTimeStands) {
    Tween scaled = FloatTween(1, 1).SetEase(Ease::Linear);
    float other = 0;
    tweens.To<float>([&] { return other; }, [&](float v) { other = v; }, 1, 1)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    // SetUpdate(true) makes a tween count the second argument, the unscaled time, so only that one
    // moves.
    tweens.Update(0, 0.5f);  // time scale 0
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FLOAT_EQ(other, 0.5f);
    EXPECT_TRUE(scaled.IsActive());
}

}  // namespace
