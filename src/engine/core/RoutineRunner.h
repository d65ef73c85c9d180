#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectId.h"
#include "engine/core/TimeState.h"
#include "engine/routines/Routine.h"

namespace Engine {

// Runs the routines of one engine instance: each belongs to a component (its
// owner id) and advances once per frame when its wait is over.
class RoutineRunner {
public:
    // Names a routine's owner for the error line logged when the routine (or
    // the condition it waits on) throws, e.g. "Car on 'Player'".
    using OwnerNamer = std::function<std::string(ObjectId owner)>;

    explicit RoutineRunner(OwnerNamer nameOwner = {});
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the routine at once up to its first yield, then keeps it (unless it
    // already ended). An empty handle when it ended in its first step.
    RoutineHandle Start(ObjectId owner, Routine routine, const TimeState& time);
    void Stop(RoutineHandle handle);
    void StopAll(ObjectId owner);
    // Advances every routine whose wait is over; routines started during the
    // pass wait for the next one. `isOwnerAlive` drops routines of gone owners.
    void Advance(const TimeState& time, const std::function<bool(ObjectId)>& isOwnerAlive);

    // Drops every routine (engine shutdown).
    void Clear();

    std::size_t Count() const;
    std::size_t CountFor(ObjectId owner) const;
    bool IsRunning(RoutineHandle handle) const;

private:
    struct Entry;
    // Steps a routine (and its nested routines) until it waits; false when it ended.
    bool Step(Entry& entry, const TimeState& time);
    bool Ready(Entry& entry, const TimeState& time);
    void Arm(Entry& entry, const TimeState& time);
    // "Exception in a <part> of <owner>": what an error line says ran.
    std::string ErrorContext(const char* part, ObjectId owner) const;

    std::vector<std::unique_ptr<Entry>> _entries;
    std::uint64_t _nextId = 0;
    OwnerNamer _nameOwner;
    bool _advancing = false;
};

}  // namespace Engine
