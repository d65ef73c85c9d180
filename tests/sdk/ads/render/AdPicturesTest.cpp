#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Text.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/FullScreenAd.h"
#include "support/AdTestWorld.h"
#include "support/PictureFolder.h"

namespace {

using namespace Sdk::Ads;
using Engine::UI::Widget;

struct Size {
    int Width;
    int Height;
};

// The test ads drawn offscreen over a stand-in game screen, at two window
// sizes: each full-screen ad covers everything with its close button where a
// press lands; the banner is a strip along the top edge over the game.
class AdPictures : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_GL(gl);
        ads = std::make_unique<TestSupport::AdTestWorld>();
        // Frames are drawn when a check looks at one (the countdown runs
        // through hundreds of frames).
        Engine::RenderSystemOptions options;
        options.DrawEveryFrame = false;
        render = &Engine::RenderSystem::Install(ads->World().Runtime(), *gl.Window, options);
        // A light game screen, so the ads stand out as they would in play.
        auto& screen = ads->World().ActiveScene().CreateGameObject("Game");
        auto& canvas = screen.AddComponent<Engine::UI::CanvasComponent>();
        canvas.Root().AddChild<Engine::UI::Panel>("Backdrop", GameColor);
        auto& title = canvas.Root().AddChild<Engine::UI::Text>("Title", "Level 1");
        title.SetLayout(Engine::UI::RectTransform::At({0.5f, 0.5f}, {0, 0}, {800, 120}));
        title.SetFontSize(96);
        ads->World().Pump(1);
    }

    // Draws the current frame and reads it back.
    Engine::Image Shot() {
        render->Draw();
        return render->Capture();
    }
    Engine::Image::Rgba PixelAt(Engine::Vector2 at) {
        return Shot().At(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    static bool Near(Engine::Image::Rgba pixel, Engine::Color color) {
        auto close = [](std::uint8_t channel, float value) {
            return std::abs(static_cast<int>(channel) -
                            static_cast<int>(std::lround(value * 255))) <= 14;
        };
        return close(pixel.r, color.r) && close(pixel.g, color.g) && close(pixel.b, color.b);
    }
    std::string Save(const std::string& name) {
        Size size = GetParam();
        std::string file =
            name + "-" + std::to_string(size.Width) + "x" + std::to_string(size.Height) + ".png";
        Shot().WritePng((folder / file).string());
        return file;
    }
    // The card covers the game (its corner is dark, not the game's colour)
    // and its close button is drawn where a press lands.
    void ExpectFullScreenCard() {
        Engine::Image::Rgba corner = PixelAt({3, 3});
        EXPECT_FALSE(Near(corner, GameColor));
        EXPECT_LT(corner.r + corner.g + corner.b, 3 * 60);
        Widget* close = ads->Find(AdWidgetNames::Close);
        ASSERT_TRUE(close);
        auto r = close->ScreenRect();
        auto* button = dynamic_cast<Engine::UI::Button*>(close);
        ASSERT_TRUE(button);
        EXPECT_TRUE(Near(PixelAt({r.x + r.width * 0.05f, r.y + r.height * 0.5f}),
                         button->DisplayColor()));
        EXPECT_EQ(ads->World().Ui().Ui().PressTarget(close->ScreenCenter()), close);
    }
    template <class Ad>
    std::shared_ptr<Ad> Loaded() {
        std::shared_ptr<Ad> out;
        const std::string unit =
            std::is_same_v<Ad, AppOpenAd> ? AdUnitIds{}.AppOpen : AdUnitIds{}.Rewarded;
        Ad::Load(unit, AdRequest{}, [&](std::shared_ptr<Ad> ad, const LoadAdError*) { out = ad; });
        ads->World().PumpSeconds(0.6);
        EXPECT_TRUE(out);
        return out;
    }

    static constexpr Engine::Color GameColor = Engine::Color::Hex(0x9fd3a8);
    TestSupport::OffscreenGl gl{GetParam().Width, GetParam().Height};
    TestSupport::PictureFolder folder{"ad-pictures"};
    std::unique_ptr<TestSupport::AdTestWorld> ads;
    Engine::RenderSystem* render = nullptr;
};

TEST_P(AdPictures, TheAppOpenAdCoversTheScreen) {
    auto ad = Loaded<AppOpenAd>();
    ad->Show();
    ads->World().Pump(2);
    Save("ad-app-open");
    ExpectFullScreenCard();
}

TEST_P(AdPictures, TheRewardedAdCountsDownThenShowsTheRewardEarned) {
    auto ad = Loaded<RewardedAd>();
    ad->Show(nullptr);
    ads->World().PumpSeconds(2);
    Save("ad-rewarded-countdown");
    ExpectFullScreenCard();
    auto counting = Shot();
    ads->World().PumpSeconds(3.2);
    Save("ad-rewarded-earned");
    ExpectFullScreenCard();
    EXPECT_NE(Shot().Pixels, counting.Pixels);
}

TEST_P(AdPictures, TheBannerIsAStripAlongTheTopOverTheGame) {
    auto view = std::make_shared<BannerView>(AdUnitIds{}.Banner, AdSize::Banner, AdPosition::Top);
    view->LoadAd(AdRequest{});
    ads->World().PumpSeconds(0.6);
    Save("ad-banner");
    Widget* strip = ads->Find(AdWidgetNames::Banner);
    ASSERT_TRUE(strip);
    auto r = strip->ScreenRect();
    EXPECT_EQ(r.y, 0);
    auto* button = dynamic_cast<Engine::UI::Button*>(strip);
    EXPECT_TRUE(Near(PixelAt({r.x + r.width * 0.5f, r.y + 6}), button->DisplayColor()));
    // Below it and beside it the game shows.
    EXPECT_TRUE(Near(PixelAt({r.x + r.width * 0.5f, r.y + r.height + 12}), GameColor));
    EXPECT_TRUE(Near(PixelAt({3, 3}), GameColor));

    ASSERT_TRUE(ads->Press(AdWidgetNames::Banner));
    ads->World().Pump(2);
    Save("ad-banner-landing");
    ExpectFullScreenCard();
}

INSTANTIATE_TEST_SUITE_P(Sizes, AdPictures,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.Width) + "x" +
                                    std::to_string(info.param.Height);
                         });

}  // namespace
