#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/attribution/AppsFlyerReceiver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/settings/InMemorySettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "host/KorinManager.h"
#include "meta/review/ReviewPopupScreen.h"
#include "sdk/analytics/RecordingAnalyticsBackend.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

namespace HostTests {

// A settings store that keeps the order of what is done to it, and can be
// told to fail writes of one key (a store that cannot take a record).
class OrderedSettingsStore final : public Engine::ISettingsStore {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t d) const override {
        return _inner.GetInt(key, d);
    }
    void SetInt(std::string_view key, std::int32_t value) override {
        Note("set", key);
        _inner.SetInt(key, value);
    }
    float GetFloat(std::string_view key, float d) const override { return _inner.GetFloat(key, d); }
    void SetFloat(std::string_view key, float value) override {
        Note("set", key);
        _inner.SetFloat(key, value);
    }
    std::string GetString(std::string_view key, std::string_view d) const override {
        Note("get", key);
        return _inner.GetString(key, d);
    }
    void SetString(std::string_view key, std::string_view value) override {
        Note("set", key);
        if (FailWritesOf && *FailWritesOf == key)
            throw std::runtime_error("the store refused " + std::string(key));
        _inner.SetString(key, value);
    }
    bool HasKey(std::string_view key) const override { return _inner.HasKey(key); }
    std::vector<std::string> KeysStartingWith(std::string_view prefix) const override {
        return _inner.KeysStartingWith(prefix);
    }
    void DeleteKey(std::string_view key) override {
        Note("delete", key);
        _inner.DeleteKey(key);
    }
    void DeleteAll() override { _inner.DeleteAll(); }
    bool HasUnsavedChanges() const override { return _inner.HasUnsavedChanges(); }
    bool Flush() override { return _inner.Flush(); }
    bool FlushIfDue(double now) override { return _inner.FlushIfDue(now); }

    // "get Key", "set Key", "delete Key", oldest first.
    mutable std::vector<std::string> Operations;
    std::optional<std::string> FailWritesOf;

    int CountOf(const std::string& operation) const {
        int n = 0;
        for (const auto& op : Operations)
            n += op == operation ? 1 : 0;
        return n;
    }
    // Index of the first operation starting with `prefix`, or -1.
    int FirstIndexOf(const std::string& prefix) const {
        for (std::size_t i = 0; i < Operations.size(); ++i)
            if (Operations[i].rfind(prefix, 0) == 0)
                return static_cast<int>(i);
        return -1;
    }

private:
    void Note(const char* what, std::string_view key) const {
        Operations.push_back(std::string(what) + " " + std::string(key));
    }
    Engine::InMemorySettingsStore _inner;
};

struct HostTestOptions {
    bool WithLoadingScreen = true;
    std::optional<int> StartSceneOverride;
};

// A headless world with a boot scene (0) holding the services host and its
// screens, and stand-ins for the main menu (1) and the first play scene (3).
// The menu asks the host for GameLoaded when it is created, as the real one
// does. Analytics go to a recording backend.
class HostTestWorld {
public:
    // Build steps of the menu scene, so that its load reports progress in steps.
    static constexpr int MenuSteps = 4;

    using Options = HostTestOptions;

    explicit HostTestWorld(Options options = {},
                           std::shared_ptr<OrderedSettingsStore> store = nullptr)
        : Store(store ? std::move(store) : std::make_shared<OrderedSettingsStore>()),
          World(WorldOptions(Store)) {
        World.Ui();
        World.RegisterScene(0, "Boot", [this, options](Engine::Scene&) { BuildBoot(options); });
        std::vector<Engine::SceneBuilder> menu;
        for (int i = 0; i < MenuSteps; ++i)
            menu.emplace_back([i](Engine::Scene&) {
                if (i == MenuSteps - 1)
                    Engine::GameObject::Create("Menu").AddComponent<MenuStandIn>();
            });
        World.Runtime().RegisterScene(KorinManager::MainMenuScene, "Menu", std::move(menu));
        World.RegisterScene(KorinManager::FirstPlayScene, "Play",
                            [](Engine::Scene&) { Engine::GameObject::Create("Level"); });
    }
    ~HostTestWorld() {
        KorinManager::Instance = {};
        Tarn::Services::AppsFlyerReceiver::Instance = {};
    }

    // The store a first run leaves behind: an identity, the policy accepted
    // and the minutes record (what a returning player starts with).
    static std::shared_ptr<OrderedSettingsStore> StoreAfterFirstRun() {
        HostTestWorld first;
        first.Boot();
        first.Settle();
        first.Accept();
        first.PumpUntilScene(KorinManager::FirstPlayScene);
        first.World.Pump(3);
        first.Store->Operations.clear();
        return first.Store;
    }

    void Boot() { World.Runtime().LoadSceneNow(0); }
    // Frames until the start-up has gone as far as it can on its own (the
    // local attribution answers after half a second of game time).
    void Settle(int frames = 60) { World.Pump(frames); }
    bool PumpUntilScene(int buildIndex, int maxFrames = 600) {
        return World.PumpUntil(
            [&] { return Engine::SceneManager::ActiveSceneBuildIndex() == buildIndex; },
            maxFrames);
    }
    // Presses the accept button through the hit test, as a player would.
    bool Accept() {
        World.Frame();  // the panel is laid out and hit-testable
        return World.Ui().Click(*AcceptButton);
    }

    KorinManager& Host() { return KorinManager::Instance.Checked(); }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : Backend->Events())
            names.push_back(e.Name);
        return names;
    }
    int EventCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : Backend->Events())
            n += e.Name == name ? 1 : 0;
        return n;
    }

    // A component of the menu stand-in: asks for GameLoaded when created.
    class MenuStandIn : public Engine::Component {
    public:
        void Awake() override {
            if (auto* host = KorinManager::Instance.Get())
                host->SendGameLoadedEvent();
        }
    };

    TestSupport::CapturedLog Log;
    std::shared_ptr<OrderedSettingsStore> Store;
    std::shared_ptr<Sdk::RecordingAnalyticsBackend> Backend =
        std::make_shared<Sdk::RecordingAnalyticsBackend>();
    TestSupport::TestWorld World;

    Engine::UI::Widget* LoadingScreen = nullptr;
    Engine::UI::Widget* PrivacyPanel = nullptr;
    Engine::UI::Button* AcceptButton = nullptr;
    Engine::UI::Button* LinkButton = nullptr;
    Engine::UI::Slider* Progress = nullptr;
    Engine::UI::Text* Status = nullptr;
    Tarn::Services::ReviewPopup* Review = nullptr;

private:
    static TestSupport::TestWorld::Options WorldOptions(std::shared_ptr<OrderedSettingsStore> store) {
        TestSupport::TestWorld::Options o;
        o.Engine.Settings = std::move(store);
        return o;
    }

    void BuildBoot(const Options& options) {
        auto& object = Engine::GameObject::Create("KorinManager");
        auto& canvas = object.AddComponent<Engine::UI::CanvasComponent>().Root();
        auto& loading = canvas.AddChild<Engine::UI::Image>("LoadingScreen");
        loading.Layout().AnchorMin = {0, 0};
        loading.Layout().AnchorMax = {1, 1};
        loading.SetActive(false);
        Progress = &loading.AddChild<Engine::UI::Slider>("ProgressBar");
        Status = &loading.AddChild<Engine::UI::Text>("LoadingStatus");
        Status->SetActive(false);
        auto& panel = canvas.AddChild<Engine::UI::Image>("PrivacyPolicy");
        panel.SetSizeDelta({800, 500});
        panel.SetActive(false);
        AcceptButton = &panel.AddChild<Engine::UI::Button>("AcceptPrivacyPolicy");
        AcceptButton->SetAnchoredPosition({0, 150});
        LinkButton = &panel.AddChild<Engine::UI::Button>("PrivacyPolicyLink");
        LinkButton->SetAnchoredPosition({0, -100});

        auto& receiver = object.AddComponent<Tarn::Services::AppsFlyerReceiver>();
        receiver.DevKey = "test-dev-key";
        receiver.AppID = "curbside.test";
        // The prompt outlives the boot scene, as the host does.
        auto& review = Engine::GameObject::Create("ReviewPopup");
        Engine::DontDestroyOnLoad(review);
        Review = &Tarn::Services::BuildReviewPopup(review);

        auto& host = object.AddComponent<KorinManager>();
        host.ReviewPopup = *Review;
        if (options.WithLoadingScreen)
            host.LoadingScreen = loading;
        host.ProgressSlider = *Progress;
        host.LoadingStatusText = *Status;
        host.PrivacyPolicy = panel;
        host.PrivacyPolicyLink = "https://example.com/privacy";
        host.StoreLink = "https://example.com/store";
        host.AnalyticsBackend = Backend;
        host.StartSceneOverride = options.StartSceneOverride;
        AcceptButton->OnClick.Add([&host] { host.OnPrivacyPolicyAccepted(); });
        LinkButton->OnClick.Add([&host] { host.OnPrivacyPolicyLinkClicked(); });
        LoadingScreen = &loading;
        PrivacyPanel = &panel;
    }
};

}  // namespace HostTests
