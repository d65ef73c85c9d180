/*
 * Builds one night level twice in a headless world, first with its layout as loaded, then with a
 * copy that sets a ground colour, and reads the asphalt colour from the render system. Each pass
 * activates the level root, runs a frame, checks the colour, then deactivates the root and checks
 * for the default look.
 */
#include <gtest/gtest.h>

#include <memory>

#include "config/GameContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/RenderSystem.h"
#include "game/LevelBuilder.h"
#include "game/ThemeLook.h"
#include "support/TestWorld.h"

namespace {

using namespace Engine;

// A level's lot is the asphalt of its theme unless the level file names its
// own colour ("GroundColor"); leaving the level returns the daylight ground.
TEST(LevelGroundColour, TheLevelsOwnColourElseTheThemes) {
    TestSupport::OffscreenGl gl;
    SKIP_WITHOUT_GL(gl);
    const auto content =
        std::make_shared<GameContent>(GameContent::Load(GameContent::DefaultContentDir()));
    const auto& level = content->Config.Levels[21];  // a night level: its asphalt is not the day's
    // Shares ownership of the whole content while pointing at one layout inside it, so the layout
    // cannot outlive its storage.
    auto themed = std::shared_ptr<const LevelLayout>(content, &content->LayoutOf(level));
    auto own = std::make_shared<LevelLayout>(*themed);
    own->GroundColor = Color::Hex(0x804020);
    const Color nightAsphalt = ThemeLook::For(themed->Theme).Asphalt;
    // If both colours were equal, the checks below could not tell a themed ground from an
    // untouched one.
    ASSERT_NE(nightAsphalt, ThemeLook().Asphalt);

    TestSupport::TestWorldOptions options;
    options.InstallPhysics = true;
    TestSupport::TestWorld world(options);
    RenderSystem& render = RenderSystem::Install(world.Runtime(), *gl.Window);
    const struct {
        std::shared_ptr<const LevelLayout> layout;
        Color expected;
    } cases[] = {{themed, nightAsphalt}, {own, Color::Hex(0x804020)}};
    for (const auto& c : cases) {
        Ref<GameObject> root;
        world.LoadScene(1, "Level", [&](Scene& scene) {
            GameObject& holder = scene.CreateGameObject("Holder");
            root = Ref<GameObject>(LevelBuilder::Build(c.layout, level.Template, holder.GetTransform()));
            root->SetActive(true);
        });
        world.Pump(1);
        EXPECT_EQ(render.Ground.Asphalt, c.expected);
        // No frame is pumped after this, so the ground must be back by the time the call returns.
        root->SetActive(false);
        EXPECT_EQ(render.Ground.Asphalt, ThemeLook().Asphalt);
    }
}

}  // namespace
