/*
 * Holds one entry per C++ type and finds it by linear scan, by bound name or by type index.
 */
#include "persistence/json/JsonTypeRegistry.h"

namespace Tarn::Shared {

JsonTypeRegistry& JsonTypeRegistry::Instance() {
    // Built on first call, so registrations during static initialization in other source files
    // find it ready.
    static JsonTypeRegistry registry;
    return registry;
}

void JsonTypeRegistry::Add(Entry entry) {
    for (const auto& existing : _entries) {
        if (existing.Type == entry.Type) {
            // Repeated registration keeps the first entry.
            return;
        }
    }
    _entries.push_back(std::move(entry));
}

const JsonTypeRegistry::Entry* JsonTypeRegistry::Resolve(
    std::string_view typeNameText, const DefaultSerializationBinder& binder) const {
    for (const auto& entry : _entries) {
        // When several entries match, the earliest registered wins.
        if (binder.Names(typeNameText, entry.Identity)) {
            return &entry;
        }
    }
    return nullptr;
}

const JsonTypeRegistry::Entry* JsonTypeRegistry::Find(std::type_index type) const {
    for (const auto& entry : _entries) {
        if (entry.Type == type) {
            return &entry;
        }
    }
    return nullptr;
}

std::size_t JsonTypeRegistry::Count() const {
    return _entries.size();
}

}  // namespace Tarn::Shared
