/*
 * Builds and matches "$type" texts. Both directions go through the virtual BindToName, so
 * overriding it changes what is written and what is accepted together.
 */
#include "persistence/json/DefaultSerializationBinder.h"

namespace Tarn::Shared {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The first comma outside square brackets (generic arguments carry their own
// module names in brackets).
std::size_t TopLevelComma(std::string_view text, std::size_t from) {
    // Depth counts open brackets: in "L[[A, M]], C" the first comma is met at depth 2 and skipped,
    // and the one after "]]" is returned.
    int depth = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '[') {
            ++depth;
        } else if (text[i] == ']') {
            --depth;
        } else if (text[i] == ',' && depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::string DefaultSerializationBinder::TypeNameText(const JsonTypeIdentity& type) const {
    const BoundName bound = BindToName(type);
    return bound.TypeName + ", " + bound.ModuleName;
}

bool DefaultSerializationBinder::Split(std::string_view text, std::string_view& typeName,
                                       std::string_view& moduleName) {
    const std::size_t comma = TopLevelComma(text, 0);
    if (comma == std::string_view::npos) {
        return false;
    }
    // Both results are views into text, valid only as long as its characters are.
    typeName = Trim(text.substr(0, comma));
    // A second top-level comma ends the module name: in "T, M, V=1" the commas sit at 1 and 4, so
    // 4 - 1 - 1 = 2 characters, " M", are taken and trimmed to "M".
    const std::size_t next = TopLevelComma(text, comma + 1);
    moduleName = Trim(text.substr(
        comma + 1, next == std::string_view::npos ? std::string_view::npos : next - comma - 1));
    return !typeName.empty() && !moduleName.empty();
}

bool DefaultSerializationBinder::Names(std::string_view text, const JsonTypeIdentity& type) const {
    std::string_view typeName;
    std::string_view moduleName;
    if (!Split(text, typeName, moduleName)) {
        return false;
    }
    const BoundName bound = BindToName(type);
    return typeName == bound.TypeName &&
           (moduleName == bound.ModuleName || moduleName == type.ModuleName);
}

}  // namespace Tarn::Shared
