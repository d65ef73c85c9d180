/*
 * Forwards each query to the device record of the current Runtime and returns a string reference,
 * so nothing is kept here.
 */
#include "engine/loop/SystemInfo.h"

#include "engine/loop/Runtime.h"

namespace Engine {

const std::string& SystemInfo::DeviceUniqueIdentifier() {
    return Runtime::Current().Device().DeviceUniqueIdentifier;
}

const std::string& SystemInfo::DeviceModel() {
    return Runtime::Current().Device().DeviceModel;
}

const std::string& SystemInfo::OperatingSystem() {
    return Runtime::Current().Device().OperatingSystem;
}

}  // namespace Engine
