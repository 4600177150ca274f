// The scene pass of the GL renderer: the world's cameras in order of depth, each drawing the
// mesh renderers on the layers it sees, lit by the scene's lights, with fog and blob shadows
// (decals laid on the ground after the opaque surfaces).
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/GlInternal.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/ShadowDecals.hpp"

namespace pw {

class Camera;
class MeshRenderer;
class SceneObject;

namespace gl {

class SceneRenderer {
 public:
  // A run of a mesh's index buffer whose triangles lie close together (big meshes such as the
  // terrain are split so that the parts out of view are not drawn).
  struct Cluster {
    GLsizei first = 0, count = 0;  // in indices
    Bounds bounds;
  };

  SceneRenderer(bool es, Log& log, TextureCache& textures);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  bool Ok() const;

  // What a frame of the world shows, gathered from it: drawn at once, or kept (with the meshes
  // and materials it uses) to draw a big capture tile by tile over later frames.
  struct Frame;

  // Draws into the bound framebuffer, whose viewport shows the `tile` part of a full frame of
  // fullW × fullH pixels.
  void Draw(World& world, int fullW, int fullH, const Mat4& tile, Stats& stats);
  // The world's frame as it is now, to be drawn later by Draw(frame, …).
  std::shared_ptr<const Frame> Freeze(World& world);
  void Draw(const Frame& frame, int fullW, int fullH, const Mat4& tile, Stats& stats);
  // llvmpipe makes the code for a program at its first draw in each combination of pipeline
  // state and target, a tenth of a second or more: this draws one such combination of the
  // scene pass (step 0, 1, …) as a one-pixel triangle in the bound framebuffer's corner, to be
  // drawn over. False once `step` is past the last.
  bool Prewarm(int step);

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = ~0ull;
    std::weak_ptr<Mesh> owner;
    Bounds bounds;
    std::vector<Cluster> clusters;
  };
  struct PointLight {
    Vec3 position;
    Color color;
    float range;
  };
  struct Item {
    const void* source;  // the renderer it came from, as a key only
    const Mesh* mesh;
    bool instanced;
    const Material* material;
    GpuMesh* gpu;
    Cluster cluster;  // a copy: a kept frame outlives a mesh edited meanwhile
    Mat4 model;
    Vec3 centre;
    float radius;
    bool caster;
    int layer;
    // A renderer with a distant stand-in gives an item for each level: each camera draws the
    // one for its distance from the renderer's own mesh (the same sphere for both).
    enum class Reach : uint8_t { Any, Near, Far } reach = Reach::Any;
    Vec3 levelCentre{};
    float levelRadius = 0, levelBeyond = 0;
    bool DrawnFrom(Vec3 eye) const;
  };
  struct Lights;
  struct CameraView;
  // What one camera draws, by pass.
  struct Visible {
    std::vector<const Item*> sky, opaque, transparent;
    std::map<std::pair<const GpuMesh*, const Material*>, std::vector<const Item*>> instanced;
  };

  GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
  void Gather(World& world, Frame& frame, bool keep);
  void Collect(World& world, Frame& frame, bool keep);
  void FindCasters(Frame& frame);
  static void FindLights(World& world, Lights& lights);
  // The ground triangles of a receiving renderer, made when first needed and again when its
  // mesh or its place changes.
  const GroundTriangles& Ground(const Item& item);
  // The blob shadows on the opaque receivers this camera sees, after the opaque pass.
  void DrawShadows(const Frame& frame, const Visible& v, const CameraView& cam, Stats& stats);
  // decals_ as they are; no camera: no fog.
  void DrawDecals(const CameraView* cam, Stats& stats);
  void DrawCamera(const Frame& frame, const CameraView& cam, int fullW, int fullH, const Mat4& tile,
                  Stats& stats);
  Visible Partition(const Frame& frame, const CameraView& cam, const Mat4& viewProj) const;
  void SetViewProjection(const Mat4& viewProj);  // on every surface program
  void DrawSky(const Visible& v, const CameraView& cam, float aspect, const Mat4& tile,
               Stats& stats);
  void DrawOpaque(Visible& v, Vec3 eye, bool fog, Stats& stats);
  void DrawTransparent(Visible& v, Vec3 eye, bool fog, Stats& stats);
  // Blending for one item of the sky or transparent passes.
  static void SetBlend(const Material& m);
  // The item's model matrix turned to face the camera when its material asks for it.
  Mat4 Facing(const Item& item) const;
  void SetCameraUniforms(Program& p, bool lit, const CameraView& cam, const Lights& lights);
  // Switches to the material's program and sets its surface uniforms.
  void SetMaterial(const Material& m, bool fog);
  void DrawInstanced(const std::vector<const Item*>& group, Stats& stats);
  void DrawOne(const Item& item, Stats& stats);
  void ReleaseUnused();
  // Sets the lamps that reach a sphere (all of them, nearest first, up to four, when r < 0).
  void SetPointLights(Vec3 centre, float radius);

  TextureCache& textures_;
  // Surface programs, lit and unlit, each with and without a texture (llvmpipe compiles a
  // program for each state it is drawn in at its first draw: the prewarming covers them).
  Program surface_[4];
  Program& Surface(bool unlit, bool textured) { return surface_[unlit * 2 + textured]; }
  Program shadow_;  // the blob shadow decals
  Program* current_ = nullptr;
  Quat cameraRotation_;  // of the camera being drawn
  Mat4 viewProj_;        // of the pass being drawn
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<const SceneObject*, Mat4> worldCache_;
  std::unique_ptr<Frame> frame_;          // the live frame, gathered anew each time
  std::vector<PointLight> cameraLights_;  // this camera's lamps, nearest first
  GLuint shadowVao_ = 0, shadowVbo_ = 0;
  struct GroundEntry {
    uint64_t mesh = 0, version = 0;
    Mat4 model;
    std::unique_ptr<GroundTriangles> triangles;
    int usedFrame = 0;
  };
  // By the renderer it came from and the mesh drawn (a renderer may draw either of two).
  std::map<std::pair<const void*, const Mesh*>, GroundEntry> ground_;
  std::vector<DecalVertex> decals_;
  std::shared_ptr<Mesh> prewarmMesh_;
  int frames_ = 0;
};

}  // namespace gl
}  // namespace pw
