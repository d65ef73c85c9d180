#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/MeshData.h"

namespace Engine {

// The shapes there are to draw: the renderer's built-in ones (MeshId::Box,
// Cylinder, Plane) and shapes that game code adds by name (a car's body, its
// wheel). An added shape, like the built-in ones, lies within the unit cube
// around its origin and the model matrix gives it its size: the renderer's
// culling relies on that. Every renderer draws every shape of the library,
// uploading one when it is first drawn or has changed.
class MeshLibrary {
public:
    static constexpr int MaxMeshes = 2048;

    // How long the library keeps a shape's corners. A shape that only a
    // renderer draws (a lot's merged scenery, made for one scene and never
    // read back) needs them only until the run's renderer has uploaded it:
    // after that the renderer's copy is the only one.
    enum class Keep { Always, UntilUploaded };

    // Adds `shape` under `name` and returns its id; a name added before keeps
    // its id and takes the new shape. ArgumentException for a shape without
    // triangles, with an index or a normal or colour list that does not fit
    // its corners, with a corner outside the unit cube, or when the library
    // is full.
    static MeshId Add(const std::string& name, MeshData shape, Keep keep = Keep::Always);
    static std::optional<MeshId> Find(const std::string& name);
    // Gives up an added shape: its id draws nothing until Add hands it out
    // again for a new shape. For shapes made for one scene (a lot's merged
    // scenery), so the library does not fill up as scenes come and go.
    // ArgumentException for a built-in shape or an id never given out;
    // removing a removed shape does nothing.
    static void Remove(MeshId id);
    // The shape of `id`; ArgumentException for an id the library never gave
    // out. Empty once a shape kept until uploaded has been uploaded.
    static const MeshData& Shape(MeshId id);
    // A renderer tells the library that it holds the current shape of `id`:
    // the corners of a shape kept until uploaded go (its revision stays, so
    // the renderer does not take that for a change). A second renderer that
    // comes later draws nothing for such a shape. Ids never given out are
    // ignored.
    static void Uploaded(MeshId id);
    // The number of ids given out, built-in shapes included (ids 0 .. Count() - 1).
    static int Count();
    // Changes whenever the shape of `id` does.
    static std::uint64_t Revision(MeshId id);

    // Cheaper shapes a renderer draws in place of a shape: `Coarse` where
    // the shape's bounds are smaller on screen than `CoarsePixels`, `Shadow`
    // for the shadow it casts on the ground. They lie in the same unit cube
    // as the shape, so the shape's model matrix places them too.
    struct StandIns {
        std::optional<MeshId> Coarse;
        float CoarsePixels = 0;
        std::optional<MeshId> Shadow;
    };
    // Sets the stand-ins of `id` (replacing any before). ArgumentException
    // for an id never given out or removed, a stand-in that is one of those
    // or the shape itself, or a coarse shape without a size above 0.
    // Removing a shape drops its stand-ins and every link to it.
    static void SetStandIns(MeshId id, const StandIns& standIns);
    // The stand-ins of `id`: none for an id never given out.
    static StandIns StandInsOf(MeshId id);
    // The built-in cylinder is drawn with eight sides (a shape of its own,
    // "Cylinder.Coarse") where its bounds are smaller on screen than this,
    // and casts the eight-sided one's shadow.
    static constexpr float CoarseCylinderPixels = 40.0f;
};

}  // namespace Engine
