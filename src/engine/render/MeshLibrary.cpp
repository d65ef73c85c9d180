/*
 * Holds the process-wide table of shapes, in which a MeshId is simply a slot's index. Slots are
 * never erased, only marked free and reused, so the ids of other shapes stay valid. Each change of
 * a slot's shape through Add or Remove raises its revision, which tells a renderer that its
 * uploaded copy is out of date. A renderer can report an upload back through Uploaded, and shapes
 * kept only until then give up their geometry. Nothing here locks, so calls from several threads
 * must be kept apart by the callers.
 */
#include "engine/render/MeshLibrary.h"

#include <cmath>
#include <vector>

#include "foundation/errors/Exceptions.h"

namespace Engine {

namespace {

// One slot of the table. The entries are built from brace lists by position, so a change in field
// order must be carried into those lists.
struct Entry {
    std::string Name;
    MeshData Shape;
    // Goes on counting through removal and reuse: a shape added at 1 and removed is at 2, and the
    // next shape in the slot starts at 3.
    std::uint64_t Revision = 1;
    bool Free = false;  // removed: Add may hand the id out again
    MeshLibrary::StandIns StandIns;
    MeshLibrary::Keep Keep = MeshLibrary::Keep::Always;
};

std::vector<Entry>& Entries() {
    // Never destroyed: objects that give their shapes back when they go may
    // still be going at exit.
    static std::vector<Entry>& entries = *[] {
        auto* built = new std::vector<Entry>;
        const char* names[MeshCount] = {"Box", "Cylinder", "Plane"};
        // The order must follow the enum's values, because the index a shape gets here is its id.
        for (int i = 0; i < MeshCount; ++i)
            built->push_back({names[i], MeshData::For(static_cast<MeshId>(i)), 1, false, {},
                              MeshLibrary::Keep::Always});
        // The cylinder with eight sides instead of twelve: drawn where one is
        // small on screen (poles, cones and coins a few dozen pixels across
        // look the same), and for every cylinder's shadow.
        const auto coarse = static_cast<MeshId>(built->size());
        built->push_back(
            {"Cylinder.Coarse", MeshData::Cylinder(8), 1, false, {}, MeshLibrary::Keep::Always});
        (*built)[static_cast<std::size_t>(MeshId::Cylinder)].StandIns = {
            coarse, MeshLibrary::CoarseCylinderPixels, coarse};
        return built;
    }();
    return entries;
}

void Check(const std::string& name, const MeshData& shape) {
    auto fail = [&](const std::string& why) {
        throw Tarn::Shared::ArgumentException("shape '" + name + "' " + why, "shape");
    };
    const std::size_t n = shape.VertexCount();
    // Comes first because the later checks measure against n, which rounds down when the positions
    // are not whole triples.
    if (shape.Positions.size() != n * 3 || shape.Indices.empty() || shape.Indices.size() % 3 != 0)
        fail("has no whole triangles");
    if (shape.Normals.size() != n * 3)
        fail("needs one normal per corner");
    if (!shape.Colors.empty() && shape.Colors.size() != n * 3)
        fail("needs one colour per corner or none");
    for (std::uint32_t index : shape.Indices)
        if (index >= n)
            fail("has an index past its corners");
    // The small slack lets through corners that rounding has pushed just past 0.5, as the division
    // in FitIntoUnitCube may.
    constexpr float kHalf = 0.5f + 1e-4f;
    for (float p : shape.Positions)
        if (!(std::fabs(p) <= kHalf))
            fail("reaches outside the unit cube");
}

// Refuses only ids past the end. A removed slot still passes, so callers that need a live shape
// must look at Free themselves.
const Entry& At(MeshId id) {
    const auto index = static_cast<std::size_t>(id);
    if (index >= Entries().size())
        throw Tarn::Shared::ArgumentException(
            "no shape has the id " + std::to_string(index), "id");
    return Entries()[index];
}

}  // namespace

// Tries three places in turn: the live entry of that name, the first free slot, then a new one at
// the end. Checking the shape before any of this means a refused shape leaves the table as it was.
MeshId MeshLibrary::Add(const std::string& name, MeshData shape, Keep keep) {
    Check(name, shape);
    auto& entries = Entries();
    for (Entry& entry : entries)
        if (!entry.Free && entry.Name == name) {
            entry.Shape = std::move(shape);
            entry.Keep = keep;
            ++entry.Revision;
            return static_cast<MeshId>(&entry - entries.data());
        }
    for (Entry& entry : entries)
        if (entry.Free) {
            // The revision goes on counting, so a renderer uploads the new shape.
            entry.Name = name;
            entry.Shape = std::move(shape);
            entry.Free = false;
            entry.Keep = keep;
            ++entry.Revision;
            return static_cast<MeshId>(&entry - entries.data());
        }
    // Reached only when no free slot is left, so a full table still takes replacements and reuses
    // removed ids.
    if (entries.size() >= static_cast<std::size_t>(MaxMeshes))
        throw Tarn::Shared::ArgumentException(
            "no room for shape '" + name + "': the library holds " + std::to_string(MaxMeshes),
            "name");
    entries.push_back({name, std::move(shape), 1, false, {}, keep});
    return static_cast<MeshId>(entries.size() - 1);
}

std::optional<MeshId> MeshLibrary::Find(const std::string& name) {
    const auto& entries = Entries();
    // Removed slots have an empty name, and without the Free test a search for an empty name would
    // find one.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].Free && entries[i].Name == name)
            return static_cast<MeshId>(i);
    return std::nullopt;
}

void MeshLibrary::Remove(MeshId id) {
    const auto index = static_cast<std::size_t>(id);
    if (index < static_cast<std::size_t>(MeshCount))
        throw Tarn::Shared::ArgumentException(
            "the built-in shape " + std::to_string(index) + " cannot be removed", "id");
    At(id);  // refuses an id never given out
    Entry& entry = Entries()[index];
    // Removing twice does nothing more, and the revision does not move again.
    if (entry.Free)
        return;
    entry.Name.clear();
    entry.Shape = MeshData{};
    entry.Free = true;
    entry.StandIns = {};
    ++entry.Revision;
    // A shape added later under this id is no one's stand-in.
    for (Entry& other : Entries()) {
        // The pixel size goes along with the coarse id, as it has no meaning without one.
        if (other.StandIns.Coarse == id) {
            other.StandIns.Coarse.reset();
            other.StandIns.CoarsePixels = 0;
        }
        if (other.StandIns.Shadow == id)
            other.StandIns.Shadow.reset();
    }
}

void MeshLibrary::SetStandIns(MeshId id, const StandIns& standIns) {
    auto live = [](MeshId shape, const char* what) {
        if (At(shape).Free)
            throw Tarn::Shared::ArgumentException(
                std::string(what) + " " + std::to_string(static_cast<int>(shape)) +
                    " was removed",
                "standIns");
    };
    live(id, "the shape");
    for (const auto& standIn : {standIns.Coarse, standIns.Shadow}) {
        if (!standIn)
            continue;
        live(*standIn, "the stand-in");
        if (*standIn == id)
            throw Tarn::Shared::ArgumentException("a shape cannot stand in for itself",
                                                  "standIns");
    }
    if (standIns.Coarse && !(standIns.CoarsePixels > 0))
        throw Tarn::Shared::ArgumentException("a coarse shape needs a size on screen above 0",
                                              "standIns");
    Entries()[static_cast<std::size_t>(id)].StandIns = standIns;
}

MeshLibrary::StandIns MeshLibrary::StandInsOf(MeshId id) {
    const auto index = static_cast<std::size_t>(id);
    return index < Entries().size() ? Entries()[index].StandIns : StandIns{};
}

// The reference points into the table, so it must not be held across an Add, which may move the
// entries. The mesh is empty for a removed shape or one dropped after its upload.
const MeshData& MeshLibrary::Shape(MeshId id) {
    return At(id).Shape;
}

void MeshLibrary::Uploaded(MeshId id) {
    const auto index = static_cast<std::size_t>(id);
    if (index >= Entries().size())
        return;
    Entry& entry = Entries()[index];
    // The revision stays put, since the shape has not changed and a higher number would ask for an
    // upload of an empty mesh.
    if (entry.Keep == Keep::UntilUploaded)
        entry.Shape = MeshData{};
}

// Counts removed slots too, which makes it the bound for ids and not the number of live shapes.
int MeshLibrary::Count() {
    return static_cast<int>(Entries().size());
}

std::uint64_t MeshLibrary::Revision(MeshId id) {
    return At(id).Revision;
}

}  // namespace Engine
