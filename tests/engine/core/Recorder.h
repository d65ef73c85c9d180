#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace EngineTests {

// A shared list of "<object>.<hook>" lines, in call order.
using Journal = std::shared_ptr<std::vector<std::string>>;
inline Journal NewJournal() {
    return std::make_shared<std::vector<std::string>>();
}

// Writes every notice it gets to a journal. OnUpdate (when set) runs inside
// Update, so a test can act in the middle of a frame.
class Recorder : public Engine::Component {
public:
    explicit Recorder(Journal journal) : _journal(std::move(journal)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (auto action = OnUpdate)  // a copy: the action may replace itself
            action();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnApplicationFocus(bool focus) override {
        Note(focus ? "OnApplicationFocus(True)" : "OnApplicationFocus(False)");
    }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    std::function<void()> OnUpdate;

private:
    void Note(const char* hook) { _journal->push_back(GetGameObject().Name() + "." + hook); }
    Journal _journal;
};

}  // namespace EngineTests
