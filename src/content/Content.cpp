/*
 * Binds each texture and clip name to a function that builds it, so registering costs little and
 * the pixels and samples are made when a builder is called. The same clip registration also fills
 * a private registry, which answers questions about length without the platform's own registry.
 */
#include "content/Content.hpp"

#include "content/ClipNames.hpp"
#include "content/Effects.hpp"
#include "content/Furs.hpp"
#include "content/GameTextures.hpp"
#include "content/Songs.hpp"
#include "content/TextureNames.hpp"
#include "platform/audio/Clips.hpp"
#include "platform/render/TextureRegistry.hpp"

namespace purrwagon::content {

namespace {

// The effect is a template argument, so the lambda captures nothing. The cancel flag is ignored:
// these clips last at most 1.8 seconds.
template <pw::synth::Buffer (*Make)()>
pw::ClipDef Effect(size_t (*frames)()) {
  return {frames, [](const std::atomic<bool>*) { return Make(); }};
}

template <pw::synth::Song (*Make)()>
pw::ClipDef Tune() {
  // Counting frames builds the song's description but renders no sound. The render gets the cancel
  // flag, so a long piece can be told to stop.
  return {[] { return pw::synth::SongFrames(Make()); },
          [](const std::atomic<bool>* cancel) { return pw::synth::RenderSong(Make(), cancel); },
          true};
}

const pw::ClipRegistry& GameClips() {
  // Built on the first call, once even if threads race for it, and through RegisterClips, so its
  // lengths can't differ from those of the registered clips.
  static const pw::ClipRegistry clips = [] {
    pw::ClipRegistry r;
    RegisterClips(r);
    return r;
  }();
  return clips;
}

}  // namespace

void RegisterTextures(pw::TextureRegistry& registry) {
  using namespace textures;
  for (const char* name :
       {kBack, kLeaderboard, kLeftHanded, kRightHanded, kFurBar, kWatchAdBar, kPause, kMenuBar,
        kMenuBarSelected, kArrowLeft, kArrowRight, kArrowUp, kArrowDown, kCamera, kAppIcon})
    registry.Register(name, [n = std::string(name)] { return GuiPicture(n); });
  registry.Register(kGrass, [] { return Grass(); });
  registry.Register(kTrack, [] { return Track(); });
  // `i` is captured by value because the builder may run after the loop has ended.
  for (int i = 0; i < kFurCount; ++i) registry.Register(FurName(i), [i] { return FurTexture(i); });
}

void RegisterClips(pw::ClipRegistry& registry) {
  registry.Register(clips::kMeow, Effect<Meow>(MeowFrames));
  registry.Register(clips::kCatch, Effect<Chime>(ChimeFrames));
  registry.Register(clips::kThud, Effect<Thud>(ThudFrames));
  registry.Register(clips::kWhoosh, Effect<Whoosh>(WhooshFrames));
  registry.Register(clips::kGameOver, Effect<GameOver>(GameOverFrames));
  registry.Register(clips::kEngine, Effect<Engine>(EngineFrames));
  registry.Register(clips::kDriveMusic, Tune<DriveSong>());
  registry.Register(clips::kLoopMusic, Tune<LoopSong>());
}

float ClipDuration(const std::string& name) {
  return GameClips().Duration(name);
}

}  // namespace purrwagon::content
