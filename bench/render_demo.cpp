// A look at the renderer: a night arena like the play scene (20k-triangle terrain, a loop,
// warm lamps, ~50 instanced balls, the car, an outlined HUD) drawn in a real window.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/render_demo --frames 600 --shot out.png
// Prints the frame rate over the frames after the first second, and the draw statistics.
// --shot-at F takes the --shot (at --scale) while frame F is drawn and goes on drawing, as the
// game does, and prints the worst frame of the second after it against the median frame.
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.hpp"
#include "hud/GradientBackground.hpp"
#include "platform/app/SdlWindow.hpp"
#include "platform/render/BlobShadow.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/GlRenderer.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshBuilders.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Noise.hpp"
#include "platform/world/World.hpp"

namespace {

using namespace pw;

// Parts of the scene left out to see what they cost (--without terrain,balls,hud,lamps,car).
std::string without;
// Scene builders receive nothing but the World, so what --quad and --without choose reaches them
// through file-level variables, which main must fill before it loads the scene.
float quadWidth = 0;  // > 0: a plain background quad of this half-width instead of the gradient
// A plain substring search, so the list needs no splitting and any separator will do; an empty
// list matches no part. "gradient" and "stars" are recognised too.
bool Without(const char* part) {
  return without.find(part) != std::string::npos;
}

// Eases from 0 at a to 1 at b with no slope at either end, and stays flat outside that range; a
// and b must differ. Smooth(60, 98, 79) has t = 0.5 and gives 0.25 * 2 = 0.5.
float Smooth(float a, float b, float x) {
  float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Ground height at a point. Within 60 of the centre the hills term is 0 and the noise is scaled by
// just 0.2; by 98 the hills reach 16 and the noise scale 8.2. The terrain mesh, the lamps and the
// balls all take their height from here, so a change moves them together.
float Height(float x, float z) {
  float r = std::hypot(x, z);
  float hills = Smooth(60, 98, r) * 16;
  return hills + 0.5f * noise::Fbm(x / 200 + 0.5f, z / 200 + 0.5f, 4, 4, 0.5f, 3) * (0.4f + hills);
}

// Bobs and spins a ball so the frames differ.
class Bob final : public Component {
 public:
  // Added to the world time, in seconds; AddBalls gives each ball its index, which keeps
  // neighbours out of step.
  float phase = 0;
  // Rest position. Each frame's position is computed afresh from it, so no error builds up, but it
  // has to be set before the first frame or the ball leaves the place it was given.
  Vec3 home;
  void OnFrame() override {
    float t = static_cast<float>(World().Time().time) + phase;
    GetTransform().SetPosition(home + Vec3{0, 0.25f * std::sin(t * 2.0f), 0});
  }
};

// Circles the camera around the arena looking at the car.
class Orbit final : public Component {
 public:
  void OnFrame() override {
    // 0.15 radians per second, so a full circle takes about 42 seconds of world time. The target's
    // z of 4 is where BuildCar puts the car; move both together.
    float t = static_cast<float>(World().Time().time) * 0.15f;
    Vec3 target{0, 1.5f, 4};
    GetTransform().SetPosition(target + Vec3{std::sin(t) * 18, 7, -std::cos(t) * 18});
    GetTransform().LookAt(target);
  }
};

// The HUD: outlined score and time, a fur bar, driving buttons and a text button.
class Hud final : public Component {
 public:
  void OnGui(Gui& gui) override {
    // Everything below is laid out in fractions of the screen size, so --size rescales the HUD. At
    // 1280x720 the large font is 60 and a driving button 120 pixels square.
    float w = static_cast<float>(gui.ScreenWidth()), h = static_cast<float>(gui.ScreenHeight());
    TextStyle style;
    style.fontSize = static_cast<int>(h / 12);
    Outlined(gui, {0, h / 28, w / 3, h / 7}, "SCORE 12", style, Color::Yellow());
    Outlined(gui, {w / 3, h / 28, w / 3, h / 7}, "0:45", style, Color::White());
    style.align = TextAlign::Right;
    Outlined(gui, {2 * w / 3 - h / 28, h / 28, w / 3, h / 7}, "BEST 31", style, Color::White());
    float b = h / 6;
    // Neighbouring buttons are 1.1 b apart, a gap of a tenth of a button. On the right, x is a
    // left edge, so the second one starts at 2.1 b from the margin.
    gui.Button({h / 40, h - b - h / 40, b, b}, "arrow_left");
    gui.Button({h / 40 + b * 1.1f, h - b - h / 40, b, b}, "arrow_right");
    gui.Button({w - b - h / 40, h - b - h / 40, b, b}, "arrow_up");
    gui.Button({w - 2.1f * b - h / 40, h - b - h / 40, b, b}, "arrow_down");
    gui.Button({w - b - h / 40, h - 2.1f * b - h / 40, b, b}, "camera");
    // The bar and its "TIGER" label share one rectangle, so the bar has to be drawn first to lie
    // under the text.
    gui.DrawTexture({(w - h / 2) / 2, 6 * (h / 7) + h / 28, h / 2, h / 14}, "furbar");
    TextStyle small;
    small.fontSize = static_cast<int>(h / 22);
    gui.Label({(w - h / 2) / 2, 6 * (h / 7) + h / 28, h / 2, h / 14}, "TIGER", small);
    gui.Button({(w - w / 4) / 2, h * 0.62f, w / 4, h / 10}, "PLAY AGAIN", small);
  }

 private:
  // Draws the text four times in black, shifted left, right, up and down, then once in the fill
  // colour on top, so one outlined text costs five labels. The style comes by value, which leaves
  // the caller's colour alone. The shift grows with the font: 60 / 18 is about 3.3 pixels.
  static void Outlined(Gui& gui, Rect r, const std::string& text, TextStyle s, Color fill) {
    float t = s.fontSize / 18.0f;
    s.textColor = Color::Black();
    for (auto [dx, dy] : {std::pair{-t, 0.0f}, {t, 0.0f}, {0.0f, -t}, {0.0f, t}})
      gui.Label({r.x + dx, r.y + dy, r.width, r.height}, text, s);
    s.textColor = fill;
    gui.Label(r, text, s);
  }
};

std::shared_ptr<Material> Lit(Color c, const std::string& tex = {}) {
  return Material::Make(c, tex);
}

void BuildCar(World& w) {
  SceneObject& root = w.CreateObject("purrwagon_root");
  root.SetTag("Player");
  root.Add<BlobShadow>(BlobShadow::Def{.strength = 0.7f, .roundness = 4, .spread = 1.2f});
  root.GetTransform().SetLocalPosition({0, 0.55f, 4});
  root.GetTransform().SetLocalRotation(Quat::Euler(0, 25, 0));
  auto fur = Lit(Color::White(), "TIGER");
  auto dark = Lit({0.08f, 0.08f, 0.1f, 1});
  // Adds one part as a child of the root, so positions are relative to the car and turn with it.
  // Each call copies its mesh, so the four wheels do not share one.
  auto add = [&](const char* name, const Mesh& mesh, const std::shared_ptr<Material>& mat, Vec3 pos,
                 Quat rot = {}) -> SceneObject& {
    SceneObject& o = w.CreateObject(name, &root);
    o.GetTransform().SetLocalPosition(pos);
    o.GetTransform().SetLocalRotation(rot);
    o.Add<MeshRenderer>(std::make_shared<Mesh>(mesh), mat);
    return o;
  };
  add("body", meshes::RoundedBox({1.9f, 0.9f, 3.2f}, 0.4f, 4), fur, {0, 0.55f, 0});
  add("Symmetry", meshes::Sphere(0.62f), fur, {0, 1.25f, 1.2f});
  add("earL", meshes::Cone(0.22f, 0.45f, 12), fur, {0.35f, 1.7f, 1.2f}, Quat::Euler(0, 0, -15));
  add("earR", meshes::Cone(0.22f, 0.45f, 12), fur, {-0.35f, 1.7f, 1.2f}, Quat::Euler(0, 0, 15));
  auto eye = Lit({0.05f, 0.05f, 0.05f, 1});
  eye->specular = 1.2f;
  add("eyeL", meshes::Sphere(0.1f, true), eye, {0.22f, 1.35f, 1.75f});
  add("eyeR", meshes::Sphere(0.1f, true), eye, {-0.22f, 1.35f, 1.75f});
  // The parity of i picks the side and i < 2 the front axle: 0 is (1, 1.05), 1 is (-1, 1.05), 2
  // and 3 the same at z = -1.05. The cylinder stands upright by default, hence the quarter turn
  // about z.
  for (int i = 0; i < 4; ++i) {
    float x = i % 2 ? -1.0f : 1.0f, z = i < 2 ? 1.05f : -1.05f;
    add("wheel", meshes::Cylinder(0.42f, 0.32f, 20), dark, {x, 0.1f, z}, Quat::Euler(0, 0, 90));
  }
  // A tail curving up and back while it thins: the last sphere, i = 4, has radius 0.12 at y = 2.02
  // and z = -2.2.
  for (int i = 0; i < 5; ++i)
    add("Joint", meshes::Sphere(0.2f - 0.02f * i, true), fur,
        {0, 0.9f + 0.28f * i, -1.6f - 0.15f * i});
}

// The main camera with its fog and background (or the bare quad of --quad), and the HUD.
void AddCameras(World& w) {
  SceneObject& camObj = w.CreateObject("Main Camera");
  Camera& cam = camObj.Add<Camera>();
  cam.fog = true;
  cam.fogColor = {0.09f, 0.06f, 0.17f, 1};
  cam.fogStart = 35;
  cam.fogEnd = 150;
  cam.farClip = 400;
  // The quad gets a camera of its own, and layer 7 keeps the two apart: the main camera masks that
  // layer out and the quad's camera sees nothing else. The main camera clears depth alone, so the
  // quad's colours stay behind the scene. --quad wins over the gradient.
  if (quadWidth > 0) {
    camObj.Get<Camera>()->clearMode = Camera::ClearMode::DepthOnly;
    camObj.Get<Camera>()->cullingMask = ~(1u << 7);
    SceneObject& qc = w.CreateObject("Quad Cam");
    qc.Add<Camera>().cullingMask = 1u << 7;
    qc.Get<Camera>()->depth = -1;
    auto q = std::make_shared<Mesh>();
    float x = quadWidth;
    q->positions = {{-x, 0.577f, 1}, {x, 0.577f, 1}, {-x, -0.577f, 1}, {x, -0.577f, 1}};
    q->colors = {Color::Blue(), Color::Blue(), Color::White(), Color::White()};
    // Two triangles sharing the edge from corner 1 to corner 2, both wound the same way.
    q->indices = {0, 1, 2, 1, 3, 2};
    SceneObject& plane = w.CreateObject("Quad");
    plane.Add<MeshRenderer>(q, Material::FromShader("Unlit/VertexColor"));
    // Must be the same layer number as in both culling masks above.
    plane.SetLayer(7);
  } else if (!Without("gradient")) {
    auto& grad = camObj.Add<purrwagon::GradientBackground>();
    grad.topColor = {0.01f, 0.01f, 0.05f, 1};
    grad.bottomColor = {0.16f, 0.08f, 0.26f, 1};
    grad.shader = "Unlit/VertexColor";
  }
  camObj.Add<Orbit>();
  if (!Without("hud")) camObj.Add<Hud>();
}

// The star dome, the moon's light and the ambient light.
void AddSky(World& w) {
  SceneObject& stars = w.CreateObject("Stars");
  if (!Without("stars"))
    stars.Add<MeshRenderer>(std::make_shared<Mesh>(meshes::StarDome(900, 500, 11)),
                            Material::FromShader("Sky"));

  SceneObject& moon = w.CreateObject("Moon");
  moon.GetTransform().SetRotation(Quat::LookRotation({0.4f, -0.8f, 0.45f}));
  Light& sun = moon.Add<Light>();
  sun.color = {0.55f, 0.6f, 0.85f, 1};
  sun.intensity = 0.7f;
  Light& amb = w.CreateObject("Ambient").Add<Light>();
  amb.kind = Light::Kind::Ambient;
  amb.color = {0.2f, 0.18f, 0.32f, 1};
}

// The terrain and the loop ring on it.
void AddGroundAndLoop(World& w) {
  // 100 by 100 cells of size 2 make 20,000 triangles over a 200-wide square, which is why the
  // noise coordinates divide by 200 and add 0.5.
  auto terrain = meshes::Heightfield(
      100, 100, 2, Height,
      [](float x, float z, float y) {
        float r = std::hypot(x, z);
        float n = noise::Fbm(x / 200 + 0.5f, z / 200 + 0.5f, 8, 3, 0.5f, 9);
        Color c = Mix(Color{0.75f, 0.95f, 0.7f, 1}, Color{0.5f, 0.62f, 0.5f, 1}, 0.5f + 0.5f * n);
        // The second tint needs both distance and height: at r = 84 and y = 5 its weight is 0.5 *
        // 0.5 = 0.25, and inside r = 70 it is zero.
        return Mix(c, Color{0.45f, 0.4f, 0.55f, 1}, Smooth(70, 98, r) * std::min(1.0f, y / 10));
      },
      1);
  auto grass = Lit(Color::White(), "grass");
  grass->vertexColors = true;
  grass->textureScale = {24, 24};
  grass->specular = 0.05f;
  SceneObject& ground = w.CreateObject("Terrain");
  ground.SetTag("Terrain");
  // The mesh is already built by now, so leaving the terrain out saves drawing it, not the time to
  // generate it.
  if (!Without("terrain"))
    ground.Add<MeshRenderer>(std::make_shared<Mesh>(std::move(terrain)), grass);

  meshes::LoopRingDef loop;
  loop.radius = 7;
  loop.sideShift = 6;
  SceneObject& ring = w.CreateObject("Loop");
  ring.SetTag("Loop");
  ring.GetTransform().SetLocalPosition({-3, 0, 22});
  auto track = Lit(Color::White(), "track");
  track->vertexColors = true;
  track->doubleSided = true;
  ring.Add<MeshRenderer>(std::make_shared<Mesh>(meshes::LoopRing(loop)), track);
}

// Four lamp posts with their point lights.
void AddLamps(World& w) {
  auto pole = std::make_shared<Mesh>(meshes::Cylinder(0.15f, 6, 12));
  auto bulb = std::make_shared<Mesh>(meshes::Sphere(0.45f, true));
  auto poleMat = Lit({0.15f, 0.13f, 0.18f, 1});
  auto bulbMat = Material::FromShader("Unlit/Color");
  bulbMat->color = {1, 0.8f, 0.45f, 1};
  for (int i = 0; i < (Without("lamps") ? 0 : 4); ++i) {
    Vec3 p{i % 2 ? -16.0f : 16.0f, 0, i < 2 ? 26.0f : -10.0f};
    // Stand the lamp on the terrain. The pole is 6 long and centred on its object, so lifting it
    // by 3 puts its foot on the ground; the bulb and its light sit at 6.3, just over the top.
    p.y = Height(p.x, p.z);
    SceneObject& post = w.CreateObject("Lamp");
    post.GetTransform().SetLocalPosition(p + Vec3{0, 3, 0});
    post.Add<MeshRenderer>(pole, poleMat);
    SceneObject& light = w.CreateObject("LampLight");
    light.GetTransform().SetLocalPosition(p + Vec3{0, 6.3f, 0});
    light.Add<MeshRenderer>(bulb, bulbMat);
    Light& l = light.Add<Light>();
    l.kind = Light::Kind::Point;
    l.color = {1, 0.62f, 0.3f, 1};
    l.intensity = 2.2f;
    l.range = 24;
  }
}

// Fifty bobbing balls, thirty good and twenty bad, drawn instanced.
void AddBalls(World& w) {
  // Instancing repeats one mesh with one material, so all balls share this mesh and one of two
  // materials.
  auto ballMesh = std::make_shared<Mesh>(meshes::Sphere(0.7f, true));
  auto yellow = Lit(Color::Yellow());
  yellow->emission = 0.35f;
  yellow->specular = 0.8f;
  auto red = Lit({0.95f, 0.12f, 0.1f, 1});
  red->emission = 0.25f;
  red->specular = 0.8f;
  for (uint32_t i = 0; i < (Without("balls") ? 0u : 50u); ++i) {
    bool good = i < 30;
    SceneObject& b = w.CreateObject(good ? "Goodball" : "Badball");
    b.SetTag(good ? "Goodball" : "Badball");
    // Hashing the index instead of drawing random numbers gives the same layout on every run, so
    // timings compare. Distances run from 8 to 52, short of the hills that begin at 60.
    float a = noise::Hash01(i, 1) * 6.283f, r = 8 + 44 * noise::Hash01(i, 2);
    Vec3 p{std::sin(a) * r, 0, std::cos(a) * r};
    // 0.7 is the ball's radius, so a good ball's home rests on the ground; bad balls float 1.5
    // higher.
    p.y = Height(p.x, p.z) + 0.7f + (good ? 0 : 1.5f);
    auto& mr = b.Add<MeshRenderer>(ballMesh, good ? yellow : red);
    mr.instanced = true;
    b.Add<BlobShadow>(BlobShadow::Def{.strength = 0.55f, .roundness = 2, .spread = 1.24f});
    auto& bob = b.Add<Bob>();
    bob.home = p;
    bob.phase = static_cast<float>(i);
    b.GetTransform().SetLocalPosition(p);
  }
}

void BuildArena(World& w) {
  AddCameras(w);
  AddSky(w);
  AddGroundAndLoop(w);
  AddLamps(w);
  AddBalls(w);
  if (!Without("car")) BuildCar(w);
}

}  // namespace

// The worst frame of the second after a capture began at frame `shotAt`, against the median.
static void PrintCaptureHitch(const std::vector<double>& frameTimes, int shotAt) {
  // The first frames carry start-up work, so the median leaves two of them out.
  std::vector<double> sorted(frameTimes.begin() + 2, frameTimes.end());
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  double worst = 0, after = 0;
  size_t worstAt = 0;
  // The time is added after the check, so the frame that crosses one second still counts: with 300
  // ms frames, four are examined. An offset of 0 means the capture's own frame was the worst.
  for (size_t i = static_cast<size_t>(shotAt); i < frameTimes.size() && after <= 1.0; ++i) {
    if (frameTimes[i] > worst) worst = frameTimes[i], worstAt = i - static_cast<size_t>(shotAt);
    after += frameTimes[i];
  }
  std::printf(
      "capture at frame %d: worst frame %.1f ms within 1 s, median %.1f ms (the worst %zu "
      "frames after)\n",
      shotAt, worst * 1000, median * 1000, worstAt);
}

int main(int argc, char** argv) {
  int frames = 300, scale = 1, w = 1280, h = 720, shotAt = -1;
  std::string shot;
  // Options come in pairs of name and value. An unknown name is skipped with its value, and a last
  // name without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--shot")) shot = argv[i + 1];
    if (!std::strcmp(argv[i], "--scale")) scale = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--shot-at")) shotAt = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--without")) without = argv[i + 1];
    if (!std::strcmp(argv[i], "--quad")) quadWidth = static_cast<float>(std::atof(argv[i + 1]));
    if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[i + 1], "%dx%d", &w, &h);
  }
  // Started before the window and the scene exist, so the first-frame figure includes creating
  // both.
  auto t0 = std::chrono::steady_clock::now();
  Log log;
  Database db = Database::InMemory(log);
  World world(World::Config{w, h}, db, log);
  SdlWindow::Config wc;
  wc.width = w;
  wc.height = h;
  wc.fpsCap = 0;
  wc.textures = purrwagon::content::RegisterTextures;
  SdlWindow window(wc, log);
  if (!window.Ok()) return 1;
  world.RegisterScene(0, {"Arena", BuildArena});
  world.LoadSceneNow(0);
  auto since = [](auto t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  };
  double firstFrame = 0, measured = 0;
  int counted = 0;
  auto tm = std::chrono::steady_clock::now();
  // CPU time of the calling thread alone: sleeping, waiting and the work of other threads do not
  // count.
  auto threadCpu = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
  };
  double mainCpu0 = 0;
  std::vector<double> frameTimes;  // seconds, each frame from the end of the one before
  auto lastEnd = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    if (!window.PollEvents(world)) break;
    // A fixed step, whatever the real frame rate, so frame F shows the same moment on a fast and a
    // slow machine.
    world.Frame(1.0f / 60);
    if (f == shotAt && !shot.empty())
      window.Screenshot(pw::UniqueFd(open(shot.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)), shot,
                        scale);
    window.Present(world);
    // Measured from the end of the previous Present, so a capture requested above is charged to
    // this frame.
    frameTimes.push_back(since(lastEnd));
    lastEnd = std::chrono::steady_clock::now();
    if (f == 0) firstFrame = since(t0);
    // The first 60 frames are warm-up: both clocks restart at the end of frame 59 and counting
    // begins at 60, so 300 frames leave 240 measured.
    if (f == 59) {
      tm = std::chrono::steady_clock::now();
      mainCpu0 = threadCpu();
    }
    if (f >= 60) ++counted;
  }
  // Read before the closing screenshot, to keep its cost out of the frame rate.
  measured = since(tm);
  double mainCpu = threadCpu() - mainCpu0;
  const RenderStats& st = window.Renderer().LastStats();
  // The max calls keep the divisions defined when the run stops before any frame is counted.
  std::printf(
      "first frame %.0f ms; %d frames at %.1f fps (%.2f ms); %d draw calls, %d triangles; "
      "main thread %.2f ms CPU per frame\n",
      firstFrame * 1000, counted, counted / std::max(measured, 1e-9),
      measured / std::max(counted, 1) * 1000, st.drawCalls, st.triangles,
      mainCpu / std::max(counted, 1) * 1000);
  // If the run ended before frame shotAt, no capture was made in the loop, and the branch below
  // takes the shot at the end instead.
  if (shotAt >= 0 && shotAt < static_cast<int>(frameTimes.size())) {
    window.WaitForScreenshots();
    PrintCaptureHitch(frameTimes, shotAt);
  } else if (!shot.empty()) {
    auto tc = std::chrono::steady_clock::now();
    window.Screenshot(pw::UniqueFd(open(shot.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)), shot,
                      scale);
    // Time the call itself held the main thread; the second figure printed also includes waiting
    // until the file is written.
    double cap = since(tc);
    window.WaitForScreenshots();
    std::printf("capture %.0f ms (main thread), written after %.0f ms\n", cap * 1000,
                since(tc) * 1000);
  }
  return 0;
}
