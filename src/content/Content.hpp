// The game's content handed to the platform at start-up: every texture and every clip, each
// registered by name with the builder that makes it.
#pragma once

#include <string>

namespace pw {
class ClipRegistry;
class TextureRegistry;
}  // namespace pw

namespace purrwagon::content {

// Registers the game's textures: the pictures every screen shows first, then the ground, then
// the furs (a scene shows one of them), which is the order a registry prebuilds them in.
void RegisterTextures(pw::TextureRegistry& textures);
// Registers the game's clips: the effects, then the music (rendered in the background).
void RegisterClips(pw::ClipRegistry& clips);
// The exact length in seconds of one of the game's clips, known without rendering it (0 for a
// name that is not one): what a sound source needs when there is no sound device.
float ClipDuration(const std::string& name);

}  // namespace purrwagon::content
