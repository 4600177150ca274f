#include "platform/render/MeshBuilders.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pw::meshes {

namespace {

constexpr float kPi = 3.14159265358979323846f;

uint32_t Base(const Mesh& m) {
  return static_cast<uint32_t>(m.positions.size());
}

void Vertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}

void Tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat rectangle centred on `c` spanning ±u and ±v; u × v points along its normal.
void Face(Mesh& m, Vec3 c, Vec3 u, Vec3 v) {
  Vec3 n = Normalized(Cross(u, v));
  uint32_t b = Base(m);
  Vertex(m, c - u - v, n, {0, 0});
  Vertex(m, c + u - v, n, {1, 0});
  Vertex(m, c + u + v, n, {1, 1});
  Vertex(m, c - u + v, n, {0, 1});
  Tri(m, b, b + 1, b + 2);
  Tri(m, b, b + 2, b + 3);
}

// The six faces of a box as (normal, u, v) with u × v = normal.
struct FaceAxes {
  Vec3 n, u, v;
};
constexpr FaceAxes kBoxFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

Vec3 Mul(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
float Along(Vec3 axis, Vec3 v) {
  return Dot(axis, v);
}  // axis is a unit basis vector

// Sample positions across one axis of a rounded box: a curved band at each end, flat between.
std::vector<float> RoundedSamples(float half, float r, int segments) {
  std::vector<float> s;
  for (int i = 0; i <= segments; ++i) s.push_back(-half + r * i / segments);
  for (int i = 0; i <= segments; ++i) {
    float x = half - r + r * i / segments;
    if (x > s.back() + 1e-6f) s.push_back(x);
  }
  return s;
}

struct Rng {
  uint64_t s;
  float Next() {  // [0, 1)
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<float>((s >> 40) & 0xFFFFFF) / 16777216.0f;
  }
};

}  // namespace

Mesh Box(Vec3 size) {
  Mesh m;
  Vec3 h = size * 0.5f;
  for (const auto& f : kBoxFaces)
    Face(m, Mul(f.n, h), f.u * std::fabs(Along(f.u, h)), f.v * std::fabs(Along(f.v, h)));
  return m;
}

Mesh RoundedBox(Vec3 size, float radius, int segments) {
  Vec3 h = size * 0.5f;
  float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  segments = std::max(segments, 1);
  Vec3 inner = h - Vec3{r, r, r};
  Mesh m;
  for (const auto& f : kBoxFaces) {
    float hu = std::fabs(Along(f.u, h)), hv = std::fabs(Along(f.v, h));
    float hn = std::fabs(Along(f.n, h));
    auto su = RoundedSamples(hu, r, segments), sv = RoundedSamples(hv, r, segments);
    uint32_t b = Base(m);
    for (size_t j = 0; j < sv.size(); ++j)
      for (size_t i = 0; i < su.size(); ++i) {
        Vec3 p = f.n * hn + f.u * su[i] + f.v * sv[j];
        Vec3 core{std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                  std::clamp(p.z, -inner.z, inner.z)};
        Vec3 n = r > 0 ? Normalized(p - core) : f.n;
        if (Length(n) < 0.5f) n = f.n;
        Vertex(m, core + n * r, n, {(su[i] + hu) / (2 * hu), (sv[j] + hv) / (2 * hv)});
      }
    auto w = static_cast<uint32_t>(su.size());
    for (uint32_t j = 0; j + 1 < sv.size(); ++j)
      for (uint32_t i = 0; i + 1 < w; ++i) {
        uint32_t a = b + j * w + i;
        Tri(m, a, a + 1, a + w + 1);
        Tri(m, a, a + w + 1, a + w);
      }
  }
  return m;
}

Mesh Sphere(float radius, bool lowPoly) {
  return lowPoly ? Sphere(radius, 8, 8) : Sphere(radius, 24, 16);
}

Mesh Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Mesh m;
  for (int j = 0; j <= rings; ++j) {
    float theta = kPi * j / rings;
    for (int i = 0; i <= segments; ++i) {
      float phi = 2 * kPi * i / segments;
      Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      Vertex(m, n * radius, n, {static_cast<float>(i) / segments, 1.0f - float(j) / rings});
    }
  }
  auto w = static_cast<uint32_t>(segments + 1);
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      uint32_t a = j * w + i, b = a + w, c = b + 1, d = a + 1;
      if (j != rings - 1) Tri(m, a, c, b);
      if (j != 0) Tri(m, a, d, c);
    }
  return m;
}

Mesh Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  float h = height * 0.5f;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i <= segments; ++i) {
      float phi = 2 * kPi * i / segments;
      Vec3 n{std::cos(phi), 0, std::sin(phi)};
      Vertex(m, n * radius + Vec3{0, row == 0 ? h : -h, 0}, n,
             {static_cast<float>(i) / segments, row == 0 ? 1.0f : 0.0f});
    }
  auto w = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
    uint32_t a = i, b = i + w, c = b + 1, d = a + 1;
    Tri(m, a, c, b);
    Tri(m, a, d, c);
  }
  for (int top = 0; top < 2; ++top) {
    float y = top ? h : -h;
    Vec3 n{0, top ? 1.0f : -1.0f, 0};
    uint32_t centre = Base(m);
    Vertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
      float phi = 2 * kPi * i / segments;
      float cx = std::cos(phi), cz = std::sin(phi);
      Vertex(m, {cx * radius, y, cz * radius}, n, {0.5f + 0.5f * cx, 0.5f + 0.5f * cz});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
      if (top)
        Tri(m, centre, centre + 2 + i, centre + 1 + i);
      else
        Tri(m, centre, centre + 1 + i, centre + 2 + i);
    }
  }
  return m;
}

Mesh Cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  float slant = std::sqrt(radius * radius + height * height);
  for (int i = 0; i <= segments; ++i) {
    float phi = 2 * kPi * (static_cast<float>(i) + 0.5f) / segments;  // tip normal mid-slice
    float phiBase = 2 * kPi * i / segments;
    Vec3 nTip = Vec3{std::cos(phi) * height, radius, std::sin(phi) * height} / slant;
    Vec3 nBase = Vec3{std::cos(phiBase) * height, radius, std::sin(phiBase) * height} / slant;
    Vertex(m, {0, height, 0}, nTip, {static_cast<float>(i) / segments, 1});
    Vertex(m, {std::cos(phiBase) * radius, 0, std::sin(phiBase) * radius}, nBase,
           {static_cast<float>(i) / segments, 0});
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
    Tri(m, 2 * i, 2 * i + 3, 2 * i + 1);
  uint32_t centre = Base(m);
  Vertex(m, {0, 0, 0}, {0, -1, 0}, {0.5f, 0.5f});
  for (int i = 0; i <= segments; ++i) {
    float phi = 2 * kPi * i / segments;
    float cx = std::cos(phi), cz = std::sin(phi);
    Vertex(m, {cx * radius, 0, cz * radius}, {0, -1, 0}, {0.5f + 0.5f * cx, 0.5f + 0.5f * cz});
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
    Tri(m, centre, centre + 1 + i, centre + 2 + i);
  return m;
}

Mesh Quad(float width, float depth) {
  Mesh m;
  Face(m, {}, {0, 0, depth * 0.5f}, {width * 0.5f, 0, 0});
  return m;
}

namespace {

// A closed convex polygon in the (lateral, normal) plane of the sweep, counter-clockwise.
using Profile = std::vector<Vec2>;

struct Frame {
  Vec3 origin, lateral, normal;
};

void SweepProfile(Mesh& m, const Profile& profile, const std::vector<Frame>& frames, Color color,
                  bool caps) {
  auto at = [](const Frame& f, Vec2 p) { return f.origin + f.lateral * p.x + f.normal * p.y; };
  size_t n = profile.size();
  for (size_t e = 0; e < n; ++e) {
    Vec2 p = profile[e], q = profile[(e + 1) % n];
    uint32_t b = Base(m);
    for (size_t k = 0; k < frames.size(); ++k) {
      const Frame& f = frames[k];
      Vec3 nrm = Normalized(f.lateral * (q.y - p.y) - f.normal * (q.x - p.x));
      float along = static_cast<float>(k) / 4.0f;  // the texture repeats every 4 segments
      Vertex(m, at(f, p), nrm, {0, along});
      Vertex(m, at(f, q), nrm, {1, along});
    }
    for (uint32_t k = 0; k + 1 < frames.size(); ++k) {
      uint32_t pk = b + 2 * k, qk = pk + 1, pk1 = pk + 2, qk1 = pk + 3;
      Tri(m, pk, qk, qk1);
      Tri(m, pk, qk1, pk1);
    }
  }
  if (caps) {
    for (int end = 0; end < 2; ++end) {
      const Frame& f = end ? frames.back() : frames.front();
      Vec3 t = Normalized(Cross(f.lateral, f.normal)) * (end ? 1.0f : -1.0f);
      uint32_t b = Base(m);
      for (const auto& p : profile) Vertex(m, at(f, p), t, {p.x, p.y});
      for (uint32_t i = 1; i + 1 < n; ++i) {
        if (end)
          Tri(m, b, b + i, b + i + 1);
        else
          Tri(m, b, b + i + 1, b + i);
      }
    }
  }
  m.colors.resize(m.positions.size(), color);
}

}  // namespace

Mesh LoopRing(const LoopRingDef& d) {
  int segs = std::max(d.segments, 4);
  std::vector<Frame> frames;
  float arc = d.arcDegrees * kDegToRad;
  for (int k = 0; k <= segs; ++k) {
    float s = static_cast<float>(k) / segs, th = arc * s;
    frames.push_back(
        {{d.sideShift * s, d.radius - d.radius * std::cos(th), d.radius * std::sin(th)},
         {1, 0, 0},
         {0, std::cos(th), -std::sin(th)}});
  }
  bool closed = d.arcDegrees >= 359.999f && std::fabs(d.sideShift) < 1e-6f;
  float w = d.width * 0.5f, t = d.thickness, rh = d.railHeight, rw = d.railWidth;
  Mesh m;
  SweepProfile(m, {{-w, -t}, {w, -t}, {w, 0}, {-w, 0}}, frames, d.trackColor, !closed);
  if (rh > 0 && rw > 0) {
    SweepProfile(m, {{w, -t}, {w + rw, -t}, {w + rw, rh}, {w, rh}}, frames, d.railColor, !closed);
    SweepProfile(m, {{-w - rw, -t}, {-w, -t}, {-w, rh}, {-w - rw, rh}}, frames, d.railColor,
                 !closed);
  }
  return m;
}

Mesh Heightfield(int cellsX, int cellsZ, float cellSize, const HeightFn& height,
                 const ColorFn& color, float uvTile) {
  cellsX = std::max(cellsX, 1);
  cellsZ = std::max(cellsZ, 1);
  Mesh m;
  for (int j = 0; j <= cellsZ; ++j)
    for (int i = 0; i <= cellsX; ++i) {
      float x = (i - cellsX * 0.5f) * cellSize, z = (j - cellsZ * 0.5f) * cellSize;
      float y = height ? height(x, z) : 0.0f;
      m.positions.push_back({x, y, z});
      m.uvs.push_back({uvTile * i / cellsX, uvTile * j / cellsZ});
      if (color) m.colors.push_back(color(x, z, y));
    }
  auto w = static_cast<uint32_t>(cellsX + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(cellsZ); ++j)
    for (uint32_t i = 0; i < static_cast<uint32_t>(cellsX); ++i) {
      uint32_t a = j * w + i, b = a + 1, c = a + w + 1, dd = a + w;
      // Split along b–dd, as the physics heightfield does, so the drawn ground is the driven one.
      Tri(m, a, dd, b);
      Tri(m, b, dd, c);
    }
  m.RecalculateNormals();
  return m;
}

namespace {

using GridPoint = std::pair<int, int>;  // a vertex of a heightfield's grid, by column and row
using GridTriangle = std::array<GridPoint, 3>;

// Where a grid vertex is in a row-by-row array of a grid `columns` vertices wide whose first
// vertex is `origin`.
size_t GridSlot(GridPoint p, int columns, GridPoint origin = {0, 0}) {
  return static_cast<size_t>(p.second - origin.second) * static_cast<size_t>(columns) +
         static_cast<size_t>(p.first - origin.first);
}

// The triangles over the cell [x0, x0 + s] × [z0, z0 + s], in the winding of Heightfield's,
// with every vertex along its sides for which `kept(x, z)` holds (the corners of smaller cells
// beside it, and a patch's rim), so that it meets them without a crack. The outline is convex,
// so a fan covers it.
template <typename Kept>
void CellTriangles(int x0, int z0, int s, const Kept& kept, std::vector<GridPoint>& o,
                   std::vector<GridTriangle>& out) {
  const int x1 = x0 + s, z1 = z0 + s;
  o.clear();
  size_t corner[4];  // where (x0, z0), (x0, z1), (x1, z1) and (x1, z0) are in the outline
  corner[0] = o.size();
  o.push_back({x0, z0});
  for (int z = z0 + 1; z < z1; ++z)
    if (kept(x0, z)) o.push_back({x0, z});
  corner[1] = o.size();
  o.push_back({x0, z1});
  for (int x = x0 + 1; x < x1; ++x)
    if (kept(x, z1)) o.push_back({x, z1});
  corner[2] = o.size();
  o.push_back({x1, z1});
  for (int z = z1 - 1; z > z0; --z)
    if (kept(x1, z)) o.push_back({x1, z});
  corner[3] = o.size();
  o.push_back({x1, z0});
  for (int x = x1 - 1; x > x0; --x)
    if (kept(x, z0)) o.push_back({x, z0});
  const size_t n = o.size();
  // A side with vertices between its corners: west, south, east, north.
  const bool split[4] = {corner[1] - corner[0] > 1, corner[2] - corner[1] > 1,
                         corner[3] - corner[2] > 1, n - corner[3] > 1};
  // From a corner with neither of its sides split, no fan triangle lies along a side. (x1, z0)
  // or (x0, z1) first, so that a plain cell is split as the physics heightfield splits it.
  const bool plain[4] = {!split[0] && !split[3], !split[0] && !split[1], !split[1] && !split[2],
                         !split[2] && !split[3]};
  for (int k : {3, 1, 0, 2})
    if (plain[k]) {
      for (size_t t = 1; t + 1 < n; ++t)
        out.push_back({o[corner[k]], o[(corner[k] + t) % n], o[(corner[k] + t + 1) % n]});
      return;
    }
  const GridPoint centre{x0 + s / 2, z0 + s / 2};  // s is even: no corner is plain when s is 1
  for (size_t t = 0; t < n; ++t) out.push_back({centre, o[t], o[(t + 1) % n]});
}

// Whether the triangles stray from the field, at any grid vertex they cover, by more than the
// coarsening allows.
bool Strays(const Mesh& field, int cellsX, const std::vector<GridTriangle>& tris,
            const Coarsening& how) {
  auto index = [&](GridPoint p) { return GridSlot(p, cellsX + 1); };
  for (const GridTriangle& t : tris) {
    const auto [ax, az] = t[0];
    const auto [bx, bz] = t[1];
    const auto [cx, cz] = t[2];
    const int area = (bx - ax) * (cz - az) - (cx - ax) * (bz - az);
    for (int z = std::min({az, bz, cz}); z <= std::max({az, bz, cz}); ++z)
      for (int x = std::min({ax, bx, cx}); x <= std::max({ax, bx, cx}); ++x) {
        // Barycentric weights, exact in whole grid steps.
        const int wa = (bx - x) * (cz - z) - (cx - x) * (bz - z);
        const int wb = (cx - x) * (az - z) - (ax - x) * (cz - z);
        const int wc = area - wa - wb;
        if ((wa < 0 || wb < 0 || wc < 0) && (wa > 0 || wb > 0 || wc > 0)) continue;  // outside
        const float ka = static_cast<float>(wa) / area, kb = static_cast<float>(wb) / area,
                    kc = static_cast<float>(wc) / area;
        const size_t ia = index(t[0]), ib = index(t[1]), ic = index(t[2]), ip = index({x, z});
        const float y =
            ka * field.positions[ia].y + kb * field.positions[ib].y + kc * field.positions[ic].y;
        if (std::fabs(y - field.positions[ip].y) > how.heightError) return true;
        if (field.colors.empty()) continue;
        const Color &ca = field.colors[ia], &cb = field.colors[ib], &cc = field.colors[ic],
                    &cp = field.colors[ip];
        const float off = std::max({std::fabs(ka * ca.r + kb * cb.r + kc * cc.r - cp.r),
                                    std::fabs(ka * ca.g + kb * cb.g + kc * cc.g - cp.g),
                                    std::fabs(ka * ca.b + kb * cb.b + kc * cc.b - cp.b)});
        if (off > how.colorError) return true;
      }
  }
  return false;
}

}  // namespace

Mesh HeightfieldPatch(const Mesh& field, int cellsX, int i0, int j0, int w, int h,
                      const Coarsening& how) {
  const int step = how.step;
  const bool coarsen = step >= 2 && (step & (step - 1)) == 0 && w % step == 0 && h % step == 0;
  struct Cell {
    int x, z, s;
  };
  std::vector<Cell> cells;
  const int first = coarsen ? step : 1;
  for (int z = j0; z < j0 + h; z += first)
    for (int x = i0; x < i0 + w; x += first) cells.push_back({x, z, first});
  // Which of the patch's grid vertices the cells use: their corners, and all of the rim.
  const size_t most = static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1);
  std::vector<char> kept(most);
  auto keptAt = [&](int x, int z) -> char& { return kept[GridSlot({x, z}, w + 1, {i0, j0})]; };
  auto keep = [&] {
    std::fill(kept.begin(), kept.end(), 0);
    for (int x = i0; x <= i0 + w; ++x) keptAt(x, j0) = keptAt(x, j0 + h) = 1;
    for (int z = j0; z <= j0 + h; ++z) keptAt(i0, z) = keptAt(i0 + w, z) = 1;
    for (const Cell& c : cells)
      keptAt(c.x, c.z) = keptAt(c.x + c.s, c.z) = keptAt(c.x, c.z + c.s) =
          keptAt(c.x + c.s, c.z + c.s) = 1;
  };
  auto isKept = [&](int x, int z) { return keptAt(x, z) != 0; };
  std::vector<GridPoint> outline;
  std::vector<GridTriangle> tris;
  // Cells that stray too far from the field are halved, down to the field's own; halving one
  // adds vertices to its neighbours' sides, which changes their triangles, so all are judged
  // again until none changes.
  for (bool halved = coarsen; halved;) {
    halved = false;
    keep();
    std::vector<Cell> next;
    for (const Cell& c : cells) {
      tris.clear();
      if (c.s > 1) CellTriangles(c.x, c.z, c.s, isKept, outline, tris);
      if (c.s == 1 || !Strays(field, cellsX, tris, how)) {
        next.push_back(c);
        continue;
      }
      const int half = c.s / 2;
      for (int k = 0; k < 4; ++k)
        next.push_back({c.x + (k & 1) * half, c.z + (k >> 1) * half, half});
      halved = true;
    }
    cells.swap(next);
  }
  keep();

  Mesh m;
  m.positions.reserve(most);
  m.normals.reserve(most);
  m.uvs.reserve(most);
  if (!field.colors.empty()) m.colors.reserve(most);
  std::vector<uint32_t> own(most, ~0u);  // the patch's vertex, by its place in the patch
  auto at = [&](GridPoint p) {
    uint32_t& v = own[GridSlot(p, w + 1, {i0, j0})];
    if (v == ~0u) {
      const size_t f = GridSlot(p, cellsX + 1);
      v = Base(m);
      m.positions.push_back(field.positions[f]);
      m.normals.push_back(field.normals[f]);
      m.uvs.push_back(field.uvs[f]);
      if (!field.colors.empty()) m.colors.push_back(field.colors[f]);
    }
    return v;
  };
  tris.clear();
  tris.reserve(most * 2);
  for (const Cell& c : cells) CellTriangles(c.x, c.z, c.s, isKept, outline, tris);
  m.indices.reserve(tris.size() * 3);
  for (const GridTriangle& t : tris) Tri(m, at(t[0]), at(t[1]), at(t[2]));
  return m;
}

Mesh StarDome(int count, float radius, uint32_t seed) {
  Mesh m;
  Rng rng{(0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(seed) * 0x100000001B3ull)) | 1};
  constexpr Color kTints[3] = {{1, 1, 1, 1}, {0.75f, 0.85f, 1, 1}, {1, 0.9f, 0.7f, 1}};
  for (int i = 0; i < count; ++i) {
    float y = -0.05f + 1.05f * rng.Next(), phi = 2 * kPi * rng.Next();
    float ring = std::sqrt(std::max(0.0f, 1 - y * y));
    Vec3 dir{ring * std::cos(phi), y, ring * std::sin(phi)};
    Vec3 a = Normalized(Cross(Vec3::Up(), dir));
    if (Length(a) < 0.5f) a = Vec3::Right();
    Vec3 b = Cross(a, dir);
    float bright = 0.35f + 0.65f * rng.Next() * rng.Next();
    // Twice the size of the star itself: the glow texture fades out towards the quad's rim.
    float s = radius * (0.004f + 0.005f * rng.Next() * rng.Next());
    Color tint = kTints[static_cast<int>(rng.Next() * 3) % 3];
    Color c{tint.r * bright, tint.g * bright, tint.b * bright, 1};
    Vec3 p = dir * radius;
    uint32_t base = Base(m);
    Vertex(m, p - a * s - b * s, -dir, {0, 0});
    Vertex(m, p + a * s - b * s, -dir, {1, 0});
    Vertex(m, p + a * s + b * s, -dir, {1, 1});
    Vertex(m, p - a * s + b * s, -dir, {0, 1});
    for (int k = 0; k < 4; ++k) m.colors.push_back(c);
    Tri(m, base, base + 1, base + 2);
    Tri(m, base, base + 2, base + 3);
  }
  return m;
}

}  // namespace pw::meshes
