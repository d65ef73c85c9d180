#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/DeviceInfo.h"
#include "engine/loop/Application.h"

namespace Engine {

class ISettingsStore;

// Settings of one engine instance.
struct EngineOptions {
    std::string ProductName = Application::DefaultProductName;
    // Where the game writes its files; empty: $XDG_DATA_HOME/<product>, else
    // $HOME/.local/share/<product>. Created when the engine starts.
    std::filesystem::path DataFolder;
    // Create DataFolder when missing (off for tests that never write).
    bool CreateDataFolder = true;
    // Running inside the development editor.
    bool IsEditor = false;
    // Seed of the shared random stream; every value, 0 included, gives the
    // same numbers each run. Empty: a random seed (Runtime::RandomSeed tells
    // which, so the run can be repeated).
    std::optional<std::uint64_t> RandomSeed;
    float FixedDeltaTime = 0.02f;
    float MaximumDeltaTime = 1.0f / 3.0f;
    // Key of the one-way hash that turns the machine id into the device id.
    std::string DeviceIdSalt = "Curbside.DeviceId.v1";
    DeviceInfoSources DeviceSources;
    // How links are opened; empty: xdg-open.
    UrlOpener OpenUrl;
    // The settings store of the process. Empty: a SQLite store in the data
    // folder when PersistSettings (the game), else an in-memory one (tests).
    std::shared_ptr<ISettingsStore> Settings;
    // The process keeps its settings in the data folder: it also takes the
    // folder's lock, and the engine refuses to start (DataFolderInUseError)
    // while another process holds it.
    bool PersistSettings = false;
    // The engine installs its platform log sink (forwarding to the previous
    // one, and to <data folder>/Player.log when WriteLogFile).
    bool InstallLogSink = true;
    bool WriteLogFile = false;
};

}  // namespace Engine
