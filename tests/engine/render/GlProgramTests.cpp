/*
 * Builds GL programs from shader source and checks the errors a bad shader gives and the on-disk
 * cache of built programs. Each test opens an offscreen context first and skips itself when there
 * is no GL. The cache tests point the shared cache folder at a temporary one, build the same
 * sources again and tell a load from a compile by how far the Loaded() counter moved. Whether a
 * program works is judged by drawing with it and reading one pixel back.
 */
#include "engine/render/GlProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Gl.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/Renderer.h"
#include "support/RecordingLogSink.h"
#include "support/TempFolder.h"

using namespace Engine;

namespace {

// Puts every vertex on one point, which is enough because this pair is only compiled and linked,
// never drawn with.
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
    // The first two cases break one stage each and expect the singular "shader"; the third gets
    // through both compiles and fails only at the link, hence "shaders".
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
            // rfind from position 0 can match only at the very start, so this is a starts-with
            // check. The size check after it asks for more text behind the prefix.
            EXPECT_EQ(text.rfind(c.Expected, 0), 0u) << text;
            EXPECT_GT(text.size(), std::string(c.Expected).size()) << "the driver's log is missing";
        }
        // GL keeps an error until it is read, so one left by a failed build would turn up in a
        // later, unrelated check.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// A triangle over the whole frame in the colour of uColor.
const char* const kFullVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(float(gl_VertexID == 1) * 4.0 - 1.0, float(gl_VertexID == 2) * 4.0 - 1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
// The colour comes from a uniform so that a program loaded from the cache must also still find
// uColor by name, not just link.
const char* const kColorFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 oColor;
void main() { oColor = uColor; }
)";

// What the program draws over a cleared 8x8 frame with uColor set to `rgba`.
Image::Rgba Drawn(GLuint program, const float (&rgba)[4]) {
    // A core profile context needs a vertex array bound to draw, even an empty one. No attributes
    // are set up because kFullVertex works from gl_VertexID alone: 0, 1 and 2 give (-1,-1), (3,-1)
    // and (-1,3), a triangle that covers the whole clip square.
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glViewport(0, 0, 8, 8);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    // glUniform4fv writes to the program in use, so it has to come after glUseProgram.
    glUniform4fv(glGetUniformLocation(program, "uColor"), 1, rgba);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glUseProgram(0);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    return Renderer::ReadPixels(8, 8).At(4, 4);
}

// A folder that does not exist gives an empty list, where directory_iterator would throw. A cache
// that never made its folder then fails the file count instead of ending the test with an
// exception.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path());
    return files;
}

// Sets the cache folder for one test and puts back the one before.
struct CacheFolder {
    explicit CacheFolder(std::filesystem::path folder) : Before(GlProgramCache::Folder()) {
        GlProgramCache::SetFolder(std::move(folder));
    }
    // Overrides nest: destroyed in reverse order, each puts back what it found. This also runs
    // when an ASSERT leaves the test early.
    ~CacheFolder() { GlProgramCache::SetFolder(Before); }
    std::filesystem::path Before;
};

// A program built once is kept in the folder and loaded the next time: it
// links and draws as the compiled one does. Other sources get a file of
// their own; without a folder nothing is kept.
TEST(GlProgramCacheTest, ABuiltProgramIsKeptAndLoadedTheNextTime) {
    TestSupport::OffscreenGl gl;
    SKIP_WITHOUT_GL(gl);
    GLint formats = 0;
    // A driver may offer no binary formats at all; no file could then be kept and the file counts
    // below would fail.
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0)
        GTEST_SKIP() << "the driver keeps no program binaries";
    TestSupport::TempFolder temp;
    const auto folder = temp.Path() / "programs";
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    {
        // Building has to work with an empty folder path too. The block ends this override before
        // the next one begins.
        CacheFolder none({});
        const GLuint plain = BuildGlProgram(kFullVertex, kColorFragment, "plain");
        EXPECT_GT(Drawn(plain, orange).r, 250);
        glDeleteProgram(plain);
    }
    CacheFolder kept(folder);
    // The counter is shared and not reset here, so the test compares against its value at the
    // start.
    const int loadedBefore = GlProgramCache::Loaded();
    const GLuint built = BuildGlProgram(kFullVertex, kColorFragment, "test");
    EXPECT_EQ(GlProgramCache::Loaded(), loadedBefore) << "nothing to load yet";
    ASSERT_EQ(FilesIn(folder).size(), 1u);
    const Image::Rgba compiled = Drawn(built, orange);
    glDeleteProgram(built);

    const GLuint loaded = BuildGlProgram(kFullVertex, kColorFragment, "test");
    EXPECT_EQ(GlProgramCache::Loaded(), loadedBefore + 1);
    const Image::Rgba again = Drawn(loaded, orange);
    EXPECT_EQ(again.r, compiled.r);
    EXPECT_EQ(again.g, compiled.g);
    EXPECT_EQ(again.b, compiled.b);
    EXPECT_GT(again.r, 250);
    // Half of 255 is 127.5, which a driver may round either way, so green gets a tolerance.
    EXPECT_NEAR(again.g, 128, 2);
    glDeleteProgram(loaded);

    // The added GLSL comment changes the source text but not what is drawn. With the other name it
    // must give a second file and no load.
    const std::string other = std::string(kColorFragment) + "// another program\n";
    glDeleteProgram(BuildGlProgram(kFullVertex, other, "other"));
    EXPECT_EQ(FilesIn(folder).size(), 2u);
    EXPECT_EQ(GlProgramCache::Loaded(), loadedBefore + 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A kept file that is cut short, overwritten or empty is refused with a
// warning that names it: the program is built from source, works, and the
// file is written anew, so the run after loads it. A folder that cannot be
// written only means building every time.
TEST(GlProgramCacheTest, ABrokenFileOrAFolderThatCannotBeWrittenBuildsFromSource) {
    TestSupport::OffscreenGl gl;
    SKIP_WITHOUT_GL(gl);
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0)
        GTEST_SKIP() << "the driver keeps no program binaries";
    TestSupport::TempFolder temp;
    const auto folder = temp.Path() / "programs";
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    CacheFolder kept(folder);
    glDeleteProgram(BuildGlProgram(kFullVertex, kColorFragment, "test"));
    ASSERT_EQ(FilesIn(folder).size(), 1u);
    // The cases below capture this path and size by reference. A rebuilt program is expected at
    // the same path with the same length.
    const auto file = FilesIn(folder).front();
    const auto size = std::filesystem::file_size(file);

    struct Case {
        const char* Name;
        std::function<void()> Break;
    };
    const Case cases[] = {
        {"cut short", [&] { std::filesystem::resize_file(file, size / 2); }},
        {"empty", [&] { std::filesystem::resize_file(file, 0); }},
        {"overwritten",
         [&] {
             // Opening for both in and out does not truncate, so only the last 64 bytes change and
             // the length stays right. The damage can be found only from the content.
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(size) - 64);
             f.write(std::string(64, 'x').data(), 64);
         }},
    };
    // The cases share one file, and each relies on the one before having left it whole again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Break();
        TestSupport::CapturedLog log;
        // Taken anew for each case, because the last build of the case before raised the counter.
        const int loadedBefore = GlProgramCache::Loaded();
        const GLuint program = BuildGlProgram(kFullVertex, kColorFragment, "test");
        EXPECT_EQ(GlProgramCache::Loaded(), loadedBefore);
        EXPECT_GT(Drawn(program, green).g, 250);
        glDeleteProgram(program);
        EXPECT_EQ(log.Sink->Count(file.string()), 1u);
        EXPECT_EQ(std::filesystem::file_size(file), size) << "written anew";
        glDeleteProgram(BuildGlProgram(kFullVertex, kColorFragment, "test"));
        EXPECT_EQ(GlProgramCache::Loaded(), loadedBefore + 1) << "loaded the time after";
    }

    // A file where the folder should be.
    const auto blocked = temp.Path() / "blocked";
    // The temporary stream closes at the end of this statement, so a plain file is in place before
    // the cache tries to use that path as a folder.
    std::ofstream(blocked) << "not a folder";
    CacheFolder unwritable(blocked);
    TestSupport::CapturedLog log;
    const GLuint program = BuildGlProgram(kFullVertex, kColorFragment, "test");
    EXPECT_GT(Drawn(program, green).g, 250);
    glDeleteProgram(program);
    EXPECT_EQ(log.Sink->Count("Could not keep the test GL program"), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
