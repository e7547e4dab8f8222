#pragma once

#include <string_view>

#include "platform/data/Reflection.h"

namespace platform {

// The built-in shapes a MeshRenderer draws. Each fits the unit cube centred on its object
// (Plane: 1 x 1 in XZ facing +Y; Capsule and Cylinder stand along Y), so the transform's scale
// is the shape's size in metres.
enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Cone };

inline constexpr int kPrimitiveMeshCount = 6;

std::string_view PrimitiveMeshName(PrimitiveMesh mesh);
// False for a name that is not one of the shapes above (names are case-sensitive).
bool PrimitiveMeshFromName(std::string_view name, PrimitiveMesh* out);

// Data files name the shape ("mesh": "Sphere"); an unknown name fails the load.
template <>
struct FieldCodec<PrimitiveMesh> {
    static void Read(const Json& j, PrimitiveMesh& v, ReadContext& ctx) {
        if (!j.is_string() || !PrimitiveMeshFromName(j.get<std::string>(), &v))
            ctx.Fail("expected a mesh name: Cube, Sphere, Capsule, Cylinder, Plane or Cone");
    }
    static OrderedJson Write(PrimitiveMesh v) { return std::string(PrimitiveMeshName(v)); }
};

}  // namespace platform
