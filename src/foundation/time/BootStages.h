#pragma once

#include <string_view>

namespace Tarn::Shared {

// Where the time of a start goes, for whoever tunes it: with
// CURBSIDE_BOOT_STAGES=1 in the environment each Mark writes one line to
// stderr, "boot: <stage> <ms since the process started> (+<ms since the last
// mark>)". Without it a Mark costs one check of a cached flag.
class BootStages {
public:
    static bool Enabled();
    static void Mark(std::string_view stage);
};

}  // namespace Tarn::Shared
