/*
 * Keeps template builders in a map sorted by name. Register refuses empty names and builders, so
 * Get either finds a callable builder or throws.
 */
#include "engine/core/TemplateRegistry.h"

#include "foundation/errors/Exceptions.h"

namespace Engine {

void TemplateRegistry::Register(std::string name, TemplateBuilder builder) {
    if (name.empty())
        throw Tarn::Shared::ArgumentException("A template needs a name.", "name");
    if (!builder)
        throw Tarn::Shared::ArgumentNullException("builder",
                                                  "Template '" + name + "' has no builder.");
    _builders[std::move(name)] = std::move(builder);
}

bool TemplateRegistry::Has(std::string_view name) const {
    return _builders.find(name) != _builders.end();
}

std::vector<std::string> TemplateRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(_builders.size());
    for (const auto& [name, builder] : _builders)
        names.push_back(name);
    return names;
}

// The reference points into the map. Registering other names leaves it valid, since map nodes do
// not move, but registering the same name again replaces the builder behind it.
const TemplateBuilder& TemplateRegistry::Get(std::string_view name) const {
    auto it = _builders.find(name);
    if (it == _builders.end())
        throw Tarn::Shared::ArgumentException(
            "No template named '" + std::string(name) + "' is registered.", "templateName");
    return it->second;
}

}  // namespace Engine
