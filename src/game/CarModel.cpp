#include "game/CarModel.h"

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "game/CarShape.h"

namespace {

using namespace Engine;

MeshRenderer& Part(GameObject& parent, const char* name, MeshId mesh, Vector3 centre, Vector3 size,
                   const Material& material) {
    GameObject& part = GameObject::Create(name, &parent.GetTransform());
    part.GetTransform().SetLocalPosition(centre);
    part.GetTransform().SetLocalScale(size);
    return part.AddComponent<MeshRenderer>(mesh, material);
}

}  // namespace

CarModel::Lamps CarModel::BuildBody(GameObject& root, Color paint, CarBodyStyle style) {
    // The body casts the car's shadow; the dark parts would only darken it twice.
    Part(root, "Body", CarShape::Body(style), CarShape::BodyCentre(), CarShape::BodyScale(),
         Material::Solid(paint));
    Material dark = Material::Solid(Color::White());  // its colours are in its corners
    dark.CastsShadow = false;
    Part(root, "DarkParts", CarShape::DarkParts(style), CarShape::BodyCentre(),
         CarShape::BodyScale(), dark);
    const CarShape::Lamps& lamps = CarShape::LampsOf(style);
    Lamps made;
    for (std::size_t k = 0; k < 2; ++k) {
        Part(root, "Headlight", MeshId::Box, lamps.Head[k].Centre, lamps.Head[k].Size,
             Material::Flat(CarShape::HeadlightColor()));
        made.Tail[k] = Part(root, "TailLight", MeshId::Box, lamps.Tail[k].Centre,
                            lamps.Tail[k].Size, Material::Flat(CarShape::TailLightColor(false)));
        made.Reverse[k] =
            Part(root, "ReverseLight", MeshId::Box, lamps.Reverse[k].Centre, lamps.Reverse[k].Size,
                 Material::Flat(CarShape::ReverseLightColor(false)));
    }
    return made;
}

void CarModel::AddWheelLook(GameObject& wheel) {
    Material tyre = Material::Solid(Color::White());  // tyre and rim colours are in its corners
    tyre.CastsShadow = false;
    Part(wheel, "WheelLook", CarShape::Wheel(), {}, CarShape::WheelScale(), tyre);
}

void CarModel::BuildStatic(GameObject& root, Color paint, CarBodyStyle style) {
    // Its wheels never turn and its lamps never change: three shapes.
    Part(root, "Body", CarShape::Body(style), CarShape::BodyCentre(), CarShape::BodyScale(),
         Material::Solid(paint));
    Material trim = Material::Solid(Color::White());  // its colours are in its corners
    trim.CastsShadow = false;                         // the body casts the car's shadow
    Part(root, "Trim", CarShape::ParkedTrim(style), CarShape::BodyCentre(), CarShape::BodyScale(),
         trim);
    Part(root, "Lamps", CarShape::ParkedLamps(style), CarShape::BodyCentre(), CarShape::BodyScale(),
         Material::Flat(Color::White()));
    root.AddComponent<BoxCollider>(Vector3{1.8f, 1.4f, 4.2f}, Vector3{0, 0.75f, 0});
}
