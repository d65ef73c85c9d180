#pragma once

#include <functional>

namespace Engine {

// Progress of a background scene load: Progress runs from 0 to 0.9 as the
// scene's build steps run, one per frame; IsDone turns true (and Progress 1)
// when the new scene has replaced the old one at the end of a frame. With
// AllowSceneActivation false the load stops at 0.9 until it is set again.
// A load that another load request superseded ends with IsCancelled.
class AsyncOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    bool IsCancelled() const { return _cancelled; }
    int BuildIndex() const { return _buildIndex; }
    bool AllowSceneActivation = true;
    // Called once when the load is done.
    std::function<void()> Completed;

    explicit AsyncOperation(int buildIndex) : _buildIndex(buildIndex) {}

private:
    friend class SceneLoader;  // moves it on and ends it
    int _buildIndex;
    float _progress = 0;
    bool _done = false;
    bool _cancelled = false;
};

}  // namespace Engine
