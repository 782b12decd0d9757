#pragma once

namespace Engine {

// The primitive shapes that the level is built from. Size is the full extent of the shape's box.
//   Box, RoundedBox (corner radius), Sphere (ellipsoid for unequal sizes)
//   Capsule (along Y; radius from the smaller of size x and z), Cylinder (along Y)
//   Plane (XZ, faces up), Quad (XY, faces -Z), Disc and Ring (XZ, face up)
enum class ShapeType { Box, RoundedBox, Sphere, Capsule, Cylinder, Plane, Quad, Disc, Ring };

inline constexpr int kShapeTypeCount = 9;

}  // namespace Engine
