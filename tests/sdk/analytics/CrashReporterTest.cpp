/*
 * These tests check crash reports in two ways: by calling WriteReport directly with a made-up
 * exception and a fixed time, and by letting a child process die with the terminate handler
 * installed. Enable swaps the process-wide terminate handler and Disable puts the former one back,
 * so a test that enables it in its own process must also disable it.
 */
#include <gtest/gtest.h>

#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/time/DateTime.h"
#include "sdk/analytics/CrashReporter.h"
#include "support/TempFolder.h"

namespace {

using Tarn::Shared::DateTime;

std::vector<std::filesystem::path> Reports(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // rfind with position 0 can match just at the start, so this is a prefix test that does
        // not search the rest of the name.
        if (entry.path().filename().string().rfind("crash-", 0) == 0)
            files.push_back(entry.path());
    }
    return files;
}

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CrashReporterTest, AReportNamesTheTimeTheTypeAndTheMessage) {
    TestSupport::TempFolder folder;
    auto error = std::make_exception_ptr(std::out_of_range("index 7 of 3"));
    auto path = Sdk::CrashReporter::WriteReport(folder.Path(), error,
                                                DateTime::Utc(2026, 2, 1, 10, 20, 30, 400));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.parent_path(), folder.Path());
    // Colons of the time become dashes in the file name, while the text inside keeps them. What
    // follows the "Z-" is left unchecked.
    EXPECT_EQ(path.filename().string().rfind("crash-2026-02-01T10-20-30.400Z-", 0), 0u);
    const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
    // The mask keeps the group and other bits, so the test fails if anyone but the owner has
    // access and says nothing about the owner's own bits.
    EXPECT_EQ(std::filesystem::status(path).permissions() & others, std::filesystem::perms::none);
    const std::string text = Read(path);
    EXPECT_NE(text.find("Fatal crash: uncaught exception"), std::string::npos);
    EXPECT_NE(text.find("Time: 2026-02-01T10:20:30.400Z"), std::string::npos);
    EXPECT_NE(text.find("Exception type: std::out_of_range"), std::string::npos);
    EXPECT_NE(text.find("Message: index 7 of 3"), std::string::npos);
}

TEST(CrashReporterTest, EnableAndDisableRestoreThePreviousHandler) {
    TestSupport::TempFolder folder;
    std::terminate_handler before = std::get_terminate();
    Sdk::CrashReporter::Enable(folder.Path());
    EXPECT_TRUE(Sdk::CrashReporter::IsEnabled());
    // Without this check, an Enable that installed nothing would pass the comparison after
    // Disable.
    EXPECT_NE(std::get_terminate(), before);
    Sdk::CrashReporter::Disable();
    EXPECT_FALSE(Sdk::CrashReporter::IsEnabled());
    EXPECT_EQ(std::get_terminate(), before);
}

TEST(CrashReporterDeathTest, AnUncaughtExceptionLeavesAReportFile) {
    // The forked child writes into the folder this test made.
    GTEST_FLAG_SET(death_test_style, "fast");
    TestSupport::TempFolder folder;
    EXPECT_DEATH(
        {
            Sdk::CrashReporter::Enable(folder.Path());
            try {
                // The exception is thrown and caught so that it is still the current one when
                // std::terminate runs; that is how a terminate handler can reach its message.
                throw std::runtime_error("wheel fell off");
            } catch (...) {
                // What the runtime does with an exception nobody catches.
                std::terminate();
            }
        },
        "Fatal crash reported to");
    auto files = Reports(folder.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(Read(files[0]).find("Message: wheel fell off"), std::string::npos);
    // Enable ran in the child, so this process still has its own handler and needs no Disable. The
    // report file is what crosses over, through the shared folder.
    EXPECT_FALSE(Sdk::CrashReporter::IsEnabled());
}

}  // namespace
