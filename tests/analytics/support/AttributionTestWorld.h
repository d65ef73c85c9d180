/*
 * Sets up a ready-to-query attribution scene for tests. The constructor boots a world, puts one
 * configured receiver into scene 0 and runs one frame, so a test begins after the receiver's
 * start-up. Answer builds the SDK behaviour to pass in, Synchronize asks the service for the
 * acquisition source, and ServiceLines and Log give two separate log streams to check.
 */
#pragma once

#include <memory>
#include <string>

#include "analytics/attribution/AppsFlyerReceiver.h"
#include "analytics/attribution/AppsFlyerService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "support/RecordingLogSink.h"
#include "support/RecordingLogger.h"
#include "support/TestWorld.h"

namespace AttributionTests {

// A boot scene holding one receiver whose local SDK answers as `sdk` says,
// and a service over a recording logger. The platform log is captured.
struct AttributionWorld {
    explicit AttributionWorld(Sdk::AttributionSdkOptions sdk = {}, bool isEditor = false)
        : World(Options(isEditor)) {
        World.LoadScene(0, "Boot", [sdk](Engine::Scene& scene) {
            auto& receiver = scene.CreateGameObject("Attribution")
                                 .AddComponent<Tarn::Services::AppsFlyerReceiver>();
            // The fields are filled while the scene is being built, ahead of the frame that starts
            // the SDK with them.
            receiver.DevKey = "dev-key-not-for-logs";
            receiver.AppID = "curbside.test";
            receiver.SdkOptions = sdk;
        });
        World.Frame();  // the receiver starts its SDK
    }

    static TestSupport::TestWorldOptions Options(bool isEditor) {
        TestSupport::TestWorldOptions options;
        options.Engine.IsEditor = isEditor;
        return options;
    }
    static Sdk::AttributionSdkOptions Answer(
        Sdk::AttributionAnswer answer, double delay,
        Sdk::ConversionData data = Sdk::AttributionSdkOptions::DefaultConversionData()) {
        Sdk::AttributionSdkOptions options;
        options.Answer = answer;
        options.DelaySeconds = delay;
        options.Data = std::move(data);
        return options;
    }

    Tarn::Services::AppsFlyerReceiver& Receiver() {
        return Tarn::Services::AppsFlyerReceiver::Instance.Checked();
    }
    Tarn::Shared::Task<Tarn::Models::AcquisitionSourceModel> Synchronize() {
        return Service.SynchronizeWithServers({});
    }
    std::vector<std::string> ServiceLines() const { return Logger->Messages(); }

    // Declared before World, so capture is already running while the world is constructed and
    // lasts until after it is destroyed.
    TestSupport::CapturedLog Log;
    TestSupport::TestWorld World;
    std::shared_ptr<TestSupport::RecordingLogger> Logger =
        std::make_shared<TestSupport::RecordingLogger>();
    // Must come after Logger: members initialise in declaration order and this one takes the
    // finished logger.
    Tarn::Services::AppsFlyerService Service{Logger};
};

}  // namespace AttributionTests
