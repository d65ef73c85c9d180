/*
 * Turns a random libuuid value into lower-case text.
 */
#include "analytics/models/UuidText.h"

#include <uuid/uuid.h>

namespace Tarn::Models {

std::string NewUuidText() {
    uuid_t uuid;
    uuid_generate_random(uuid);
    // 36 characters plus the terminating null.
    char text[37];
    uuid_unparse_lower(uuid, text);
    return std::string(text, 36);
}

}  // namespace Tarn::Models
