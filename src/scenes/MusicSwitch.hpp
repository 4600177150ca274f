// M swaps the two music tracks while a game is running.
#pragma once

#include "game/Messages.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/core/Component.hpp"

namespace purrwagon {

class MusicSwitch final : public pw::Component {
 public:
  pw::SoundSource* _AudioSource1 = nullptr;
  pw::SoundSource* _AudioSource2 = nullptr;

  MusicSwitch() {
    Expose(message::kSwitchMusicFunction, [this] { SwitchMusicFunction(); });
  }
  void OnFrame() override;
  void SwitchMusicFunction();
};

}  // namespace purrwagon
