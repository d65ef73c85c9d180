/*
 * Plays the review prompt as a user would and checks which frame is shown, which events go out and
 * which pages open. The fixture builds the popup in a scene, connects a controller to it and to a
 * recording analytics service, and presses widgets through real hit tests. The path runs from the
 * question to either the rating or the feedback frame, and each answer there sends a last event
 * and closes the prompt. The source passed to Show travels with every event of that run.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/support/RecordingAggregationService.h"
#include "engine/core/Lifetime.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "meta/review/ReviewPopupController.h"
#include "meta/review/ReviewPopupScreen.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

namespace {

using Engine::UI::Button;
using Engine::UI::InputField;
using Engine::UI::Widget;
using Tarn::Services::ReviewPopup;
using Tarn::Services::ReviewPopupController;
using Names = Tarn::Services::ReviewPopupNames;

constexpr const char* StoreLink = "https://curbside.example/store";

// Records the events as "Name {json}" and what the feedback input held when
// each one went out.
class ObservingService final : public Tarn::Services::IAnalyticsAggregationService {
public:
    Tarn::Shared::Task<bool> SynchronizeWithServers(Tarn::Models::AnalyticsModel model, bool isNew,
                                                    Tarn::Shared::CancellationToken ct) override {
        return Inner.SynchronizeWithServers(std::move(model), isNew, ct);
    }
    bool SendEvent(std::string_view name,
                   std::shared_ptr<const Tarn::Services::ParameterMap> parameters) override {
        // Both records are made before the parameters are moved on to Inner, after which the
        // pointer would be empty. The pointer is read without a check, so callers must pass a map.
        Events.push_back(std::string(name) + " " + parameters->ToJson());
        // Taking the text at this moment is what lets a test tell whether the input was cleared
        // before or after the report.
        InputTextAtSend.push_back(Input ? Input->GetText() : std::string());
        return Inner.SendEvent(name, std::move(parameters));
    }
    const std::deque<Tarn::Services::AnalyticsEvent>& GetRecentlySentEvents() const override {
        return Inner.GetRecentlySentEvents();
    }
    Tarn::Shared::Task<Tarn::Models::AnalyticsModel> CreateAnalyticsModel(
        Tarn::Models::AcquisitionSourceModel source) override {
        return Inner.CreateAnalyticsModel(std::move(source));
    }
    bool SetPlayerProperty(std::string_view key,
                           const Tarn::Services::PlayerPropertyValue& value) override {
        return Inner.SetPlayerProperty(key, value);
    }

    AnalyticsTests::RecordingAggregationService Inner;
    std::vector<std::string> Events;
    std::vector<std::string> InputTextAtSend;
    // Set by the fixture once the popup exists. Until then the recorded text is an empty string.
    Engine::UI::UiRef<InputField> Input;
};

// The first widget with this name under `root`.
Widget* FindNamed(Widget& root, std::string_view name) {
    if (root.Name() == name)
        return &root;
    for (const auto& child : root.Children())
        if (Widget* found = child ? FindNamed(*child, name) : nullptr)
            return found;
    return nullptr;
}

class ReviewPopupTest : public ::testing::Test {
protected:
    // The scene function must have run by the time LoadScene returns, because the popup is used on
    // the next line without a frame in between. The controller comes last, as it needs both the
    // popup and the service.
    ReviewPopupTest() : world(Options()) {
        world.LoadScene(0, "Boot", [this](Engine::Scene& scene) {
            popup = Tarn::Services::BuildReviewPopup(scene.CreateGameObject("Review"));
        });
        analytics->Input = popup->LeaveFeedbackContentFrame.FeedbackTextInputElement;
        controller = std::make_unique<ReviewPopupController>(popup, analytics, StoreLink);
        world.Frame();
    }
    static TestSupport::TestWorldOptions Options() {
        TestSupport::TestWorldOptions options;
        options.InstallInteraction = true;
        return options;
    }

    // A hit-tested press of the named widget, then a frame.
    void Press(std::string_view name) {
        Widget* widget = FindNamed(*popup->Panel, name);
        ASSERT_NE(widget, nullptr) << name;
        ASSERT_TRUE(world.Ui().Click(*widget)) << name << " could not be pressed";
        world.Frame();
    }
    // True only when a press at the widget's centre would land on this very widget. A missing,
    // hidden or covered one gives false.
    bool CanPress(std::string_view name) {
        Widget* widget = FindNamed(*popup->Panel, name);
        return widget && world.Ui().Ui().PressTarget(widget->ScreenCenter()) == widget;
    }
    // Types as a player does: a press on the field, then text from the keyboard.
    void Type(const std::string& text) {
        Press(Names::FeedbackInput);
        world.Ui().Feed(Engine::InputEvent::TextTyped(text));
        world.Frame();
    }
    // Names of visible frames are joined with a plus sign, so two frames shown at once give a text
    // that equals no single name and the comparison fails. A closed popup reads "closed" whatever
    // its frames say.
    std::string Shown() const {
        std::string shown;
        const ReviewPopup& view = *popup;
        for (const Tarn::Services::ReviewContentFrame* frame :
             {&view.InitialContentFrame, &view.LeaveReviewContentFrame,
              static_cast<const Tarn::Services::ReviewContentFrame*>(
                  &view.LeaveFeedbackContentFrame)})
            if (frame->IsShown())
                shown += (shown.empty() ? "" : "+") + frame->Frame->Name();
        return popup->IsShown() ? shown : "closed";
    }
    InputField& Input() const { return *popup->LeaveFeedbackContentFrame.FeedbackTextInputElement; }

    // Members are destroyed from the bottom up: the controller goes first, while the popup and the
    // world it is attached to still exist, and the log goes last.
    TestSupport::CapturedLog log;
    TestSupport::TestWorld world;
    Engine::Ref<ReviewPopup> popup;
    std::shared_ptr<ObservingService> analytics = std::make_shared<ObservingService>();
    std::unique_ptr<ReviewPopupController> controller;
};

TEST_F(ReviewPopupTest, StartsClosedAndShowOpensTheQuestion) {
    EXPECT_EQ(Shown(), "closed");
    EXPECT_FALSE(CanPress(Names::LikeYes));
    controller->Show("MainMenu");
    world.Frame();
    EXPECT_EQ(Shown(), Names::InitialFrame);
    EXPECT_EQ(controller->CurrentPopupSource(), "MainMenu");
    EXPECT_EQ(analytics->Events,
              std::vector<std::string>{R"(ReviewPopupShown {"PopupSource":"MainMenu"})"});
    EXPECT_TRUE(CanPress(Names::LikeYes));
    EXPECT_TRUE(CanPress(Names::LikeNo));
    // The rating buttons exist from the start, so finding them would prove nothing; the hit test
    // does.
    EXPECT_FALSE(CanPress(Names::RateYes)) << "only the visible frame takes presses";
}

TEST_F(ReviewPopupTest, YesTwiceOpensTheStorePageOnceAndCloses) {
    controller->Show("InGameLevel20");
    Press(Names::LikeYes);
    EXPECT_EQ(Shown(), Names::LeaveReviewFrame);
    // Liking the game opens no page yet; the second yes does.
    EXPECT_TRUE(world.OpenedUrls.empty());
    Press(Names::RateYes);
    EXPECT_EQ(Shown(), "closed");
    EXPECT_EQ(world.OpenedUrls, std::vector<std::string>{StoreLink});
    // Whole texts are compared, so the order of events, their parameters and the form of the
    // values all count.
    EXPECT_EQ(analytics->Events,
              (std::vector<std::string>{
                  R"(ReviewPopupShown {"PopupSource":"InGameLevel20"})",
                  R"(GameLiked {"LikedGame":true,"PopupSource":"InGameLevel20"})",
                  R"(ReviewLinkPressed {"PressedLink":true,"PopupSource":"InGameLevel20"})"}));
    // Closing resets the source, so a finished run cannot lend its name to a later one.
    EXPECT_EQ(controller->CurrentPopupSource(), "Unknown");
    EXPECT_FALSE(CanPress(Names::RateYes));
}

TEST_F(ReviewPopupTest, DecliningToRateOpensNothing) {
    controller->Show("MainMenu");
    Press(Names::LikeYes);
    Press(Names::RateNo);
    EXPECT_EQ(Shown(), "closed");
    EXPECT_TRUE(world.OpenedUrls.empty());
    EXPECT_EQ(analytics->Events.back(),
              R"(ReviewLinkPressed {"PressedLink":false,"PopupSource":"MainMenu"})");
}

TEST_F(ReviewPopupTest, TypedFeedbackIsReportedAndTheInputClearedAfterwards) {
    controller->Show("MainMenu");
    Press(Names::LikeNo);
    EXPECT_EQ(Shown(), Names::LeaveFeedbackFrame);
    EXPECT_EQ(analytics->Events.back(),
              R"(GameLiked {"LikedGame":false,"PopupSource":"MainMenu"})");
    Type("The brakes feel late");
    EXPECT_EQ(Input().GetText(), "The brakes feel late");
    Press(Names::FeedbackSend);

    EXPECT_EQ(Shown(), "closed");
    EXPECT_EQ(
        analytics->Events.back(),
        R"(ReviewFeedbackSubmitted {"FeedbackPart0":"The brakes feel late","PopupSource":"MainMenu"})");
    // On sending, the report goes out first and the input is reset to "..." afterwards. The other
    // order would report the dots instead of the player's text.
    EXPECT_EQ(analytics->InputTextAtSend.back(), "The brakes feel late") << "read before clearing";
    EXPECT_EQ(Input().GetText(), "...");
    EXPECT_TRUE(world.OpenedUrls.empty());
}

// The controller passes all 120 characters on. The event that reaches the service carries them in
// numbered parts of at most 100, here 100 and 20.
TEST_F(ReviewPopupTest, LongFeedbackIsSentWholeForTheCatalogueToCut) {
    controller->Show("MainMenu");
    Press(Names::LikeNo);
    Type(std::string(120, 'x'));
    Press(Names::FeedbackSend);
    EXPECT_EQ(analytics->Events.back(), "ReviewFeedbackSubmitted {\"FeedbackPart0\":\"" +
                                            std::string(100, 'x') + "\",\"FeedbackPart1\":\"" +
                                            std::string(20, 'x') +
                                            "\",\"PopupSource\":\"MainMenu\"}");
}

// Declining works in the opposite order to sending: the input already holds "..." when the event
// goes out, and the event carries no feedback text.
TEST_F(ReviewPopupTest, DecliningFeedbackClearsTheInputBeforeTheReport) {
    controller->Show("MainMenu");
    Press(Names::LikeNo);
    Type("half a thought");
    Press(Names::FeedbackNo);
    EXPECT_EQ(Shown(), "closed");
    EXPECT_EQ(analytics->Events.back(), R"(ReviewFeedbackNotSubmitted {"PopupSource":"MainMenu"})");
    EXPECT_EQ(analytics->InputTextAtSend.back(), "...");
    EXPECT_EQ(Input().GetText(), "...");
}

// The two runs differ because an empty input yields no part at all, while the dots left by the
// first run are text like any other and yield FeedbackPart0.
TEST_F(ReviewPopupTest, SubmittingUntouchedFeedbackReportsWhatTheInputHolds) {
    // The first use: the input is empty, which makes no feedback parts.
    controller->Show("MainMenu");
    Press(Names::LikeNo);
    Press(Names::FeedbackSend);
    EXPECT_EQ(analytics->Events.back(), R"(ReviewFeedbackSubmitted {"PopupSource":"MainMenu"})");
    // Every later use starts from "...".
    controller->Show("MainMenu");
    Press(Names::LikeNo);
    Press(Names::FeedbackSend);
    EXPECT_EQ(analytics->Events.back(),
              R"(ReviewFeedbackSubmitted {"FeedbackPart0":"...","PopupSource":"MainMenu"})");
}

TEST_F(ReviewPopupTest, AnEmptySourceReadsUnknownInEveryReport) {
    struct Case {
        const char* Name;
        std::vector<std::string_view> Presses;
    };
    const Case cases[] = {
        {"rate", {Names::LikeYes, Names::RateYes}},
        {"skip rating", {Names::LikeYes, Names::RateNo}},
        {"feedback", {Names::LikeNo, Names::FeedbackSend}},
        {"skip feedback", {Names::LikeNo, Names::FeedbackNo}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // All cases share one fixture, so the records of the previous case are dropped to make the
        // count of three hold: shown, liked or not, and the final answer.
        analytics->Events.clear();
        controller->Show("");
        for (auto name : c.Presses)
            Press(name);
        ASSERT_EQ(analytics->Events.size(), 3u);
        for (const auto& event : analytics->Events)
            EXPECT_NE(event.find(R"("PopupSource":"Unknown")"), std::string::npos) << event;
        EXPECT_EQ(controller->CurrentPopupSource(), "Unknown");
        EXPECT_EQ(Shown(), "closed");
    }
}

// A second Show abandons the open feedback frame without a decline event, and the answers that
// follow carry the new source.
TEST_F(ReviewPopupTest, ShowWhileOpenStartsOverWithTheNewSource) {
    controller->Show("MainMenu");
    Press(Names::LikeNo);
    controller->Show("InGameLevel20");
    world.Frame();
    EXPECT_EQ(Shown(), Names::InitialFrame);
    EXPECT_EQ(analytics->Events.back(), R"(ReviewPopupShown {"PopupSource":"InGameLevel20"})");
    Press(Names::LikeYes);
    EXPECT_EQ(analytics->Events.back(),
              R"(GameLiked {"LikedGame":true,"PopupSource":"InGameLevel20"})");
}

TEST_F(ReviewPopupTest, ThePanelTakesEveryPressWhileShown) {
    controller->Show("MainMenu");
    world.Frame();
    // A point near the corner, away from the buttons. The raycast finds the panel, which keeps the
    // press from reaching what lies behind, but the panel is no press target itself.
    Widget* hit = world.Ui().Ui().Raycast({20, 20});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), Names::Panel);
    EXPECT_EQ(world.Ui().Ui().PressTarget({20, 20}), nullptr) << "swallowed, not passed on";
}

// Back (Escape, the east button) declines the rating and the feedback; the
// question itself has no back.
TEST_F(ReviewPopupTest, BackDeclinesTheRatingAndTheFeedbackButNotTheQuestion) {
    // The popup holds its panel as a more general widget, and the back action is a member of Panel
    // alone.
    auto* panel = dynamic_cast<Engine::UI::Panel*>(popup->Panel.Get());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->HasBackAction());
    EXPECT_TRUE(panel->Navigable());
    EXPECT_EQ(panel->DefaultFocus, Names::LikeYes);

    controller->Show("MainMenu");
    world.Frame();
    // Called directly, without going through a key. On the question frame it must change nothing:
    // same frame, and still just the one event from Show.
    panel->BackAction();
    world.Frame();
    EXPECT_EQ(Shown(), Names::InitialFrame);
    EXPECT_EQ(analytics->Events.size(), 1u);

    Press(Names::LikeYes);
    // From here on back equals the no button of the visible frame and sends the same event as
    // RateNo, and further down as FeedbackNo.
    panel->BackAction();
    world.Frame();
    EXPECT_EQ(Shown(), "closed");
    EXPECT_EQ(analytics->Events.back(),
              R"(ReviewLinkPressed {"PressedLink":false,"PopupSource":"MainMenu"})");

    controller->Show("MainMenu");
    Press(Names::LikeNo);
    Type("never mind");
    panel->BackAction();
    world.Frame();
    EXPECT_EQ(Shown(), "closed");
    EXPECT_EQ(analytics->Events.back(), R"(ReviewFeedbackNotSubmitted {"PopupSource":"MainMenu"})");
    EXPECT_TRUE(world.OpenedUrls.empty());
}

TEST_F(ReviewPopupTest, AnUnopenableStoreLinkIsReportedAndThePromptStillCloses) {
    // The old controller goes first. Assigning alone would build the new one while the old was
    // still attached to the same popup, and only then destroy it.
    controller.reset();
    controller = std::make_unique<ReviewPopupController>(popup, analytics, "");
    controller->Show("MainMenu");
    Press(Names::LikeYes);
    Press(Names::RateYes);
    EXPECT_EQ(Shown(), "closed");
    EXPECT_TRUE(world.OpenedUrls.empty());
    EXPECT_EQ(log.Sink->Count("OpenURL: refused to open"), 1u);
    // PressedLink records the player's answer, not whether a page opened, so it stays true here.
    EXPECT_EQ(analytics->Events.back(),
              R"(ReviewLinkPressed {"PressedLink":true,"PopupSource":"MainMenu"})");
}

// Destroying the controller detaches it from the buttons. The press itself still lands, but no
// event follows and the frame does not change, since switching frames is the controller's work.
TEST_F(ReviewPopupTest, AControllerThatIsGoneNoLongerAnswersTheButtons) {
    controller->Show("MainMenu");
    controller.reset();
    Press(Names::LikeYes);
    EXPECT_EQ(analytics->Events.size(), 1u);
    EXPECT_EQ(Shown(), Names::InitialFrame);
}

// The constructor refuses either missing part at once, so a controller that exists has both a view
// and a service.
TEST_F(ReviewPopupTest, AMissingViewOrServiceIsRefused) {
    EXPECT_THROW(ReviewPopupController(Engine::Ref<ReviewPopup>(), analytics, StoreLink),
                 Tarn::Shared::ArgumentNullException);
    EXPECT_THROW(ReviewPopupController(popup, nullptr, StoreLink),
                 Tarn::Shared::ArgumentNullException);
}

}  // namespace
