/*
 * Builds the lazy piece sequence with this function's own argument name and message; bad arguments
 * raise nothing yet.
 */
#include "foundation/util/KorinExtensions.h"

#include <utility>

namespace Tarn::Shared {
inline namespace KorinExtensions {

TextChunks SplitInParts(std::optional<std::string> str, std::int32_t partLength) {
    return TextChunks(std::move(str), partLength, "partLength", "Part length has to be positive.");
}

}  // namespace KorinExtensions
}  // namespace Tarn::Shared
