#pragma once

#include <cstdint>

struct ImDrawData;

namespace Engine {

// Draws the UI's draw lists (Dear ImGui's ImDrawData) with OpenGL 3.3, over
// whatever the bound framebuffer holds. A command whose texture is the
// glyph atlas samples it (text); every other command is a plain colour per
// corner (panels, shapes and their anti-aliased rims) and samples nothing:
// a software rasteriser pays per pixel for a texture lookup, and most of
// the UI's pixels are plain colour. Needs a current GL context for its
// whole life; throws Tarn::Shared::Exception if its shaders fail.
class UiGlBackend {
public:
    UiGlBackend();
    ~UiGlBackend();
    UiGlBackend(const UiGlBackend&) = delete;
    UiGlBackend& operator=(const UiGlBackend&) = delete;

    // Draws `data` into a `width` x `height` framebuffer; commands whose
    // texture id is `atlasTexture` sample that GL texture's alpha. Leaves
    // blending, scissoring and the bound program, vertex array and buffers
    // off (the 3D renderer sets its own state each frame).
    void Draw(const ImDrawData& data, std::uint32_t atlasTexture, int width, int height);

    // GL draw calls of the last Draw, and how many of them sampled the atlas.
    int DrawCalls() const { return _drawCalls; }
    int TexturedDrawCalls() const { return _texturedDrawCalls; }

private:
    std::uint32_t _solidProgram = 0, _textProgram = 0;
    int _solidProjection = -1, _textProjection = -1, _textAtlas = -1;
    std::uint32_t _vao = 0, _vbo = 0, _ibo = 0;
    int _drawCalls = 0, _texturedDrawCalls = 0;
};

}  // namespace Engine
