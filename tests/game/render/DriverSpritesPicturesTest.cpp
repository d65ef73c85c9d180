#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "game/DriverSprites.h"
#include "support/PictureFolder.h"
#include "support/TestWorld.h"

namespace {

using namespace Engine;

constexpr int Width = 1280, Height = 720;
constexpr int Columns = 6;
// A cell of the sheet in canvas units (1920 x 1080 over 1280 x 720 pixels).
constexpr float CellWidth = 300, CellHeight = 180;
constexpr int Grid = 6;  // samples a side of a picture's signature

using Signature = std::array<Image::Rgba, Grid * Grid>;

// Every face and flag drawn offscreen on one sheet at 1280x720, each in a
// cell of its own; the sheet is written to the picture folder to look at.
class DriverSpritesPictures : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_GL(gl);
        TestSupport::TestWorldOptions options;
        options.InstallInteraction = true;
        world = std::make_unique<TestSupport::TestWorld>(options);
        render = &RenderSystem::Install(world->Runtime(), *gl.Window);
        DriverSprites::Register(render->Ui());
        names = DriverSprites::HappyFaces();
        names.push_back(DriverSprites::AngryFace());
        names.push_back("NoSuchSprite");  // drawn as the plain fallback
        for (const auto& flag : DriverSprites::Flags())
            names.push_back(flag);
        world->LoadScene(0, "Sheet", [this](Scene& scene) {
            auto& canvas = scene.CreateGameObject("Sheet").AddComponent<UI::CanvasComponent>();
            for (std::size_t i = 0; i < names.size(); ++i) {
                auto& image = canvas.Root().AddChild<UI::Image>(names[i]);
                image.SetSprite(names[i]);
                image.SetLayout(UI::RectTransform::TopLeft(
                    static_cast<float>(i % Columns) * CellWidth + 20,
                    static_cast<float>(i / Columns) * CellHeight + 20, CellWidth - 40,
                    CellHeight - 40));
            }
        });
        world->Pump(2);
        sheet = render->Capture();
        sheet.WritePng((folder / "driver-sprites.png").string());
    }

    // Colours sampled on a grid inside the picture of `names[index]`.
    Signature SignatureOf(std::size_t index) const {
        const float scale = static_cast<float>(Width) / 1920.0f;
        const float x0 = (static_cast<float>(index % Columns) * CellWidth + 20) * scale;
        const float y0 = (static_cast<float>(index / Columns) * CellHeight + 20) * scale;
        const float w = (CellWidth - 40) * scale, h = (CellHeight - 40) * scale;
        Signature s{};
        for (int gy = 0; gy < Grid; ++gy)
            for (int gx = 0; gx < Grid; ++gx)
                s[static_cast<std::size_t>(gy * Grid + gx)] =
                    sheet.At(static_cast<int>(x0 + w * (static_cast<float>(gx) + 0.5f) / Grid),
                             static_cast<int>(y0 + h * (static_cast<float>(gy) + 0.5f) / Grid));
        return s;
    }
    // How many samples of two pictures differ clearly.
    static int Differences(const Signature& a, const Signature& b) {
        int count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int d = std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) +
                          std::abs(a[i].b - b[i].b);
            count += d > 60;
        }
        return count;
    }
    std::size_t IndexOf(const std::string& name) const {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) -
                                        names.begin());
    }

    TestSupport::OffscreenGl gl{Width, Height};
    TestSupport::PictureFolder folder{"driver-sprites"};
    std::unique_ptr<TestSupport::TestWorld> world;
    RenderSystem* render = nullptr;
    std::vector<std::string> names;
    Image sheet;
};

// Each face and flag draws a picture of its own: none is the plain fallback
// rectangle, no two flags look alike, and the angry face is none of the
// happy ones.
TEST_F(DriverSpritesPictures, EveryFaceAndFlagDrawsAPictureOfItsOwn) {
    const Signature fallback = SignatureOf(IndexOf("NoSuchSprite"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == "NoSuchSprite")
            continue;
        EXPECT_GE(Differences(SignatureOf(i), fallback), 4) << names[i];
    }
    const auto& flags = DriverSprites::Flags();
    for (std::size_t a = 0; a < flags.size(); ++a)
        for (std::size_t b = a + 1; b < flags.size(); ++b)
            EXPECT_GE(Differences(SignatureOf(IndexOf(flags[a])), SignatureOf(IndexOf(flags[b]))),
                      3)
                << flags[a] << " and " << flags[b];
    const Signature angry = SignatureOf(IndexOf(DriverSprites::AngryFace()));
    for (const auto& face : DriverSprites::HappyFaces())
        EXPECT_GE(Differences(SignatureOf(IndexOf(face)), angry), 3) << face;
}

}  // namespace
