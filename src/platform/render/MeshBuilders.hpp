// Procedural meshes: every model of the game is built from these at start-up.
// All faces wind counter-clockwise seen from outside and carry outward normals and uvs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/render/Mesh.hpp"

namespace pw::meshes {

// A box of the given full size, centred on the origin; flat faces, 24 vertices.
Mesh Box(Vec3 size);
// A box with its edges rounded by `radius` (clamped to half the smallest side); `segments`
// steps per rounded edge.
Mesh RoundedBox(Vec3 size, float radius, int segments = 3);
// A sphere centred on the origin: 24 × 16 quads, or 8 × 8 (112 triangles) when lowPoly (balls,
// drawn by the dozen).
Mesh Sphere(float radius, bool lowPoly = false);
Mesh Sphere(float radius, int segments, int rings);
// A cylinder along y, centred on the origin, with flat caps.
Mesh Cylinder(float radius, float height, int segments = 24);
// A cone along y with its base disc at y = 0 and its tip at y = height.
Mesh Cone(float radius, float height, int segments = 16);
// A flat rectangle in the x-z plane, centred on the origin, facing +y.
Mesh Quad(float width, float depth);

// A loop track: a rectangular band swept along a circle in the y-z plane, its driving surface
// on the inside, with a rail along each edge. The circle's lowest point is the origin and the
// track starts there heading +z.
struct LoopRingDef {
  float radius = 8;        // to the driving surface
  float width = 5;         // across the track (x)
  float thickness = 0.4f;  // below the driving surface
  float railHeight = 0.5f;
  float railWidth = 0.25f;
  float arcDegrees = 360;  // how much of the circle the track covers
  float sideShift = 0;     // x offset of the end relative to the start (a helix, so cars exit)
  int segments = 64;
  Color trackColor{0.86f, 0.88f, 0.92f, 1};
  Color railColor{1.0f, 0.55f, 0.15f, 1};
};
Mesh LoopRing(const LoopRingDef& def);

// A regular grid of cellsX × cellsZ cells (2 triangles each) centred on the origin, with the
// height of each vertex from `height(x, z)` and, optionally, its colour.
using HeightFn = std::function<float(float x, float z)>;
using ColorFn = std::function<Color(float x, float z, float y)>;
Mesh Heightfield(int cellsX, int cellsZ, float cellSize, const HeightFn& height,
                 const ColorFn& color = {}, float uvTile = 1.0f);

// How a patch of a heightfield may be drawn with fewer triangles: in big cells of `step` × `step`
// cells wherever the surface they make strays from the field by no more than these (at every
// vertex of the field), elsewhere in cells half as big, and so on down to the field's own. A
// step that is not a power of two or does not divide the patch's sides is taken as 1.
struct Coarsening {
  int step = 1;
  float heightError = 0;  // in the field's units
  float colorError = 0;   // per colour channel
};

// The cells [i0, i0 + w) × [j0, j0 + h) of a Heightfield mesh `field` made `cellsX` cells across,
// as a mesh of their own (a distant stand-in when coarsened). The vertices are the field's,
// normals included, so patches side by side meet without a seam; the rim keeps every vertex of
// the field, so two patches side by side share their edge exactly, however each is coarsened.
Mesh HeightfieldPatch(const Mesh& field, int cellsX, int i0, int j0, int w, int h,
                      const Coarsening& how = {});

// Tiny camera-facing star quads on a dome of `radius`, with slightly varied colours; drawn by a
// sky material around the camera.
Mesh StarDome(int count, float radius, uint32_t seed);

}  // namespace pw::meshes
