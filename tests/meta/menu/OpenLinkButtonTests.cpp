/*
 * Checks a button that opens a link and carries a red dot until its first use. The settings key of
 * the button remembers that use: the first press stores 1, hides the dot and reports an event,
 * while later presses just open the link again. Buttons with the same key therefore share their
 * state.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasComponent.h"
#include "meta/menu/OpenLinkButton.h"
#include "meta/support/MenuTestWorld.h"

using MenuTests::MenuWorld;
using namespace Engine;

namespace {

// A link button with its red dot, in the menu world's scene.
OpenLinkButton& AddLink(const std::string& key, const std::string& url) {
    GameObject& object = GameObject::Create("Link" + key);
    // The key must be set before the button becomes active, because the dot's first state is
    // derived from it at that moment.
    object.SetActive(false);
    auto& link = object.AddComponent<OpenLinkButton>();
    UI::Canvas& root = object.AddComponent<UI::CanvasComponent>().Root();
    link.RedDotNotification = root.AddChild<UI::Image>("RedDot");
    link.ClickSaveKey = key;
    link.LinkToOpen = url;
    object.SetActive(true);
    return link;
}

}  // namespace

TEST(OpenLinkButtonTest, TheDotGoesAfterTheFirstPressAndEveryPressOpensTheLink) {
    MenuWorld w;
    w.Open();
    OpenLinkButton& link = AddLink("CommunityLink", "https://example.org/community");
    EXPECT_TRUE(link.RedDotNotification->ActiveSelf());
    link.OpenLink();
    link.OpenLink();
    EXPECT_FALSE(link.RedDotNotification->ActiveSelf());
    EXPECT_EQ(w.Settings().GetInt("CommunityLink", 0), 1);
    EXPECT_EQ(w.World.OpenedUrls, (std::vector<std::string>{"https://example.org/community",
                                                            "https://example.org/community"}));
    std::size_t firstUses = 0;
    for (const auto& e : w.Analytics->Events)
        firstUses += e.Name == "FirstTimeEver" ? 1 : 0;
    EXPECT_EQ(firstUses, 1u) << "reported the first time ever only";

    // A button whose key is already set starts without its dot.
    OpenLinkButton& again = AddLink("CommunityLink", "https://example.org/community");
    // Read without running a frame: activation alone has to hide the dot. The other key was never
    // stored, so its dot stays.
    EXPECT_FALSE(again.RedDotNotification->ActiveSelf());
    OpenLinkButton& other = AddLink("OtherLink", "https://example.org/other");
    EXPECT_TRUE(other.RedDotNotification->ActiveSelf());
}
