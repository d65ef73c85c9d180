#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/SdlWindow.h"

namespace TestSupport {

// A hidden offscreen GL context for tests that draw. When the machine cannot
// give one (no EGL, no driver), Skipped() names the reason for GTEST_SKIP.
class OffscreenGl {
public:
    explicit OffscreenGl(int width = 160, int height = 90) {
        Engine::WindowOptions options;
        options.Title = "test";
        options.Width = width;
        options.Height = height;
        options.Offscreen = true;
        try {
            Window = std::make_unique<Engine::SdlWindow>(options);
        } catch (const std::exception& e) {
            Reason = std::string("no offscreen OpenGL context: ") + e.what();
        }
    }
    bool Skipped() const { return Window == nullptr; }

    std::unique_ptr<Engine::SdlWindow> Window;
    std::string Reason;
};

}  // namespace TestSupport

// Skips the running test (with the reason) when `gl` has no context.
#define SKIP_WITHOUT_GL(gl)              \
    do {                                 \
        if ((gl).Skipped())              \
            GTEST_SKIP() << (gl).Reason; \
    } while (false)
