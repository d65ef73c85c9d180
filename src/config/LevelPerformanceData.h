#pragma once

// Frame-rate summary of a level, in frames per second; -1 stands for too few samples.
struct LevelPerformanceData {
    float AverageFPS = -1;
    float Low1FPS = -1;
    float Low5FPS = -1;
};
