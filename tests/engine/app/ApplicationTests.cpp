/*
 * Tests the application-level services: opening links, the product name and flags, the data folder
 * and the log file. Link checks run in a test world that records addresses instead of launching
 * anything, while the xdg-open tests put a folder of their own on PATH. The data folder and log
 * tests build a Runtime directly, inside a block, so that it is gone before the next one starts or
 * its output is read. Environment changes are undone by a scoped helper.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/loop/Application.h"
#include "engine/loop/HeadlessBackend.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

struct UrlCase {
    const char* Url;
    bool Opens;
    const char* Reason;  // part of the error line when refused
};

class OpenUrlTest : public ::testing::TestWithParam<UrlCase> {};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Saves the old value as a string of its own, because the pointer from getenv may not survive
    // the setenv that follows.
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        if (const char* old = std::getenv(name))
            _old = old;
        // Kept apart from the value, so that a variable that was set but empty is restored as
        // empty and one that was not set is removed again.
        _had = std::getenv(name) != nullptr;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (_had)
            setenv(_name, _old.c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* _name;
    std::string _old;
    bool _had = false;
};

// Creates an empty folder. The tag separates tests within a process and the process id separates
// test processes running at once; leftovers under the same name are removed first.
std::filesystem::path MakeTempFolder(const std::string& tag) {
    auto path = std::filesystem::temp_directory_path() /
                ("curbside-app-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace

// Each address is either handed to the opener once with no error logged, or not handed on at all,
// with exactly one error line that gives the reason.
TEST_P(OpenUrlTest, OnlyHttpAndHttpsLinksAreOpened) {
    const UrlCase& c = GetParam();
    TestSupport::CapturedLog log;
    TestSupport::TestWorld world;
    EXPECT_EQ(Application::OpenURL(c.Url), c.Opens);
    if (c.Opens) {
        ASSERT_EQ(world.OpenedUrls.size(), 1u);
        EXPECT_EQ(world.OpenedUrls[0], c.Url) << "handed on unchanged, as one argument";
        EXPECT_EQ(log.Sink->Count(Tarn::Shared::LogSeverity::Error), 0u);
    } else {
        EXPECT_TRUE(world.OpenedUrls.empty());
        ASSERT_EQ(log.Sink->Count(Tarn::Shared::LogSeverity::Error), 1u);
        EXPECT_EQ(log.Sink->Count("OpenURL: refused to open"), 1u);
        EXPECT_EQ(log.Sink->Count(c.Reason), 1u) << log.Lines().back().Text;
    }
}

// The accepted cases include an upper-case scheme and shell characters in the query, which must
// pass through untouched. The refused ones cover other schemes, no scheme, a missing host, and
// blanks or line breaks.
INSTANTIATE_TEST_SUITE_P(
    Links, OpenUrlTest,
    ::testing::Values(
        UrlCase{"https://example.com/privacy", true, ""}, UrlCase{"http://example.com", true, ""},
        UrlCase{"HTTPS://EXAMPLE.COM/A?b=c#d", true, ""},
        UrlCase{"https://example.com/?q=$(touch%20x);`id`", true, ""},
        UrlCase{"ftp://example.com/file", false, "only http and https"},
        UrlCase{"file:///etc/passwd", false, "only http and https"},
        UrlCase{"javascript:alert(1)", false, "only http and https"},
        UrlCase{"--help", false, "only http and https"}, UrlCase{"", false, "only http and https"},
        UrlCase{"https://", false, "no host"}, UrlCase{"http:///path", false, "no host"},
        UrlCase{"https://exa mple.com", false, "blanks or control"},
        UrlCase{"https://example.com/\nrm -rf", false, "blanks or control"}));

TEST(Application, AFailedLaunchIsReported) {
    TestSupport::CapturedLog log;
    TestSupport::TestWorld::Options options;
    // The address itself is valid, so the false result can only come from the opener.
    options.Engine.OpenUrl = [](const std::string&) { return false; };
    TestSupport::TestWorld world(options);
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_EQ(log.Sink->Count("could not open 'https://example.com'"), 1u);
}

// The real opener runs xdg-open found on PATH with the address as its only
// argument; a stand-in on PATH records what it was given.
TEST(Application, XdgOpenGetsTheAddressAsOneArgument) {
    auto folder = MakeTempFolder("xdg");
    auto script = folder / "xdg-open";
    auto record = folder / "args.txt";
    {
        // The inner block closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream out(script);
        // The script writes the argument count and the first argument to a .tmp file and then
        // renames it. The record thus appears complete, and the wait below cannot read half of it.
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << record.string() << ".tmp\"\n"
            << "mv \"" << record.string() << ".tmp\" \"" << record.string() << "\"\n";
    }
    chmod(script.c_str(), 0755);
    ScopedEnv path("PATH", folder.string() + ":/usr/bin:/bin");
    // If a shell evaluated this address, the substitution would create the file "pwned", whose
    // absence is checked at the end.
    const std::string url = "https://example.com/?q=$(touch%20" + (folder / "pwned").string() + ")";
    ASSERT_TRUE(Application::OpenWithXdgOpen(url));
    // The launcher runs detached; wait (bounded) for its record.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned")) << "no shell saw the address";
    std::filesystem::remove_all(folder);
}

TEST(Application, MissingXdgOpenIsAFailure) {
    auto folder = MakeTempFolder("noxdg");
    // PATH holds nothing but an empty folder, so the lookup finds no opener even on a machine that
    // has one.
    ScopedEnv path("PATH", folder.string());
    EXPECT_FALSE(Application::OpenWithXdgOpen("https://example.com"));
    std::filesystem::remove_all(folder);
}

TEST(Application, ProductNameDataFolderAndFlags) {
    TestSupport::TestWorld::Options options;
    options.Engine.IsEditor = true;
    TestSupport::TestWorld world(options);
    EXPECT_EQ(Application::ProductName(), "Curbside");
    EXPECT_TRUE(Application::IsEditor());
    EXPECT_TRUE(Application::IsHeadless());
    EXPECT_TRUE(std::filesystem::is_directory(Application::DataPath()));
}

TEST(Application, DataFolderFollowsXdgDataHome) {
    auto folder = MakeTempFolder("data");
    {
        // Declared before the runtime, so the variable is restored only after the runtime has been
        // destroyed.
        ScopedEnv xdg("XDG_DATA_HOME", folder.string());
        Runtime runtime(std::make_unique<HeadlessBackend>());
        EXPECT_EQ(Application::DataPath(), folder / "Curbside");
        EXPECT_TRUE(std::filesystem::is_directory(folder / "Curbside"));
    }
    {
        // An empty XDG_DATA_HOME counts as not set, and the path falls back to .local/share under
        // HOME.
        ScopedEnv xdg("XDG_DATA_HOME", "");
        ScopedEnv home("HOME", folder.string());
        EngineOptions options;
        // Only the computed path is checked in this half, so nothing is created on disk.
        options.CreateDataFolder = false;
        Runtime runtime(std::make_unique<HeadlessBackend>(), options);
        EXPECT_EQ(Application::DataPath(), folder / ".local" / "share" / "Curbside");
    }
    std::filesystem::remove_all(folder);
}

// No Runtime is built in this test: the name and the quitting flag still answer, while OpenURL
// throws.
TEST(Application, WithoutAnEngineOnlyTheProductNameIsKnown) {
    EXPECT_EQ(Application::ProductName(), "Curbside");
    EXPECT_THROW(Application::OpenURL("https://example.com"),
                 Tarn::Shared::InvalidOperationException);
    EXPECT_FALSE(Application::IsQuitting());
}

TEST(Application, EngineLogFileKeepsEveryLine) {
    auto folder = MakeTempFolder("log");
    {
        TestSupport::CapturedLog log;
        EngineOptions options;
        options.DataFolder = folder;
        options.WriteLogFile = true;
        Runtime runtime(std::make_unique<HeadlessBackend>(), options);
        Tarn::Shared::PlatformLog::Error("something failed");
        Tarn::Shared::PlatformLog::Info("just so you know");
        EXPECT_EQ(log.Sink->Count("something failed"), 1u) << "the earlier sink still gets it";
    }
    // Read after the block above has ended, when the runtime that wrote the log no longer exists.
    std::ifstream in(folder / "Player.log");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("[Error] something failed"), std::string::npos) << all;
    EXPECT_NE(all.find("[Info] just so you know"), std::string::npos) << all;
    std::filesystem::remove_all(folder);
}
