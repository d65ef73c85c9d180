#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/Gl.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiRenderer.h"
#include "game/GameSprites.h"

using namespace Engine;

namespace {

// A 4:3 window: the canvas is 320 x 180 pixels with 30-pixel bars above and below.
constexpr int W = 320, H = 240;

class GameSpritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_GL(gl);
        ui = std::make_unique<UiRenderer>();
    }

    // One UI frame on black with `name` drawn into the canvas rectangle
    // (660, 240)-(1260, 840), straight or through a map of the unit square.
    Image Draw(const std::string& name, bool turned) {
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui->BeginFrame(W, H);
        if (turned)
            ui->DrawSprite(name, {0, 0, 1, 1}, Color::White(),
                           UI::Affine2D::Translation({660, 240}) * UI::Affine2D::Scale(600, 600));
        else
            ui->DrawSprite(name, {660, 240, 600, 600}, Color::White());
        ui->EndFrame();
        return Renderer::ReadPixels(W, H);
    }

    static int Px(float canvasX) { return static_cast<int>(canvasX / 6.0f); }
    static int Py(float canvasY) { return 30 + static_cast<int>(canvasY / 6.0f); }

    static int LitPixels(const Image& image, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, image.Height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, image.Width); ++x)
                n += image.At(x, y).r > 128 ? 1 : 0;
        return n;
    }

    TestSupport::OffscreenGl gl{W, H};
    std::unique_ptr<UiRenderer> ui;
};

TEST_F(GameSpritesTest, TheRendererKnowsThemOnlyOnceRegistered) {
    for (const std::string& name : GameSprites::Names())
        EXPECT_FALSE(ui->HasSprite(name)) << name;
    GameSprites::Register(*ui);
    GameSprites::Register(*ui);  // again is harmless
    for (const std::string& name : GameSprites::Names())
        EXPECT_TRUE(ui->HasSprite(name)) << name;
}

TEST_F(GameSpritesTest, EachIsAPictureInsideItsRectangle) {
    // Unregistered, a name draws as a plain filled rectangle: the measure of
    // a sprite that is not drawn as itself.
    const int plain = LitPixels(Draw("NoSuchSprite", false), 0, 0, W, H);
    GameSprites::Register(*ui);
    for (const std::string& name : GameSprites::Names())
        for (bool turned : {false, true}) {
            Image image = Draw(name, turned);
            const int inside = LitPixels(image, Px(660), Py(240), Px(1260), Py(840));
            EXPECT_GT(inside, 200) << name << (turned ? " in the unit square" : "");
            EXPECT_LT(inside, plain) << name << " is drawn as a picture, not the plain rectangle";
            EXPECT_EQ(LitPixels(image, 0, 0, Px(650), H), 0) << name;
            EXPECT_EQ(LitPixels(image, Px(1270), 0, W, H), 0) << name;
        }
}

}  // namespace
