/*
 * Wraps libcrypto's one-shot SHA-256 and HMAC calls and turns a digest into text. A failed call
 * throws InvalidOperationException, so a caller never receives a zeroed or partial digest.
 */
#include "engine/app/Sha256.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "foundation/errors/Exceptions.h"

namespace Engine {

Sha256::Digest Sha256::Hash(std::string_view data) {
    Digest digest{};
    unsigned int size = 0;
    // Success is exactly 1 here, whereas HMAC below reports failure with a null pointer.
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
        size != digest.size())
        throw Tarn::Shared::InvalidOperationException("SHA-256 failed in libcrypto");
    return digest;
}

Sha256::Digest Sha256::Hmac(std::string_view key, std::string_view message) {
    Digest digest{};
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(),
              digest.data(), &size) ||
        size != digest.size())
        throw Tarn::Shared::InvalidOperationException("HMAC-SHA-256 failed in libcrypto");
    return digest;
}

std::string Sha256::ToHex(const Digest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (std::uint8_t byte : digest) {
        // The high four bits come first, so byte 0xa7 becomes "a7".
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}

}  // namespace Engine
