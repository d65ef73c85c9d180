#pragma once

#include <string>
#include <string_view>

namespace Tarn::Shared {

// Appends `text` as a JSON string literal: in quotes, with '"', '\\' and the
// control characters below U+0020 escaped (\b \f \n \r \t, the others as
// \u00xx), everything else copied as it is. The result is the text that
// nlohmann::json's dump gives for the string (UTF-8 kept, not \u-escaped),
// without building a JSON value first. Invalid UTF-8 is replaced with U+FFFD
// by the same rules as that dump's replace mode, so the two agree byte for
// byte on every input.
void AppendJsonString(std::string& out, std::string_view text);

// The JSON string literal of `text` (see AppendJsonString).
std::string JsonString(std::string_view text);

}  // namespace Tarn::Shared
