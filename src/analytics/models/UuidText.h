#pragma once

#include <string>

namespace Tarn::Models {

// A new random (version 4) UUID in its canonical text form: 32 lower-case
// hexadecimal digits in groups 8-4-4-4-12 separated by hyphens.
std::string NewUuidText();

}  // namespace Tarn::Models
