#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// Where device facts are read from (changeable for tests).
struct DeviceInfoSources {
    std::filesystem::path MachineIdFile = "/etc/machine-id";
    // Read when MachineIdFile is missing or empty (older systems).
    std::filesystem::path MachineIdFallbackFile = "/var/lib/dbus/machine-id";
    std::filesystem::path ProductNameFile = "/sys/devices/virtual/dmi/id/product_name";
    std::filesystem::path VendorFile = "/sys/devices/virtual/dmi/id/sys_vendor";
    std::filesystem::path OsReleaseFile = "/etc/os-release";
};

// The device the game runs on.
struct DeviceInfo {
    // A stable identifier for this device: HMAC-SHA-256 of the machine id
    // keyed with the app's salt, 64 lower-case hex digits. The raw machine id
    // never leaves this function. Without a readable machine id: "unknown".
    std::string DeviceUniqueIdentifier;
    // Vendor and product of the machine ("LENOVO 20XW"), or "Linux PC".
    std::string DeviceModel;
    // "Linux <kernel release> (<distribution pretty name>)".
    std::string OperatingSystem;

    static DeviceInfo Read(const DeviceInfoSources& sources, std::string_view salt);
    static std::string IdentifierFrom(std::string_view machineId, std::string_view salt);
};

}  // namespace Engine
