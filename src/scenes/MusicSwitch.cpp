/*
 * The M key and the exposed message both end in one guarded toggle.
 */
#include "scenes/MusicSwitch.hpp"

#include "gameplay/GUI_Countdown.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void MusicSwitch::OnFrame() {
  if (World().Input().GetKeyDown(pw::Key::M)) SwitchMusicFunction();
}

void MusicSwitch::SwitchMusicFunction() {
  if (!GUI_Countdown::startedCounting || GUI_Countdown::GameOver) return;
  // Source 1 alone decides: if neither source is playing, source 1 starts.
  if (_AudioSource1->Playing()) {
    _AudioSource1->Stop();
    _AudioSource2->Play();
  } else {
    _AudioSource2->Stop();
    _AudioSource1->Play();
  }
}

}  // namespace purrwagon
