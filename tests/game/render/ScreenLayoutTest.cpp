#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/CanvasScaler.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTheme.h"
#include "game/BootScreens.h"
#include "game/LevelScreens.h"
#include "game/MenuScreens.h"
#include "meta/review/ReviewPopupScreen.h"
#include "sdk/ads/AdScreens.h"
#include "support/TestWorld.h"

// Every screen as the game builds it, checked for what reads badly to a
// player: text too small for the smallest window, text that does not fit
// the place it is given, controls under the banner ad, and looks that come
// from somewhere other than the theme.
namespace {

using namespace Engine;
using namespace Engine::UI;

// The smallest window the game supports, and the least text height that
// still reads there, in window pixels.
constexpr int SmallWindowWidth = 800, SmallWindowHeight = 600;
constexpr float LeastLegiblePixels = 13.0f;

std::string PathOf(const Widget& w) {
    std::string path = w.Name();
    for (const Widget* p = w.Parent(); p != nullptr; p = p->Parent())
        path = p->Name() + "/" + path;
    return path;
}

void Walk(Widget& at, const std::function<void(Widget&)>& visit) {
    visit(at);
    for (std::size_t i = 0; i < at.ChildCount(); ++i)
        Walk(at.GetChild(i), visit);
}

// Every screen of the game on canvases of one world, with the texts that
// change in play set to the widest values they take.
struct AllScreens {
    AllScreens() {
        Canvas& menuCanvas = NewCanvas("Menu");
        menu = MenuScreens::Build(menuCanvas, 30);
        menu.AvatarName->SetText("Driver 99999");
        menu.EnergyFloat->SetText("-2");
        menu.CoinText->SetText("99999");
        menu.CarPrice->SetText("99999");
        Canvas& levelCanvas = NewCanvas("Level");
        level = LevelScreens::Build(levelCanvas);
        level.LevelLabel->SetText("LVL  30");
        level.TimerLabel->SetText("59:59");
        level.MayhemLabel->SetText("99999");
        level.ZoneDistance->SetText("999 m");
        level.RewardText->SetText("900");
        level.BalanceText->SetText("99999");
        level.GameOverBalance->SetText("99999");
        level.MayhemScoreText->SetText("(9999 PTS)   +999");
        level.ToastText->SetText("+999");
        GameObject& boot = world.ActiveScene().CreateGameObject("Boot");
        BootScreens::Build(boot);
        game.push_back(&boot.GetComponent<CanvasComponent>()->Root());
        GameObject& review = world.ActiveScene().CreateGameObject("Review");
        Tarn::Services::BuildReviewPopup(review);
        game.push_back(&review.GetComponent<CanvasComponent>()->Root());
        ads = &NewCanvas("Ads", false);
        Sdk::Ads::BuildAppOpenCard(*ads);
        Sdk::Ads::BuildRewardedCard(*ads, 5);
        Sdk::Ads::BuildLandingCard(*ads);
        banner = &*Sdk::Ads::BuildBannerStrip(*ads, Sdk::Ads::AdPosition::Top,
                                              Sdk::Ads::ResponseInfo{"local-000001", ""});
    }

    Canvas& NewCanvas(const std::string& name, bool ofTheGame = true) {
        Canvas& canvas =
            world.ActiveScene().CreateGameObject(name).AddComponent<CanvasComponent>().Root();
        if (ofTheGame)
            game.push_back(&canvas);
        return canvas;
    }

    // Every text of every screen and test ad, the hidden ones too.
    std::vector<Text*> Texts() const {
        std::vector<Text*> texts;
        std::vector<Canvas*> all = game;
        all.push_back(ads);
        for (Canvas* canvas : all)
            Walk(*canvas, [&](Widget& w) {
                if (w.Kind() == WidgetKind::Text)
                    texts.push_back(static_cast<Text*>(&w));
            });
        return texts;
    }

    TestSupport::TestWorld world;
    std::vector<Canvas*> game;  // the game's own screens
    Canvas* ads = nullptr;      // the test ads and the banner
    MenuScreens menu;
    LevelScreens level;
    Button* banner = nullptr;
};

TEST(ScreenLayout, EveryTextReadsInTheSmallestWindow) {
    AllScreens screens;
    const float scale = CanvasScaler::For(SmallWindowWidth, SmallWindowHeight).Scale;
    std::vector<Text*> texts = screens.Texts();
    ASSERT_FALSE(texts.empty());
    for (Text* text : texts)
        EXPECT_GE(text->FontSize() * scale, LeastLegiblePixels)
            << PathOf(*text) << " \"" << text->GetText() << "\" at " << text->FontSize();
}

TEST(ScreenLayout, EveryTextFitsItsPlace) {
    TestSupport::OffscreenGl gl{64, 64};
    SKIP_WITHOUT_GL(gl);
    UiRenderer ui;
    AllScreens screens;
    for (Text* text : screens.Texts()) {
        if (text->GetText().empty())
            continue;
        Rect place = text->CanvasRect();
        Vector2 size = ui.MeasureText(text->GetText(), text->FontSize(), text->Bold(),
                                      text->Wrap() ? place.width : 0);
        EXPECT_LE(size.x, place.width + 1)
            << PathOf(*text) << " \"" << text->GetText() << "\" is too wide";
        EXPECT_LE(size.y, place.height + 1)
            << PathOf(*text) << " \"" << text->GetText() << "\" takes "
            << size.y / text->FontSize() << " lines";
    }
}

// The banner ad stands over the top centre of every screen but the test ads;
// nothing a player needs may sit under it.
TEST(ScreenLayout, NothingOfTheGameSitsUnderTheBanner) {
    AllScreens screens;
    const Rect banner = screens.banner->CanvasRect();
    ASSERT_GT(banner.width, 0);
    auto overlaps = [&](const Rect& r) {
        float w = std::min(r.XMax(), banner.XMax()) - std::max(r.x, banner.x);
        float h = std::min(r.YMax(), banner.YMax()) - std::max(r.y, banner.y);
        return w > 1 && h > 1;
    };
    std::vector<Widget*> roots;
    for (Canvas* canvas : screens.game)
        for (std::size_t i = 0; i < canvas->ChildCount(); ++i)
            roots.push_back(&canvas->GetChild(i));
    ASSERT_FALSE(roots.empty());
    // Each screen as it is when shown: its own root shown, the parts it
    // hides until later left hidden. Full-width layers and backdrops hold
    // nothing of their own.
    std::function<void(Widget&)> check = [&](Widget& w) {
        const Rect r = w.CanvasRect();
        if (r.width < CanvasScaler::ReferenceWidth && overlaps(r))
            ADD_FAILURE() << PathOf(w) << " lies under the banner";
        for (std::size_t i = 0; i < w.ChildCount(); ++i)
            if (w.GetChild(i).ActiveSelf())
                check(w.GetChild(i));
    };
    for (Widget* root : roots)
        check(*root);
}

// A theme whose every text size and text colour differs from the game's
// own: a screen that spells a size or colour of its own shows up.
class CustomTheme : public ::testing::Test {
protected:
    void SetUp() override {
        UiTheme t = UiTheme::Default();
        for (float* size : {&t.DisplaySize, &t.TitleSize, &t.HeadingSize, &t.BodySize,
                            &t.SmallSize, &t.HudNumberSize, &t.HudValueSize})
            *size += 1.5f;
        for (Color* c : {&t.Text, &t.TextMuted, &t.Accent, &t.OnAccent, &t.Positive, &t.Negative,
                         &t.Primary.Label, &t.Secondary.Label, &t.Danger.Label,
                         &t.Primary.LabelDisabled, &t.Secondary.LabelDisabled,
                         &t.Danger.LabelDisabled})
            c->b = c->b > 0.5f ? c->b - 0.01f : c->b + 0.01f;
        UiTheme::SetCurrent(t);
    }
    void TearDown() override { UiTheme::SetCurrent(UiTheme::Default()); }
};

TEST_F(CustomTheme, ScreensTakeEveryTextSizeAndColourFromTheTheme) {
    const UiTheme& t = UiTheme::Current();
    const std::set<float> sizes{t.DisplaySize, t.TitleSize,     t.HeadingSize, t.BodySize,
                                t.SmallSize,   t.HudNumberSize, t.HudValueSize};
    const std::vector<Color> colours{t.Text,
                                     t.TextMuted,
                                     t.Accent,
                                     t.OnAccent,
                                     t.Positive,
                                     t.Negative,
                                     t.Primary.Label,
                                     t.Secondary.Label,
                                     t.Danger.Label,
                                     t.Primary.LabelDisabled,
                                     t.Secondary.LabelDisabled,
                                     t.Danger.LabelDisabled};
    AllScreens screens;
    for (Text* text : screens.Texts()) {
        EXPECT_TRUE(sizes.count(text->FontSize()))
            << PathOf(*text) << " \"" << text->GetText() << "\" has its own size "
            << text->FontSize();
        // The test ads' headlines are the advertiser's, white on the
        // advertiser's picture.
        if (text->Name() == "Headline" && text->Parent() && text->Parent()->Name() == "Art")
            continue;
        EXPECT_TRUE(std::find(colours.begin(), colours.end(), text->GetColor()) != colours.end())
            << PathOf(*text) << " \"" << text->GetText() << "\" has its own colour";
    }
}

}  // namespace
