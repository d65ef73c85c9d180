#pragma once

namespace Engine {

// What the last frame cost the GPU side: draw calls issued and shapes drawn.
struct RenderStats {
    int DrawCalls = 0;
    int Instances = 0;
    long Triangles = 0;  // submitted, over every instance and pass
    int Culled = 0;   // shapes left out as wholly outside the view
    int LeftOut = 0;  // shapes the quality level leaves out: too far or too small to see
    int Coarse = 0;   // shapes drawn as their coarse stand-in, being small on screen
    int OpaqueBatches = 0;
    int TransparentBatches = 0;
    int ShadowBatches = 0;
    int UiDrawCalls = 0;
};

}  // namespace Engine
