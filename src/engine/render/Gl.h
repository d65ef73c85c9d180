#pragma once

// OpenGL 3.3 core entry points. The system libGL exports every core function and
// dispatches to whichever context (GLX or EGL) is current, so the renderer calls
// them directly instead of loading a pointer table.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
