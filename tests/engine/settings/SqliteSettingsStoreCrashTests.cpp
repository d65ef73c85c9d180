// Kills a writing process at random moments and checks that the database
// always opens and holds exactly the state of one complete flush.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "engine/settings/SqliteSettingsStore.h"
#include "support/TempFolder.h"
#include "support/RecordingLogSink.h"

namespace {

constexpr int BatchKeys = 50;

std::string BatchKey(int j) {
    return "Batch" + std::to_string(j);
}
// A text whose length changes with the round, so pages are rewritten unevenly.
std::string BlobFor(std::int32_t n) {
    return std::string(static_cast<std::size_t>(n % 997), 'a' + n % 26);
}

// The child: continues counting from the stored counter, writes a whole
// batch per flush and reports each completed flush through the pipe.
[[noreturn]] void RunWriter(const std::filesystem::path& folder, int reportFd) {
    Engine::SqliteSettingsStore store(folder);
    if (!store.IsPersistent()) {
        ::_exit(2);
    }
    for (std::int32_t n = store.GetInt("Counter", 0) + 1;; ++n) {
        store.SetInt("Counter", n);
        for (int j = 0; j < BatchKeys; ++j) {
            store.SetInt(BatchKey(j), n);
        }
        store.SetString("Blob", BlobFor(n));
        if (n % 3 == 0) {
            store.DeleteKey("Odd");
        } else {
            store.SetInt("Odd", n);
        }
        if (!store.Flush()) {
            ::_exit(3);
        }
        if (::write(reportFd, &n, sizeof n) != sizeof n) {
            ::_exit(4);
        }
    }
}

struct RoundResult {
    std::int32_t LastReported = -1;  // -1: no flush was reported in this round
    int ExitStatus = 0;
};

// Starts a writer, waits until it has reported `flushesBeforeKill` completed
// flushes, lets it go on for `extra` and kills it. Waiting for progress rather
// than for a fixed time keeps the kills spread over start-up and writing on
// fast and slow (sanitizer) builds alike.
RoundResult RunAndKill(const std::filesystem::path& folder, int flushesBeforeKill,
                       std::chrono::microseconds extra) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        RunWriter(folder, fds[1]);
    }
    ::close(fds[1]);
    RoundResult result;
    std::string buffer;
    auto drain = [&](int timeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) {
            return false;
        }
        char chunk[4096];
        const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
        if (got <= 0) {
            return false;
        }
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (buffer.size() < static_cast<std::size_t>(flushesBeforeKill) * sizeof(std::int32_t)) {
        if (std::chrono::steady_clock::now() > giveUp ||
            (!drain(100) && ::waitpid(pid, nullptr, WNOHANG) != 0)) {
            ADD_FAILURE() << "the writer made no progress";
            break;
        }
    }
    ::usleep(static_cast<useconds_t>(extra.count()));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &result.ExitStatus, 0);
    while (drain(0)) {
    }
    ::close(fds[0]);
    for (std::size_t at = 0; at + sizeof(std::int32_t) <= buffer.size();
         at += sizeof(std::int32_t)) {
        std::memcpy(&result.LastReported, buffer.data() + at, sizeof(std::int32_t));
    }
    return result;
}

TEST(SqliteSettingsStoreCrash, EveryKillLeavesTheStateOfOneCompleteFlush) {
    TestSupport::TempFolder folder;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // A third of the kills may land while the store is opening, the rest
    // while it writes and flushes.
    std::uniform_int_distribution<int> flushesBeforeKill(0, 2);
    std::uniform_int_distribution<int> extraMicroseconds(0, 2000);

    std::int32_t stored = 0;  // the counter the database held after the last round
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const RoundResult r = RunAndKill(folder.Path(), flushesBeforeKill(random),
                                         std::chrono::microseconds(extraMicroseconds(random)));
        ASSERT_TRUE(WIFSIGNALED(r.ExitStatus) && WTERMSIG(r.ExitStatus) == SIGKILL)
            << "the writer ended by itself with status " << r.ExitStatus;

        TestSupport::CapturedLog log;
        Engine::SqliteSettingsStore store(folder.Path());
        ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0].Text;
        const std::int32_t counter = store.GetInt("Counter", 0);
        // At most one flush can have completed after the last report.
        const std::int32_t confirmed = r.LastReported >= 0 ? r.LastReported : stored;
        ASSERT_GE(counter, confirmed);
        ASSERT_LE(counter, confirmed + 1);
        if (counter > 0) {
            for (int j = 0; j < BatchKeys; ++j) {
                ASSERT_EQ(store.GetInt(BatchKey(j), -1), counter) << BatchKey(j);
            }
            ASSERT_EQ(store.GetString("Blob", "?"), BlobFor(counter));
            ASSERT_EQ(store.HasKey("Odd"), counter % 3 != 0);
        }
        stored = counter;
    }
}

}  // namespace
