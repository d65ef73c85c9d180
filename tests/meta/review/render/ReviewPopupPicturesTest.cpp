/*
 * Builds the review prompt in a test world that renders into an offscreen window, then compares
 * captured pixels and press targets with what the widgets report about themselves. SetUp installs
 * the renderer, loads the scene that makes the popup, and shows the prompt through the controller.
 * The test then walks from the question to the rating frame, shows the prompt again and goes on to
 * the feedback frame. Every picture is taken after a Pump, so that it holds the frame drawn since
 * the last input.
 */
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "analytics/support/RecordingAggregationService.h"
#include "engine/input/InputEvent.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/RenderSystem.h"
#include "meta/review/ReviewPopupController.h"
#include "meta/review/ReviewPopupScreen.h"
#include "support/PictureFolder.h"
#include "support/TestWorld.h"

namespace {

using Engine::UI::Widget;
using Tarn::Services::ReviewPopup;
using Tarn::Services::ReviewPopupController;

struct Size {
    int Width;
    int Height;
};

// The review prompt drawn offscreen: each frame shows on its card, over the
// dimmed screen, with its buttons where a press lands.
class ReviewPopupPictures : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        // Stands first because RenderSystem::Install below dereferences gl.Window.
        SKIP_WITHOUT_GL(gl);
        TestSupport::TestWorldOptions options;
        options.InstallInteraction = true;
        world = std::make_unique<TestSupport::TestWorld>(options);
        render = &Engine::RenderSystem::Install(world->Runtime(), *gl.Window);
        world->LoadScene(0, "Boot", [this](Engine::Scene& scene) {
            popup = Tarn::Services::BuildReviewPopup(scene.CreateGameObject("Review"));
        });
        // The controller is built from popup, which the scene callback above assigns, so it has to
        // come after LoadScene.
        controller = std::make_unique<ReviewPopupController>(popup, analytics,
                                                             "https://curbside.example/store");
        controller->Show("MainMenu");
        world->Pump(2);
    }

    // Captures the frame anew on each call. The float position is cut, not rounded: x = 104.6
    // reads column 104.
    Engine::Image::Rgba PixelAt(Engine::Vector2 at) const {
        return render->Capture().At(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // A point inside the widget near its left edge (clear of centred labels).
    static Engine::Vector2 Inside(const Widget& widget) {
        // A button 200 wide and 60 high at (100, 300) gives the point (116, 330).
        Engine::Rect r = widget.ScreenRect();
        return {r.x + r.width * 0.08f, r.y + r.height * 0.5f};
    }
    // Allows 12 steps of difference per channel and leaves alpha out. A colour value of 0.5
    // becomes 128, so pixel values from 116 to 140 pass.
    static bool Near(Engine::Image::Rgba pixel, Engine::Color color) {
        auto close = [](std::uint8_t channel, float value) {
            return std::abs(static_cast<int>(channel) -
                            static_cast<int>(std::lround(value * 255))) <= 12;
        };
        return close(pixel.r, color.r) && close(pixel.g, color.g) && close(pixel.b, color.b);
    }
    // The press check fails when another widget lies over the button and takes the press, even if
    // the colour near the edge is still right.
    void ExpectButtonsDrawn(const Tarn::Services::ReviewContentFrame& frame) {
        for (const auto& button : {frame.YesButton, frame.NoButton}) {
            SCOPED_TRACE(button->Name());
            EXPECT_TRUE(Near(PixelAt(Inside(*button)), button->DisplayColor()));
            EXPECT_EQ(world->Ui().Ui().PressTarget(button->ScreenCenter()), button.Get());
        }
    }
    std::string Save(const std::string& name) {
        Size size = GetParam();
        std::string file =
            name + "-" + std::to_string(size.Width) + "x" + std::to_string(size.Height) + ".png";
        // The size in the name keeps the two runs apart: "review-rate" becomes
        // review-rate-1280x720.png in one and review-rate-1920x1080.png in the other.
        render->Capture().WritePng((folder / file).string());
        return file;
    }

    // The window is declared before the world and so destroyed after it, which keeps it alive
    // while the renderer installed on the world's runtime still exists.
    TestSupport::OffscreenGl gl{GetParam().Width, GetParam().Height};
    TestSupport::PictureFolder folder{"review-pictures"};
    std::unique_ptr<TestSupport::TestWorld> world;
    Engine::RenderSystem* render = nullptr;
    Engine::Ref<ReviewPopup> popup;
    std::shared_ptr<AnalyticsTests::RecordingAggregationService> analytics =
        std::make_shared<AnalyticsTests::RecordingAggregationService>();
    std::unique_ptr<ReviewPopupController> controller;
};

TEST_P(ReviewPopupPictures, EachFrameIsDrawnWithItsButtons) {
    Save("review-question");
    ExpectButtonsDrawn(popup->InitialContentFrame);
    // Outside the card the screen under the prompt is dimmed (dark).
    Engine::Image::Rgba corner = PixelAt({4, 4});
    // The limit of 330 for the sum means an average below 110 per channel.
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 110);
    auto question = render->Capture();

    ASSERT_TRUE(world->Ui().Click(*popup->InitialContentFrame.YesButton));
    world->Pump(2);
    Save("review-rate");
    ExpectButtonsDrawn(popup->LeaveReviewContentFrame);
    auto rate = render->Capture();
    EXPECT_NE(question.Pixels, rate.Pixels);

    // Showing the prompt again brings back the question frame, whose No button leads to the
    // feedback frame.
    controller->Show("MainMenu");
    world->Pump(1);
    ASSERT_TRUE(world->Ui().Click(*popup->InitialContentFrame.NoButton));
    world->Pump(1);
    // The click gives the field focus before any text is fed; the check further down confirms that
    // it still has focus in the picture.
    ASSERT_TRUE(world->Ui().Click(*popup->LeaveFeedbackContentFrame.FeedbackTextInputElement));
    world->Ui().Feed(Engine::InputEvent::TextTyped("The parking zone on level 4 is hard to see"));
    world->Pump(2);
    Save("review-feedback");
    ExpectButtonsDrawn(popup->LeaveFeedbackContentFrame);
    const auto& input = *popup->LeaveFeedbackContentFrame.FeedbackTextInputElement;
    EXPECT_TRUE(input.IsFocused());
    EXPECT_EQ(world->Ui().Ui().PressTarget(input.ScreenCenter()), &input);
    auto feedback = render->Capture();
    EXPECT_NE(feedback.Pixels, question.Pixels);
    EXPECT_NE(feedback.Pixels, rate.Pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReviewPopupPictures,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.Width) + "x" +
                                    std::to_string(info.param.Height);
                         });

}  // namespace
