#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "foundation/tasks/Task.h"

namespace Tarn::Shared {

// The results of a list of finished tasks, in list order, read only when an
// element is read: reading the element of a failed or cancelled task raises
// AggregateException at that moment.
template <class T>
class TaskResults {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;

        Iterator() = default;
        explicit Iterator(typename std::vector<Task<T>>::const_iterator at) : _at(at) {}
        T operator*() const { return _at->Result(); }
        Iterator& operator++() {
            ++_at;
            return *this;
        }
        Iterator operator++(int) {
            auto copy = *this;
            ++_at;
            return copy;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a._at == b._at; }

    private:
        typename std::vector<Task<T>>::const_iterator _at;
    };

    TaskResults() = default;
    explicit TaskResults(std::vector<Task<T>> tasks) : _tasks(std::move(tasks)) {}

    Iterator begin() const { return Iterator(_tasks.begin()); }
    Iterator end() const { return Iterator(_tasks.end()); }
    std::size_t size() const { return _tasks.size(); }
    bool empty() const { return _tasks.empty(); }
    T operator[](std::size_t index) const { return _tasks.at(index).Result(); }
    // Reads every result now.
    std::vector<T> ToVector() const {
        std::vector<T> values;
        values.reserve(_tasks.size());
        for (const auto& task : _tasks)
            values.push_back(task.Result());
        return values;
    }

private:
    std::vector<Task<T>> _tasks;
};

}  // namespace Tarn::Shared
