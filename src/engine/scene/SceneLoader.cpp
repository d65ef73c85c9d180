/*
 * Turns load requests into scene changes through a single pending slot. Load and LoadAsync only
 * fill the slot; ProcessPendingLoad empties it, and either builds and activates a plain load in
 * one call or runs one step of a background load and puts it back. LoadNow skips the slot and does
 * the whole change at once. All three routes end in Activate, which unloads the old scene before
 * the new one takes its place.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <utility>

#include "engine/core/Lifecycle.h"
#include "engine/core/NoEngineRunning.h"
#include "engine/core/Scene.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/errors/Guarded.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {

using Tarn::Shared::ArgumentException;
using Tarn::Shared::ArgumentOutOfRangeException;
using Tarn::Shared::Guarded;
using Tarn::Shared::PlatformLog;

namespace {
[[noreturn]] void ThrowUnknownScene(int buildIndex) {
    throw ArgumentOutOfRangeException("buildIndex", std::to_string(buildIndex),
                                      "No scene is registered with this build index.");
}
}  // namespace

SceneLoader::SceneLoader(Lifecycle& lifecycle, Notices notices)
    : _lifecycle(lifecycle), _notices(std::move(notices)) {}

SceneLoader::~SceneLoader() = default;

SceneLoader& SceneLoader::Current() {
    if (!_current)
        ThrowNoEngineRunning();
    return *_current;
}

SceneLoader* SceneLoader::SetCurrent(SceneLoader* loader) {
    return std::exchange(_current, loader);
}

void SceneLoader::Register(int buildIndex, std::string name, std::vector<SceneBuilder> steps) {
    if (buildIndex < 0)
        throw ArgumentOutOfRangeException("buildIndex", std::to_string(buildIndex),
                                          "A build index is 0 or more.");
    // The whole list is checked before anything is stored, so a refused registration leaves an
    // earlier one for this index as it was.
    if (steps.empty() || std::any_of(steps.begin(), steps.end(), [](const auto& s) { return !s; }))
        throw ArgumentException("Scene " + std::to_string(buildIndex) +
                                    " needs at least one build step, and no empty ones.",
                                "steps");
    if (name.empty())
        name = "Scene " + std::to_string(buildIndex);
    // A background load looks its definition up again on each pass, so replacing it midway changes
    // the steps still to run, while the scene being built keeps its first name.
    _definitions[buildIndex] = Definition{std::move(name), std::move(steps)};
}

bool SceneLoader::IsRegistered(int buildIndex) const {
    return _definitions.count(buildIndex) != 0;
}

void SceneLoader::Supersede(int byIndex) {
    if (!_pending)
        return;
    // Only a background load has an operation whose holder must learn of the change; a plain load
    // is replaced silently.
    if (_pending->Operation) {
        _pending->Operation->_cancelled = true;
        PlatformLog::Warning("The background load of scene " +
                             std::to_string(_pending->BuildIndex) +
                             " was replaced by a load of scene " + std::to_string(byIndex));
    }
    // This also destroys a half-built scene, which was never active and so does not go through
    // Unload.
    _pending.reset();
}

void SceneLoader::DropPendingLoad() {
    _pending.reset();
}

void SceneLoader::Load(int buildIndex) {
    // The index is checked before Supersede, so a bad request throws and leaves the pending load
    // untouched.
    if (!IsRegistered(buildIndex))
        ThrowUnknownScene(buildIndex);
    Supersede(buildIndex);
    _pending = std::make_unique<PendingLoad>();
    _pending->BuildIndex = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneLoader::LoadAsync(int buildIndex) {
    if (!IsRegistered(buildIndex))
        ThrowUnknownScene(buildIndex);
    Supersede(buildIndex);
    _pending = std::make_unique<PendingLoad>();
    _pending->BuildIndex = buildIndex;
    _pending->Operation = std::make_shared<AsyncOperation>(buildIndex);
    // The scene starts out empty here; its steps run later, from ProcessPendingLoad.
    _pending->Building = std::make_unique<Scene>(buildIndex, _definitions.at(buildIndex).Name);
    return _pending->Operation;
}

void SceneLoader::LoadNow(int buildIndex) {
    if (!IsRegistered(buildIndex))
        ThrowUnknownScene(buildIndex);
    Supersede(buildIndex);
    Activate(Build(buildIndex));
    _lifecycle.FlushDestroyed();
}

void SceneLoader::RunBuildStep(Scene& scene, const SceneBuilder& step, std::size_t index) {
    // The earlier target is kept and put back afterwards, so a build started from inside a step
    // returns object creation to the outer scene.
    Scene* previous = _lifecycle.SetBuildTarget(&scene);
    _lifecycle.BeginConstruction();
    Guarded(
        [&] {
            // Steps are counted from 1 in the message: index 0 is reported as step 1.
            return "Building scene '" + scene.Name() + "' (build index " +
                   std::to_string(scene.BuildIndex()) + ") failed in step " +
                   std::to_string(index + 1);
        },
        [&] { step(scene); });
    _lifecycle.SetBuildTarget(previous);
    _lifecycle.EndConstruction();
}

std::unique_ptr<Scene> SceneLoader::Build(int buildIndex) {
    // Copy: a step may register scenes.
    Definition definition = _definitions.at(buildIndex);
    auto scene = std::make_unique<Scene>(buildIndex, definition.Name);
    for (std::size_t i = 0; i < definition.Steps.size(); ++i)
        RunBuildStep(*scene, definition.Steps[i], i);
    return scene;
}

void SceneLoader::Unload(Scene& scene) {
    if (_notices.Unloading)
        _notices.Unloading(scene);
    _lifecycle.UnloadScene(scene);
}

void SceneLoader::Activate(std::unique_ptr<Scene> scene) {
    Unload(_lifecycle.ActiveScene());
    _lifecycle.ActivateScene(std::move(scene));
    // `scene` has been moved from by now, so the new scene is fetched from the lifecycle.
    if (_notices.Activated)
        _notices.Activated(_lifecycle.ActiveScene());
}

void SceneLoader::ProcessPendingLoad() {
    if (!_pending)
        return;
    // The slot is emptied before any step or callback runs, so a load they request lands in a free
    // slot and is not mistaken for this one.
    std::unique_ptr<PendingLoad> load = std::move(_pending);
    if (!load->Operation) {
        Activate(Build(load->BuildIndex));
        return;
    }
    const Definition& definition = _definitions.at(load->BuildIndex);
    const std::size_t total = definition.Steps.size();
    if (load->StepsDone < total) {
        // The step is copied because it may register this index again, which would destroy the
        // stored function while it runs.
        SceneBuilder step = definition.Steps[load->StepsDone];
        RunBuildStep(*load->Building, step, load->StepsDone);
        ++load->StepsDone;
        // With four steps the progress goes 0.225, 0.45, 0.675, 0.9.
        load->Operation->_progress =
            0.9f * static_cast<float>(load->StepsDone) / static_cast<float>(total);
        // Supersede could not see this load while it was out of the slot, so it is cancelled here;
        // its half-built scene goes when `load` does.
        if (_pending) {
            // A step asked for another load: that one wins.
            load->Operation->_cancelled = true;
            return;
        }
        // Activation waits for a later call even after the last step, so a scene of three steps
        // needs at least four calls.
        _pending = std::move(load);
        return;
    }
    if (!load->Operation->AllowSceneActivation) {
        _pending = std::move(load);
        return;
    }
    std::shared_ptr<AsyncOperation> operation = load->Operation;
    Activate(std::move(load->Building));
    // Set only after Activate, so code run by the Activated notice still sees the load as not
    // done, while Completed sees it finished.
    operation->_progress = 1.0f;
    operation->_done = true;
    if (operation->Completed) {
        Guarded("Exception in a scene load's completion callback", [&] { operation->Completed(); });
    }
}

}  // namespace Engine
