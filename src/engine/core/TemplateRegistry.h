#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

// Builds a template's object tree under `root`, a fresh object named after
// the template and already placed. Awake/OnEnable of what it makes run after
// it returns.
using TemplateBuilder = std::function<void(GameObject& root)>;

// Named templates of one engine instance. Instantiating one always builds a
// fresh tree; live objects are never cloned.
class TemplateRegistry {
public:
    // Registers or replaces a template. An empty name or builder is refused
    // (ArgumentException).
    void Register(std::string name, TemplateBuilder builder);
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;
    // The builder (ArgumentException when no template has this name).
    const TemplateBuilder& Get(std::string_view name) const;

private:
    std::map<std::string, TemplateBuilder, std::less<>> _builders;
};

}  // namespace Engine
