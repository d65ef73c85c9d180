/*
 * Turns canvas-space shapes, sprites and text into triangles in Dear ImGui's background draw list,
 * which EndFrame hands to the OpenGL backend. BeginFrame has to come first: it sets the canvas
 * scale, resets the opacity and clip state and opens the ImGui frame that drawing appends to.
 * Shapes and text map their points through the caller's transform and then the canvas scale to
 * window pixels, with alpha multiplied by the top of the opacity stack. DrawItems takes items
 * already in window pixels, so it passes a transform that cancels the canvas scale. The renderer
 * has its own ImGui context, built over a glyph atlas that must outlive it.
 */
#include "engine/render/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/render/Gl.h"
#include "engine/render/UiFontAtlas.h"
#include "engine/render/UiGlBackend.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/time/BootStages.h"

namespace Engine {

// Gets the atlas ready first, then delegates, so the other constructor does all the ImGui and GL
// work for both ways in.
UiRenderer::UiRenderer(std::string fontFolder, std::filesystem::path atlasCache)
    : UiRenderer(UiFontAtlas::Prepare(fontFolder, atlasCache)) {}

// Needs a current GL context, since it creates the backend and uploads the atlas texture. The
// caller's ImGui context is put back at the end.
UiRenderer::UiRenderer(std::unique_ptr<UiFontAtlas> fonts) : _fonts(std::move(fonts)) {
    // Tested before anything else because the ImGui context is created over this atlas.
    if (!_fonts)
        throw std::invalid_argument("UiRenderer needs a glyph atlas");
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // A context given an atlas shares it instead of owning it, so DestroyContext leaves it alone
    // and _fonts frees it.
    _context = ImGui::CreateContext(&_fonts->Atlas());
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Comes before UploadAlphaAtlas, whose last step frees the atlas's pixels in main memory.
    _fonts->SaveIfBuilt();
    for (const std::string& warning : _fonts->Warnings())
        Tarn::Shared::PlatformLog::Warning(warning);
    Tarn::Shared::BootStages::Mark(_fonts->FromCache() ? "glyph atlas loaded" : "glyph atlas built");
    // Draws of more than 64k corners use a base vertex, which GL 3.3 has.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    // Thick lines are drawn as shapes, not from line pictures in the atlas:
    // only text samples the atlas.
    ImGui::GetStyle().AntiAliasedLinesUseTex = false;
    _gl = std::make_unique<UiGlBackend>();
    UploadAlphaAtlas();
    Tarn::Shared::BootStages::Mark("ui renderer");
    RegisterBuiltInSprites();
    ImGui::SetCurrentContext(previous);
}

// Needs the GL context still current. The texture and the backend go first, then the ImGui
// context, and the atlas in _fonts last, as a member.
UiRenderer::~UiRenderer() {
    WaitUntilAtlasSaved();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(_context);
    if (_inFrame)
        ImGui::EndFrame();
    // The atlas object lives on past this block, so its id is cleared along with the texture it
    // named.
    if (_atlasTexture != 0) {
        glDeleteTextures(1, &_atlasTexture);
        ImGui::GetIO().Fonts->SetTexID(0);
    }
    _gl.reset();
    ImGui::DestroyContext(_context);
    // BeginFrame leaves _context current, so `previous` is often the context just destroyed.
    // Restoring it then would leave ImGui with a dangling pointer.
    ImGui::SetCurrentContext(previous == _context ? nullptr : previous);
}

// Works on the atlas of the current ImGui context, so the constructor makes its own context
// current before the call.
void UiRenderer::UploadAlphaAtlas() {
    ImGuiIO& io = ImGui::GetIO();
    // The atlas is a one-byte texture whose coverage the sampler hands out
    // as alpha under white. The pixels on the CPU side go after upload.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    // The caller's 2D texture binding is remembered here and put back after the upload.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &_atlasTexture);
    glBindTexture(GL_TEXTURE_2D, _atlasTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A texel of 128 is sampled as (1, 1, 1, 128/255): white at about half alpha.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // Rows are tightly packed bytes. With GL's default alignment of 4, a width of 513 would be
    // read as rows of 516 bytes and the picture would slant. The default is set again after the
    // upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // Text pushes this id on the draw list and the backend compares commands with it, which is how
    // text is told from plain shapes.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(_atlasTexture)));
    _atlasWidth = width;
    _atlasHeight = height;
    // GL has its own copy by now. Glyph metrics and texture coordinates stay in the atlas, so
    // measuring and laying out text still work.
    io.Fonts->ClearTexData();
}

// Opens a frame and leaves this renderer's ImGui context current; the drawing calls up to EndFrame
// rely on that.
void UiRenderer::BeginFrame(int width, int height, float deltaSeconds) {
    ImGui::SetCurrentContext(_context);
    if (_inFrame)
        ImGui::EndFrame();  // the last frame was never drawn: drop it
    ImGuiIO& io = ImGui::GetIO();
    // A minimised window of 0 x 0 is treated as 1 x 1, so ImGui gets a display with some area.
    io.DisplaySize =
        ImVec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui asserts that the time step is above zero, so a zero or negative step becomes a tenth
    // of a millisecond.
    io.DeltaTime = std::max(deltaSeconds, 1e-4f);
    _canvas = CanvasScaler::For(width, height);
    // The bottom entry of 1 is what makes _opacity.back() valid at all times in a frame. Pushes
    // left over from the last frame are dropped here.
    _opacity.assign(1, 1.0f);
    _clipDepth = 0;
    _frameWidth = std::max(width, 1);
    _frameHeight = std::max(height, 1);
    ImGui::NewFrame();
    // Set before the List() call below, which asserts that a frame is open.
    _inFrame = true;
    // Shapes draw without a texture; text pushes the atlas (see Text).
    List().PushTextureID(ImTextureID{});
}

// Closes clips still open, lets ImGui finish its lists and draws them at the size given to
// BeginFrame. The clips must be popped while _inFrame is true, because PopClip goes through
// List().
void UiRenderer::EndFrame() {
    assert(_inFrame && "EndFrame without BeginFrame");
    ImGui::SetCurrentContext(_context);
    while (_clipDepth > 0)
        PopClip();
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    _gl->Draw(*data, _atlasTexture, _frameWidth, _frameHeight);
    _drawCalls = _gl->DrawCalls();
    _inFrame = false;
}

// Asks whichever ImGui context is current, so the context must not be switched between BeginFrame
// and EndFrame.
ImDrawList& UiRenderer::List() const {
    assert(_inFrame && "UI drawing outside BeginFrame/EndFrame");
    return *ImGui::GetBackgroundDrawList();
}

// A failed save is logged and not thrown, so it is fit to be called from the destructor.
void UiRenderer::WaitUntilAtlasSaved() {
    if (std::string failed = _fonts->WaitUntilSaved(); !failed.empty())
        Tarn::Shared::PlatformLog::Warning(failed);
}

bool UiRenderer::HasDejaVu() const {
    return _fonts->HasDejaVu();
}

bool UiRenderer::AtlasFromCache() const {
    return _fonts->FromCache();
}

// Asks the regular face at size index 0, and without the fallback glyph, which would make a
// missing character look present.
bool UiRenderer::HasGlyph(char32_t codepoint) const {
    // Refused before the cast: with a 16-bit ImWchar, U+1F600 would wrap to U+F600 and the answer
    // would be about another character.
    if (codepoint > 0xFFFF)
        return false;
    const ImFont* font = _fonts->Regular(0);
    return font != nullptr && font->FindGlyphNoFallback(static_cast<ImWchar>(codepoint)) != nullptr;
}

// Applies the opacity stack, so callers pass their colour unmultiplied. Channels are clamped and
// then rounded: alpha 0.5 under opacity 0.5 gives 0.25 * 255 = 63.75, stored as 64.
unsigned UiRenderer::Packed(Color color) const {
    auto byte = [](float v) {
        return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return IM_COL32(byte(color.r), byte(color.g), byte(color.b), byte(color.a * _opacity.back()));
}

Vector2 UiRenderer::ToWindow(Vector2 p, const UI::Affine2D& transform) const {
    return _canvas.ToWindow(transform.Apply(p));
}

// Takes the first baked size that the text exceeds by at most 5 percent, so glyphs are shrunk
// rather than blown up: a 20-pixel bake would serve text up to 21. This relies on BakedSizes being
// in ascending order. Larger text gets the last size, stretched.
ImFont* UiRenderer::FontFor(float pixelSize, bool bold) const {
    for (std::size_t i = 0; i < UiFontAtlas::SizeCount; ++i)
        if (pixelSize <= UiFontAtlas::BakedSizes[i] * 1.05f)
            return bold ? _fonts->Bold(i) : _fonts->Regular(i);
    const std::size_t largest = UiFontAtlas::SizeCount - 1;
    return bold ? _fonts->Bold(largest) : _fonts->Regular(largest);
}

// Stores the product with the entry below, so the top is the whole opacity: 0.5 inside 0.5 gives
// 0.25. Clamping means a nested push can't make things more opaque than their parent.
void UiRenderer::PushOpacity(float opacity) {
    _opacity.push_back(_opacity.back() * std::clamp(opacity, 0.0f, 1.0f));
}

void UiRenderer::PopOpacity() {
    assert(_opacity.size() > 1 && "PopOpacity without PushOpacity");
    // With asserts compiled out, an extra pop is ignored and the bottom entry stays.
    if (_opacity.size() > 1)
        _opacity.pop_back();
}

// Takes canvas units with no widget transform. The new clip is intersected with the current one,
// so a nested clip can't reach outside its parent.
void UiRenderer::PushClip(const Rect& rect) {
    Vector2 a = _canvas.ToWindow({rect.x, rect.y});
    Vector2 b = _canvas.ToWindow({rect.x + rect.width, rect.y + rect.height});
    List().PushClipRect(ImVec2(a.x, a.y), ImVec2(b.x, b.y), true);
    ++_clipDepth;
}

void UiRenderer::PopClip() {
    assert(_clipDepth > 0 && "PopClip without PushClip");
    // With asserts compiled out, an extra pop is ignored; it would otherwise remove the
    // full-screen clip ImGui puts on the list itself.
    if (_clipDepth == 0)
        return;
    List().PopClipRect();
    --_clipDepth;
}

namespace {

// True for a map that only moves and scales by positive factors. A mirrored map fails because its
// mapped corners would swap, leaving the far corner before the near one.
bool AxisAligned(const UI::Affine2D& t) {
    return std::fabs(t.b) < 1e-6f && std::fabs(t.c) < 1e-6f && t.a > 0 && t.d > 0;
}

}  // namespace

void UiRenderer::FillRect(const Rect& rect, Color color, float cornerRadius,
                          const UI::Affine2D& transform) {
    if (color.a * _opacity.back() <= 0 || rect.width <= 0 || rect.height <= 0)
        return;
    if (AxisAligned(transform)) {
        Vector2 a = ToWindow({rect.x, rect.y}, transform);
        Vector2 b = ToWindow({rect.x + rect.width, rect.y + rect.height}, transform);
        // An uneven scale uses the geometric mean: 2 across and 0.5 down leaves the radius as it
        // was. The cap at half the shorter side turns a 100 x 20 bar with radius 24 into a pill
        // with radius 10.
        float radius = std::min(cornerRadius * _canvas.Scale * std::sqrt(transform.a * transform.d),
                                std::min(b.x - a.x, b.y - a.y) * 0.5f);
        if (radius >= 0.5f)
            AddRoundedRect(a, b, radius, Packed(color), true);
        else
            List().AddRectFilled(ImVec2(a.x, a.y), ImVec2(b.x, b.y), Packed(color));
        return;
    }
    // A turned, skewed or mirrored rectangle is filled as a plain quad; cornerRadius plays no part
    // on this path.
    FillPolygon({{rect.x, rect.y},
                 {rect.x + rect.width, rect.y},
                 {rect.x + rect.width, rect.y + rect.height},
                 {rect.x, rect.y + rect.height}},
                color, transform);
}

void UiRenderer::StrokeRect(const Rect& rect, Color color, float thickness, float cornerRadius,
                            const UI::Affine2D& transform) {
    if (color.a * _opacity.back() <= 0)
        return;
    // The root of the determinant is the mean scale: 2 across and 8 down give 4. The absolute
    // value is for mirrored maps, whose determinant is negative.
    float scale = _canvas.Scale * std::sqrt(std::fabs(transform.Determinant()));
    if (AxisAligned(transform)) {
        Vector2 a = ToWindow({rect.x, rect.y}, transform);
        Vector2 b = ToWindow({rect.x + rect.width, rect.y + rect.height}, transform);
        // A line is at least one pixel thick, so thin outlines don't fade away on a small window.
        List().AddRect(ImVec2(a.x, a.y), ImVec2(b.x, b.y), Packed(color), cornerRadius * scale, 0,
                       std::max(thickness * scale, 1.0f));
        return;
    }
    Vector2 corners[4] = {{rect.x, rect.y},
                          {rect.x + rect.width, rect.y},
                          {rect.x + rect.width, rect.y + rect.height},
                          {rect.x, rect.y + rect.height}};
    ImVec2 points[4];
    for (int i = 0; i < 4; ++i) {
        Vector2 p = ToWindow(corners[i], transform);
        points[i] = ImVec2(p.x, p.y);
    }
    List().AddPolyline(points, 4, Packed(color), ImDrawFlags_Closed,
                       std::max(thickness * scale, 1.0f));
}

// Draws the first `amount` of a rectangle, clamped to 0..1. A full amount goes to FillRect, a bar
// becomes a shorter or clipped rectangle, and the remaining methods use a fan of triangles.
void UiRenderer::FillImage(const Rect& rect, Color color, UI::FillMethod method, float amount,
                           float cornerRadius, const UI::Affine2D& transform,
                           UI::FillOrigin origin) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0)
        return;
    if (amount >= 1) {
        FillRect(rect, color, cornerRadius, transform);
        return;
    }
    const bool fromEnd = origin == UI::FillOrigin::End;
    if (method == UI::FillMethod::Horizontal || method == UI::FillMethod::Vertical) {
        Rect part = rect;
        if (method == UI::FillMethod::Horizontal) {
            part.width = rect.width * amount;
            if (fromEnd)
                part.x = rect.x + rect.width - part.width;
        } else {
            // Y grows downwards, so a vertical bar rises from the bottom unless it starts from
            // End. With height 40 and amount 0.25 the part is 10 high, placed 30 below the top, or
            // at the top for End.
            part.height = rect.height * amount;
            if (!fromEnd)
                part.y = rect.y + rect.height - part.height;
        }
        if (cornerRadius > 0 && AxisAligned(transform)) {
            // A rounded bar that has started shows at least its rounded end (a
            // pill as long as it is thick), not a sliver of a pixel or two.
            if (method == UI::FillMethod::Horizontal && part.width < part.height &&
                rect.width >= part.height) {
                // A 200 x 20 bar at 0.05 would be 10 wide; it is drawn 20 x 20 instead, with a
                // radius of at most 10. The width test above keeps the widened part inside the
                // rectangle.
                part.width = part.height;
                if (fromEnd)
                    part.x = rect.x + rect.width - part.width;
                FillRect(part, color, std::min(cornerRadius, part.height * 0.5f), transform);
                return;
            }
            // Keep the full shape's rounded ends: draw it whole, clipped to the filled part.
            Vector2 a = ToWindow({part.x, part.y}, transform);
            Vector2 b = ToWindow({part.x + part.width, part.y + part.height}, transform);
            // Popped again just below, so this clip isn't counted in _clipDepth.
            List().PushClipRect(ImVec2(a.x, a.y), ImVec2(b.x, b.y), true);
            FillRect(rect, color, cornerRadius, transform);
            List().PopClipRect();
        } else {
            FillRect(part, color, 0, transform);
        }
        return;
    }
    // Radial: a fan from the centre, clockwise from the top, reaching the
    // rectangle's edge. Drawn without anti-aliased seams between the slices.
    Vector2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    // Follows the direction from the centre until it meets the nearer side. In a 100 x 40
    // rectangle at 45 degrees, the side is 70.7 away and the top 28.3, so the point lies on the
    // top edge, 20 across and 20 up. FLT_MAX stands for a side the direction never meets and
    // avoids dividing by zero.
    auto edgePoint = [&](float angle) {
        // Direction on screen (+Y down): 0 is up, growing clockwise.
        Vector2 d{std::sin(angle), -std::cos(angle)};
        float sx = std::fabs(d.x) > 1e-6f ? rect.width * 0.5f / std::fabs(d.x) : FLT_MAX;
        float sy = std::fabs(d.y) > 1e-6f ? rect.height * 0.5f / std::fabs(d.y) : FLT_MAX;
        return centre + d * std::min(sx, sy);
    };
    // A full turn has 64 slices, so a quarter has 16 of 5.6 degrees each; tiny amounts still get
    // two.
    const int segments = std::max(2, static_cast<int>(std::ceil(amount * 64)));
    // A negative sweep runs anticlockwise from the top.
    const float total = amount * 6.2831853f * (fromEnd ? -1.0f : 1.0f);
    ImDrawList& list = List();
    ImDrawListFlags flags = list.Flags;
    // The flags belong to the whole list, so they are put back after the loop; shapes drawn later
    // would otherwise lose their smooth edges.
    list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    unsigned packed = Packed(color);
    Vector2 c = ToWindow(centre, transform);
    Vector2 prev = ToWindow(edgePoint(0), transform);
    // Corners of the rectangle are reached by splitting slices at each of them.
    for (int i = 1; i <= segments; ++i) {
        // Each angle is worked out from the total, not added up, so rounding doesn't build up and
        // the last slice ends at the exact amount.
        Vector2 next = ToWindow(edgePoint(total * static_cast<float>(i) / segments), transform);
        list.AddTriangleFilled(ImVec2(c.x, c.y), ImVec2(prev.x, prev.y), ImVec2(next.x, next.y),
                               packed);
        prev = next;
    }
    list.Flags = flags;
}

// Stays a circle under any transform: an uneven scale changes the radius by its mean. It is built
// as a rounded square whose corner radius is half its side.
void UiRenderer::FillCircle(Vector2 centre, float radius, Color color,
                            const UI::Affine2D& transform) {
    if (color.a * _opacity.back() <= 0 || radius <= 0)
        return;
    Vector2 c = ToWindow(centre, transform);
    float r = radius * _canvas.Scale * std::sqrt(std::fabs(transform.Determinant()));
    AddRoundedRect({c.x - r, c.y - r}, {c.x + r, c.y + r}, r, Packed(color), false);
}

// Takes window pixels and a colour from Packed, with opacity already applied. The mesh is rebuilt
// in _shape on each call.
void UiRenderer::AddRoundedRect(Vector2 a, Vector2 b, float radius, unsigned color, bool snap) {
    _shape.Build(a.x, a.y, b.x, b.y, radius, snap);
    if (_shape.Indices.empty())
        return;
    ImDrawList& list = List();
    // Vertices must carry a texture coordinate; the white texel would leave the colour unchanged
    // if it were sampled.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const unsigned alpha = (color >> IM_COL32_A_SHIFT) & 0xFF;
    const unsigned rgb = color & ~IM_COL32_A_MASK;
    // Reserving may start a new run of vertices (past 64k): take the first
    // index after it.
    list.PrimReserve(static_cast<int>(_shape.Indices.size()),
                     static_cast<int>(_shape.Vertices.size()));
    const unsigned first = list._VtxCurrentIdx;
    for (const RoundedRectMesh::Vertex& v : _shape.Vertices) {
        // The mesh's alpha is a share of the colour's own: 200 at a vertex of 0.5 becomes 100.
        // Varying it between vertices is what fades the rim.
        const auto a8 = static_cast<unsigned>(std::lround(static_cast<float>(alpha) * v.Alpha));
        list.PrimWriteVtx(ImVec2(v.X, v.Y), uv, rgb | (a8 << IM_COL32_A_SHIFT));
    }
    // Mesh indices count from 0, so they are shifted to where this shape's vertices begin in the
    // list. The writes must match the reserved counts exactly.
    for (std::uint32_t index : _shape.Indices)
        list.PrimWriteIdx(static_cast<ImDrawIdx>(first + index));
}

void UiRenderer::StrokeCircle(Vector2 centre, float radius, Color color, float thickness,
                              const UI::Affine2D& transform) {
    if (color.a * _opacity.back() <= 0 || radius <= 0)
        return;
    float scale = _canvas.Scale * std::sqrt(std::fabs(transform.Determinant()));
    Vector2 c = ToWindow(centre, transform);
    // A segment count of 0 lets ImGui choose one from the radius.
    List().AddCircle(ImVec2(c.x, c.y), radius * scale, Packed(color), 0,
                     std::max(thickness * scale, 1.0f));
}

void UiRenderer::Line(Vector2 from, Vector2 to, Color color, float thickness,
                      const UI::Affine2D& transform) {
    if (color.a * _opacity.back() <= 0)
        return;
    float scale = _canvas.Scale * std::sqrt(std::fabs(transform.Determinant()));
    // Mapping the two ends is enough, because an affine map keeps lines straight. The thickness
    // uses the mean scale, so it is even along the line.
    Vector2 a = ToWindow(from, transform), b = ToWindow(to, transform);
    List().AddLine(ImVec2(a.x, a.y), ImVec2(b.x, b.y), Packed(color),
                   std::max(thickness * scale, 1.0f));
}

// Points may run either way round but must form a convex shape; concave ones have to be split
// first, as the star sprite does.
void UiRenderer::FillPolygon(const std::vector<Vector2>& points, Color color,
                             const UI::Affine2D& transform) {
    if (points.size() < 3 || color.a * _opacity.back() <= 0)
        return;
    std::vector<ImVec2> window;
    window.reserve(points.size());
    for (Vector2 p : points) {
        Vector2 w = ToWindow(p, transform);
        window.emplace_back(w.x, w.y);
    }
    // Anti-aliased filling wants clockwise corners on screen.
    float area = 0;
    // Sums twice the signed area, positive for clockwise with Y down: (0,0), (10,0), (10,10) gives
    // 100. It is taken after mapping because a mirrored transform reverses the order.
    for (std::size_t i = 0; i < window.size(); ++i) {
        const ImVec2& a = window[i];
        const ImVec2& b = window[(i + 1) % window.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0)
        std::reverse(window.begin(), window.end());
    List().AddConvexPolyFilled(window.data(), static_cast<int>(window.size()), Packed(color));
}

// Works in the units of `size`, without canvas scale or transform. A maxWidth of zero or less
// means no wrapping, so lines break at newlines alone.
Vector2 UiRenderer::MeasureText(std::string_view text, float size, bool bold,
                                float maxWidth) const {
    ImFont* font = FontFor(size, bold);
    const char* begin = text.data();
    const char* end = begin + text.size();
    ImVec2 s = font->CalcTextSizeA(size, FLT_MAX, maxWidth > 0 ? maxWidth : 0.0f, begin, end);
    return {s.x, s.y};
}

// Lays out lines inside the upright box around the mapped rectangle, then draws them one by one.
// Text isn't clipped to that box, so long or numerous lines run past it.
void UiRenderer::Text(const Rect& rect, std::string_view text, const TextStyle& style,
                      const UI::Affine2D& transform) {
    if (text.empty() || style.Size <= 0 || style.Color.a * _opacity.back() <= 0)
        return;
    // Text follows the widget's position and scale; it stays upright.
    Vector2 corners[4] = {ToWindow({rect.x, rect.y}, transform),
                          ToWindow({rect.x + rect.width, rect.y}, transform),
                          ToWindow({rect.x + rect.width, rect.y + rect.height}, transform),
                          ToWindow({rect.x, rect.y + rect.height}, transform)};
    // A square 100 pixels wide turned by 45 degrees gives a box about 141 wide, and wrapping and
    // alignment use that box.
    Vector2 lo = corners[0], hi = corners[0];
    for (Vector2 p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const float pixelSize =
        style.Size * _canvas.Scale * std::sqrt(std::fabs(transform.Determinant()));
    if (pixelSize < 1)
        return;
    ImFont* font = FontFor(pixelSize, style.Bold);
    const float width = hi.x - lo.x;
    // The word-wrap call wants a factor relative to the baked size, while the measuring call takes
    // pixels: 18-pixel text from a 24-pixel bake has a factor of 0.75.
    const float scale = pixelSize / font->FontSize;

    // The pointers refer into `text`, so spans are good for the length of this call.
    struct LineSpan {
        const char* Begin;
        const char* End;
        float Width;
    };
    std::vector<LineSpan> lines;
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end) {
        const char* lineEnd = nullptr;
        if (style.Wrap && width > 0) {
            lineEnd = font->CalcWordWrapPositionA(scale, s, end, width);
            // Without this step `s` would stay where it is and the loop would not end.
            if (lineEnd == s)  // a word wider than the box: take at least one character
                ++lineEnd;
        }
        const char* newline = std::find(s, end, '\n');
        // With no newline left, find returns `end`, so an unwrapped last line runs to the end of
        // the text.
        if (lineEnd == nullptr || newline < lineEnd)
            lineEnd = newline;
        // Trailing spaces would push centred and right-aligned lines to the left; a carriage
        // return is dropped so CRLF text measures correctly.
        const char* trimmed = lineEnd;
        while (trimmed > s && (trimmed[-1] == ' ' || trimmed[-1] == '\r'))
            --trimmed;
        float w = font->CalcTextSizeA(pixelSize, FLT_MAX, 0, s, trimmed).x;
        lines.push_back({s, trimmed, w});
        s = lineEnd;
        // One newline is consumed at a time, so "a\n\nb" keeps its empty middle line. After a soft
        // wrap, the spaces at the break are skipped so the next line starts with a word.
        if (s < end && *s == '\n')
            ++s;
        else
            while (s < end && *s == ' ')
                ++s;
    }
    const float lineHeight = pixelSize;
    const float total = lineHeight * static_cast<float>(lines.size());
    // Top alignment is the starting case. Three 20-pixel lines in a box from 0 to 100 start at
    // (100 - 60) / 2 = 20 when centred; a block taller than its box spills out equally above and
    // below.
    float y = lo.y;
    if (style.AlignV == TextAlignV::Middle)
        y = (lo.y + hi.y - total) * 0.5f;
    else if (style.AlignV == TextAlignV::Bottom)
        y = hi.y - total;
    const unsigned color = Packed(style.Color);
    for (const LineSpan& line : lines) {
        float x = lo.x;
        if (style.AlignH == TextAlignH::Center)
            x = (lo.x + hi.x - line.Width) * 0.5f;
        else if (style.AlignH == TextAlignH::Right)
            x = hi.x - line.Width;
        // ImGui asserts that the list's texture is the font's atlas while text is added. Popping
        // it brings back the null texture from BeginFrame, so shapes that follow stay untextured.
        List().PushTextureID(font->ContainerAtlas->TexID);
        // Whole-pixel positions keep the glyphs sharp.
        List().AddText(font, pixelSize, ImVec2(std::round(x), std::round(y)), color, line.Begin,
                       line.End);
        List().PopTextureID();
        y += lineHeight;
    }
}

// Undoes the canvas scale and offset, so that ToWindow returns window pixels as they came in. With
// Scale 2 and Offset.x 10, window x 50 becomes 50 * 0.5 - 5 = 20.
UI::Affine2D UiRenderer::WindowToCanvas() const {
    float inv = 1.0f / _canvas.Scale;
    return UI::Affine2D{inv, 0, 0, inv, -_canvas.Offset.x * inv, -_canvas.Offset.y * inv};
}

namespace {

// Keeps the column of a nine-way alignment; a value not listed as left or right is centred.
TextAlignH AlignHOf(UI::TextAlignment a) {
    switch (a) {
        case UI::TextAlignment::TopLeft:
        case UI::TextAlignment::MiddleLeft:
        case UI::TextAlignment::BottomLeft:
            return TextAlignH::Left;
        case UI::TextAlignment::TopRight:
        case UI::TextAlignment::MiddleRight:
        case UI::TextAlignment::BottomRight:
            return TextAlignH::Right;
        default:
            return TextAlignH::Center;
    }
}

// Keeps the row in the same way, with the middle as the default.
TextAlignV AlignVOf(UI::TextAlignment a) {
    switch (a) {
        case UI::TextAlignment::TopLeft:
        case UI::TextAlignment::TopCenter:
        case UI::TextAlignment::TopRight:
            return TextAlignV::Top;
        case UI::TextAlignment::BottomLeft:
        case UI::TextAlignment::BottomCenter:
        case UI::TextAlignment::BottomRight:
            return TextAlignV::Bottom;
        default:
            return TextAlignV::Middle;
    }
}

// "Rounded:24": a rectangle with corners of that radius in canvas units.
bool ParseRounded(std::string_view sprite, float& radius) {
    constexpr std::string_view prefix = "Rounded:";
    if (sprite.substr(0, prefix.size()) != prefix)
        return false;
    // strtof needs a terminated string, which a string_view doesn't promise, hence the copy.
    std::string value(sprite.substr(prefix.size()));
    char* end = nullptr;
    float r = std::strtof(value.c_str(), &end);
    // Rejects a missing number, infinity, NaN and negatives, leaving `radius` untouched so the
    // caller's 0 stands. Text after the number is accepted: "Rounded:24px" gives 24.
    if (end == value.c_str() || !std::isfinite(r) || r < 0)
        return false;
    radius = r;
    return true;
}

}  // namespace

// Draws items in list order, later ones on top, under whatever opacity and clips are in force.
// Bounds, corners, font sizes and outline widths are in window pixels, while a "Rounded" radius is
// in canvas units.
void UiRenderer::DrawItems(const std::vector<UI::UiDrawItem>& items) {
    // Lengths survive too: the drawing calls multiply by Scale and by this map's mean scale of 1 /
    // Scale, which cancel out.
    const UI::Affine2D pixels = WindowToCanvas();
    for (const UI::UiDrawItem& item : items) {
        if (item.What == UI::UiDrawItem::Kind::TextRun) {
            TextStyle style;
            style.Size = item.FontSize;
            style.Color = item.Tint;
            style.AlignH = AlignHOf(item.Alignment);
            style.AlignV = AlignVOf(item.Alignment);
            style.Wrap = item.Wrap;
            style.Bold = item.Bold;
            Text(item.Bounds, item.Text, style, pixels);
            continue;
        }
        if (item.What == UI::UiDrawItem::Kind::Outline) {
            float radius = 0;
            ParseRounded(item.Sprite, radius);
            // Inset by half the width so the whole line lies inside Bounds.
            float half = item.OutlineWidth * 0.5f;
            Rect r{item.Bounds.x + half, item.Bounds.y + half, item.Bounds.width - 2 * half,
                   item.Bounds.height - 2 * half};
            // The radius is that of the line's middle, so the outer edge keeps the asked curve: 24
            // canvas units at scale 0.5 are 12 pixels, and a 4-pixel line gets 12 - 2 = 10.
            StrokeRect(r, item.Tint, item.OutlineWidth,
                       std::max(radius * _canvas.Scale - half, 0.0f), pixels);
            continue;
        }
        const auto& c = item.Corners;
        // Corner 1 lies along the item's width from corner 0, and corner 3 along its height. A
        // mirrored item fails the last two tests and is drawn as a turned one.
        const bool axisAligned = std::fabs(c[0].y - c[1].y) < 0.01f &&
                                 std::fabs(c[0].x - c[3].x) < 0.01f && c[1].x > c[0].x &&
                                 c[3].y > c[0].y;
        Rect rect = item.Bounds;
        UI::Affine2D transform = pixels;
        if (!axisAligned) {
            // Draw the unit square through the map onto the turned quad.
            Vector2 u = c[1] - c[0], v = c[3] - c[0];
            // (1, 0) lands on corner 1 and (0, 1) on corner 3. Corner 2 isn't read, so the quad is
            // taken to be a parallelogram.
            transform = pixels * UI::Affine2D{u.x, u.y, v.x, v.y, c[0].x, c[0].y};
            rect = {0, 0, 1, 1};
        }
        float radius = 0;
        const bool rounded = ParseRounded(item.Sprite, radius);
        radius *= _canvas.Scale;  // canvas units to pixels
        // A sprite name that isn't registered is drawn as a plain tinted rectangle, fill amount
        // included.
        const bool plain = item.Sprite.empty() || rounded || !HasSprite(item.Sprite);
        const bool filled = item.Type == UI::ImageType::Filled;
        if (plain) {
            if (filled)
                FillImage(rect, item.Tint, item.Method, item.FillAmount, radius, transform,
                          item.Origin);
            else
                FillRect(rect, item.Tint, radius, transform);
            continue;
        }
        if (filled && item.FillAmount <= 0)
            continue;
        // Clip rectangles are upright, so a turned item can't be cut this way. A full amount needs
        // no clip and goes straight to the sprite below.
        if (filled && item.FillAmount < 1 && axisAligned &&
            item.Method != UI::FillMethod::Radial360) {
            // A sprite shown in part: the whole sprite, clipped to the filled part.
            Rect part = rect;
            bool fromEnd = item.Origin == UI::FillOrigin::End;
            if (item.Method == UI::FillMethod::Horizontal) {
                part.width = rect.width * item.FillAmount;
                if (fromEnd)
                    part.x = rect.x + rect.width - part.width;
            } else {
                part.height = rect.height * item.FillAmount;
                if (!fromEnd)
                    part.y = rect.y + rect.height - part.height;
            }
            Vector2 a = ToWindow({part.x, part.y}, transform);
            Vector2 b = ToWindow({part.x + part.width, part.y + part.height}, transform);
            List().PushClipRect(ImVec2(a.x, a.y), ImVec2(b.x, b.y), true);
            DrawSprite(item.Sprite, rect, item.Tint, transform);
            List().PopClipRect();
            continue;
        }
        DrawSprite(item.Sprite, rect, item.Tint, transform);
    }
}

void UiRenderer::DrawSprite(std::string_view name, const Rect& rect, Color tint,
                            const UI::Affine2D& transform) {
    auto it = _sprites.find(name);
    if (it == _sprites.end()) {
        FillRect(rect, tint, 0, transform);
        return;
    }
    it->second(*this, rect, tint, transform);
}

// A name already in use is replaced, so a game can put its own picture over a built-in one.
void UiRenderer::RegisterSprite(std::string name, SpritePainter painter) {
    _sprites[std::move(name)] = std::move(painter);
}

bool UiRenderer::HasSprite(std::string_view name) const {
    return _sprites.find(name) != _sprites.end();
}

// The painters size their parts as shares of the rectangle, so they look the same in pixels and in
// the unit square used for turned items.
void UiRenderer::RegisterBuiltInSprites() {
    // Plain shapes only; a game registers its own pictures.
    using T = const UI::Affine2D&;
    auto centreOf = [](const Rect& r) {
        return Vector2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    };
    auto radiusOf = [](const Rect& r) { return std::min(r.width, r.height) * 0.5f; };

    // The helpers are captured by copy because the painter is stored and outlives this function.
    RegisterSprite("Circle", [=](UiRenderer& ui, const Rect& r, Color tint, T t) {
        ui.FillCircle(centreOf(r), radiusOf(r), tint, t);
    });
    RegisterSprite("RoundedRect", [=](UiRenderer& ui, const Rect& r, Color tint, T t) {
        ui.FillRect(r, tint, std::min(r.width, r.height) * 0.25f, t);
    });
    // A star is concave, so it is cut into triangles around its centre, each convex as FillPolygon
    // needs. The modulo joins the last point to the first.
    auto fan = [](UiRenderer& ui, const std::vector<Vector2>& ring, Vector2 c, Color tint, T t) {
        for (std::size_t i = 0; i < ring.size(); ++i)
            ui.FillPolygon({c, ring[i], ring[(i + 1) % ring.size()]}, tint, t);
    };
    RegisterSprite("Star", [=](UiRenderer& ui, const Rect& r, Color tint, T t) {
        Vector2 c = centreOf(r);
        float R = radiusOf(r);
        std::vector<Vector2> ring;
        // Points are 36 degrees apart, starting straight up: even ones are tips at the full
        // radius, odd ones the notches between them at 0.42 of it.
        for (int i = 0; i < 10; ++i) {
            float a = 3.14159265f * static_cast<float>(i) / 5.0f;
            float rr = i % 2 == 0 ? R : R * 0.42f;
            ring.push_back(c + Vector2{std::sin(a), -std::cos(a)} * rr);
        }
        fan(ui, ring, c, tint, t);
    });
    RegisterSprite("Arrow", [](UiRenderer& ui, const Rect& r, Color tint, T t) {
        // In a 100 x 50 rectangle the head starts at x 55, and the shaft is 57 long and 16 high,
        // centred on y 25.
        float mid = r.y + r.height * 0.5f, head = r.x + r.width * 0.55f;
        // The shaft reaches a little under the head (a share of the width, not
        // a pixel: a turned arrow is drawn into a unit square).
        ui.FillRect({r.x, mid - r.height * 0.16f, head - r.x + r.width * 0.02f, r.height * 0.32f},
                    tint, 0, t);
        ui.FillPolygon({{head, r.y}, {r.x + r.width, mid}, {head, r.y + r.height}}, tint, t);
    });
    RegisterSprite("Check", [](UiRenderer& ui, const Rect& r, Color tint, T t) {
        // Thickness follows the shorter side, so a stretched check mark doesn't grow heavy.
        float w = std::min(r.width, r.height) * 0.14f;
        Vector2 a{r.x + r.width * 0.12f, r.y + r.height * 0.55f};
        Vector2 b{r.x + r.width * 0.4f, r.y + r.height * 0.82f};
        Vector2 c{r.x + r.width * 0.9f, r.y + r.height * 0.2f};
        ui.Line(a, b, tint, w, t);
        ui.Line(b, c, tint, w, t);
    });
    RegisterSprite("Cross", [](UiRenderer& ui, const Rect& r, Color tint, T t) {
        float w = std::min(r.width, r.height) * 0.14f;
        // The inset exceeds half the thickness, so the ends stay inside the rectangle: in a
        // 100-unit square the strokes run from 15 to 85 and are 14 thick.
        float i = std::min(r.width, r.height) * 0.15f;
        ui.Line({r.x + i, r.y + i}, {r.x + r.width - i, r.y + r.height - i}, tint, w, t);
        ui.Line({r.x + r.width - i, r.y + i}, {r.x + i, r.y + r.height - i}, tint, w, t);
    });
}

}  // namespace Engine
