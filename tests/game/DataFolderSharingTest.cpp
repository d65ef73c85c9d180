// Two game processes on one data folder: the second says so and exits.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "engine/app/DataFolderLock.h"
#include "support/HeldByChild.h"
#include "support/TempFolder.h"

namespace {

// Runs the game binary through a shell and checks its exit status and merged output twice with the
// same arguments: while the data folder's lock is held, then once the holder's scope has ended.
struct Run {
    int ExitCode = -1;
    std::string Output;  // standard output and error
};

Run RunGame(const std::string& arguments) {
    Run run;
    FILE* pipe = popen((std::string(CURBSIDE_BINARY) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        run.Output += buffer;
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code, so an exit of 1 must be unpacked before it
    // can equal 1.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(GameProgram, ASecondGameOnOneDataFolderSaysSoAndExits) {
    TestSupport::TempFolder folder;
    const std::string arguments =
        "--headless --level 1 --frames 5 --data-dir '" + folder.Path().string() + "'";
    {
        // The first game, as far as the lock is concerned.
        TestSupport::HeldByChild first([&folder] {
            // The lock is allocated and not deleted, so its destructor does not run when this
            // lambda returns.
            return (new Engine::DataFolderLock(folder.Path(), "Curbside"))->Held();
        });
        ASSERT_TRUE(first.Taken());
        const auto second = RunGame(arguments);
        EXPECT_EQ(second.ExitCode, 1) << second.Output;
        EXPECT_EQ(second.Output,
                  "Curbside is already running with data folder " + folder.Path().string() + "\n");
    }
    const auto alone = RunGame(arguments);
    EXPECT_EQ(alone.ExitCode, 0) << alone.Output;
}

}  // namespace
