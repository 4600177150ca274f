/*
 * Turns a world into a list of things to draw, then draws that list once per camera. Gather fills
 * a Frame with mesh clusters, shadow casters, lights and camera copies; Draw sorts what each
 * camera sees into opaque, sky, shadow and transparent passes. Freeze makes a Frame that also
 * holds its meshes and materials, so that it can be drawn later. GPU buffers are cached per mesh
 * and refilled when the mesh's version changes. The passes share current_, the surface program in
 * use, and viewProj_, so SetMaterial has to run before DrawOne or DrawInstanced.
 */
#include "platform/render/GlScene.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "platform/core/Log.hpp"
#include "platform/render/BlobShadow.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/GlShaders.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/world/World.hpp"

namespace pw::gl {

namespace {

// Items of renderers without a material point here, so it has to outlive every frame, kept ones
// included.
const Material kDefaultMaterial;
// Models per instanced draw: a uniform array of them fits the 256 vertex uniform vectors GLES
// 3.0 promises, with the other uniforms.
constexpr size_t kMaxInstancesPerDraw = 48;
const std::string kSurfaceDefines =
    "#define MAX_INSTANCES " + std::to_string(kMaxInstancesPerDraw) + "\n";
const std::string kTexturedDefines = kSurfaceDefines + "#define TEXTURED\n";
// Decals lie on the very triangles they darken: pulled towards the camera so they win the
// depth test.
constexpr float kDecalOffsetFactor = -1, kDecalOffsetUnits = -4;

struct Vertex {
  float pos[3];
  float normal[3];
  uint8_t color[4];
  float uv[2];
};
// 12 + 12 + 4 + 8 bytes: padding would upload bytes that no attribute reads.
static_assert(sizeof(Vertex) == 36);

// The nearest object (itself or an ancestor) that casts a blob shadow, or null.
const SceneObject* CasterRoot(const SceneObject* o) {
  for (; o; o = o->Parent())
    if (o->Get<BlobShadow>()) return o;
  return nullptr;
}

// The longest column of the upper 3 × 3, used to turn a local radius into a world one: scales of
// 1, 2 and 3 give 3.
float MaxScale(const Mat4& m) {
  auto col = [&](int c) { return Length({m.At(0, c), m.At(1, c), m.At(2, c)}); };
  return std::max({col(0), col(1), col(2)});
}

// The inverse transpose of the model's upper 3 × 3 (normals under non-uniform scale).
void NormalMatrix(const Mat4& model, float out[9]) {
  Mat4 inv = model.Inverse();
  // Writing row c of the inverse as column c of the output does the transposing, so the upload
  // passes GL_FALSE.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.At(c, r);
}

// Points with a·x + b·y + c·z + d ≥ 0 are inside. With (a, b, c) of length 1 the sum is a distance
// in world units.
struct Plane {
  float a, b, c, d;
};

// The six frustum planes of a view-projection matrix, pointing inwards.
std::array<Plane, 6> FrustumPlanes(const Mat4& vp) {
  std::array<Plane, 6> p{};
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      // A point is inside when -w ≤ x ≤ w in clip space, and likewise for y and z. Row 3 plus row
      // i gives the lower limit and row 3 minus row i the upper one, so i = 0 yields the left and
      // right planes.
      float sign = s ? -1.0f : 1.0f;
      Plane& pl = p[static_cast<size_t>(i) * 2 + s];
      pl = {vp.At(3, 0) + sign * vp.At(i, 0), vp.At(3, 1) + sign * vp.At(i, 1),
            vp.At(3, 2) + sign * vp.At(i, 2), vp.At(3, 3) + sign * vp.At(i, 3)};
      // Without this division SphereVisible could not compare the result with a radius.
      float n = std::sqrt(pl.a * pl.a + pl.b * pl.b + pl.c * pl.c);
      pl = {pl.a / n, pl.b / n, pl.c / n, pl.d / n};
    }
  return p;
}

// Rejects a sphere only when it lies wholly behind one plane: with radius 2, a signed distance of
// -1.5 stays and -2.5 goes. A sphere outside near a corner of the frustum may still pass, which
// costs a draw but loses nothing.
bool SphereVisible(const std::array<Plane, 6>& planes, Vec3 c, float r) {
  for (const auto& p : planes)
    if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -r) return false;
  return true;
}

void SetVec3(GLint loc, Vec3 v) {
  glUniform3f(loc, v.x, v.y, v.z);
}

// Needs n of at least 1, because the first index seeds both corners. MakeClusters returns early
// for a mesh without triangles and skips empty buckets for this reason.
Bounds BoundsOf(const std::vector<Vec3>& pos, const uint32_t* idx, size_t n) {
  Bounds b{pos[idx[0]], pos[idx[0]]};
  for (size_t i = 0; i < n; ++i) {
    Vec3 p = pos[idx[i]];
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

// Splits a big mesh into clusters of nearby triangles (a grid over its two widest axes),
// reordering `indices` so that each cluster is one contiguous run. Small enough that the view
// leaves most of the terrain's clusters out: llvmpipe shades every vertex of a drawn cluster on
// the main thread, and that is most of the main thread's frame.
constexpr size_t kClusterTriangles = 400;
std::vector<SceneRenderer::Cluster> MakeClusters(const std::vector<Vec3>& pos,
                                                 std::vector<uint32_t>& indices) {
  size_t tris = indices.size() / 3;
  if (tris == 0) return {};
  Bounds all = BoundsOf(pos, indices.data(), indices.size());
  // Up to 800 triangles stay one cluster in their original order.
  if (tris <= 2 * kClusterTriangles) return {{0, static_cast<GLsizei>(indices.size()), all}};
  Vec3 size = all.Size();
  float extent[3] = {size.x, size.y, size.z};
  // 3 - a - b is the axis not yet picked. Extents (2, 10, 5) start with a = 0, b = 1; axis 2 is
  // wider than axis 0, giving a = 2, b = 0; axis 1 is wider than axis 0, so b = 1; the last swap
  // leaves a = 1, b = 2.
  int a = 0, b = 1;  // the two widest axes
  if (extent[2] > extent[a]) std::swap(a, b), a = 2;
  if (extent[b] < extent[3 - a - b]) b = 3 - a - b;
  if (extent[b] > extent[a]) std::swap(a, b);
  // Cells per side, chosen so that a bucket averages about kClusterTriangles: 10000 triangles give
  // sqrt(25) = 5, a grid of 25 buckets. Uneven meshes fill the buckets unevenly.
  int cells =
      std::max(1, static_cast<int>(std::sqrt(static_cast<float>(tris) / kClusterTriangles)));
  auto axis = [](Vec3 v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
  std::vector<std::vector<uint32_t>> buckets(static_cast<size_t>(cells * cells));
  for (size_t t = 0; t < tris; ++t) {
    // A triangle goes by its centroid into exactly one bucket, so none is drawn twice or split.
    // Cluster bounds come from the real corners and may overlap their neighbours'.
    Vec3 c = (pos[indices[t * 3]] + pos[indices[t * 3 + 1]] + pos[indices[t * 3 + 2]]) / 3.0f;
    auto cell = [&](int k) {
      float lo = axis(all.min, k), ext = std::max(extent[k], 1e-6f);
      // A centroid on the far edge works out as `cells`, one past the end, and is clamped back.
      // The 1e-6 floor on the extent avoids dividing by zero on a flat mesh.
      return std::clamp(static_cast<int>((axis(c, k) - lo) / ext * cells), 0, cells - 1);
    };
    auto& bucket = buckets[static_cast<size_t>(cell(a)) * cells + cell(b)];
    bucket.insert(bucket.end(), indices.begin() + static_cast<long>(t * 3),
                  indices.begin() + static_cast<long>(t * 3 + 3));
  }
  std::vector<SceneRenderer::Cluster> out;
  // The buckets hold copies of all the indices by now, so the list can be rebuilt in bucket order.
  indices.clear();
  for (const auto& bucket : buckets) {
    if (bucket.empty()) continue;
    // The start is the number of indices written so far, not a byte offset; the draw calls
    // multiply it by 4. It has to be taken before the bucket is appended.
    out.push_back({static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(bucket.size()),
                   BoundsOf(pos, bucket.data(), bucket.size())});
    indices.insert(indices.end(), bucket.begin(), bucket.end());
  }
  return out;
}
void SetRgb(GLint loc, Color c, float k = 1) {
  glUniform3f(loc, c.r * k, c.g * k, c.b * k);
}

}  // namespace

// The values here light a world that has no enabled light at all; FindLights replaces them as soon
// as it finds one.
struct SceneRenderer::Lights {
  Vec3 sunDir{0.3f, 0.85f, -0.4f};  // towards the sun
  Color sun{0.8f, 0.8f, 0.78f, 1};
  Color ambient{0.45f, 0.45f, 0.5f, 1};
  std::vector<PointLight> points;
};

// A camera's settings and pose, copied: a kept frame outlives its cameras.
struct SceneRenderer::CameraView {
  Camera::ClearMode clearMode;
  Color backgroundColor;
  float depth;
  uint32_t cullingMask;
  float fieldOfView;
  bool fog;
  Color fogColor;
  float fogStart, fogEnd;
  Vec3 position;
  Quat rotation;
  Mat4 view;
  float nearClip, farClip;

  explicit CameraView(const Camera& c)
      : clearMode(c.clearMode),
        backgroundColor(c.backgroundColor),
        depth(c.depth),
        cullingMask(c.cullingMask),
        fieldOfView(c.fieldOfView),
        fog(c.fog),
        fogColor(c.fogColor),
        fogStart(c.fogStart),
        fogEnd(c.fogEnd),
        position(c.GetTransform().DrawnPosition()),
        rotation(c.GetTransform().DrawnRotation()),
        view(c.ViewMatrix()),
        nearClip(c.nearClip),
        farClip(c.farClip) {}
  bool Sees(int layer) const { return MaskHas(cullingMask, layer); }
  Mat4 ProjectionMatrix(float aspect) const {
    // Keeps the matrix finite for odd settings: the near plane stays above zero, the far plane
    // beyond it and the angle short of 180 degrees. Near 0 and far 0 become 0.0001 and 0.0001001.
    float n = std::max(nearClip, 1e-4f);
    float f = std::max(farClip, n * 1.001f);
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return Mat4::Perspective(fov, aspect > 0 ? aspect : 1.0f, n, f);
  }
};

// Items hold plain pointers to meshes, materials and GPU buffers. In a frame made with `keep`, the
// shared pointers in `kept` hold the meshes and materials alive, which also stops ReleaseUnused
// from freeing the buffers of those meshes.
struct SceneRenderer::Frame {
  std::vector<Item> items;
  std::vector<ShadowCaster> casters;
  Lights lights;
  std::vector<CameraView> cameras;                // by depth
  std::vector<std::shared_ptr<const void>> kept;  // meshes and materials of a kept frame
};

// [SECTION] set-up

SceneRenderer::SceneRenderer(bool es, Log& log, TextureCache& textures) : textures_(textures) {
  // Four programs, lit or unlit and textured or plain. The vertex shader settles the first choice
  // and the TEXTURED define the second.
  for (bool unlit : {false, true})
    for (bool textured : {false, true})
      Surface(unlit, textured)
          .Build(
              unlit ? shaders::kUnlitVertex : shaders::kLitVertex, shaders::kSurfaceFragment, es,
              log,
              unlit ? (textured ? "unlit textured" : "unlit") : (textured ? "lit textured" : "lit"),
              (textured ? kTexturedDefines : kSurfaceDefines).c_str());
  shadow_.Build(shaders::kShadowVertex, shaders::kShadowFragment, es, log, "shadow");

  glGenVertexArrays(1, &shadowVao_);
  glGenBuffers(1, &shadowVbo_);
  glBindVertexArray(shadowVao_);
  // glVertexAttribPointer records the buffer bound at the time of the call, so this bind has to
  // come before the pointers. DrawDecals later refills the same buffer and leaves the layout
  // alone.
  glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
  for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
  const GLsizei stride = sizeof(DecalVertex);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(DecalVertex, uv)));
  // Attribute 2 takes three floats in a row beginning at `strength`, so the order of the
  // DecalVertex fields matters here.
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(DecalVertex, strength)));
  glBindVertexArray(0);
}

bool SceneRenderer::Ok() const {
  for (const auto& p : surface_)
    if (!p.Valid()) return false;
  return shadow_.Valid();
}

SceneRenderer::~SceneRenderer() {
  for (auto& [id, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  glDeleteVertexArrays(1, &shadowVao_);
  glDeleteBuffers(1, &shadowVbo_);
}

// Returns the cached GPU copy when its version matches the mesh, and otherwise refills it. A mesh
// edited without a change of version would keep its old buffers.
SceneRenderer::GpuMesh* SceneRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
  GpuMesh& g = meshes_[mesh->Id()];
  if (g.version == mesh->Version()) return &g;
  const Mesh* src = mesh.get();
  Mesh withNormals;
  // Missing normals are worked out on a copy, so the caller's mesh and its version stay as they
  // were.
  if (src->normals.size() != src->positions.size()) {
    withNormals = *src;
    withNormals.RecalculateNormals();
    src = &withNormals;
  }
  // MakeClusters reorders this copy; the mesh's own index order is untouched.
  std::vector<uint32_t> indices = src->indices;
  g.clusters = MakeClusters(src->positions, indices);
  std::vector<Vertex> verts(src->positions.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    Vertex& v = verts[i];
    Vec3 p = src->positions[i], n = src->normals[i];
    // Colours and texture coordinates may be shorter than the positions: the remaining vertices
    // get white, which leaves a multiplied colour unchanged, and (0, 0).
    Color c = i < src->colors.size() ? src->colors[i] : Color::White();
    Vec2 uv = i < src->uvs.size() ? src->uvs[i] : Vec2{};
    v = {{p.x, p.y, p.z},
         {n.x, n.y, n.z},
         {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)},
         {uv.x, uv.y}};
  }
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  } else {
    // The index buffer needs no bind of its own here, because a vertex array remembers its element
    // buffer.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)),
               verts.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  // Unbound so that a later element buffer bind cannot change this mesh's vertex array.
  glBindVertexArray(0);
  g.version = mesh->Version();
  // A weak reference: the cache does not keep the mesh alive, and ReleaseUnused frees the buffers
  // once the last owner is gone.
  g.owner = mesh;
  g.bounds = src->GetBounds();
  return &g;
}

void SceneRenderer::ReleaseUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  // Gather calls this every 300 frames, so an entry lives a little longer than its limit. One last
  // used in frame 250 goes in frame 600 (550 < 600), while one used in frame 300 stays until frame
  // 900.
  std::erase_if(ground_, [&](const auto& e) { return e.second.usedFrame + 300 < frames_; });
}

// [SECTION] gathering the frame

void SceneRenderer::Collect(World& world, Frame& frame, bool keep) {
  worldCache_.clear();
  // Works out world matrices from the root down and remembers each one, so siblings share their
  // parent's result. Every ancestor of a drawn object ends up in worldCache_, and FindCasters
  // relies on that when it looks up caster roots.
  std::function<const Mat4&(const SceneObject*)> worldOf =
      [&](const SceneObject* o) -> const Mat4& {
    auto it = worldCache_.find(o);
    if (it != worldCache_.end()) return it->second;
    const Transform& t = o->GetTransform();
    // Bodies are drawn between their last two physics steps, their children with them.
    Mat4 local = Mat4::Trs(t.DrawnLocalPosition(), t.DrawnLocalRotation(), t.LocalScale());
    Mat4 m = o->Parent() ? worldOf(o->Parent()) * local : local;
    return worldCache_[o] = m;
  };
  for (MeshRenderer* r : world.FindAll<MeshRenderer>()) {
    // Renderers without indices are dropped here, so the ones that follow have at least one
    // cluster.
    if (!r->enabled || !r->mesh || r->mesh->indices.empty()) continue;
    const SceneObject& o = r->Object();
    GpuMesh* g = Upload(r->mesh);
    const Mat4& m = worldOf(&o);
    float scale = MaxScale(m);
    bool caster = CasterRoot(&o) != nullptr;
    const Material* material = r->material ? r->material.get() : &kDefaultMaterial;
    if (keep) frame.kept.insert(frame.kept.end(), {r->mesh, r->material});
    // The sphere of the whole full-detail mesh, shared by every cluster of both detail levels.
    // Were each cluster to use its own, parts of one object could switch at different distances
    // and leave gaps or overlaps.
    const Vec3 levelCentre = m.TransformPoint(g->bounds.Center());
    const float levelRadius = Length(g->bounds.Size()) * 0.5f * scale;
    auto add = [&](const std::shared_ptr<Mesh>& mesh, GpuMesh* gpu, Item::Reach reach) {
      for (const Cluster& c : gpu->clusters) {
        // Centre and radius are those of the cluster, for culling, sorting and choosing point
        // lights.
        Item& it = frame.items.emplace_back(Item{
            r, mesh.get(), r->instanced, material, gpu, c, m, m.TransformPoint(c.bounds.Center()),
            Length(c.bounds.Size()) * 0.5f * scale, caster, o.Layer()});
        it.reach = reach;
        it.levelCentre = levelCentre;
        it.levelRadius = levelRadius;
        it.levelBeyond = r->distantBeyond;
      }
    };
    if (!r->distantMesh || r->distantMesh->indices.empty()) {
      add(r->mesh, g, Item::Reach::Any);
      continue;
    }
    if (keep) frame.kept.push_back(r->distantMesh);
    // Both detail levels go into the frame, because several cameras at different distances may
    // draw it. DrawnFrom picks one for each camera.
    add(r->mesh, g, Item::Reach::Near);
    add(r->distantMesh, Upload(r->distantMesh), Item::Reach::Far);
  }
}

bool SceneRenderer::Item::DrawnFrom(Vec3 eye) const {
  if (reach == Reach::Any) return true;
  // Measured to the near side of the sphere. With levelBeyond 100 and radius 10, an eye 105 from
  // the centre gives 95 and the near mesh; at 115 it gives 105 and the distant one.
  const bool far = Distance(eye, levelCentre) - levelRadius > levelBeyond;
  return far == (reach == Reach::Far);
}

// Relies on the items and world matrices that Collect has just left behind. No camera is involved
// yet, so both detail levels add to the footprint and all cameras share the same casters.
void SceneRenderer::FindCasters(Frame& frame) {
  // One footprint per caster root, from the bounds of all its meshes in its own frame.
  struct Footprint {
    Bounds local;
    bool any = false;
  };
  std::map<const SceneObject*, Footprint> prints;
  for (const Item& it : frame.items) {
    if (!it.caster || it.material->sky) continue;
    const SceneObject* root = CasterRoot(&static_cast<const MeshRenderer*>(it.source)->Object());
    Footprint& f = prints[root];
    // Takes the mesh into the root's own space, where the box stays tight however the caster is
    // turned in the world.
    Mat4 rel = worldCache_.at(root).Inverse() * it.model;
    for (int k = 0; k < 8; ++k) {
      Bounds b = it.gpu->bounds;
      // The three bits of k pick the corner: k = 5 is largest x, smallest y, largest z.
      Vec3 c{k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z};
      Vec3 p = rel.TransformPoint(c);
      // The first corner seeds the box; starting from zero would stretch it to the root's origin.
      if (!f.any) f.local = {p, p};
      f.local.min = {std::min(f.local.min.x, p.x), std::min(f.local.min.y, p.y),
                     std::min(f.local.min.z, p.z)};
      f.local.max = {std::max(f.local.max.x, p.x), std::max(f.local.max.y, p.y),
                     std::max(f.local.max.z, p.z)};
      f.any = true;
    }
  }
  for (auto& [root, f] : prints) {
    const Mat4& m = worldCache_.at(root);
    const BlobShadow::Def& look = root->Get<BlobShadow>()->Look();
    ShadowCaster c;
    c.centre = m.TransformPoint(f.local.Center());
    // Starts above any expected height, then falls to the lowest world y of the eight corners.
    c.bottom = 1e9f;
    for (int k = 0; k < 8; ++k) {
      Vec3 p{k & 1 ? f.local.max.x : f.local.min.x, k & 2 ? f.local.max.y : f.local.min.y,
             k & 4 ? f.local.max.z : f.local.min.z};
      c.bottom = std::min(c.bottom, m.TransformPoint(p).y);
    }
    // The footprint turns with the caster's heading: its width along the caster's x axis as
    // seen from above (its z axis when x points up or down).
    Vec3 x = m.TransformDirection({1, 0, 0}), z = m.TransformDirection({0, 0, 1});
    float sx = Length(x), sz = Length(z);
    Vec2 across{x.x, x.z};
    // True when x is within about 17 degrees of vertical, too steep for a steady heading. (z.z,
    // -z.x) is z turned a quarter on the ground; for an unturned caster it is (1, 0), the same as
    // its x axis.
    if (std::hypot(across.x, across.y) < 0.3f * sx) across = {z.z, -z.x};
    float len = std::hypot(across.x, across.y);
    // Without a direction on the ground the division below would give no usable numbers, so such a
    // caster gets no shadow.
    if (len < 1e-6f) continue;
    c.across = {across.x / len, across.y / len};
    Vec3 size = f.local.Size();
    // Local size times the root's scale times the spread, halved: width 2, scale 1.5 and spread
    // 1.2 give 1.8.
    c.halfSize = {size.x * sx * look.spread * 0.5f, size.z * sz * look.spread * 0.5f};
    c.strength = look.strength;
    c.roundness = look.roundness;
    frame.casters.push_back(c);
  }
}

// Caches a receiver's triangles as placed by its model matrix. Ground that stands still is built
// once, while a receiver that moves is rebuilt for each frame in which a shadow is near it.
const GroundTriangles& SceneRenderer::Ground(const Item& item) {
  GroundEntry& e = ground_[{item.source, item.mesh}];
  const Mesh& mesh = *item.mesh;
  // The key holds plain pointers, and a new mesh may turn up at an old address, so the id is
  // compared as well as the version.
  if (!e.triangles || e.mesh != mesh.Id() || e.version != mesh.Version() ||
      !std::equal(e.model.m, e.model.m + 16, item.model.m)) {
    e.triangles = std::make_unique<GroundTriangles>(mesh, item.model);
    e.mesh = mesh.Id();
    e.version = mesh.Version();
    e.model = item.model;
  }
  e.usedFrame = frames_;
  return *e.triangles;
}

// Cuts each caster's shadow out of the visible ground near it and collects the pieces in decals_,
// to be drawn in one call.
void SceneRenderer::DrawShadows(const Frame& frame, const Visible& v, const CameraView& cam,
                                Stats& stats) {
  if (frame.casters.empty()) return;
  decals_.clear();
  std::vector<const Item*> receivers;
  auto consider = [&](const Item* it) {
    // Casters take no shadow, neither their own nor another's, and unlit surfaces stay as they
    // are.
    if (it->caster || it->material->unlit || it->mesh->indices.empty()) return;
    receivers.push_back(it);
  };
  for (const Item* it : v.opaque) consider(it);
  for (const auto& [key, group] : v.instanced)
    for (const Item* it : group) consider(it);
  // A big mesh is drawn as several clusters: one look-up per renderer.
  std::sort(receivers.begin(), receivers.end(),
            [](const Item* a, const Item* b) { return a->source < b->source; });
  // Dropping repeats by renderer loses nothing: Ground works on the whole mesh rather than a
  // cluster, and DrawnFrom has let only one detail level of a renderer through for this camera.
  receivers.erase(std::unique(receivers.begin(), receivers.end(),
                              [](const Item* a, const Item* b) { return a->source == b->source; }),
                  receivers.end());
  for (const Item* it : receivers) {
    const Vec3 centre = it->model.TransformPoint(it->gpu->bounds.Center());
    const float radius = Length(it->gpu->bounds.Size()) * 0.5f * MaxScale(it->model);
    for (const ShadowCaster& c : frame.casters) {
      // A cheap test with bounding spheres before any triangle is looked at. Ground of radius 5
      // and half sizes of 1 and 2 give a reach of 7, measured on the ground plane; the other two
      // conditions drop ground wholly too high above or too far below the caster's bottom.
      float reach = radius + std::max(c.halfSize.x, c.halfSize.y);
      if (std::hypot(c.centre.x - centre.x, c.centre.z - centre.z) > reach ||
          centre.y - radius > c.bottom + kShadowHeadroom ||
          centre.y + radius < c.bottom - kShadowReach)
        continue;
      Ground(*it).AppendDecal(c, decals_);
    }
  }
  DrawDecals(&cam, stats);
}

// Draws whatever decals_ holds, using viewProj_ as last set. Prewarm passes a null camera, which
// turns fog off.
void SceneRenderer::DrawDecals(const CameraView* cam, Stats& stats) {
  if (decals_.empty()) return;
  shadow_.Use();
  glUniform1f(shadow_.Loc("uHeadroom"), kShadowHeadroom);
  glUniformMatrix4fv(shadow_.Loc("uViewProj"), 1, GL_FALSE, viewProj_.m);
  SetVec3(shadow_.Loc("uCameraPos"), cam ? cam->position : Vec3{});
  glUniform1f(shadow_.Loc("uFog"), cam && cam->fog ? 1.0f : 0.0f);
  if (cam) {
    glUniform1f(shadow_.Loc("uFogStart"), cam->fogStart);
    glUniform1f(shadow_.Loc("uFogEnd"), cam->fogEnd);
  }
  // The shadow program has replaced the surface program. If current_ kept its old value,
  // SetMaterial could skip Use and send its uniforms to the wrong program.
  current_ = nullptr;
  glBindVertexArray(shadowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(decals_.size() * sizeof(DecalVertex)),
               decals_.data(), GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(kDecalOffsetFactor, kDecalOffsetUnits);
  glEnable(GL_BLEND);
  // The shader's colour is ignored and its alpha darkens what is there: alpha 0.4 turns 0.5 into
  // 0.3. Overlapping decals multiply, so two of them leave 36%.
  glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);  // alpha kept
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(decals_.size()));
  glDisable(GL_BLEND);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(decals_.size() / 3);
}

// [SECTION] prewarming

namespace {

// The kinds of surface the scene pass draws, each a different pipeline state for llvmpipe.
struct PrewarmCase {
  bool unlit, textured, blended, additive, doubleSided, sky, instanced;
};
constexpr PrewarmCase kPrewarmCases[] = {
    {false, true, false, false, false, false, false},  // lit ground
    {false, false, false, false, true, false, false},  // lit, both sides
    {false, false, false, false, false, false, true},  // lit balls
    {false, false, true, false, false, false, false},  // lit see-through
    {true, false, false, false, false, false, false},  // unlit
    {true, false, false, false, false, false, true},   // unlit balls
    {true, true, false, true, true, false, false},     // glows and halos
    {true, false, true, false, false, false, false},   // unlit see-through
    {true, true, false, true, false, true, false},     // stars
    {true, false, false, false, false, true, false},   // sky dome
};

}  // namespace

// Draws one kind of surface per step, so the cost can be spread over several calls. Steps 0 to 9
// run through the table, step 10 draws the decals and step 11 returns false. The step indexes the
// table, so it must not be negative.
bool SceneRenderer::Prewarm(int step) {
  const int cases = static_cast<int>(std::size(kPrewarmCases));
  if (step > cases || !Ok()) return false;
  if (!prewarmMesh_) {
    prewarmMesh_ = std::make_shared<Mesh>();
    // With the identity as view-projection these are clip coordinates: a speck in the lower left
    // corner, 0.001 × 960 = 0.96 pixels wide in a 1920-pixel viewport.
    prewarmMesh_->positions = {{-1, -1, 0}, {-0.999f, -1, 0}, {-1, -0.999f, 0}};
    prewarmMesh_->normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    prewarmMesh_->indices = {0, 1, 2};
  }
  for (auto& p : surface_) {
    p.Use();
    glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, Mat4::Identity().m);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  if (step == cases) {  // the shadow decals
    const DecalVertex tri[3] = {{{-1, -1, 0}, {0, 0}, 1, 2, 0},
                                {{-0.999f, -1, 0}, {0, 0}, 1, 2, 0},
                                {{-1, -0.999f, 0}, {0, 0}, 1, 2, 0}};
    decals_.assign(tri, tri + 3);
    viewProj_ = Mat4::Identity();
    Stats ignored;
    DrawDecals(nullptr, ignored);
    return true;
  }
  const PrewarmCase& c = kPrewarmCases[step];
  Material m;
  m.unlit = c.unlit;
  m.texture = c.textured ? "white" : "";
  m.color.a = c.blended ? 0.5f : 1.0f;
  m.additive = c.additive;
  m.doubleSided = c.doubleSided;
  m.sky = c.sky;
  GpuMesh* g = Upload(prewarmMesh_);
  // Points at the local material `m`, so the item must not outlive this call.
  Item item{nullptr,
            prewarmMesh_.get(),
            c.instanced,
            &m,
            g,
            g->clusters[0],
            Mat4::Identity(),
            {},
            1,
            false,
            0};
  // The loop above bound each program without recording it, so SetMaterial has to be made to call
  // Use again.
  current_ = nullptr;
  SetMaterial(m, false);
  if (c.sky) {
    glDepthMask(GL_FALSE);
    glDepthRange(1, 1);
  } else if (c.blended || c.additive) {
    glDepthMask(GL_FALSE);
  }
  SetBlend(m);
  Stats ignored;
  if (c.instanced)
    DrawInstanced({&item}, ignored);
  else
    DrawOne(item, ignored);
  // Puts the shared state back, so that the next pass does not inherit a pinned depth range,
  // blending or disabled depth writes.
  glDepthRange(0, 1);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  return true;
}

// [SECTION] drawing

void SceneRenderer::Draw(World& world, int fullW, int fullH, const Mat4& tile, Stats& stats) {
  if (!Ok()) return;
  if (!frame_) frame_ = std::make_unique<Frame>();
  // frame_ is reused from call to call, which lets its lists keep their memory.
  Gather(world, *frame_, false);
  Draw(*frame_, fullW, fullH, tile, stats);
}

// If the shaders failed the frame comes back empty rather than null, and drawing it does nothing.
std::shared_ptr<const SceneRenderer::Frame> SceneRenderer::Freeze(World& world) {
  auto frame = std::make_shared<Frame>();
  if (Ok()) Gather(world, *frame, true);
  return frame;
}

// fullW and fullH give the aspect ratio of the whole picture; `tile` is applied after the
// projection and selects the part of it to draw.
void SceneRenderer::Draw(const Frame& frame, int fullW, int fullH, const Mat4& tile, Stats& stats) {
  if (!Ok()) return;
  for (const CameraView& cam : frame.cameras) DrawCamera(frame, cam, fullW, fullH, tile, stats);
  glBindVertexArray(0);
}

void SceneRenderer::Gather(World& world, Frame& frame, bool keep) {
  // Cleaning up comes before Collect, which is about to store pointers into the mesh cache in the
  // new items.
  if (++frames_ % 300 == 0) ReleaseUnused();
  frame.items.clear();
  frame.casters.clear();
  frame.cameras.clear();
  frame.kept.clear();
  frame.lights = {};
  Collect(world, frame, keep);
  FindCasters(frame);
  FindLights(world, frame.lights);
  std::vector<Camera*> cams;
  for (Camera* c : world.FindAll<Camera>())
    if (c->enabled) cams.push_back(c);
  // Cameras of greater depth draw later and so on top; equal depths keep the order in which the
  // world lists them.
  std::stable_sort(cams.begin(), cams.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (const Camera* c : cams) frame.cameras.emplace_back(*c);
}

void SceneRenderer::FindLights(World& world, Lights& lights) {
  bool anyLight = false, anyAmbient = false, anySun = false;
  Color ambient{0, 0, 0, 1};
  for (const Light* l : world.FindAll<Light>()) {
    if (!l->enabled) continue;
    anyLight = true;
    // The first enabled sun counts and further ones are ignored. Ambient lights add up: 0.2 and
    // 0.3 give 0.5.
    if (l->kind == Light::Kind::Sun && !anySun) {
      anySun = true;
      // A light shines along its forward axis, while the shaders take the direction towards the
      // sun, hence the minus.
      lights.sunDir = -Normalized(l->GetTransform().DrawnRotation() * Vec3::Forward());
      lights.sun = Scale(l->color, l->intensity);
    } else if (l->kind == Light::Kind::Ambient) {
      anyAmbient = true;
      ambient = {ambient.r + l->color.r * l->intensity, ambient.g + l->color.g * l->intensity,
                 ambient.b + l->color.b * l->intensity, 1};
    } else if (l->kind == Light::Kind::Point) {
      lights.points.push_back({l->GetTransform().DrawnPosition(), Scale(l->color, l->intensity),
                               std::max(l->range, 0.01f)});
    }
  }
  // Once a world has any light of its own, the default daylight goes: a single lamp gives a black
  // sun and a dim bluish ambient.
  if (anyLight && !anySun) lights.sun = {0, 0, 0, 1};
  if (anyAmbient)
    lights.ambient = ambient;
  else if (anyLight)
    lights.ambient = {0.2f, 0.2f, 0.25f, 1};
}

// Picks the program and sends the material's settings; DrawOne and DrawInstanced then use
// current_. When the look-up yields 0 for a named texture, the surface is drawn with the
// untextured program.
void SceneRenderer::SetMaterial(const Material& m, bool fog) {
  GLuint tex = m.texture.empty() ? 0 : textures_.Get(m.texture);
  Program& p = Surface(m.unlit, tex != 0);
  if (current_ != &p) {
    current_ = &p;
    p.Use();
  }
  glUniform4f(p.Loc("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
  if (tex) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform2f(p.Loc("uTexScale"), m.textureScale.x, m.textureScale.y);
  }
  glUniform1f(p.Loc("uVertexColor"), m.vertexColors ? 1.0f : 0.0f);
  glUniform1f(p.Loc("uEmission"), m.emission);
  glUniform1f(p.Loc("uFog"), fog && m.fog ? 1.0f : 0.0f);
  if (!m.unlit) {
    glUniform1f(p.Loc("uSpecular"), m.specular);
    glUniform1i(p.Loc("uDoubleSided"), m.doubleSided ? 1 : 0);
  }
  if (m.doubleSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawOne(const Item& item, Stats& stats) {
  Program& p = *current_;
  const Mat4 model = item.material->faceCamera ? Facing(item) : item.model;
  glUniform1i(p.Loc("uInstanced"), 0);
  glUniformMatrix4fv(p.Loc("uModel"), 1, GL_FALSE, model.m);
  float nm[9];
  NormalMatrix(model, nm);
  glUniformMatrix3fv(p.Loc("uNormalMat"), 1, GL_FALSE, nm);
  // A mirrored model, with a negative determinant, reverses the winding of its triangles. Without
  // the switch culling would remove the sides that face the camera.
  glFrontFace(model.Determinant3() < 0 ? GL_CW : GL_CCW);
  if (!item.material->unlit) SetPointLights(item.centre, item.radius);
  glBindVertexArray(item.gpu->vao);
  // The cluster's start is a count of 32-bit indices and GL wants bytes: 1200 becomes 4800.
  glDrawElements(GL_TRIANGLES, item.cluster.count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<uintptr_t>(item.cluster.first) * 4));
  ++stats.drawCalls;
  stats.triangles += item.cluster.count / 3;
}

void SceneRenderer::DrawInstanced(const std::vector<const Item*>& group, Stats& stats) {
  glUniform1i(current_->Loc("uInstanced"), 1);
  // One set of lights serves the whole group, so the negative radius turns the distance test off
  // and the lights nearest the camera are taken.
  if (!group[0]->material->unlit) SetPointLights({}, -1);
  glFrontFace(GL_CCW);
  glBindVertexArray(group[0]->gpu->vao);
  const Cluster& c = group[0]->cluster;
  std::vector<float> models;
  for (size_t first = 0; first < group.size(); first += kMaxInstancesPerDraw) {
    // A group of 100 goes out as 48, 48 and 4, in three draw calls.
    const size_t n = std::min(group.size() - first, kMaxInstancesPerDraw);
    models.clear();
    for (size_t i = first; i < first + n; ++i)
      models.insert(models.end(), group[i]->model.m, group[i]->model.m + 16);
    glUniformMatrix4fv(current_->Loc("uInstances"), static_cast<GLsizei>(n), GL_FALSE,
                       models.data());
    glDrawElementsInstanced(GL_TRIANGLES, c.count, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(c.first) * 4),
                            static_cast<GLsizei>(n));
    ++stats.drawCalls;
    stats.triangles += c.count / 3 * static_cast<int>(n);
  }
}

void SceneRenderer::SetCameraUniforms(Program& p, bool lit, const CameraView& cam,
                                      const Lights& lights) {
  p.Use();
  glUniform1i(p.Loc("uTex"), 0);
  SetVec3(p.Loc("uCameraPos"), cam.position);
  SetRgb(p.Loc("uFogColor"), cam.fogColor);
  glUniform1f(p.Loc("uFogStart"), cam.fogStart);
  glUniform1f(p.Loc("uFogEnd"), cam.fogEnd);
  // The unlit programs need only the camera and fog values above.
  if (!lit) return;
  SetVec3(p.Loc("uSunDir"), lights.sunDir);
  SetRgb(p.Loc("uSunColor"), lights.sun);
  SetRgb(p.Loc("uSkyAmbient"), lights.ambient);
  SetRgb(p.Loc("uGroundAmbient"), lights.ambient, 0.45f);
}

// cameraLights_ is sorted by distance from the camera, so when too many lights reach the sphere
// the ones nearest the camera win. SetMaterial has to run first, as the values go to current_.
void SceneRenderer::SetPointLights(Vec3 centre, float radius) {
  // Room for four lights; Light::kMaxPointLights must not exceed that without enlarging these
  // arrays.
  float pos[12], col[12], range[4];
  int n = 0;
  for (const PointLight& l : cameraLights_) {
    if (n == Light::kMaxPointLights) break;
    // A light of range 5 and a sphere of radius 2 have to be within 7 of each other.
    if (radius >= 0 && Distance(l.position, centre) > l.range + radius) continue;
    const size_t at = static_cast<size_t>(n) * 3;
    pos[at] = l.position.x, pos[at + 1] = l.position.y, pos[at + 2] = l.position.z;
    col[at] = l.color.r, col[at + 1] = l.color.g, col[at + 2] = l.color.b;
    range[n] = l.range;
    ++n;
  }
  Program& p = *current_;
  glUniform1i(p.Loc("uPointCount"), n);
  if (n > 0) {
    glUniform3fv(p.Loc("uPointPos"), n, pos);
    glUniform3fv(p.Loc("uPointColor"), n, col);
    glUniform1fv(p.Loc("uPointRange"), n, range);
  }
}

namespace {

template <class View>
void Clear(const View& cam) {
  if (cam.clearMode == Camera::ClearMode::SolidColor) {
    const Color& c = cam.backgroundColor;
    glClearColor(c.r, c.g, c.b, c.a);
    // glClear obeys the depth mask, so with writes off the old depth would survive. A mode other
    // than these two clears nothing and draws over what is there.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clearMode == Camera::ClearMode::DepthOnly) {
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
}

}  // namespace

SceneRenderer::Visible SceneRenderer::Partition(const Frame& frame, const CameraView& cam,
                                                const Mat4& viewProj) const {
  auto planes = FrustumPlanes(viewProj);
  Visible v;
  for (const Item& it : frame.items) {
    if (!cam.Sees(it.layer) || !it.DrawnFrom(cam.position)) continue;
    // The sky skips the frustum test because DrawSky moves it to the eye, away from the centre
    // stored here. Transparency is tested before instancing, so see-through instanced items are
    // still sorted and drawn one by one.
    if (it.material->sky)
      v.sky.push_back(&it);
    else if (!SphereVisible(planes, it.centre, it.radius))
      continue;
    else if (it.material->color.a < 0.999f || it.material->additive)
      v.transparent.push_back(&it);
    else if (it.instanced)
      v.instanced[{it.gpu, it.material}].push_back(&it);
    else
      v.opaque.push_back(&it);
  }
  return v;
}

// Stores the matrix for DrawDecals and gives it to all four surface programs. current_ follows
// each Use, so afterwards it names the program that is really bound.
void SceneRenderer::SetViewProjection(const Mat4& m) {
  viewProj_ = m;
  for (auto& p : surface_) {
    p.Use();
    glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, m.m);
    current_ = &p;
  }
}

void SceneRenderer::DrawCamera(const Frame& frame, const CameraView& cam, int fullW, int fullH,
                               const Mat4& tile, Stats& stats) {
  const Lights& lights = frame.lights;
  Clear(cam);
  float aspect = static_cast<float>(fullW) / std::max(fullH, 1);
  Mat4 view = cam.view, proj = cam.ProjectionMatrix(aspect);
  // A tile of a capture draws only what its own part of the view shows.
  Visible v = Partition(frame, cam, tile * proj * view);
  // The clear above has already happened, so a camera that sees nothing still wipes its
  // background.
  if (v.sky.empty() && v.opaque.empty() && v.transparent.empty() && v.instanced.empty()) return;

  Vec3 eye = cam.position;
  cameraRotation_ = cam.rotation;
  cameraLights_ = lights.points;
  std::sort(cameraLights_.begin(), cameraLights_.end(), [&](const auto& a, const auto& b) {
    return Distance(a.position, eye) < Distance(b.position, eye);
  });
  for (bool unlit : {false, true})
    for (bool textured : {false, true})
      SetCameraUniforms(Surface(unlit, textured), !unlit, cam, lights);

  // Has to follow the loop above: SetCameraUniforms binds programs without updating current_, and
  // this call brings the two back into step.
  SetViewProjection(tile * proj * view);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // The order matters. Shadows need the depth of the opaque surfaces they lie on, and transparent
  // surfaces come last so that they blend over all the rest.
  DrawOpaque(v, eye, cam.fog, stats);
  DrawSky(v, cam, aspect, tile, stats);
  DrawShadows(frame, v, cam, stats);
  DrawTransparent(v, eye, cam.fog, stats);
  // A mirrored model may have been drawn last and left the winding reversed.
  glFrontFace(GL_CCW);
}

// The sky after the opaque surfaces, around the eye, never fogged: pinned to the far plane,
// where the depth test leaves only the pixels nothing covers to be shaded.
void SceneRenderer::DrawSky(const Visible& v, const CameraView& cam, float aspect, const Mat4& tile,
                            Stats& stats) {
  if (v.sky.empty()) return;
  const Vec3 eye = cam.position;
  const Mat4 scene = viewProj_;
  // Its own near and far planes keep a large sky dome from being cut off by the camera's far
  // plane.
  SetViewProjection(tile * Mat4::Perspective(cam.fieldOfView, aspect, 0.5f, 1e5f) * cam.view);
  glDepthMask(GL_FALSE);
  // Everything lands at depth 1, equal to a freshly cleared depth buffer, and passes only because
  // the depth function is GL_LEQUAL.
  glDepthRange(1, 1);
  for (const Item* it : v.sky) {
    SetMaterial(*it->material, false);
    SetBlend(*it->material);
    Item moved = *it;
    // Moves a copy, because the frame is shared by all cameras and each has its own eye.
    moved.model.At(0, 3) += eye.x, moved.model.At(1, 3) += eye.y, moved.model.At(2, 3) += eye.z;
    DrawOne(moved, stats);
  }
  glDepthRange(0, 1);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // DrawShadows and DrawTransparent still need the camera's own matrix.
  SetViewProjection(scene);
}

void SceneRenderer::DrawOpaque(Visible& v, Vec3 eye, bool fog, Stats& stats) {
  // Near to far, so that the depth test spares llvmpipe the shading of hidden pixels.
  std::sort(v.opaque.begin(), v.opaque.end(), [&](const Item* a, const Item* b) {
    // Compares the near sides of the spheres: ground 50 away with radius 48 counts as 2 and goes
    // before a ball 10 away with radius 1, which counts as 9.
    return Distance(a->centre, eye) - a->radius < Distance(b->centre, eye) - b->radius;
  });
  const Material* current = nullptr;
  for (const Item* it : v.opaque) {
    // Neighbours that share a material skip the set-up; starting from null makes the first item
    // send its own.
    if (it->material != current) {
      current = it->material;
      SetMaterial(*it->material, fog);
    }
    DrawOne(*it, stats);
  }
  for (auto& [key, group] : v.instanced) {
    SetMaterial(*key.second, fog);
    // A group of one takes the plain path, which picks point lights for its own sphere.
    if (group.size() == 1)
      DrawOne(*group[0], stats);
    else
      DrawInstanced(group, stats);
  }
}

// Transparent surfaces last, far to near, blended, not writing depth.
void SceneRenderer::DrawTransparent(Visible& v, Vec3 eye, bool fog, Stats& stats) {
  std::sort(v.transparent.begin(), v.transparent.end(), [&](const Item* a, const Item* b) {
    return Distance(a->centre, eye) > Distance(b->centre, eye);
  });
  // If these surfaces wrote depth, one of them could hide another that should show through it.
  glDepthMask(GL_FALSE);
  for (const Item* it : v.transparent) {
    // Far-to-near order mixes the materials, so each item sets its own again.
    SetMaterial(*it->material, fog);
    SetBlend(*it->material);
    DrawOne(*it, stats);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// The 0.999 limit matches the one in Partition, so a surface sorted as transparent also gets
// blended.
void SceneRenderer::SetBlend(const Material& m) {
  if (m.additive) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);  // colour added, alpha kept
  } else if (m.color.a < 0.999f) {
    glEnable(GL_BLEND);
    // Alpha 0.25 mixes a quarter of the new colour with three quarters of the old. The separate
    // alpha factors keep an opaque target at 1: 0.25 + 1 × 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}

// Keeps the model's position and scale but swaps its rotation for the camera's. Column lengths are
// never negative, so a mirrored model comes out unmirrored.
Mat4 SceneRenderer::Facing(const Item& item) const {
  const Mat4& m = item.model;
  auto column = [&](int c) { return Length(Vec3{m.At(0, c), m.At(1, c), m.At(2, c)}); };
  return Mat4::Trs({m.At(0, 3), m.At(1, 3), m.At(2, 3)}, cameraRotation_,
                   {column(0), column(1), column(2)});
}

}  // namespace pw::gl
