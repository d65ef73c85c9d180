/*
 * Gathers a salted device identifier, a model name and an operating system description from small
 * text files and uname. Read tries each source in turn and puts a fixed text or a shorter form in
 * place of whatever is missing, so an unreadable file does not stop it. The helpers return an
 * empty string for a missing file, just as for a blank one, and Read tests only for that.
 */
#include "engine/app/DeviceInfo.h"

#include <sys/utsname.h>

#include <fstream>

#include "engine/app/Sha256.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {
namespace {

std::string Trim(std::string s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    return s.substr(i);
}

std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (in)
        std::getline(in, line);
    return Trim(line);
}

// PRETTY_NAME="Debian GNU/Linux 12 (bookworm)" -> Debian GNU/Linux 12 (bookworm)
std::string PrettyName(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        // 12 is the length of "PRETTY_NAME=".
        std::string value = Trim(line.substr(12));
        // The size check keeps a value that is a single quote character from counting as both its
        // opening and closing quote.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace

std::string DeviceInfo::IdentifierFrom(std::string_view machineId, std::string_view salt) {
    // The salt is the HMAC key and the machine id the message, the reverse of this method's
    // parameter order. Both are string views, so swapping them would still compile but change
    // every identifier.
    return Sha256::ToHex(Sha256::Hmac(salt, machineId));
}

DeviceInfo DeviceInfo::Read(const DeviceInfoSources& sources, std::string_view salt) {
    DeviceInfo info;
    std::string machineId = FirstLine(sources.MachineIdFile);
    if (machineId.empty())
        machineId = FirstLine(sources.MachineIdFallbackFile);
    if (machineId.empty()) {
        Tarn::Shared::PlatformLog::Warning("No machine id in '" + sources.MachineIdFile.string() +
                                           "'; the device identifier is \"unknown\"");
        info.DeviceUniqueIdentifier = "unknown";
    } else {
        info.DeviceUniqueIdentifier = IdentifierFrom(machineId, salt);
    }

    std::string vendor = FirstLine(sources.VendorFile);
    std::string product = FirstLine(sources.ProductNameFile);
    // The vendor is left out when the product already starts with it: "Acme" and "Acme One" give
    // "Acme One", while "Acme" and "One" give "Acme One" too. The comparison is case-sensitive.
    if (!vendor.empty() && !product.empty() && product.rfind(vendor, 0) != 0)
        info.DeviceModel = vendor + " " + product;
    else if (!product.empty())
        info.DeviceModel = product;
    else if (!vendor.empty())
        info.DeviceModel = vendor;
    else
        info.DeviceModel = "Linux PC";

    std::string os = "Linux";
    struct utsname u {};
    // If uname fails, the plain "Linux" set above stays.
    if (uname(&u) == 0)
        os = std::string(u.sysname) + " " + u.release;
    std::string pretty = PrettyName(sources.OsReleaseFile);
    info.OperatingSystem = pretty.empty() ? os : os + " (" + pretty + ")";
    return info;
}

}  // namespace Engine
