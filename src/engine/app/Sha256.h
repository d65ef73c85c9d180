#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// SHA-256 (FIPS 180-4) and HMAC-SHA-256 (RFC 2104), for the device identifier.
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void Update(std::string_view data);
    Digest Finish();

    static Digest Hash(std::string_view data);
    static Digest Hmac(std::string_view key, std::string_view message);
    static std::string ToHex(const Digest& digest);

private:
    void Block(const std::uint8_t* block);
    std::array<std::uint32_t, 8> _h;
    std::array<std::uint8_t, 64> _buffer{};
    std::size_t _buffered = 0;
    std::uint64_t _length = 0;
};

}  // namespace Engine
