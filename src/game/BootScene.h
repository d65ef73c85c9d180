#pragma once

#include <memory>
#include <optional>

#include "game/ServicesConfig.h"

namespace Sdk {
class IAnalyticsBackend;
}

// The boot scene (build index 0): the services host with the loading screen,
// the privacy panel, the review prompt, the three ad placements and the
// attribution receiver. All of it survives scene changes with the host.
struct BootScene {
    struct Settings {
        std::shared_ptr<const ServicesConfig> Services;
        // Where analytics go; empty: analytics.db in the data folder.
        std::shared_ptr<Sdk::IAnalyticsBackend> AnalyticsBackend;
        // The scene the host loads instead of the menu or the first play
        // scene (a level asked for on the command line).
        std::optional<int> StartSceneOverride;
    };

    // Builds the scene's objects (a scene build step).
    static void Build(const Settings& settings);
};
