#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/Renderer.h"
#include "game/CarShape.h"

using namespace Engine;

namespace {

constexpr int W = 200, H = 120;

enum class Kind { Background, Paint, Glass, Other };

// The sky is pure green and the paint magenta, so each pixel tells what it shows.
Kind KindOf(Image::Rgba p) {
    const int r = p.r, g = p.g, b = p.b;
    if (g > r + 40 && g > b + 40)
        return Kind::Background;
    if (r > g + 50 && b > g + 50)
        return Kind::Paint;
    if (b > r + 8 && b >= g && b < 200)
        return Kind::Glass;
    return Kind::Other;
}

struct View {
    const char* Name;
    Vector3 Eye;
    // A region of the car that is solid from this side, as two opposite corners.
    Vector3 SolidFrom, SolidTo;
    bool ShowsGlass;
};

// Window pixel of a world point for `camera` (+y down).
Vector2 Pixel(const CameraView& camera, Vector3 world) {
    Vector3 eye = camera.ViewMatrix().MultiplyPoint(world);
    float t = std::tan(camera.FieldOfView * 0.5f * 3.14159265f / 180.0f);
    float x = eye.x / (-eye.z * t * static_cast<float>(W) / H), y = eye.y / (-eye.z * t);
    return {(x * 0.5f + 0.5f) * W, (0.5f - y * 0.5f) * H};
}

}  // namespace

// Every body style, drawn from the side, the front, the back and above,
// shows a closed body (no face turned the wrong way lets the sky through),
// its paint, glass where it has windows and its wheels in the arches.
TEST(CarShapePicturesTest, EveryStyleIsClosedPaintedAndGlazedFromEverySide) {
    TestSupport::OffscreenGl gl{W, H};
    SKIP_WITHOUT_GL(gl);
    Renderer renderer;
    SceneFrame frame;
    frame.Lighting.FogDensity = 0;
    frame.Lighting.SkyTop = frame.Lighting.SkyHorizon = Color{0, 1, 0};
    frame.Lighting.SunIntensity = 0.0f;
    frame.Ground.Visible = false;
    const View views[] = {
        {"left side", {-14, 0.9f, 0}, {-1, 0.45f, -1.6f}, {-1, 0.75f, 1.6f}, true},
        {"front", {0, 1.0f, -14}, {-0.7f, 0.45f, -2.2f}, {0.7f, 0.75f, -2.2f}, true},
        {"back", {0, 1.0f, 14}, {-0.7f, 0.45f, 2.2f}, {0.7f, 0.75f, 2.2f}, true},
        {"above", {0, 14, 0.01f}, {-0.7f, 2, -1.7f}, {0.7f, 2, 1.7f}, false},
    };
    for (int s = 0; s <= static_cast<int>(CarBodyStyle::Van); ++s) {
        const auto style = static_cast<CarBodyStyle>(s);
        DrawList list;
        CarShape::Add(list, Matrix4x4::Identity(), Color{1, 0, 1}, style);
        frame.Items = &list;
        for (const View& v : views) {
            const std::string what = "style " + std::to_string(s) + ", " + v.Name;
            frame.Camera = CameraView::LookAt(v.Eye, {0, 0.8f, 0}, 30);
            if (v.Eye.y > 10)
                frame.Camera = CameraView::LookAt(v.Eye, {0, 0, 0.01f}, 30);
            renderer.Render(frame, W, H);
            const Image image = Renderer::ReadPixels(W, H);
            int paint = 0, glass = 0, car = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    Kind k = KindOf(image.At(x, y));
                    car += k != Kind::Background;
                    paint += k == Kind::Paint;
                    glass += k == Kind::Glass;
                }
            EXPECT_GT(paint, car / 4) << what;
            if (v.ShowsGlass) {
                EXPECT_GT(glass, car / 40) << what;
            }
            Vector2 a = Pixel(frame.Camera, v.SolidFrom), b = Pixel(frame.Camera, v.SolidTo);
            int holes = 0;
            for (int y = static_cast<int>(std::min(a.y, b.y)) + 1; y < std::max(a.y, b.y) - 1; ++y)
                for (int x = static_cast<int>(std::min(a.x, b.x)) + 1; x < std::max(a.x, b.x) - 1;
                     ++x)
                    holes += KindOf(image.At(x, y)) == Kind::Background;
            EXPECT_EQ(holes, 0) << what;
        }
        // The wheels stand in their arches: from the side the front wheel's
        // centre shows the wheel, not the body and not the sky.
        frame.Camera = CameraView::LookAt(views[0].Eye, {0, 0.8f, 0}, 30);
        renderer.Render(frame, W, H);
        const Image side = Renderer::ReadPixels(W, H);
        Vector2 hub = Pixel(frame.Camera, CarShape::WheelCentre(0) - Vector3{0.14f, 0, 0});
        Kind atHub = KindOf(side.At(static_cast<int>(hub.x), static_cast<int>(hub.y)));
        EXPECT_NE(atHub, Kind::Background) << "style " << s;
        EXPECT_NE(atHub, Kind::Paint) << "style " << s;
    }
}
