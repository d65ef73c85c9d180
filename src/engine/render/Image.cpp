/*
 * Moves pictures between files and tightly packed RGBA bytes through stb, with failures thrown as
 * exceptions that name the path.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cassert>

#include "foundation/errors/Exceptions.h"

namespace Engine {

Image::Rgba Image::At(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < Width && y < Height);
    // The casts widen before multiplying, so a big picture does not overflow int. In a picture 10
    // wide, pixel (2, 1) starts at (1 * 10 + 2) * 4 = byte 48.
    auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
              static_cast<std::size_t>(x)) *
             4;
    return {Pixels[i], Pixels[i + 1], Pixels[i + 2], Pixels[i + 3]};
}

void Image::WritePng(const std::string& path) const {
    if (Empty() || Pixels.size() != static_cast<std::size_t>(Width) * Height * 4)
        throw Tarn::Shared::Exception("Cannot write an empty picture to '" + path + "'");
    if (stbi_write_png(path.c_str(), Width, Height, 4, Pixels.data(), Width * 4) == 0)
        throw Tarn::Shared::Exception("Could not write the picture to '" + path + "'");
}

Image Image::ReadFile(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 makes stb convert to RGBA, whatever count it reports in `channels`, so the copy
    // below can rely on w * h * 4 bytes.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr)
        throw Tarn::Shared::Exception("Could not read the picture '" + path +
                                      "': " + stbi_failure_reason());
    Image image;
    image.Width = w;
    image.Height = h;
    image.Pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
}

}  // namespace Engine
