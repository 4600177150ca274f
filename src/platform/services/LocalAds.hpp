// The advertising client on this machine: a simulated advert drawn full-screen over the game,
// opaque, with its title ("TEST ADVERT" in test mode), a bar filling up as it plays, the seconds
// left and a close button; the placement's name is in the trace only.
//
// Readiness: an advert "loads" for kLoadSeconds of game frame time after initialisation and
// after each advert closes; showing one uses it up. Show delivers exactly one result per call,
// always through World::Post (never inside the call):
//   - failed: not initialised, an unknown placement, no advert loaded, or another one showing;
//   - skipped: closed before the end (the close button "X" tapped, or Escape);
//   - finished: the countdown of kAdvertSeconds ran out; the advert then closes by itself.
// An automation outcome fixes the result without drawing anything (see Outcome).
// Every call is recorded as an "ad" trace event (init, ready, show, result).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/AdsClient.hpp"
#include "platform/core/Backends.hpp"
#include "platform/core/Math.hpp"

namespace pw {

class LocalAds final : public AdsClient, public Overlay {
 public:
  static constexpr float kLoadSeconds = 1.0f;
  static constexpr float kAdvertSeconds = 5.0f;

  enum class Outcome {
    Interactive,  // the advert is drawn and the player watches or closes it
    Finish,       // every shown advert finishes at once, nothing is drawn
    Skip,         // every shown advert is skipped at once
    Fail,         // every show fails
    Unready,      // no advert ever loads, so every show fails
  };
  // "interactive", "finish", "skip", "fail", "unready" (the command line's names).
  static bool ParseOutcome(const std::string& name, Outcome* outcome);
  // The placements the game has registered at the advertising service.
  static bool IsPlacement(const std::string& placement);

  // Registers the advert overlay with the world; own this client by the world (World::SetAds)
  // so the overlay lives as long as the world does.
  explicit LocalAds(World& world, Outcome outcome = Outcome::Interactive);

  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsInitialized() const override { return initialized_; }
  bool IsReady() const override;
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement) override { Show(placement, nullptr); }
  void Show(const std::string& placement, std::function<void(AdResult)> done) override;
  bool Showing() const override { return showing_; }

  // [SECTION] the overlay: the advert on screen
  bool Open() const override { return showing_; }
  void Update(World& world, float realDt) override;
  void Draw(Gui& gui) override;
  // Where the close button sits on a W × H screen (GUI pixels).
  static Rect CloseButton(float width, float height);
  float TimeLeft() const { return timeLeft_; }

 private:
  void StartLoading();
  void Tick(int generation);
  void Close(AdResult result);
  void Deliver(const std::string& placement, std::function<void(AdResult)> done, AdResult result);
  void DrawProgress(Gui& gui, Rect bar) const;

  World& world_;
  Outcome outcome_;
  bool initialized_ = false;
  bool testMode_ = false;
  bool ready_ = false;
  int loadGeneration_ = 0;  // a newer load makes older posted ticks stop
  float loadLeft_ = 0;

  bool showing_ = false;
  std::string placement_;
  std::function<void(AdResult)> done_;
  float timeLeft_ = 0;
  bool pressed_ = false;  // the pointer went down on the close button
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // posted work checks it
};

}  // namespace pw
