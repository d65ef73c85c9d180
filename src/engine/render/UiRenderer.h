#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/CanvasScaler.h"
#include "engine/render/RoundedRectMesh.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDrawItem.h"

struct ImGuiContext;
struct ImDrawList;
struct ImFont;

namespace Engine {

class UiFontAtlas;
class UiGlBackend;

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextStyle {
    float Size = 36.0f;  // canvas units (the height of a line)
    Engine::Color Color = Engine::Color::White();
    TextAlignH AlignH = TextAlignH::Center;
    TextAlignV AlignV = TextAlignV::Middle;
    bool Bold = false;
    bool Wrap = true;  // break lines at the rectangle's width
};

// Draws the 2D layer (the UI widgets) over the 3D frame with Dear ImGui's draw
// lists (drawn by UiGlBackend). Everything is given in reference-canvas units (1920 x 1080, +Y
// down) and scaled to the window by a CanvasScaler; an optional transform maps the given
// coordinates into the canvas (for scaled and turned widgets). ImGui only draws here: input is
// hit-tested by the engine's own UI.
//
// Needs a current GL context for its whole life. Text is DejaVu Sans (regular
// and bold) with the glyphs of Western and Central European languages plus
// common punctuation, arrows, maths, currency and shape symbols.
class UiRenderer {
public:
    static constexpr const char* DefaultFontFolder = "/usr/share/fonts/truetype/dejavu";

    // Missing font files are logged as a warning and ImGui's built-in font is
    // used. With an `atlasCache` file the glyph atlas is loaded from it when
    // it was built from the same fonts and settings, and otherwise built and
    // written there for the next run (a stale or broken file is replaced).
    explicit UiRenderer(std::string fontFolder = DefaultFontFolder,
                        std::filesystem::path atlasCache = {});
    // With a glyph atlas made beforehand (UiFontAtlas::PrepareInBackground);
    // one that was built starts being written to its cache file now.
    explicit UiRenderer(std::unique_ptr<UiFontAtlas> fonts);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Starts the 2D layer of a frame for a window (framebuffer) of this size.
    void BeginFrame(int width, int height, float deltaSeconds = 1.0f / 60.0f);
    // Draws everything queued since BeginFrame into the bound framebuffer.
    void EndFrame();

    const CanvasScaler& Canvas() const { return _canvas; }
    // GPU draw calls of the last EndFrame.
    int DrawCalls() const { return _drawCalls; }
    // Whether the DejaVu fonts were loaded (false: the built-in fallback).
    bool HasDejaVu() const;
    // Whether the glyph atlas was loaded from its cache file.
    bool AtlasFromCache() const;
    // Waits until a glyph atlas built for this renderer is in its cache file
    // (it is written on a helper thread); warns when it could not be written.
    void WaitUntilAtlasSaved();
    // Whether `codepoint` has a glyph in the loaded font.
    bool HasGlyph(char32_t codepoint) const;
    // Size in texels of the glyph atlas (one byte a texel).
    int AtlasWidth() const { return _atlasWidth; }
    int AtlasHeight() const { return _atlasHeight; }

    // Opacity of a canvas group: everything drawn until the matching pop is
    // multiplied by it (nested groups multiply).
    void PushOpacity(float opacity);
    void PopOpacity();
    float Opacity() const { return _opacity.back(); }
    // Only the part inside `rect` (canvas units) is drawn until the matching pop.
    void PushClip(const Rect& rect);
    void PopClip();

    // Shapes. `transform` maps the given coordinates into canvas units.
    void FillRect(const Rect& rect, Color color, float cornerRadius = 0,
                  const UI::Affine2D& transform = {});
    void StrokeRect(const Rect& rect, Color color, float thickness, float cornerRadius = 0,
                    const UI::Affine2D& transform = {});
    // An image cut by its fill amount (0 to 1): a bar from the left (or, from
    // the End origin, the right) edge, from the bottom (or top) edge, or a pie
    // clockwise from the top (counter-clockwise from the End origin).
    void FillImage(const Rect& rect, Color color, UI::FillMethod method, float amount,
                   float cornerRadius = 0, const UI::Affine2D& transform = {},
                   UI::FillOrigin origin = UI::FillOrigin::Start);
    void FillCircle(Vector2 centre, float radius, Color color, const UI::Affine2D& transform = {});
    void StrokeCircle(Vector2 centre, float radius, Color color, float thickness,
                      const UI::Affine2D& transform = {});
    void Line(Vector2 from, Vector2 to, Color color, float thickness,
              const UI::Affine2D& transform = {});
    // A convex polygon, corners in order.
    void FillPolygon(const std::vector<Vector2>& points, Color color,
                     const UI::Affine2D& transform = {});
    void Text(const Rect& rect, std::string_view text, const TextStyle& style,
              const UI::Affine2D& transform = {});
    // Size of `text` in canvas units at `size` (unwrapped when maxWidth <= 0).
    Vector2 MeasureText(std::string_view text, float size, bool bold = false,
                        float maxWidth = 0) const;

    // The UI system's draw list (window pixels, bottom first): quads filled
    // with their colour or their sprite, cut by fill amounts, and text runs.
    void DrawItems(const std::vector<UI::UiDrawItem>& items);
    // Maps window pixels to canvas units (for drawing pixel-space items).
    UI::Affine2D WindowToCanvas() const;

    // Procedural sprites by name, drawn into a rectangle with a tint. Built in
    // are plain shapes ("Circle", "RoundedRect", "Star", "Arrow", "Check",
    // "Cross"); a game registers its own pictures. Unknown names draw a plain
    // rectangle.
    using SpritePainter =
        std::function<void(UiRenderer&, const Rect&, Color tint, const UI::Affine2D& transform)>;
    void DrawSprite(std::string_view name, const Rect& rect, Color tint,
                    const UI::Affine2D& transform = {});
    void RegisterSprite(std::string name, SpritePainter painter);
    bool HasSprite(std::string_view name) const;

private:
    ImDrawList& List() const;
    unsigned Packed(Color color) const;
    Vector2 ToWindow(Vector2 p, const UI::Affine2D& transform) const;
    ImFont* FontFor(float pixelSize, bool bold) const;
    void RegisterBuiltInSprites();
    void UploadAlphaAtlas();
    // A filled rectangle with rounded corners from window pixel `a` to `b`
    // (see RoundedRectMesh), in the packed colour.
    void AddRoundedRect(Vector2 a, Vector2 b, float radius, unsigned color, bool snap);

    ImGuiContext* _context = nullptr;
    std::unique_ptr<UiGlBackend> _gl;
    int _frameWidth = 1, _frameHeight = 1;
    unsigned _atlasTexture = 0;  // the glyph atlas, one coverage byte a texel
    int _atlasWidth = 0;
    int _atlasHeight = 0;
    std::unique_ptr<UiFontAtlas> _fonts;  // outlives the context, which only borrows it
    bool _inFrame = false;
    CanvasScaler _canvas;
    std::vector<float> _opacity{1.0f};
    int _clipDepth = 0;
    int _drawCalls = 0;
    std::map<std::string, SpritePainter, std::less<>> _sprites;
    RoundedRectMesh _shape;  // reused from shape to shape
};

}  // namespace Engine
