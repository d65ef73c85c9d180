#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

// Identifies one listener of an Event (for Remove). Zero is "none".
struct ListenerId {
    std::uint64_t Value = 0;
    explicit operator bool() const { return Value != 0; }
};

// A multicast notification. Listeners are called in the order they were
// added. Adding or removing listeners while the event is being raised is
// safe: a listener added during Invoke is first called by the next Invoke; a
// listener removed during Invoke is not called afterwards. Raising an event
// with no listener does nothing. An exception from a listener ends the
// Invoke and goes to the caller.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId Add(Listener listener) {
        ListenerId id{++_nextId};
        _listeners.push_back({id.Value, std::move(listener)});
        return id;
    }
    // Removes one listener; false when it was not (or no longer) listening.
    bool Remove(ListenerId id) {
        for (auto& l : _listeners)
            if (l.Id == id.Value && l.Callback) {
                l.Callback = nullptr;
                _dirty = true;
                if (_depth == 0)
                    Compact();
                return true;
            }
        return false;
    }
    ListenerId operator+=(Listener listener) { return Add(std::move(listener)); }
    bool operator-=(ListenerId id) { return Remove(id); }

    void Invoke(Args... args) {
        const std::size_t count = _listeners.size();
        ++_depth;
        struct Leave {
            Event* self;
            ~Leave() {
                if (--self->_depth == 0 && self->_dirty)
                    self->Compact();
            }
        } leave{this};
        for (std::size_t i = 0; i < count; ++i) {
            if (!_listeners[i].Callback)
                continue;
            // Copy: the listener may remove itself (or others) while running.
            Listener callback = _listeners[i].Callback;
            callback(args...);
        }
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& l : _listeners)
            n += l.Callback ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }
    void Clear() {
        for (auto& l : _listeners)
            l.Callback = nullptr;
        _dirty = true;
        if (_depth == 0)
            Compact();
    }

private:
    struct Entry {
        std::uint64_t Id;
        Listener Callback;
    };
    void Compact() {
        std::erase_if(_listeners, [](const Entry& e) { return !e.Callback; });
        _dirty = false;
    }
    std::vector<Entry> _listeners;
    std::uint64_t _nextId = 0;
    int _depth = 0;
    bool _dirty = false;
};

}  // namespace Engine
