/*
 * Checks the library that hands out mesh ids by name, and how a renderer picks up its shapes.
 * Shapes go in through Add, are found again by name or id, and are drawn from a DrawList that
 * holds just the id, so a change to a shape has to reach the renderer through the library. The
 * library is reached through static calls and outlives a single test, which is why the shapes have
 * names of their own and some tests remove theirs at the end. The tests that draw are skipped
 * where no GL context can be made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/render/MeshLibrary.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/Renderer.h"
#include "foundation/errors/Exceptions.h"

using namespace Engine;

namespace {

// A square facing +Z, `half` from its centre each way, in one colour.
MeshData Square(float half, const float (&rgb)[3]) {
    // The corners run counter-clockwise seen from +Z, in line with the normal. A half of 0.5 just
    // fits the unit cube that Add insists on.
    MeshData m;
    const float n[3] = {0, 0, 1};
    m.AddQuad({-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}, n, rgb);
    return m;
}

}  // namespace

TEST(MeshLibraryTest, AddedShapesGetTheirOwnIdsAndANameKeepsItsId) {
    const float red[3] = {1, 0, 0}, green[3] = {0, 1, 0};
    EXPECT_EQ(MeshLibrary::Find("Box"), MeshId::Box);
    const MeshId a = MeshLibrary::Add("Test.Square", Square(0.5f, red));
    // Ids from MeshCount up to Count() belong to added shapes; the built-in ones such as Box lie
    // below.
    EXPECT_GE(static_cast<int>(a), MeshCount);
    EXPECT_LT(static_cast<int>(a), MeshLibrary::Count());
    EXPECT_EQ(MeshLibrary::Find("Test.Square"), a);
    const MeshId b = MeshLibrary::Add("Test.OtherSquare", Square(0.25f, red));
    EXPECT_NE(a, b);

    // Adding under a known name keeps the id, so the revision is what tells a holder of the id
    // that the shape behind it changed.
    const auto revision = MeshLibrary::Revision(a);
    EXPECT_EQ(MeshLibrary::Add("Test.Square", Square(0.5f, green)), a);
    EXPECT_NE(MeshLibrary::Revision(a), revision);
    // Colors[1] is the green part of the first corner: 0 in the red square, 1 in the green one.
    EXPECT_EQ(MeshLibrary::Shape(a).Colors[1], 1.0f) << "the new shape";
    EXPECT_FALSE(MeshLibrary::Find("Test.Missing"));
    // The highest possible id stands for one that was not handed out, which holds as long as the
    // tests leave the library far from full.
    EXPECT_THROW(MeshLibrary::Shape(static_cast<MeshId>(MeshLibrary::MaxMeshes - 1)),
                 Tarn::Shared::ArgumentException);
}

TEST(MeshLibraryTest, ABrokenShapeIsRefusedWithItsName) {
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    struct Case {
        const char* Problem;
        MeshData Shape;
    };
    // Its corners lie at 0.6, past the cube's limit of 0.5.
    MeshData tooBig = Square(0.6f, grey);
    MeshData badIndex = Square(0.5f, grey);
    // The square has four corners, so 3 is the last valid index.
    badIndex.Indices.back() = 99;
    MeshData noNormals = Square(0.5f, grey);
    noNormals.Normals.clear();
    MeshData halfColoured = Square(0.5f, grey);
    // Three floats colour one corner, while four corners need twelve.
    halfColoured.Colors.resize(3);
    const Case cases[] = {
        {"outside the unit cube", tooBig},
        {"an index past its corners", badIndex},
        {"one normal per corner", noNormals},
        {"one colour per corner", halfColoured},
        {"no whole triangles", MeshData{}},
    };
    // The count is compared after the loop to show that a refused shape takes up no id.
    const int before = MeshLibrary::Count();
    for (const Case& c : cases) {
        try {
            MeshLibrary::Add("Test.Broken", c.Shape);
            ADD_FAILURE() << c.Problem << " was taken";
        } catch (const Tarn::Shared::ArgumentException& e) {
            EXPECT_NE(std::string(e.what()).find("'Test.Broken'"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.Problem), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(MeshLibrary::Count(), before);
}

// A renderer draws a shape added after it was made, and the new shape once
// the name is given another.
TEST(MeshLibraryTest, TheRendererDrawsAddedShapesAndTheirChanges) {
    constexpr int W = 64, H = 64;
    TestSupport::OffscreenGl gl{W, H};
    SKIP_WITHOUT_GL(gl);
    Renderer renderer;
    const float red[3] = {1, 0, 0}, blue[3] = {0, 0, 1};
    const MeshId id = MeshLibrary::Add("Test.DrawnSquare", Square(0.5f, red));
    // Scaled by 2, the square spans -1 to 1 and covers the middle of the view. The white material
    // leaves the corners' own colour to be seen in the pixel.
    DrawList list;
    list.Add(id, Matrix4x4::TRS({0, 0, 0}, Quaternion::Identity(), {2, 2, 2}),
             Material::Flat(Color::White()));
    SceneFrame frame;
    // Ground and fog are off so that nothing but the square colours the pixel that is read.
    frame.Ground.Visible = false;
    frame.Lighting.FogDensity = 0;
    frame.Camera = CameraView::LookAt({0, 0, 5}, {0, 0, 0}, 60);
    frame.Items = &list;
    renderer.Render(frame, W, H);
    Image::Rgba centre = Renderer::ReadPixels(W, H).At(W / 2, H / 2);
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(centre.b, 20);

    // The list and the frame stay as they were: the renderer has to notice by itself that the
    // known id now has another shape.
    MeshLibrary::Add("Test.DrawnSquare", Square(0.5f, blue));
    renderer.Render(frame, W, H);
    centre = Renderer::ReadPixels(W, H).At(W / 2, H / 2);
    EXPECT_LT(centre.r, 20);
    EXPECT_GT(centre.b, 240);
}

// A shape kept until uploaded lets its corners go once a renderer has it and
// still draws, frame after frame; a shape kept always keeps them; a new
// shape under the name is uploaded again.
TEST(MeshLibraryTest, AShapeKeptUntilUploadedGoesFromTheLibraryButStillDraws) {
    constexpr int W = 64, H = 64;
    TestSupport::OffscreenGl gl{W, H};
    SKIP_WITHOUT_GL(gl);
    Renderer renderer;
    const float red[3] = {1, 0, 0}, green[3] = {0, 1, 0};
    const MeshId once = MeshLibrary::Add("Test.UploadedOnce", Square(0.5f, red),
                                         MeshLibrary::Keep::UntilUploaded);
    const MeshId kept = MeshLibrary::Add("Test.KeptAlways", Square(0.5f, green));
    EXPECT_EQ(MeshLibrary::Shape(once).VertexCount(), 4u) << "kept until a renderer has it";
    // Draws a whole frame with this one shape in it and returns the middle pixel, so each call
    // also gives the renderer a chance to upload the shape.
    auto centreOf = [&](MeshId id) {
        DrawList list;
        list.Add(id, Matrix4x4::TRS({0, 0, 0}, Quaternion::Identity(), {2, 2, 2}),
                 Material::Flat(Color::White()));
        SceneFrame frame;
        frame.Ground.Visible = false;
        frame.Lighting.FogDensity = 0;
        frame.Camera = CameraView::LookAt({0, 0, 5}, {0, 0, 0}, 60);
        frame.Items = &list;
        renderer.Render(frame, W, H);
        return Renderer::ReadPixels(W, H).At(W / 2, H / 2);
    };
    // The first round uploads the shape and the library drops its corners; the second can draw
    // only from what the renderer holds.
    for (int frame = 0; frame < 2; ++frame) {
        const Image::Rgba red = centreOf(once);
        EXPECT_GT(red.r, 240) << "frame " << frame;
        EXPECT_LT(red.g, 20) << "frame " << frame;
        EXPECT_TRUE(MeshLibrary::Shape(once).Indices.empty()) << "the renderer's copy is the only one";
        EXPECT_GT(centreOf(kept).g, 240) << "frame " << frame;
        EXPECT_EQ(MeshLibrary::Shape(kept).VertexCount(), 4u);
    }
    // The name is known, so the id in `once` stays valid and the result need not be kept.
    MeshLibrary::Add("Test.UploadedOnce", Square(0.5f, green), MeshLibrary::Keep::UntilUploaded);
    EXPECT_GT(centreOf(once).g, 240) << "the new shape";
    // Reporting an upload for an unknown id has to pass without an exception.
    MeshLibrary::Uploaded(static_cast<MeshId>(MeshLibrary::MaxMeshes - 1));  // never given out
    for (MeshId id : {once, kept})
        MeshLibrary::Remove(id);
}

TEST(MeshLibraryTest, StandInsAreCheckedAndGoWithTheShapesTheyName) {
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    const MeshId shape = MeshLibrary::Add("Test.StandIns.Shape", Square(0.5f, grey));
    const MeshId coarse = MeshLibrary::Add("Test.StandIns.Coarse", Square(0.4f, grey));
    const MeshId shadow = MeshLibrary::Add("Test.StandIns.Shadow", Square(0.3f, grey));
    const MeshId gone = MeshLibrary::Add("Test.StandIns.Gone", Square(0.2f, grey));
    MeshLibrary::Remove(gone);
    const auto never = static_cast<MeshId>(MeshLibrary::MaxMeshes - 1);
    const struct {
        const char* what;
        MeshId id;
        std::optional<MeshId> coarse;
        float pixels;
        std::optional<MeshId> shadow;
    } refused[] = {
        {"a coarse shape without a size", shape, coarse, 0, std::nullopt},
        {"a shape standing in for itself", shape, std::nullopt, 0, shape},
        {"a removed stand-in", shape, gone, 10, std::nullopt},
        {"a removed shape", gone, coarse, 10, std::nullopt},
        {"an id never given out", never, coarse, 10, std::nullopt},
        {"a stand-in never given out", shape, std::nullopt, 0, never},
    };
    for (const auto& c : refused)
        EXPECT_THROW(MeshLibrary::SetStandIns(c.id, {c.coarse, c.pixels, c.shadow}),
                     Tarn::Shared::ArgumentException)
            << c.what;
    EXPECT_FALSE(MeshLibrary::StandInsOf(shape).Coarse) << "a refused call changes nothing";

    MeshLibrary::SetStandIns(shape, {coarse, 12, shadow});
    EXPECT_EQ(MeshLibrary::StandInsOf(shape).Coarse, coarse);
    EXPECT_EQ(MeshLibrary::StandInsOf(shape).CoarsePixels, 12);
    EXPECT_EQ(MeshLibrary::StandInsOf(shape).Shadow, shadow);
    // A removed stand-in's id may come back as another shape: the link goes.
    MeshLibrary::Remove(coarse);
    // Only the link to the removed shape is cut; the shadow link stays.
    EXPECT_FALSE(MeshLibrary::StandInsOf(shape).Coarse);
    EXPECT_EQ(MeshLibrary::StandInsOf(shape).Shadow, shadow);
    const MeshId reused = MeshLibrary::Add("Test.StandIns.Reused", Square(0.1f, grey));
    EXPECT_FALSE(MeshLibrary::StandInsOf(shape).Coarse) << "not the shape given the id";
    // A removed shape's own stand-ins go with it.
    MeshLibrary::Remove(shape);
    // Unlike Shape(), which throws for an id never given out, StandInsOf answers for removed and
    // unknown ids with empty links.
    EXPECT_FALSE(MeshLibrary::StandInsOf(shape).Shadow);
    EXPECT_FALSE(MeshLibrary::StandInsOf(never).Shadow);
    for (MeshId id : {shadow, reused})
        MeshLibrary::Remove(id);
}

// The built-in cylinder is drawn with fewer sides where it is small on screen
// and casts the fewer-sided one's shadow: the same unit cylinder, so the
// cylinder's model matrix places it too.
TEST(MeshLibraryTest, TheCylinderHasAFewerSidedStandInOfTheSameSize) {
    const MeshLibrary::StandIns standIns = MeshLibrary::StandInsOf(MeshId::Cylinder);
    ASSERT_TRUE(standIns.Coarse);
    EXPECT_EQ(standIns.Shadow, standIns.Coarse);
    EXPECT_EQ(standIns.CoarsePixels, MeshLibrary::CoarseCylinderPixels);
    const MeshData& coarse = MeshLibrary::Shape(*standIns.Coarse);
    const MeshData& cylinder = MeshLibrary::Shape(MeshId::Cylinder);
    EXPECT_LT(coarse.Indices.size(), cylinder.Indices.size());
    // Width of a mesh along one axis. The start values 1 and -1 lie outside the unit shape's -0.5
    // to 0.5, so the first corner replaces both.
    auto extent = [](const MeshData& m, int axis) {
        float low = 1, high = -1;
        for (std::size_t i = 0; i < m.VertexCount(); ++i) {
            low = std::min(low, m.Positions[i * 3 + static_cast<std::size_t>(axis)]);
            high = std::max(high, m.Positions[i * 3 + static_cast<std::size_t>(axis)]);
        }
        return high - low;
    };
    // A polygon reaches the circle's full width only where a corner lies on the axis, so the two
    // may differ slightly in x and z.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(extent(coarse, axis), extent(cylinder, axis), 0.02f) << axis;
}
