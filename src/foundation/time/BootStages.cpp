/*
 * Prints how long the stages of a start take, counted from the process's own start. Mark fetches
 * that start once, then remembers the previous mark, so a line shows both total and step.
 */
#include "foundation/time/BootStages.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace Tarn::Shared {

namespace {

// The kernel counts process start times on this clock too, suspended time included, so the two can
// be subtracted.
double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The process's start on the boot-time clock (field 22 of /proc/self/stat,
// in clock ticks); the command name before it may hold spaces, so fields
// count from its closing parenthesis.
double ProcessStartMs() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    auto close = stat.rfind(')');
    // Without a usable stat line, time counts from the first mark instead.
    if (close == std::string::npos || close + 2 > stat.size())
        return NowMs();
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // The first field after the parenthesis is number 3. At 100 ticks per second, a field 22 of
    // 12345 gives 123450 ms.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            return std::stod(field) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return NowMs();
}

}  // namespace

bool BootStages::Enabled() {
    static const bool enabled = [] {
        const char* value = std::getenv("CURBSIDE_BOOT_STAGES");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}

void BootStages::Mark(std::string_view stage) {
    if (!Enabled())
        return;
    static const double start = ProcessStartMs();
    // With start at 1000, marks at 1050 and 1080 print 50.0 (+50.0), then 80.0 (+30.0).
    static double last = start;
    const double now = NowMs();
    std::fprintf(stderr, "boot: %.*s %.1f ms (+%.1f)\n", static_cast<int>(stage.size()),
                 stage.data(), now - start, now - last);
    last = now;
}

}  // namespace Tarn::Shared
