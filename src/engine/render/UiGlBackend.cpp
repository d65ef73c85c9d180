/*
 * Draws ImGui's draw lists with two small GL programs, one for plain colour and one that
 * multiplies in the glyph atlas's alpha. The constructor builds the programs and a vertex array
 * that describes ImDrawVert; Draw sets the state and projection, then uploads and draws list by
 * list. Commands are drawn in their given order, because later ones blend over earlier ones, and
 * the program is switched only when the kind of command changes. Construction, drawing and
 * destruction all need the GL context to be current.
 */
#include "engine/render/UiGlBackend.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Gl.h"
#include "engine/render/GlProgram.h"

namespace Engine {

namespace {

const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

const char* const kSolidFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vColor;
}
)";

// The atlas holds coverage, which its texture hands out as alpha.
const char* const kTextFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() {
    oColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUV).a);
}
)";

GLuint Link(const char* fragment) {
    return BuildGlProgram(kVertex, fragment, "UI");
}

}  // namespace

UiGlBackend::UiGlBackend() {
    _solidProgram = Link(kSolidFragment);
    // A constructor that throws gets no destructor call, so the first program has to be deleted by
    // hand if the second fails.
    try {
        _textProgram = Link(kTextFragment);
    } catch (...) {
        glDeleteProgram(_solidProgram);
        throw;
    }
    _solidProjection = glGetUniformLocation(_solidProgram, "uProjection");
    _textProjection = glGetUniformLocation(_textProgram, "uProjection");
    _textAtlas = glGetUniformLocation(_textProgram, "uAtlas");

    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    // The vertex array remembers the attribute layout and the index buffer bound while it is
    // active. It is therefore unbound first below, and the index buffer is never unbound from it.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Four colour bytes, normalised on the way in: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

UiGlBackend::~UiGlBackend() {
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteVertexArrays(1, &_vao);
    glDeleteProgram(_solidProgram);
    glDeleteProgram(_textProgram);
}

void UiGlBackend::Draw(const ImDrawData& data, std::uint32_t atlasTexture, int width, int height) {
    // Reset before the early return, so a frame without UI reports no draw calls.
    _drawCalls = 0;
    _texturedDrawCalls = 0;
    if (width <= 0 || height <= 0 || data.TotalIdxCount == 0)
        return;
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has factors of its own so that blending keeps an opaque target opaque: 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);

    // Window pixels (+y down) to clip space.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Stored column by column, with the translation in elements 12 and 13. For a 1280 x 720
    // display at the origin, x 0 and 1280 become -1 and 1, and y 0 and 720 become 1 and -1.
    const float projection[16] = {2 / (r - l), 0, 0, 0,  0, 2 / (t - b),       0,
                                  0,           0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t),
                                  0,           1};
    glUseProgram(_textProgram);
    glUniformMatrix4fv(_textProjection, 1, GL_FALSE, projection);
    glUniform1i(_textAtlas, 0);
    glUseProgram(_solidProgram);
    glUniformMatrix4fv(_solidProjection, 1, GL_FALSE, projection);
    GLuint current = _solidProgram;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glBindVertexArray(_vao);
    // The array buffer binding is not part of the vertex array, so it is bound again for the
    // uploads below.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);

    const auto atlas = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(atlasTexture));
    const ImVec2 origin = data.DisplayPos;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // Fresh storage each list, so an upload never waits for the draws
        // that still read the last one.
        const auto vertexBytes = static_cast<GLsizeiptr>(list.VtxBuffer.Size) *
                                 static_cast<GLsizeiptr>(sizeof(ImDrawVert));
        const auto indexBytes = static_cast<GLsizeiptr>(list.IdxBuffer.Size) *
                                static_cast<GLsizeiptr>(sizeof(ImDrawIdx));
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, list.IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr || cmd.ElemCount == 0)
                continue;  // the UI sets no callbacks
            const float x0 = cmd.ClipRect.x - origin.x, y0 = cmd.ClipRect.y - origin.y;
            const float x1 = cmd.ClipRect.z - origin.x, y1 = cmd.ClipRect.w - origin.y;
            // An empty clip rectangle shows nothing, and glScissor raises an error for a negative
            // size.
            if (x1 <= x0 || y1 <= y0)
                continue;
            // GL measures the scissor box from the bottom: in a window 720 high, a clip from y 100
            // to 300 starts at 720 - 300 = 420 and is 200 high.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            // A command with any other texture id is drawn in its vertex colours alone; the atlas
            // is the one texture bound here.
            const bool textured = cmd.TextureId == atlas;
            const GLuint program = textured ? _textProgram : _solidProgram;
            if (program != current) {
                glUseProgram(program);
                current = program;
            }
            // IdxOffset counts indices while GL wants bytes, so with 2-byte indices an offset of 6
            // becomes 12. VtxOffset is added to each index, which lets 16-bit indices address a
            // list of more than 65536 vertices.
            glDrawElementsBaseVertex(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(cmd.IdxOffset) *
                                              sizeof(ImDrawIdx)),
                static_cast<GLint>(cmd.VtxOffset));
            ++_drawCalls;
            _texturedDrawCalls += textured ? 1 : 0;
        }
    }
    // The scissor would also limit later clears. Depth test, culling and stencil test stay off, so
    // a pass that needs them has to enable them itself.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

}  // namespace Engine
