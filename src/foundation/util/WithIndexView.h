#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace Tarn::Shared {

// One item of WithIndex: the item and its position, counting from 0.
// Unpacks with structured bindings: for (auto [item, index] : WithIndex(v)).
template <class Ref>
struct Indexed {
    Ref Item;
    int Index;
};

// The lazy sequence of WithIndex. It refers to a sequence passed as an
// lvalue and keeps (moves in) one passed as a temporary; each begin() starts
// again at index 0.
template <class Range>
class WithIndexView {
    using Stored = std::conditional_t<std::is_lvalue_reference_v<Range>,
                                      std::remove_reference_t<Range>*, std::remove_cvref_t<Range>>;
    using Base = decltype(std::begin(std::declval<std::remove_reference_t<Range>&>()));

public:
    class Iterator {
    public:
        using Ref = decltype(*std::declval<Base&>());
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = Indexed<Ref>;
        using difference_type = std::ptrdiff_t;
        using reference = Indexed<Ref>;
        using pointer = void;

        Iterator() = default;
        Iterator(Base it, int index) : _it(std::move(it)), _index(index) {}

        Indexed<Ref> operator*() const { return Indexed<Ref>{*_it, _index}; }
        Iterator& operator++() {
            ++_it;
            ++_index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a._it == b._it; }

    private:
        Base _it{};
        int _index = 0;
    };

    explicit WithIndexView(Range&& range) : _range(Store(std::forward<Range>(range))) {}

    Iterator begin() { return Iterator(std::begin(Get()), 0); }
    Iterator end() { return Iterator(std::end(Get()), 0); }

private:
    static Stored Store(Range&& range) {
        if constexpr (std::is_lvalue_reference_v<Range>) {
            return &range;
        } else {
            return std::move(range);
        }
    }
    auto& Get() {
        if constexpr (std::is_lvalue_reference_v<Range>) {
            return *_range;
        } else {
            return _range;
        }
    }

    Stored _range;
};

}  // namespace Tarn::Shared
