#include "game/BoxCarShape.h"

#include "engine/math/Quaternion.h"

using namespace Engine;

namespace {

void AddBox(DrawList& list, const Matrix4x4& pose, Vector3 centre, Vector3 size,
            const Material& material) {
    list.Add(MeshId::Box, pose * Matrix4x4::TRS(centre, Quaternion::Identity(), size), material);
}

}  // namespace

void BoxCarShape::AddBody(DrawList& list, const Matrix4x4& pose, Color paint) {
    // Only the body and the cabin cast the car's shadow; the small parts
    // would only darken it twice and cost another pass.
    const Material body = Material::Solid(paint);
    Material glass = Material::Solid(Color::Hex(0x26303a));
    Material trim = Material::Solid(Color::Hex(0x2b2b2e));
    glass.CastsShadow = trim.CastsShadow = false;
    AddBox(list, pose, {0, 0.62f, 0}, {1.78f, 0.56f, 4.2f}, body);
    AddBox(list, pose, {0, 0.36f, 0}, {1.7f, 0.2f, 3.9f}, trim);  // sills and bumpers
    AddBox(list, pose, {0, 1.12f, 0.25f}, {1.5f, 0.5f, 2.1f}, body);
    // Windows: slightly larger dark boxes on the cabin's sides, front and back.
    AddBox(list, pose, {0, 1.14f, 0.25f}, {1.53f, 0.34f, 1.9f}, glass);
    AddBox(list, pose, {0, 1.14f, 0.25f}, {1.36f, 0.36f, 2.13f}, glass);
    const Material head = Material::Flat(Color::Hex(0xfff3c4));
    const Material tail = Material::Flat(Color::Hex(0xd8262b));
    for (float side : {-1.0f, 1.0f}) {
        AddBox(list, pose, {side * 0.62f, 0.7f, -2.1f}, {0.36f, 0.14f, 0.04f}, head);
        AddBox(list, pose, {side * 0.64f, 0.72f, 2.1f}, {0.32f, 0.12f, 0.04f}, tail);
    }
}

void BoxCarShape::AddWheel(DrawList& list, const Matrix4x4& pose, Vector3 centre,
                           float steerDegrees, float spinDegrees) {
    // The cylinder stands along +Y; lay it on its side so its axis is the car's X.
    Quaternion rotation = Quaternion::Euler(0, steerDegrees, 0) *
                          Quaternion::Euler(spinDegrees, 0, 0) * Quaternion::Euler(0, 0, 90);
    const float d = WheelRadius * 2;
    Material tyre = Material::Solid(Color::Hex(0x1d1d20));
    Material hub = Material::Solid(Color::Hex(0xa9adb3));
    tyre.CastsShadow = hub.CastsShadow = false;
    list.Add(MeshId::Cylinder, pose * Matrix4x4::TRS(centre, rotation, {d, WheelWidth, d}), tyre);
    list.Add(MeshId::Cylinder,
             pose * Matrix4x4::TRS(centre, rotation, {d * 0.55f, WheelWidth + 0.02f, d * 0.55f}),
             hub);
}

Vector3 BoxCarShape::WheelCentre(int index) {
    float x = (index % 2 == 0) ? -TrackHalfWidth : TrackHalfWidth;
    float z = index < 2 ? -AxleOffset : AxleOffset;
    return {x, WheelRadius, z};
}

void BoxCarShape::Add(DrawList& list, const Matrix4x4& pose, Color paint) {
    AddBody(list, pose, paint);
    for (int i = 0; i < 4; ++i)
        AddWheel(list, pose, WheelCentre(i));
}
