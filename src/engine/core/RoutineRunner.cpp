/*
 * Drives coroutine routines frame by frame. Start runs a routine to its first wait, Arm records
 * when that wait began, and Advance later asks Ready and resumes through Step. An entry holds a
 * stack of nested routines, of which the innermost is the one resumed. Routine code may call back
 * into the runner, so during a pass entries are marked dead and stay allocated until Advance
 * erases them at its end.
 */
#include "engine/core/RoutineRunner.h"

#include <algorithm>
#include <exception>

#include "foundation/errors/Guarded.h"

namespace Engine {

struct RoutineRunner::Entry {
    std::uint64_t Id;
    ObjectId Owner;
    // The routine and the routines it is waiting on, innermost last.
    std::vector<Routine> Stack;
    bool Dead = false;
    // What the innermost routine waits for, and since when.
    WaitInstruction Wait;
    // Deadline on the clock of the wait: GameTime for WaitForSeconds, UnscaledTime for
    // WaitForSecondsRealtime. Other waits neither set nor read it.
    double Until = 0;
    std::uint64_t ArmedFrame = 0;
};

RoutineRunner::RoutineRunner(OwnerNamer nameOwner) : _nameOwner(std::move(nameOwner)) {}

// Defined here because destroying the unique_ptr elements needs the complete Entry type, which the
// header only declares.
RoutineRunner::~RoutineRunner() = default;

std::string RoutineRunner::ErrorContext(const char* part, ObjectId owner) const {
    std::string context = std::string("Exception in a ") + part;
    if (_nameOwner)
        context += " of " + _nameOwner(owner);
    return context;
}

RoutineHandle RoutineRunner::Start(ObjectId owner, Routine routine, const TimeState& time) {
    if (!routine.Valid() || routine.Done())
        return {};
    auto entry = std::make_unique<Entry>();
    // Ids count up from 1 and are not reused, so the handle of an ended routine never matches a
    // later one.
    entry->Id = ++_nextId;
    entry->Owner = owner;
    entry->Stack.push_back(std::move(routine));
    Entry& ref = *entry;
    // Stored before its first step, so that a StopAll made inside that step finds it. The entry is
    // on the heap, so ref survives growth of the vector.
    _entries.push_back(std::move(entry));
    if (!Step(ref, time)) {
        ref.Dead = true;
        return {};
    }
    return RoutineHandle{ref.Id};
}

void RoutineRunner::Stop(RoutineHandle handle) {
    // Only marked: the routine may be the one running right now. Its frame
    // goes after the current pass.
    for (auto& e : _entries)
        if (e->Id == handle.Id)
            e->Dead = true;
}

void RoutineRunner::StopAll(ObjectId owner) {
    for (auto& e : _entries)
        if (e->Owner == owner)
            e->Dead = true;
}

void RoutineRunner::Clear() {
    for (auto& e : _entries)
        e->Dead = true;
    // Advance walks by index up to a count taken at its start, so during a pass the list must not
    // shrink.
    if (!_advancing)
        _entries.clear();
}

bool RoutineRunner::Step(Entry& entry, const TimeState& time) {
    while (true) {
        Routine& top = entry.Stack.back();
        top.Coroutine().resume();
        auto& promise = top.Coroutine().promise();
        if (promise.Error) {
            // An error in a nested routine ends the whole entry; it is logged, not passed on to
            // the routines waiting below it.
            std::exception_ptr error = promise.Error;
            promise.Error = nullptr;
            Tarn::Shared::LogCaughtError(ErrorContext("routine", entry.Owner), error);
            return false;
        }
        if (entry.Dead)
            return false;  // stopped from inside its own step
        if (top.Done()) {
            // This destroys the finished routine, so top and promise are dead from here on; the
            // next turn of the loop fetches the new innermost one.
            entry.Stack.pop_back();
            if (entry.Stack.empty())
                return false;
            continue;  // the waiting routine goes on at once
        }
        if (promise.Nested) {
            Routine nested = std::move(*promise.Nested);
            // Moving the routine out does not empty Nested. Left set, it would make the next plain
            // wait look like another nested routine.
            promise.Nested.reset();
            // Nothing to run, so the parent resumes at once and loses no frame.
            if (!nested.Valid() || nested.Done())
                continue;
            entry.Stack.push_back(std::move(nested));
            continue;  // the nested routine runs up to its first wait at once
        }
        entry.Wait = promise.Wait;
        Arm(entry, time);
        return true;
    }
}

// With GameTime 10 and a wait of 0.5 seconds, Until becomes 10.5. Conditions and NextFrame need
// just the frame number.
void RoutineRunner::Arm(Entry& entry, const TimeState& time) {
    entry.ArmedFrame = time.FrameCount;
    if (auto* w = std::get_if<WaitForSeconds>(&entry.Wait))
        entry.Until = time.GameTime + w->Seconds;
    else if (auto* r = std::get_if<WaitForSecondsRealtime>(&entry.Wait))
        entry.Until = time.UnscaledTime + r->Seconds;
}

bool RoutineRunner::Ready(Entry& entry, const TimeState& time) {
    // Never twice in the frame that armed the wait.
    if (time.FrameCount <= entry.ArmedFrame)
        return false;
    // A deadline of 1.0 is met at 0.9999995, so rounding does not cost an extra frame.
    constexpr double kSlack = 1e-6;  // frame times summed in floating point
    // An empty condition counts as met. The last branch is the reverse of WaitUntil: it holds the
    // routine while its condition is true.
    return std::visit(
        [&](auto& w) -> bool {
            using W = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<W, NextFrame>)
                return true;
            else if constexpr (std::is_same_v<W, WaitForSeconds>)
                return time.GameTime + kSlack >= entry.Until;
            else if constexpr (std::is_same_v<W, WaitForSecondsRealtime>)
                return time.UnscaledTime + kSlack >= entry.Until;
            else if constexpr (std::is_same_v<W, WaitUntil>)
                return !w.Condition || w.Condition();
            else
                return !w.Condition || !w.Condition();
        },
        entry.Wait);
}

void RoutineRunner::Advance(const TimeState& time,
                            const std::function<bool(ObjectId)>& isOwnerAlive) {
    _advancing = true;
    // Fixed up front, so routines appended during the pass are left for the next one. Indexing
    // also survives a reallocation of the vector.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* entry = _entries[i].get();
        if (entry->Dead)
            continue;
        // Tested before Ready, so a wait condition is not called once its owner is gone.
        if (isOwnerAlive && !isOwnerAlive(entry->Owner)) {
            entry->Dead = true;
            continue;
        }
        bool ready = false;
        if (!Tarn::Shared::Guarded(
                [&] { return ErrorContext("routine's wait condition", entry->Owner); },
                [&] { ready = Ready(*entry, time); })) {
            // A throwing condition ends this routine alone; the pass goes on with the others.
            entry->Dead = true;
            continue;
        }
        if (ready && !Step(*entry, time))
            entry->Dead = true;
    }
    _advancing = false;
    std::erase_if(_entries, [](const auto& e) { return e->Dead; });
}

// Dead entries can linger until the end of the next pass, so the queries skip them.
std::size_t RoutineRunner::Count() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return !e->Dead; }));
}

std::size_t RoutineRunner::CountFor(ObjectId owner) const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(),
                      [&](const auto& e) { return !e->Dead && e->Owner == owner; }));
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const auto& e) { return !e->Dead && e->Id == handle.Id; });
}

}  // namespace Engine
