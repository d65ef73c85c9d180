#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Tarn::Services {

// One value of an analytics event parameter. std::nullptr_t is the null value
// (refused by validation and by the backend adapter).
using ParameterValue =
    std::variant<std::nullptr_t, std::string, std::int32_t, std::int64_t, float, double, bool>;

// The ordinary text form of a value: texts unchanged, integers in decimal,
// floats in their shortest round-trip form, booleans True/False, null empty.
std::string ParameterValueText(const ParameterValue& value);

// The payload of an analytics event: text keys mapped to values, kept in the
// order the pairs were added. That order is the order of the logged JSON and
// of the parameters handed to a backend. Maps are small (a few dozen entries at
// most), so lookups are a linear walk.
class ParameterMap {
public:
    using Entry = std::pair<std::string, ParameterValue>;
    using const_iterator = std::vector<Entry>::const_iterator;

    ParameterMap() = default;
    // Adds each pair in order; a repeated key raises as Add does.
    ParameterMap(std::initializer_list<Entry> entries);

    // Appends a pair; raises ArgumentException when the key is already present.
    void Add(std::string key, ParameterValue value);
    // Replaces the value of an existing key in place, or appends a new pair.
    void Set(std::string key, ParameterValue value);

    const ParameterValue* Find(std::string_view key) const;
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }

    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    const Entry& operator[](std::size_t index) const { return _entries[index]; }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    // Plain JSON object text (compact, in map order), as logged with events.
    std::string ToJson() const;

    friend bool operator==(const ParameterMap&, const ParameterMap&) = default;

private:
    std::vector<Entry> _entries;
};

}  // namespace Tarn::Services
