#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// An 8-bit RGBA picture, top row first.
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;  // Width * Height * 4 bytes

    struct Rgba {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Rgba&) const = default;
    };

    bool Empty() const { return Width <= 0 || Height <= 0; }
    Rgba At(int x, int y) const;

    // Writes the picture as PNG; throws Tarn::Shared::Exception naming the file
    // when it is empty or cannot be written.
    void WritePng(const std::string& path) const;
    // Reads a PNG (or any format stb reads) back; throws when it cannot.
    static Image ReadFile(const std::string& path);
};

}  // namespace Engine
