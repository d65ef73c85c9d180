#pragma once

#include <memory>
#include <utility>

#include "engine/routines/Routine.h"
#include "foundation/tasks/IRoutineStepper.h"

namespace Engine {

// A routine seen as foundation's step-wise routine, so ToTask can run it as a
// task: one step per main-loop pass, whatever the step waits for.
//
//   co_await Tarn::Shared::ToTask(RoutineStepper::Of(LoadAsynchronously(3)), token);
class RoutineStepper final : public Tarn::Shared::IRoutineStepper {
public:
    explicit RoutineStepper(Routine routine) : _routine(std::move(routine)) {}
    bool MoveNext() override { return _routine.MoveNext(); }

    static std::shared_ptr<Tarn::Shared::IRoutineStepper> Of(Routine routine) {
        return std::make_shared<RoutineStepper>(std::move(routine));
    }

private:
    Routine _routine;
};

}  // namespace Engine
