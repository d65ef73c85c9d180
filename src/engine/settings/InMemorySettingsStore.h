#pragma once

#include "engine/settings/SettingsStoreBase.h"

namespace Engine {

// A settings store that keeps everything in memory (tests, headless runs
// without a data folder). Flushes succeed and are counted.
class InMemorySettingsStore final : public SettingsStoreBase {
protected:
    bool WriteChanges(const ChangeSet&, double) override { return true; }
};

}  // namespace Engine
