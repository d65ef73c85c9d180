/*
 * Runs MenuScene::LoadOptions on a table of configuration texts and checks the link, the key and
 * the number of errors logged for each.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/GameProgram.h"
#include "game/MenuScene.h"
#include "support/RecordingLogSink.h"

// The menu's part of the service configuration: the community link's
// address and key. A file the menu cannot read never stops it from opening.
TEST(MenuOptions, TheCommunityLinkComesFromTheServiceConfiguration) {
    GameProgram::TempFolder folder;
    // A missing file or "menu" section counts as normal and logs nothing; a wrong type or cut-off
    // JSON logs one error. Both leave the link empty and the key at its default.
    const struct {
        const char* text;  // nullptr: no file
        std::string link;
        std::string key;
        std::size_t errors;
    } cases[] = {
        {nullptr, "", "DefaultOpenLinkKey", 0},
        {R"({"review": {}})", "", "DefaultOpenLinkKey", 0},
        {R"({"menu": {"CommunityLink": "https://x.example/c"}})", "https://x.example/c",
         "DefaultOpenLinkKey", 0},
        {R"({"menu": {"CommunityLink": "https://x.example/c", "CommunityLinkKey": "K"}})",
         "https://x.example/c", "K", 0},
        {R"({"menu": {"CommunityLink": 7}})", "", "DefaultOpenLinkKey", 1},
        {R"({"menu": []})", "", "DefaultOpenLinkKey", 1},
        {R"({"menu": )", "", "DefaultOpenLinkKey", 1},
    };
    for (const auto& c : cases) {
        const auto file = folder / "services.json";
        // The rows share one path, so a null row placed after another would otherwise read that
        // row's text.
        std::filesystem::remove(file);
        // The temporary stream closes at the end of its statement, so the text is on disk before
        // the load.
        if (c.text)
            std::ofstream(file) << c.text;
        TestSupport::CapturedLog log;
        const MenuScene::Options options = MenuScene::LoadOptions(file);
        // A std::string can't be built from a null pointer.
        const std::string shown = c.text ? c.text : "(no file)";
        EXPECT_EQ(options.CommunityLink, c.link) << shown;
        EXPECT_EQ(options.CommunityLinkKey, c.key) << shown;
        EXPECT_EQ(log.Sink->Count(Tarn::Shared::LogSeverity::Error), c.errors) << shown;
    }
}
