#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/util/TextChunks.h"

// Validated text chunking. Callable as KorinExtensions::SplitInParts(...) or,
// in Tarn::Shared, SplitInParts(...).
namespace Tarn::Shared {
inline namespace KorinExtensions {

// The same pieces as SplitByLength (UTF-16 units, never cut inside a code
// point). When the first piece is requested, a null str raises
// ArgumentNullException ("str") and a partLength of zero or less raises
// ArgumentException ("Part length has to be positive.", "partLength").
TextChunks SplitInParts(std::optional<std::string> str, std::int32_t partLength);

}  // namespace KorinExtensions
}  // namespace Tarn::Shared
