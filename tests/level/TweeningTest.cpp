/*
 * Checks that flags on a settings object become running tweens on a UI element. Each case fills a
 * Tweening, hands it to Attach with an element, pumps a simulated clock and reads the element back
 * at times where the curve's value is known. The fixture gives every test its own world and
 * canvas, and the frame length is fixed, so elapsed time is an exact number of frames. Visibility
 * matters too: tweens start when the element is on screen, and start afresh when it is shown
 * again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/tweens/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "level/Tweening.h"
#include "support/TestWorld.h"

namespace {

using Engine::Ease;
using Engine::LoopType;

// The world is declared before the canvas, so it is built first and destroyed last; elements and
// their tweens need it while they exist.
class TweeningTest : public ::testing::Test {
protected:
    static TestSupport::TestWorld::Options Options() {
        TestSupport::TestWorld::Options o;
        o.FrameSeconds = 0.05;
        o.InstallInteraction = true;  // the tweens pass among them
        return o;
    }
    // Adding 0.5 before the cast rounds to the nearest frame. A quotient such as 0.75 / 0.05 may
    // land just under 15, and plain truncation would then lose a frame and shift the sampled
    // value.
    void Seconds(double seconds) { world.Pump(static_cast<int>(seconds / 0.05 + 0.5)); }

    TestSupport::TestWorld world{Options()};
    std::shared_ptr<Engine::UI::Canvas> canvas = Engine::UI::Canvas::Create();
};

// Each flag starts its own tween on an element that is on screen when the
// settings are put on it; the loops go on past the first second.
TEST_F(TweeningTest, EachFlagAnimatesItsPropertyOverItsDurationAndLoopsAsAsked) {
    using Configure = std::function<void(Tweening&)>;
    using Read = std::function<float(const Engine::UI::Image&)>;
    const Read scale = [](const Engine::UI::Image& e) { return e.LocalScale().x; };
    const Read x = [](const Engine::UI::Image& e) { return e.AnchoredPosition().x; };
    const Read alpha = [](const Engine::UI::Image& e) { return e.Alpha(); };
    const Read turn = [](const Engine::UI::Image& e) { return e.LocalEulerAngles().z; };
    // Returns a Configure with the loop flag captured by value, so it stays valid after this call
    // ends. The scale goes from 1 to 2 linearly: 1.5 at half time and, when looping, 1.75 a
    // quarter of the way back.
    const auto scaling = [](bool loop) {
        return [loop](Tweening& t) {
            t.isScaling = true;
            t.isLoop = loop;
            t.Scaling_EndValue = {2, 2, 2};
            t.ScaleDuration = 1;
            t.ScaleEase = Ease::Linear;
        };
    };
    // With the default ease the alpha at 1.25 s tells the loop types apart: a restart is a quarter
    // into a new fade, 1 - 0.4375 = 0.5625, while a yoyo is a quarter into its return, 1 - 0.9375
    // = 0.0625.
    const auto fading = [](bool loop, LoopType type) {
        return [loop, type](Tweening& t) {
            t.IsTweenImage = true;
            t.isLoopImage = loop;
            t.ImageLoopType = type;
            t.EndPoint = 0;
            t.ImageDuration = 1;
        };
    };
    // The angles follow from the ease as well: 0.75 * 90 = 67.5 at half time, and 0.9375 * 90 =
    // 84.375 a quarter into the way back.
    const auto turning = [](bool loop) {
        return [loop](Tweening& t) {
            t.isRotating = true;
            t.isRoateLoop = loop;
            t.StartingRotation = {0, 0, 0};
            t.RotateEndPoint = {0, 0, 90};
            t.RotateDuration = 1;
        };
    };
    struct Case {
        const char* Name;
        Configure Set;
        Read Value;
        // The second sample lies past the one-second duration, so a tween that ends must hold its
        // end value there and a loop must have left it.
        float AtHalf, AtOneAndAQuarter;
    };
    // Fades and turns use the default ease (OutQuad: 0.75 of the way at half
    // time, 0.4375 at a quarter, 0.9375 at three quarters).
    const Case cases[] = {
        {"scale", scaling(false), scale, 1.5f, 2.0f},
        {"scale back and forth", scaling(true), scale, 1.5f, 1.75f},
        {"move",
         [](Tweening& t) {
             t.IsPositioning = true;
             // The start is given explicitly, so the linear move passes 0 halfway from -100 to
             // 100.
             t.StartingPositon = {-100, 0};
             t.Position_EndValue = {100, 0};
             t.MoveDuration = 1;
             t.MoveEase = Ease::Linear;
         },
         x, 0.0f, 100.0f},
        {"fade", fading(false, LoopType::Restart), alpha, 0.25f, 0.0f},
        {"fade restarting", fading(true, LoopType::Restart), alpha, 0.25f, 0.5625f},
        {"fade back and forth", fading(true, LoopType::Yoyo), alpha, 0.25f, 0.0625f},
        {"turn", turning(false), turn, 67.5f, 90.0f},
        {"turn back and forth", turning(true), turn, 67.5f, 84.375f},
        {"nothing chosen", [](Tweening&) {}, scale, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        auto& element = canvas->AddChild<Engine::UI::Image>(c.Name);
        Tweening settings;
        c.Set(settings);
        Tweening& tweening = Tweening::Attach(element, settings);
        // Ten frames, then fifteen more below, which puts the second reading at 1.25 s.
        Seconds(0.5);
        EXPECT_NEAR(c.Value(element), c.AtHalf, 1e-3f) << c.Name;
        Seconds(0.75);
        EXPECT_NEAR(c.Value(element), c.AtOneAndAQuarter, 1e-3f) << c.Name;
        // Loops would otherwise keep running on this element while later cases pump the same
        // world.
        Engine::Tweens::Kill(element);
        EXPECT_EQ(&tweening.rect.Checked(), &element);
    }
}

TEST_F(TweeningTest, AnElementShownAgainRestartsItsTweensWithoutPilingThemUp) {
    auto& panel = canvas->AddChild<Engine::UI::Widget>("Panel");
    // The panel is hidden before the badge is attached, so the first start has to come from
    // showing the parent, not from Attach.
    panel.SetActive(false);
    auto& badge = panel.AddChild<Engine::UI::Image>("Badge");
    Tweening settings;
    settings.IsPositioning = true;
    settings.StartingPositon = {0, 0};
    settings.Position_EndValue = {100, 0};
    settings.MoveDuration = 1;
    settings.MoveEase = Ease::Linear;
    settings.isScaling = true;
    // The scale loop never ends by itself, which makes it the tween that would pile up if hiding
    // did not stop it.
    settings.isLoop = true;
    settings.Scaling_EndValue = {2, 2, 2};
    Tweening& tweening = Tweening::Attach(badge, settings);

    // Off screen: nothing runs until its panel is shown.
    EXPECT_TRUE(tweening.Running().empty());
    // Half a second is half of the move, so a tween that ran while hidden would show up as 50
    // here.
    Seconds(0.5);
    EXPECT_EQ(badge.AnchoredPosition().x, 0.0f);
    panel.SetActive(true);
    Seconds(0.5);
    EXPECT_NEAR(badge.AnchoredPosition().x, 50.0f, 1e-3f);
    Seconds(1);
    EXPECT_NEAR(badge.AnchoredPosition().x, 100.0f, 1e-3f);

    // Shown again, many times: the move starts over, and only this showing's
    // tweens run (the endless scale loop of each earlier showing is gone).
    for (int i = 0; i < 20; ++i) {
        panel.SetActive(false);
        panel.SetActive(true);
    }
    // One move and one scale loop. Without the clean-up, 21 showings would leave 21 scale loops.
    EXPECT_EQ(tweening.Running().size(), 2u);
    Seconds(0.25);
    EXPECT_NEAR(badge.AnchoredPosition().x, 25.0f, 1e-3f);
    // The manager's own count must agree, or old tweens could live on after the component forgot
    // them.
    EXPECT_EQ(Engine::Tweens::Manager().ActiveCount(), 2u);
}

TEST_F(TweeningTest, TheImageThatFadesIsTheElementUnlessOneIsGiven) {
    auto& frame = canvas->AddChild<Engine::UI::Widget>("Frame");
    auto& picture = frame.AddChild<Engine::UI::Image>("Picture");
    auto& own = canvas->AddChild<Engine::UI::Image>("Own");
    Tweening settings;
    settings.IsTweenImage = true;
    settings.EndPoint = 0;
    settings.ImageDuration = 0.5f;
    // The copy is taken before the image is set, so the original settings still name no image for
    // the two later uses.
    Tweening given = settings;
    given.image = picture;
    // The frame is a plain widget, so the fade can only work through the image that was given.
    Tweening::Attach(frame, given);
    Tweening::Attach(own, settings);
    Seconds(1);
    EXPECT_NEAR(picture.Alpha(), 0.0f, 1e-4f);
    EXPECT_NEAR(own.Alpha(), 0.0f, 1e-4f);

    // A plain element with no image given has nothing to fade.
    auto& plain = canvas->AddChild<Engine::UI::Widget>("Plain");
    EXPECT_TRUE(Tweening::Attach(plain, settings).Running().empty());
}

}  // namespace
