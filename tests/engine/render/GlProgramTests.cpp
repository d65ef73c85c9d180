#include "engine/render/GlProgram.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/Gl.h"
#include "engine/render/OffscreenGl.h"

using namespace Engine;

namespace {

const char* const kVertex = R"(#version 330 core
void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }
)";
const char* const kFragment = R"(#version 330 core
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

TEST(GlProgramTest, BuildsAProgramAndNamesTheFaultyShaderWithTheDriversLog) {
    TestSupport::OffscreenGl gl;
    SKIP_WITHOUT_GL(gl);
    const GLuint program = BuildGlProgram(kVertex, kFragment, "test");
    EXPECT_EQ(glIsProgram(program), GL_TRUE);
    glDeleteProgram(program);

    struct Case {
        const char* Vertex;
        const char* Fragment;
        const char* Expected;
    };
    const Case cases[] = {
        {kVertex, "#version 330 core\nvoid main() { nonsense; }\n",
         "The test shader did not compile: "},
        {"#version 330 core\nvoid main() { gl_Position = ; }\n", kFragment,
         "The test shader did not compile: "},
        // Both compile, but the fragment shader calls a function nothing defines.
        {kVertex,
         "#version 330 core\nvec4 Missing();\nout vec4 o;\nvoid main() { o = Missing(); }\n",
         "The test shaders did not link: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        try {
            BuildGlProgram(c.Vertex, c.Fragment, "test");
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind(c.Expected, 0), 0u) << text;
            EXPECT_GT(text.size(), std::string(c.Expected).size()) << "the driver's log is missing";
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
