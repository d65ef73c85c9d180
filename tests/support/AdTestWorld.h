#pragma once

#include <string>
#include <string_view>

#include "engine/loop/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdScreens.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

namespace TestSupport {

// A headless world with the UI and the local ad network installed, and the
// platform log recorded:
//
//   AdTestWorld ads;                         // everything fills after 0.5 s
//   ads.Network().Options().Rewarded.OpenFails = true;
//   ads.World().PumpSeconds(0.5);
//   EXPECT_TRUE(ads.Press("AdClose"));       // hit-tested, as a mouse click
class AdTestWorld {
public:
    explicit AdTestWorld(Sdk::Ads::AdNetworkOptions options = {})
        : _world(Options()), _network(Sdk::Ads::AdNetwork::Install(_world.Runtime(), options)) {
        _world.Ui();
    }

    TestWorld& World() { return _world; }
    Sdk::Ads::AdNetwork& Network() { return _network; }
    const CapturedLog& Log() const { return _log; }

    // The first widget named `name` on the ad canvas (depth first), or null.
    Engine::UI::Widget* Find(std::string_view name) const {
        return FindIn(_network.Screen(), name);
    }
    // Presses the named button through the hit test; true when it got the click.
    bool Press(std::string_view name) {
        Engine::UI::Widget* w = Find(name);
        return w && w->ActiveInHierarchy() && _world.Ui().Click(*w);
    }

    // Lines of the platform log that contain `fragment`.
    std::size_t Count(const std::string& fragment) const { return _log.Sink->Count(fragment); }

    static Engine::UI::Widget* FindIn(Engine::UI::Widget& root, std::string_view name) {
        if (root.Name() == name && !root.IsDestroyQueued())
            return &root;
        for (std::size_t i = 0; i < root.ChildCount(); ++i)
            if (auto* found = FindIn(root.GetChild(i), name))
                return found;
        return nullptr;
    }

private:
    static TestWorldOptions Options() {
        TestWorldOptions o;
        o.InstallInteraction = true;
        return o;
    }

    CapturedLog _log;
    TestWorld _world;
    Sdk::Ads::AdNetwork& _network;
};

}  // namespace TestSupport
