/*
 * Carries a run's settings into a replay header and back out again. RecordedHeader gathers them
 * from the flags, the world and the stored preferences; for a re-play, UseReplay turns the header
 * into flags and ReplayDatabase turns it into preferences.
 */
#include "platform/app/ReplaySession.hpp"

#include "platform/app/StoredSettings.hpp"
#include "platform/services/LocalGamesService.hpp"
#include "platform/world/World.hpp"

namespace pw {

ReplayHeader RecordedHeader(const Options& options, World& world, const Database& db,
                            const std::string& build) {
  ReplayHeader h;
  h.build = build;
  h.seed = options.seed;
  h.scene = options.scene;
  // The size comes from the world and not from the flags, so it must already be set when this is
  // called.
  h.width = world.ScreenWidth();
  h.height = world.ScreenHeight();
  h.touch = options.touch;
  h.demo = options.demo;
  // As InstallServices picks it: a window shows adverts, headless runs finish them at once.
  h.ads = !options.ads.empty() ? options.ads : options.headless ? "finish" : "interactive";
  // The fallback name is resolved now, so the header carries the name itself and a re-play under
  // another system user keeps it.
  h.player = options.player.empty() ? LocalGamesService::SystemUserName() : options.player;
  h.signInFails = options.signInFails;
  h.prefs = StoredInts(db);
  return h;
}

std::string UseReplay(const ReplayHeader& header, const std::string& build, int sceneCount,
                      Options& options) {
  // Both checks come before the first assignment, so a refused header leaves the options
  // untouched.
  if (header.build != build)
    return "recorded by build " + header.build + ", this is build " + build;
  if (header.scene >= sceneCount) return "no scene " + std::to_string(header.scene);
  options.headless = true;
  options.seed = header.seed;
  options.scene = header.scene;
  options.width = header.width;
  options.height = header.height;
  options.touch = header.touch;
  options.demo = header.demo;
  options.ads = header.ads;
  options.player = header.player;
  options.signInFails = header.signInFails;
  options.recordPath.clear();
  options.server.clear();  // a re-play talks to no server
  return {};
}

Database ReplayDatabase(const ReplayHeader& header, Log& log) {
  Database db = Database::InMemory(log);
  Prefs prefs(db);
  for (const auto& [key, value] : header.prefs) prefs.SetInt(key, value);
  return db;
}

}  // namespace pw
