/*
 * Checks ReadTextFile against real files in a temporary folder: contents must come back byte for
 * byte, and each failure must name its reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "foundation/util/TextFile.h"

namespace {

namespace fs = std::filesystem;
using namespace Tarn::Shared;

// Gives each test its own folder, named after the process and the test so that parallel runs do
// not collide.
class TextFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("curbside-textfile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process number would otherwise mix its
        // files into this one.
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
        // The length of 13 keeps the NUL and what follows it. The temporary stream closes at the
        // end of the statement, so the data is written before a test reads it.
        std::ofstream(dir / "file.txt", std::ios::binary) << std::string("one\ntwo\0three", 13);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Returns the error's text, or an empty text when the read succeeds, which then fails the
    // search for a reason.
    std::string Error(const fs::path& file, std::size_t maxBytes = 1 << 20) {
        try {
            ReadTextFile(file, maxBytes);
        } catch (const TextFileError& e) {
            return e.what();
        }
        return "";
    }

    fs::path dir;
};

TEST_F(TextFile, ReadsTheWholeFileAsItIs) {
    EXPECT_EQ(ReadTextFile(dir / "file.txt"), std::string("one\ntwo\0three", 13));
    // The limit is inclusive: 13 bytes fit a limit of 13, while 12 is refused below.
    EXPECT_EQ(ReadTextFile(dir / "file.txt", 13).size(), 13u);
}

TEST_F(TextFile, SaysWhyAFileCannotBeRead) {
    struct Case {
        fs::path file;
        std::size_t maxBytes;
        const char* reason;
    };
    // /dev/zero never ends and reports no useful size, so that case passes only if the limit is
    // applied while reading.
    const Case cases[] = {
        {dir / "folder", 1 << 20, "is a folder, not a file"},
        {dir / "missing.txt", 1 << 20, "cannot be opened: No such file or directory"},
        {dir / "file.txt" / "below", 1 << 20, "cannot be opened: Not a directory"},
        {dir / "file.txt", 12, "is larger than 12 bytes"},
        {"/dev/zero", 1 << 20, "is larger than 1 MB"},
    };
    for (const auto& c : cases)
        EXPECT_NE(Error(c.file, c.maxBytes).find(c.reason), std::string::npos)
            << c.file << ": " << Error(c.file, c.maxBytes);
}

}  // namespace
