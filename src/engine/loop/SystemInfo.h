#pragma once

#include <string>

namespace Engine {

// The running engine instance's device facts (read once, at start; see
// DeviceInfo). InvalidOperationException when no engine instance runs.
class SystemInfo {
public:
    static const std::string& DeviceUniqueIdentifier();
    static const std::string& DeviceModel();
    static const std::string& OperatingSystem();
};

}  // namespace Engine
