// PURRWAGON: a furry little car, yellow balls to catch, red balls to dodge, and a clock.
#include "content/Content.hpp"
#include "platform/app/App.hpp"
#include "scenes/Game.hpp"

int main(int argc, char** argv) {
  return pw::RunApp(argc, argv, purrwagon::RegisterGame,
                    {purrwagon::content::RegisterTextures, purrwagon::content::RegisterClips});
}
