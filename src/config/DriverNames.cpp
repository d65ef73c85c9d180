/*
 * Reads the driver names from a JSON file and checks each entry before handing the list on. Load
 * turns read and parse failures into ConfigError, lets JsonFields check the outer object and the
 * Names array, then tests the entries itself. The first broken rule ends the load, so a caller
 * gets the full list, in file order with its duplicates, or an exception.
 */
#include "config/DriverNames.h"

#include <nlohmann/json.hpp>

#include "config/ConfigError.h"
#include "config/JsonFields.h"
#include "foundation/util/QuotedText.h"
#include "foundation/util/TextFile.h"

namespace {

// Characters of a UTF-8 text (its bytes that do not continue a character).
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    // Continuation bytes have the bit form 10xxxxxx, so masking with 0xc0 leaves 0x80. "Zoë" is
    // four bytes but counts as three.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80)
            ++count;
    return count;
}

}  // namespace

std::vector<std::string> DriverNames::Load(const std::filesystem::path& file) {
    const std::string name = file.string();
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(Tarn::Shared::ReadTextFile(file));
    } catch (const Tarn::Shared::TextFileError& e) {
        throw ConfigError(name, "", e.what());
    } catch (const nlohmann::json::exception& e) {
        throw ConfigError(name, "", std::string("is not valid JSON: ") + e.what());
    }
    const JsonFields fields(root, name, "");
    const auto& list = fields.Array("Names");
    if (list.empty())
        fields.Fail("Names", "must hold at least one name");
    std::vector<std::string> names;
    names.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string field = "Names[" + std::to_string(i) + "]";
        const auto& entry = list[i];
        if (!entry.is_string() || entry.get_ref<const std::string&>().empty())
            throw ConfigError(name, field, "must be a non-empty text");
        const auto& text = entry.get_ref<const std::string&>();
        for (char c : text) {
            // Where char is signed, the bytes of non-ASCII letters are negative and would pass for
            // control characters without this cast.
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f)
                throw ConfigError(name, field,
                                  Tarn::Shared::Quoted(text) + " must not hold control characters");
        }
        if (CharacterCount(text) > MaxLength)
            throw ConfigError(name, field,
                              Tarn::Shared::Quoted(text) + " is longer than " +
                                  std::to_string(MaxLength) + " characters");
        names.push_back(text);
    }
    return names;
}
