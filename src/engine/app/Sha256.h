#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// SHA-256 and HMAC-SHA-256 for the device identifier, computed by libcrypto.
struct Sha256 {
    using Digest = std::array<std::uint8_t, 32>;

    static Digest Hash(std::string_view data);
    static Digest Hmac(std::string_view key, std::string_view message);
    // Lower-case hex, 64 characters.
    static std::string ToHex(const Digest& digest);
};

}  // namespace Engine
