/*
 * Checks that many shapes can be joined into a few meshes without changing how they look. The
 * first tests cover the geometry: appending under a transform, tinting, and fitting into a unit
 * cube whose placement matrix puts the mesh back. Then come the mesh library's reuse of ids, the
 * grouping done by StaticBatch, and its meshes as scene objects. The last test draws the same
 * shapes singly and merged and compares the pictures; it alone asks for a GL context. The library
 * is shared by the process, so meshes registered here are removed again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdlib>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatch.h"
#include "foundation/errors/Exceptions.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// Positions are stored as flat triples: corner 2 takes floats 6, 7 and 8. The index is not checked
// against the mesh's size.
Vector3 Corner(const MeshData& m, std::uint32_t i) {
    return {m.Positions[i * 3], m.Positions[i * 3 + 1], m.Positions[i * 3 + 2]};
}
Vector3 NormalAt(const MeshData& m, std::uint32_t i) {
    return {m.Normals[i * 3], m.Normals[i * 3 + 1], m.Normals[i * 3 + 2]};
}

// The normal the renderer's vertex shader works out for a corner of `m`
// drawn with `model` (the mesh normal divided by the model's squared scale,
// then turned and scaled by the model).
Vector3 ShadedNormal(const Matrix4x4& model, Vector3 n) {
    // The squared length of each matrix column is the squared scale along that axis: a scale of
    // (4, 0.1, 0.5) gives 16, 0.01 and 0.25, whatever the turn.
    Vector3 s2;
    for (int c = 0; c < 3; ++c) {
        float sum = 0;
        for (int r = 0; r < 3; ++r)
            sum += model.At(r, c) * model.At(r, c);
        (c == 0 ? s2.x : c == 1 ? s2.y : s2.z) = sum;
    }
    // Dividing by the squared scale and multiplying by the model leaves the normal divided by the
    // scale once and turned, which keeps it at right angles to a stretched face. An axis with
    // scale zero would divide by zero.
    return model.MultiplyVector({n.x / s2.x, n.y / s2.y, n.z / s2.z}).Normalized();
}

// Scales first, then turns around the y axis by yaw in degrees, then moves.
Matrix4x4 Trs(Vector3 t, float yaw, Vector3 s) {
    return Matrix4x4::TRS(t, Quaternion::Euler(0, yaw, 0), s);
}

}  // namespace

// Appended shapes keep their faces: corners moved as points, and for every
// kind of transform (a turn, a stretch, a mirror) each triangle still winds
// counter-clockwise around the normal its corners carry.
TEST(MeshDataAppendTest, MovedShapesKeepTheirFacesAndWinding) {
    struct Case {
        const char* Name;
        Matrix4x4 Transform;
    };
    const Case cases[] = {
        {"identity", Matrix4x4::Identity()},
        {"moved and turned", Trs({3, 1, -2}, 35, {1, 1, 1})},
        {"stretched", Trs({0, 2, 0}, 20, {4, 0.1f, 0.5f})},
        {"mirrored", Trs({1, 0, 0}, 0, {-2, 1, 1})},
    };
    for (MeshId id : {MeshId::Box, MeshId::Cylinder}) {
        const MeshData source = MeshData::For(id);
        for (const Case& c : cases) {
            MeshData merged = MeshData::Box();  // something already there stays
            // Appended corners start at this index, so the mesh already there shows whether the
            // new indices are moved up by its corner count.
            const std::size_t before = merged.VertexCount();
            merged.Append(source, c.Transform);
            ASSERT_EQ(merged.VertexCount(), before + source.VertexCount()) << c.Name;
            ASSERT_EQ(merged.Indices.size(), MeshData::Box().Indices.size() + source.Indices.size());
            EXPECT_TRUE(merged.Colors.empty()) << "no colours asked for";
            for (std::size_t v = 0; v < source.VertexCount(); ++v) {
                // Append keeps the order of the corners: corner v of the source becomes corner
                // before + v.
                const Vector3 want =
                    c.Transform.MultiplyPoint(Corner(source, static_cast<std::uint32_t>(v)));
                const Vector3 got = Corner(merged, static_cast<std::uint32_t>(before + v));
                EXPECT_LT((want - got).Magnitude(), 1e-4f) << c.Name << " corner " << v;
            }
            for (std::size_t t = MeshData::Box().Indices.size(); t < merged.Indices.size(); t += 3) {
                const std::uint32_t i0 = merged.Indices[t], i1 = merged.Indices[t + 1],
                                    i2 = merged.Indices[t + 2];
                const Vector3 a = Corner(merged, i0), b = Corner(merged, i1), d = Corner(merged, i2);
                // The cross product points to the side from which the triangle winds
                // counter-clockwise. Scaling x by -2 turns that side over, so for the mirrored
                // case Append has to reverse the order of the indices as well.
                const Vector3 wound = Vector3::Cross(b - a, d - a).Normalized();
                // With both vectors of length one, 0.999 lets them lean apart by about 2.6
                // degrees.
                EXPECT_GT(Vector3::Dot(wound, NormalAt(merged, i0)), 0.999f)
                    << c.Name << " triangle " << t / 3;
                // A stretch changes a normal's length, so Append has to bring it back to one.
                EXPECT_NEAR(NormalAt(merged, i0).Magnitude(), 1.0f, 1e-4f);
            }
        }
    }
}

// Colours: a tint multiplies the appended corners' own colours, and corners
// of either mesh without colours count as white.
TEST(MeshDataAppendTest, ATintMultipliesColoursAndUncolouredCornersAreWhite) {
    const float red[3] = {1, 0.2f, 0.2f}, half[3] = {0.5f, 0.5f, 0.5f};
    MeshData coloured;
    coloured.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, red);
    MeshData merged = MeshData::Plane();  // no colours
    merged.Append(coloured, Matrix4x4::Identity(), half);
    ASSERT_EQ(merged.Colors.size(), merged.Positions.size());
    EXPECT_EQ(merged.Colors[0], 1.0f) << "the plane's corners turn white";
    // Three floats a corner: this skips the plane's colours and lands on the first appended
    // corner.
    const std::size_t first = MeshData::Plane().VertexCount() * 3;
    EXPECT_FLOAT_EQ(merged.Colors[first], 0.5f);
    // The corner's own 0.2 times the tint's 0.5.
    EXPECT_FLOAT_EQ(merged.Colors[first + 1], 0.1f);

    MeshData plain;
    // With neither a tint nor colours on either side, no colour array is made.
    plain.Append(MeshData::Plane(), Matrix4x4::Identity());
    EXPECT_TRUE(plain.Colors.empty());
    plain.Append(MeshData::Plane(), Matrix4x4::Identity(), half);
    ASSERT_EQ(plain.Colors.size(), plain.Positions.size());
    // The tint applies to the appended corners alone: the first plane turns white and the second,
    // at the back of the array, gets 0.5.
    EXPECT_EQ(plain.Colors[0], 1.0f);
    EXPECT_FLOAT_EQ(plain.Colors.back(), 0.5f);
}

// Fitted into the unit cube and drawn with the placement's model matrix, a
// mesh stands where it stood and shades with the normals it had, flat
// shapes included.
TEST(MeshDataAppendTest, AFittedMeshDrawnWithItsPlacementLooksAsBefore) {
    struct Case {
        const char* Name;
        MeshData Shape;
    };
    MeshData scattered;
    // Parts far apart give a different extent along each axis, so the placement stretches unevenly
    // and the normals need correcting too.
    scattered.Append(MeshData::Box(), Trs({10, 1, -30}, 30, {2, 2, 8}));
    scattered.Append(MeshData::Cylinder(), Trs({-12, 3, 5}, 0, {0.3f, 6, 0.3f}));
    MeshData flat;
    // The turned plane has no height, so its placement still needs a y size other than zero, or
    // the shading below would divide by zero.
    flat.Append(MeshData::Plane(), Trs({4, 0.01f, 4}, 45, {20, 1, 3}));
    const Case cases[] = {{"scattered", scattered}, {"flat", flat}};
    for (const Case& c : cases) {
        // FitIntoUnitCube changes the mesh in place, so it works on a copy and c.Shape stays as
        // the reference.
        MeshData fitted = c.Shape;
        const MeshData::Placement place = fitted.FitIntoUnitCube();
        const Matrix4x4 model = place.Model();
        for (std::size_t v = 0; v < fitted.VertexCount(); ++v) {
            const auto i = static_cast<std::uint32_t>(v);
            const Vector3 p = Corner(fitted, i);
            EXPECT_LE(std::fabs(p.x), 0.5f + 1e-5f) << c.Name;
            EXPECT_LE(std::fabs(p.y), 0.5f + 1e-5f) << c.Name;
            EXPECT_LE(std::fabs(p.z), 0.5f + 1e-5f) << c.Name;
            // The corners lie up to tens of units from the origin, so rounding is allowed more
            // room here than inside the cube.
            EXPECT_LT((model.MultiplyPoint(p) - Corner(c.Shape, i)).Magnitude(), 1e-3f) << c.Name;
            EXPECT_GT(Vector3::Dot(ShadedNormal(model, NormalAt(fitted, i)), NormalAt(c.Shape, i)),
                      0.9999f)
                << c.Name << " corner " << v;
        }
    }
}

TEST(MeshLibraryRemoveTest, ARemovedShapeGivesItsIdBackToTheNextShape) {
    const MeshId id = MeshLibrary::Add("Test.Removed", MeshData::Box());
    // Read before the removal, so that the change of revision can be seen afterwards.
    const auto revision = MeshLibrary::Revision(id);
    MeshLibrary::Remove(id);
    EXPECT_FALSE(MeshLibrary::Find("Test.Removed"));
    EXPECT_TRUE(MeshLibrary::Shape(id).Indices.empty()) << "a removed id draws nothing";
    EXPECT_NE(MeshLibrary::Revision(id), revision) << "renderers drop the old shape";
    EXPECT_NO_THROW(MeshLibrary::Remove(id)) << "removing twice does nothing";

    // Taken after the removal and unchanged by the next Add, so the count includes ids that are
    // free for reuse.
    const int count = MeshLibrary::Count();
    const MeshId next = MeshLibrary::Add("Test.Next", MeshData::Plane());
    EXPECT_EQ(next, id) << "the free id is handed out again";
    EXPECT_EQ(MeshLibrary::Count(), count);
    EXPECT_EQ(MeshLibrary::Shape(next).VertexCount(), MeshData::Plane().VertexCount());
    MeshLibrary::Remove(next);

    // A built-in shape cannot be removed, and neither can an id that holds no added mesh. Both
    // throw, and the box is still found afterwards.
    EXPECT_THROW(MeshLibrary::Remove(MeshId::Box), Tarn::Shared::ArgumentException);
    EXPECT_THROW(MeshLibrary::Remove(static_cast<MeshId>(MeshLibrary::MaxMeshes - 1)),
                 Tarn::Shared::ArgumentException);
    EXPECT_EQ(MeshLibrary::Find("Box"), MeshId::Box);
}

// Shapes of one look merge into one mesh whatever their colours; a
// different style, shadow or opacity, or another region, is another mesh.
TEST(StaticBatchTest, ShapesMergeByLookAndRegion) {
    Material red = Material::Solid(Color::Hex(0xcc2222)), blue = Material::Solid(Color::Hex(0x2222cc));
    Material unshadowed = red;
    unshadowed.CastsShadow = false;
    Material detail = red;  // fine detail, which the lowest quality leaves out
    detail.Detail = true;
    // Without a region size, distance does not split a mesh: shapes 70 units apart still merge.
    StaticBatch one;
    one.Add(MeshId::Box, Trs({0, 0.5f, 0}, 0, {1, 1, 1}), red);
    one.Add(MeshId::Box, Trs({30, 0.5f, 0}, 10, {1, 2, 1}), blue);
    one.Add(MeshId::Cylinder, Trs({-40, 1, 9}, 0, {0.2f, 2, 0.2f}), red);
    one.Add(MeshId::Box, Trs({0, 4, 0}, 0, {1, 1, 1}), Material::Flat(Color::White()));
    one.Add(MeshId::Box, Trs({2, 1, 0}, 0, {1, 1, 1}), unshadowed);
    one.Add(MeshId::Cylinder, Trs({2, 0, 2}, 0, {4, 0.01f, 4}),
            Material::Translucent(Color::Hex(0xffd98f), 0.2f));
    one.Add(MeshId::Box, Trs({3, 1, 0}, 0, {0.1f, 2, 0.1f}), detail);
    EXPECT_EQ(one.Size(), 7u);
    const auto merged = one.Build();
    ASSERT_EQ(merged.size(), 5u) << "lit with a shadow, lit without, unlit, translucent, detail";
    EXPECT_EQ(std::count_if(merged.begin(), merged.end(),
                            [](const auto& m) { return m.Material.Detail; }),
              1);
    std::size_t corners = 0;
    for (const auto& m : merged) {
        corners += m.Shape.VertexCount();
        // The material is white because the corner colours multiply it; keeping the shape's colour
        // there as well would apply it twice.
        EXPECT_EQ(m.Material.Color.r, 1.0f) << "colours are in the corners";
        ASSERT_EQ(m.Shape.Colors.size(), m.Shape.Positions.size());
    }
    EXPECT_EQ(corners, 5 * MeshData::Box().VertexCount() + 2 * MeshData::Cylinder().VertexCount());
    // The search does not look at the style, so the check below confirms that the mesh it found is
    // the lit one.
    const auto lit = std::find_if(merged.begin(), merged.end(), [](const auto& m) {
        return m.Material.CastsShadow && !m.Material.Detail;
    });
    ASSERT_NE(lit, merged.end());
    EXPECT_EQ(lit->Material.Style, MaterialStyle::Lit);
    EXPECT_EQ(lit->Shape.VertexCount(),
              2 * MeshData::Box().VertexCount() + MeshData::Cylinder().VertexCount());
    // The cylinder is 0.2 wide at x = -40, so it begins at -40.1. The box at 30 is turned by 10
    // degrees and reaches about 30.58 instead of 30.5, which the tolerance of 0.2 covers.
    EXPECT_NEAR(lit->Place.Size.x, 30.5f + 40.1f, 0.2f) << "from the cylinder to the far box";
    const bool translucent = std::any_of(merged.begin(), merged.end(), [](const auto& m) {
        return m.Material.IsTransparent() && std::fabs(m.Material.Opacity - 0.2f) < 1e-6f;
    });
    EXPECT_TRUE(translucent);

    StaticBatch regions(20);  // squares of 20 m, one centred on the origin
    regions.Add(MeshId::Box, Trs({0, 0.5f, 0}, 0, {1, 1, 1}), red);
    regions.Add(MeshId::Box, Trs({9, 0.5f, -9}, 0, {1, 1, 1}), blue);
    regions.Add(MeshId::Box, Trs({11, 0.5f, 0}, 0, {1, 1, 1}), red);
    regions.Add(MeshId::Box, Trs({-30, 0.5f, 25}, 0, {1, 1, 1}), red);
    // The middle square runs from -10 to 10 and takes the boxes at (0, 0) and (9, -9), despite
    // their different colours. The box at x = 11 falls into the next square and the one at (-30,
    // 25) into a third.
    EXPECT_EQ(regions.Build().size(), 3u);

    // A plane, a zone material and a negative region size are refused with an exception, while an
    // empty batch is no error and builds to an empty list.
    EXPECT_THROW(one.Add(MeshId::Plane, Matrix4x4::Identity(), red), Tarn::Shared::ArgumentException);
    EXPECT_THROW(one.Add(MeshId::Box, Matrix4x4::Identity(), Material::Zone(Color::Green())),
                 Tarn::Shared::ArgumentException);
    EXPECT_THROW(StaticBatch(-1), Tarn::Shared::ArgumentException);
    EXPECT_TRUE(StaticBatch{}.Build().empty());
}

// In a scene the merged meshes are objects that draw them; destroyed, they
// give their meshes back to the library.
TEST(StaticBatchTest, InstantiatedMeshesDrawAndAreGivenBackWithTheirObjects) {
    StaticBatch batch;
    batch.Add(MeshId::Box, Trs({5, 0.5f, 0}, 0, {1, 1, 1}), Material::Solid(Color::Hex(0x336699)));
    batch.Add(MeshId::Box, Trs({-5, 2, 0}, 0, {1, 1, 1}), Material::Flat(Color::White()));
    // Declared before the world, as are the batch and the ids, because the callback that fills the
    // scene refers to locals of this test.
    Ref<GameObject> holder;
    std::vector<MeshId> ids;
    TestSupport::TestWorld world([&](Scene& s) {
        GameObject& h = s.CreateGameObject("Holder");
        holder = Ref<GameObject>(h);
        EXPECT_EQ(batch.Instantiate(h, "Look"), 2u);
    });
    world.Pump(1);
    ASSERT_TRUE(holder);
    for (const MeshRenderer* r : holder->GetComponentsInChildren<MeshRenderer>()) {
        EXPECT_EQ(r->GetGameObject().Name(), "Look");
        const MeshData& shape = MeshLibrary::Shape(r->Mesh());
        EXPECT_EQ(shape.VertexCount(), MeshData::Box().VertexCount());
        // Drawn where the box stood.
        const Vector3 centre = r->GetTransform().Position();
        // The two boxes stood at x = 5 and x = -5. The sign is dropped because the test does not
        // rely on the order of the renderers.
        EXPECT_NEAR(std::fabs(centre.x), 5.0f, 1e-4f);
        // Collected now, since the renderers can no longer be asked once the holder is destroyed.
        ids.push_back(r->Mesh());
    }
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(batch.Size(), 0u) << "the shapes went to the library";
    EXPECT_TRUE(batch.Build().empty());
    // Destroying the holder takes its children with it. The library is looked at after one more
    // frame, not straight away.
    Destroy(*holder);
    world.Pump(1);
    for (MeshId id : ids)
        EXPECT_TRUE(MeshLibrary::Shape(id).Indices.empty()) << "given back";
}

// Drawn merged, a set of shapes looks as it did drawn one by one.
TEST(StaticBatchTest, MergedShapesDrawAsTheShapesDid) {
    constexpr int W = 96, H = 64;
    TestSupport::OffscreenGl gl{W, H};
    SKIP_WITHOUT_GL(gl);
    struct Shape {
        MeshId Mesh;
        Matrix4x4 Model;
        Material Look;
    };
    Material lamp = Material::Flat(Color::Hex(0xfff0c2));
    Material hedge = Material::Solid(Color::Hex(0x3f7a3a));
    hedge.CastsShadow = false;
    const Shape shapes[] = {
        {MeshId::Box, Trs({-3, 1, 0}, 30, {2, 2, 1}), Material::Solid(Color::Hex(0xb8a48c))},
        {MeshId::Cylinder, Trs({0, 1.5f, -1}, 0, {0.6f, 3, 0.6f}), Material::Solid(Color::Hex(0x5d6268))},
        {MeshId::Box, Trs({0, 3.2f, -1}, 0, {1.2f, 0.3f, 0.6f}), lamp},
        {MeshId::Box, Trs({3, 0.4f, 1}, -20, {2.4f, 0.8f, 1}), hedge},
    };
    // A new renderer for each picture keeps anything cached for one list out of the next. The
    // frame holds only a pointer to the list, which therefore has to live until Render returns.
    auto draw = [&](const DrawList& list) {
        Renderer renderer;
        SceneFrame frame;
        frame.Ground.Visible = true;
        frame.Camera = CameraView::LookAt({1, 4, 7}, {0, 1, -0.5f}, 60);
        frame.Items = &list;
        renderer.Render(frame, W, H);
        return Renderer::ReadPixels(W, H);
    };
    DrawList single;
    StaticBatch batch;
    for (const Shape& s : shapes) {
        single.Add(s.Mesh, s.Model, s.Look);
        batch.Add(s.Mesh, s.Model, s.Look);
    }
    DrawList merged;
    std::vector<MeshId> ids;
    for (auto& m : batch.Build()) {
        // The number of ids so far makes each name unique: Test.Merged.0, then 1, then 2.
        ids.push_back(MeshLibrary::Add("Test.Merged." + std::to_string(ids.size()), m.Shape));
        merged.Add(ids.back(), m.Place.Model(), m.Material);
    }
    // The first box and the cylinder share a look and merge; the unlit lamp and the hedge without
    // a shadow each keep their own mesh.
    EXPECT_EQ(merged.Size(), 3u);
    // The empty list still draws the ground from the same camera, which gives the background for
    // telling where the shapes are.
    const Image a = draw(single), b = draw(merged), empty = draw(DrawList{});
    // Adds up the differences of the three colour channels: 5, 4 and 3 make 12, which still counts
    // as equal below.
    auto apart = [](Image::Rgba p, Image::Rgba q) {
        return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    };
    int differing = 0, covered = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            differing += apart(a.At(x, y), b.At(x, y)) > 12 ? 1 : 0;
            covered += apart(a.At(x, y), empty.At(x, y)) > 12 ? 1 : 0;
        }
    // Of the 96 * 64 = 6144 pixels, more than 307 must show a shape. Without this, two pictures
    // with no shapes in them would pass the comparison.
    EXPECT_GT(covered, W * H / 20) << "the shapes are in the picture";
    // At most 30 pixels may differ, which leaves room for small rounding differences along edges.
    EXPECT_LE(differing, W * H / 200) << "pixels that differ by more than a shade";
    // Only after the last picture, because the merged list refers to its meshes by id.
    for (MeshId id : ids)
        MeshLibrary::Remove(id);
}
