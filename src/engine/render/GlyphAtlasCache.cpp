/*
 * Saves a built ImGui font atlas to one file and fills an empty atlas from it, so glyphs need not
 * be rasterised again. Contents lays the atlas out as bytes through Writer, and Write puts a
 * header and the caller's key before them; Save does both. Load checks the header, the checksum
 * and the key before Restore reads the payload through Reader. Payload and Restore must go through
 * the fields in the same order, because the bytes carry no names or types.
 */
#include "engine/render/GlyphAtlasCache.h"

#include "engine/render/ReplaceFile.h"

#include <imgui.h>

#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace Engine {

namespace {

// The file: magic, format, key length, payload length, checksum (of key and
// payload), the key, the payload. Numbers are in the machine's own order;
// the magic's check word tells a file of another byte order as broken.
constexpr char kMagic[8] = {'C', 'B', 'G', 'L', 'Y', 'P', 'H', 'S'};
// Has to change whenever the layout written by Payload does: the checksum of an old file still
// matches, and this number is what makes Load answer Stale.
constexpr std::uint32_t kFormat = 1;
constexpr std::uint32_t kOrderCheck = 0x01020304;
// 8 + 12 + 16 = 36 bytes: the magic, three 32-bit numbers and two 64-bit ones.
constexpr std::size_t kHeaderSize = sizeof kMagic + 4 * 3 + 8 * 2;
constexpr int kMaxSide = 16384;
constexpr std::uint32_t kMaxFonts = 64;
constexpr std::uint32_t kMaxGlyphs = 0x10000;
constexpr std::size_t kLineUvs = IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1;
// A side of 16384 texels, and then some for the glyphs.
constexpr std::uintmax_t kMaxFileSize = 300u << 20;

// A 64-bit checksum taken eight bytes at a time (the pixels are megabytes).
std::uint64_t Checksum(std::string_view a, std::string_view b) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    auto mix = [&h](std::uint64_t word) {
        h ^= word;
        h *= 0x100000001b3ULL;
        h ^= h >> 29;
    };
    for (std::string_view part : {a, b}) {
        std::size_t i = 0;
        for (; i + 8 <= part.size(); i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, part.data() + i, 8);
            mix(word);
        }
        // Up to seven bytes are left over; they are padded with zeros, and the low eight bits of
        // the part's length go in with them. An 11-byte part thus gives one whole word and a tail
        // of three bytes.
        std::uint64_t tail = 0;
        std::memcpy(&tail, part.data() + i, part.size() - i);
        mix(tail ^ (static_cast<std::uint64_t>(part.size()) << 56));
    }
    return h;
}

// Values are appended one at a time, not as whole structs, so no padding bytes reach the file.
class Writer {
public:
    template <typename T>
    void Put(T value) {
        _out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void Bytes(const void* data, std::size_t size) {
        _out.append(static_cast<const char*>(data), size);
    }
    void Reserve(std::size_t size) { _out.reserve(size); }
    std::string& Text() { return _out; }

private:
    std::string _out;
};

// Reads numbers off a byte range; any read past its end fails the reader.
class Reader {
public:
    explicit Reader(std::string_view in) : _in(in) {}
    template <typename T>
    T Get() {
        T value{};
        // _at never passes the end, so the difference cannot wrap. A read that runs short moves
        // _at to the end, which makes later reads fail too; callers can take a run of values and
        // ask Failed() once.
        if (_in.size() - _at < sizeof value) {
            _failed = true;
            _at = _in.size();
            return value;
        }
        std::memcpy(&value, _in.data() + _at, sizeof value);
        _at += sizeof value;
        return value;
    }
    float Finite() {
        const float value = Get<float>();
        if (!std::isfinite(value))
            _failed = true;
        return value;
    }
    // Texture coordinates are fractions of the atlas, so a value outside 0 to 1 would point beyond
    // the pixels.
    float Uv() {
        const float value = Finite();
        if (value < 0.0f || value > 1.0f)
            _failed = true;
        return value;
    }
    std::size_t Left() const { return _in.size() - _at; }
    const char* Here() const { return _in.data() + _at; }
    bool Failed() const { return _failed; }

private:
    std::string_view _in;
    std::size_t _at = 0;
    bool _failed = false;
};

std::string Payload(const ImFontAtlas& atlas) {
    const std::size_t pixels =
        static_cast<std::size_t>(atlas.TexWidth) * static_cast<std::size_t>(atlas.TexHeight);
    std::size_t glyphs = 0;
    for (const ImFont* font : atlas.Fonts)
        glyphs += static_cast<std::size_t>(font->Glyphs.Size);
    // A font record is 3 floats and 4 integers, 28 bytes; a glyph is 2 integers and 9 floats, 44
    // bytes; a line is 4 floats, 16 bytes. The 64 covers the five numbers around them, 20 bytes.
    Writer w;
    // Sized once (the pixels are megabytes): no copies while it grows.
    w.Reserve(64 + kLineUvs * 16 + atlas.Fonts.size() * 28 + glyphs * 44 + pixels);
    w.Put<std::int32_t>(atlas.TexWidth);
    w.Put<std::int32_t>(atlas.TexHeight);
    w.Put(atlas.TexUvWhitePixel.x);
    w.Put(atlas.TexUvWhitePixel.y);
    for (std::size_t i = 0; i < kLineUvs; ++i) {
        const ImVec4& uv = atlas.TexUvLines[i];
        for (float v : {uv.x, uv.y, uv.z, uv.w})
            w.Put(v);
    }
    w.Put<std::uint32_t>(static_cast<std::uint32_t>(atlas.Fonts.Size));
    for (const ImFont* font : atlas.Fonts) {
        w.Put(font->FontSize);
        w.Put(font->Ascent);
        w.Put(font->Descent);
        w.Put<std::uint32_t>(font->FallbackChar);
        w.Put<std::uint32_t>(font->EllipsisChar);
        w.Put<std::uint32_t>(font->DotChar);
        w.Put<std::uint32_t>(static_cast<std::uint32_t>(font->Glyphs.Size));
        for (const ImFontGlyph& g : font->Glyphs) {
            w.Put<std::uint32_t>(g.Codepoint);
            w.Put<std::uint32_t>(g.Visible);
            for (float v : {g.AdvanceX, g.X0, g.Y0, g.X1, g.Y1, g.U0, g.V0, g.U1, g.V1})
                w.Put(v);
        }
    }
    // The pixels come last and without a count, since Restore can work their size out from width
    // and height.
    w.Bytes(atlas.TexPixelsAlpha8, pixels);
    return std::move(w.Text());
}

// Fills the empty `atlas` from a payload; false (and the atlas emptied
// again) when the payload is not a whole, sound atlas.
bool Restore(ImFontAtlas& atlas, std::string_view payload, std::string& why) {
    Reader r(payload);
    const std::int32_t width = r.Get<std::int32_t>();
    const std::int32_t height = r.Get<std::int32_t>();
    // Checked before anything is sized by them. The atlas is still untouched here, so there is
    // nothing to clear; from the first push_back on, a failure has to call Clear().
    if (r.Failed() || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        why = "no sound atlas size";
        return false;
    }
    // Reads stand in separate declarators and statements because they must happen in file order;
    // as arguments of one call their order would not be fixed.
    const float whiteU = r.Uv(), whiteV = r.Uv();
    ImVec4 lines[kLineUvs];
    for (auto& uv : lines) {
        uv.x = r.Uv();
        uv.y = r.Uv();
        uv.z = r.Uv();
        uv.w = r.Uv();
    }
    const auto fontCount = r.Get<std::uint32_t>();
    if (r.Failed() || fontCount < 1 || fontCount > kMaxFonts) {
        why = "no sound font count";
        return false;
    }
    for (std::uint32_t f = 0; f < fontCount; ++f) {
        ImFont* font = IM_NEW(ImFont)();
        atlas.Fonts.push_back(font);  // the atlas owns it from here
        font->ContainerAtlas = &atlas;
        font->FontSize = r.Finite();
        font->Ascent = r.Finite();
        font->Descent = r.Finite();
        const auto fallback = r.Get<std::uint32_t>();
        const auto ellipsis = r.Get<std::uint32_t>();
        const auto dot = r.Get<std::uint32_t>();
        const auto glyphCount = r.Get<std::uint32_t>();
        // The largest value ImWchar holds, whether it is built as 16 or 32 bits. Anything above it
        // would be cut to another character by the casts below.
        constexpr std::uint32_t kNoChar = static_cast<ImWchar>(-1);
        if (r.Failed() || font->FontSize <= 0 || glyphCount < 1 || glyphCount > kMaxGlyphs ||
            fallback > kNoChar || ellipsis > kNoChar || dot > kNoChar) {
            why = "font " + std::to_string(f) + " is not sound";
            atlas.Clear();
            return false;
        }
        font->FallbackChar = static_cast<ImWchar>(fallback);
        font->EllipsisChar = static_cast<ImWchar>(ellipsis);
        font->DotChar = static_cast<ImWchar>(dot);
        font->Glyphs.reserve(static_cast<int>(glyphCount));
        for (std::uint32_t i = 0; i < glyphCount; ++i) {
            ImFontGlyph g{};
            const auto codepoint = r.Get<std::uint32_t>();
            const auto visible = r.Get<std::uint32_t>();
            g.AdvanceX = r.Finite();
            g.X0 = r.Finite();
            g.Y0 = r.Finite();
            g.X1 = r.Finite();
            g.Y1 = r.Finite();
            g.U0 = r.Uv();
            g.V0 = r.Uv();
            g.U1 = r.Uv();
            g.V1 = r.Uv();
            // Tested for each glyph, so a damaged record ends the loop at once, and before the
            // values are narrowed into the glyph's bit fields.
            if (r.Failed() || codepoint > IM_UNICODE_CODEPOINT_MAX || visible > 1) {
                why = "glyph " + std::to_string(i) + " of font " + std::to_string(f) +
                      " is not sound";
                atlas.Clear();
                return false;
            }
            g.Codepoint = codepoint;
            g.Visible = visible;
            font->Glyphs.push_back(g);
        }
    }
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The rest of the payload must be the pixels exactly: a 512 x 256 atlas needs 131072 bytes,
    // and one more or less is refused.
    if (r.Left() != pixels) {
        why =
            "the pixels are " + std::to_string(r.Left()) + " bytes, not " + std::to_string(pixels);
        atlas.Clear();
        return false;
    }
    atlas.TexWidth = width;
    atlas.TexHeight = height;
    atlas.TexUvScale = ImVec2(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    atlas.TexUvWhitePixel = ImVec2(whiteU, whiteV);
    for (std::size_t i = 0; i < kLineUvs; ++i)
        atlas.TexUvLines[i] = lines[i];
    // Allocated with ImGui's own allocator, since the atlas later frees the buffer itself.
    atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(pixels));
    std::memcpy(atlas.TexPixelsAlpha8, r.Here(), pixels);
    atlas.TexReady = true;
    // The file holds no table from characters to glyphs, so each font builds it once its glyphs
    // are in place.
    for (ImFont* font : atlas.Fonts)
        font->BuildLookupTable();
    return true;
}

}  // namespace

GlyphAtlasCache::LoadResult GlyphAtlasCache::Load(ImFontAtlas& atlas, std::string_view key) const {
    std::error_code ec;
    const auto status = std::filesystem::status(_file, ec);
    if (!std::filesystem::exists(status))
        return {Outcome::Missing, {}};
    if (!std::filesystem::is_regular_file(status))
        return {Outcome::Broken, "it is not a file"};
    const auto size = std::filesystem::file_size(_file, ec);
    if (ec || size > kMaxFileSize)
        return {Outcome::Broken, ec ? "its size cannot be read" : "it is far too large"};
    std::string file(static_cast<std::size_t>(size), '\0');
    std::ifstream in(_file, std::ios::binary);
    // The peek must find the end: a file that grew since its size was asked is refused too.
    if (!in.read(file.data(), static_cast<std::streamsize>(file.size())) ||
        in.peek() != std::ifstream::traits_type::eof())
        return {Outcome::Broken, "it cannot be read whole"};
    if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
        return {Outcome::Broken, "it is no glyph atlas file"};
    Reader header(std::string_view(file).substr(sizeof kMagic, kHeaderSize - sizeof kMagic));
    const auto order = header.Get<std::uint32_t>();
    const auto format = header.Get<std::uint32_t>();
    const auto keyLength = header.Get<std::uint32_t>();
    const auto payloadLength = header.Get<std::uint64_t>();
    const auto checksum = header.Get<std::uint64_t>();
    // Tested before the other numbers, which would all be read with their bytes swapped.
    if (order != kOrderCheck)
        return {Outcome::Broken, "it was written on a machine of another byte order"};
    // Comes before the length and checksum tests, as another format may lay out the rest
    // differently; the file is then old, not damaged.
    if (format != kFormat)
        return {Outcome::Stale, {}};
    if (file.size() - kHeaderSize != std::uint64_t{keyLength} + payloadLength)
        return {Outcome::Broken,
                "it is " + std::to_string(file.size()) + " bytes, not the length its header gives"};
    const std::string_view storedKey = std::string_view(file).substr(kHeaderSize, keyLength);
    const std::string_view payload = std::string_view(file).substr(kHeaderSize + keyLength);
    // Precedes the key comparison, so a damaged key is reported as Broken and not as Stale.
    if (Checksum(storedKey, payload) != checksum)
        return {Outcome::Broken, "its checksum does not match"};
    if (storedKey != key)
        return {Outcome::Stale, {}};
    // Restore empties the atlas when it fails, which would take the caller's fonts with it.
    if (!atlas.Fonts.empty())
        return {Outcome::Broken, "the atlas to fill already holds fonts"};
    std::string why;
    if (!Restore(atlas, payload, why))
        return {Outcome::Broken, why};
    return {Outcome::Loaded, {}};
}

// Copies what is needed out of the atlas, so Write can run later without it. An empty result
// stands for an atlas that is not built or has lost its pixels, and Write refuses it.
std::string GlyphAtlasCache::Contents(const ImFontAtlas& atlas) {
    if (atlas.TexPixelsAlpha8 == nullptr || atlas.Fonts.empty())
        return {};
    return Payload(atlas);
}

bool GlyphAtlasCache::Write(std::string_view key, std::string_view contents,
                            std::string* why) const {
    auto fail = [why](std::string text) {
        if (why)
            *why = std::move(text);
        return false;
    };
    if (contents.empty())
        return fail("the atlas is not built or its pixels are gone");
    Writer header;
    header.Bytes(kMagic, sizeof kMagic);
    header.Put(kOrderCheck);
    header.Put(kFormat);
    header.Put<std::uint32_t>(static_cast<std::uint32_t>(key.size()));
    header.Put<std::uint64_t>(contents.size());
    header.Put<std::uint64_t>(Checksum(key, contents));

    const std::string failed = ReplaceFile(_file, {header.Text(), key, contents});
    if (!failed.empty())
        return fail(failed);
    return true;
}

bool GlyphAtlasCache::Save(const ImFontAtlas& atlas, std::string_view key, std::string* why) const {
    return Write(key, Contents(atlas), why);
}

}  // namespace Engine
