/*
 * Checks the hash functions against known test vectors, and checks how a machine's id, model and
 * system name are read from text files. The fixture writes a small set of such files into a folder
 * of its own and points Sources at them, so the expected strings are known. Tests then read them
 * through DeviceInfo::Read, swap paths for ones that do not exist, or hand the set to an engine
 * and ask SystemInfo. The Sha256 test needs no files and runs without the fixture.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/DeviceInfo.h"
#include "engine/app/Sha256.h"
#include "engine/loop/SystemInfo.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class DeviceInfoTest : public ::testing::Test {
protected:
    DeviceInfoTest() {
        // The process id keeps test processes that run at the same time in separate folders, so
        // the clean-up of one cannot delete the files of another.
        _folder = std::filesystem::temp_directory_path() /
                  ("curbside-device-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        // The text ends in a newline, yet the tests compare with the hash of the bare 32 digits,
        // so Read has to strip it.
        Sources.MachineIdFile = Write("machine-id", "0123456789abcdef0123456789abcdef\n");
        Sources.VendorFile = Write("sys_vendor", "ACME\n");
        Sources.ProductNameFile = Write("product_name", "Roadster 3000\n");
        Sources.OsReleaseFile =
            Write("os-release", "NAME=\"Test\"\nPRETTY_NAME=\"Test Linux 12 (quiet)\"\nID=test\n");
    }
    ~DeviceInfoTest() override { std::filesystem::remove_all(_folder); }

    std::filesystem::path Write(const std::string& name, const std::string& text) {
        auto path = _folder / name;
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is handed out.
        std::ofstream(path) << text;
        return path;
    }

    DeviceInfoSources Sources;

private:
    std::filesystem::path _folder;
};

}  // namespace

TEST(Sha256, KnownVectors) {
    EXPECT_EQ(Sha256::ToHex(Sha256::Hash("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::ToHex(Sha256::Hash("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(
        Sha256::ToHex(Sha256::Hash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
        "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // HMAC-SHA-256, RFC 4231 test cases 2 and 6 (a key longer than a block).
    EXPECT_EQ(Sha256::ToHex(Sha256::Hmac("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(Sha256::ToHex(Sha256::Hmac(std::string(131, '\xaa'),
                                         "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST_F(DeviceInfoTest, IdentifierIsASaltedOneWayHashOfTheMachineId) {
    DeviceInfo info = DeviceInfo::Read(Sources, "salt-a");
    EXPECT_EQ(info.DeviceUniqueIdentifier,
              DeviceInfo::IdentifierFrom("0123456789abcdef0123456789abcdef", "salt-a"));
    // A SHA-256 hash has 32 bytes, written as two hex digits each.
    EXPECT_EQ(info.DeviceUniqueIdentifier.size(), 64u);
    // The id is these 16 digits twice over, so either half showing up in the identifier fails the
    // test.
    EXPECT_EQ(info.DeviceUniqueIdentifier.find("0123456789abcdef"), std::string::npos);
    EXPECT_NE(DeviceInfo::Read(Sources, "salt-b").DeviceUniqueIdentifier,
              info.DeviceUniqueIdentifier);
    EXPECT_EQ(DeviceInfo::Read(Sources, "salt-a").DeviceUniqueIdentifier,
              info.DeviceUniqueIdentifier)
        << "stable across runs";
    EXPECT_EQ(info.DeviceModel, "ACME Roadster 3000");
    EXPECT_EQ(info.OperatingSystem.rfind("Linux ", 0), 0u) << info.OperatingSystem;
    EXPECT_NE(info.OperatingSystem.find("(Test Linux 12 (quiet))"), std::string::npos)
        << info.OperatingSystem;
}

TEST_F(DeviceInfoTest, MissingSourcesFallBack) {
    TestSupport::CapturedLog log;
    Sources.MachineIdFile = "/nonexistent/machine-id";
    // The fixture does not set this path. It has to be missing too, or an id found there would
    // replace "unknown".
    Sources.MachineIdFallbackFile = "/nonexistent/dbus-machine-id";
    Sources.VendorFile = "/nonexistent/vendor";
    Sources.ProductNameFile = "/nonexistent/product";
    Sources.OsReleaseFile = "/nonexistent/os-release";
    DeviceInfo info = DeviceInfo::Read(Sources, "salt");
    EXPECT_EQ(info.DeviceUniqueIdentifier, "unknown");
    EXPECT_EQ(info.DeviceModel, "Linux PC");
    EXPECT_EQ(info.OperatingSystem.rfind("Linux", 0), 0u);
    EXPECT_EQ(log.Sink->Count("No machine id"), 1u);
}

TEST_F(DeviceInfoTest, OlderSystemsKeepTheIdElsewhere) {
    // The good path must be copied before the next line overwrites it; the other order would leave
    // both paths missing.
    Sources.MachineIdFallbackFile = Sources.MachineIdFile;
    Sources.MachineIdFile = "/nonexistent/machine-id";
    EXPECT_EQ(DeviceInfo::Read(Sources, "s").DeviceUniqueIdentifier,
              DeviceInfo::IdentifierFrom("0123456789abcdef0123456789abcdef", "s"));
}

TEST_F(DeviceInfoTest, EngineReadsItOnceWithItsSalt) {
    TestSupport::TestWorld::Options options;
    options.Engine.DeviceSources = Sources;
    options.Engine.DeviceIdSalt = "Curbside-test-salt";
    TestSupport::TestWorld world(options);
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(),
              DeviceInfo::IdentifierFrom("0123456789abcdef0123456789abcdef", "Curbside-test-salt"));
    EXPECT_EQ(SystemInfo::DeviceModel(), "ACME Roadster 3000");
}
