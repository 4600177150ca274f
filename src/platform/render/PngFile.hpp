// Writing an image as a PNG file to a file the caller has opened (and so chosen how: created
// exclusively, or replacing a file of its own), with every failed write reported.
#pragma once

#include <string>

#include "platform/core/UniqueFd.hpp"
#include "platform/render/Image.hpp"

namespace pw {

// Encodes `image`, writes it to `file` and closes it. False, with the reason in `error`, when
// the image is empty or a write or the close fails (a full disk shows itself at either).
bool WritePngFile(const Image& image, UniqueFd file, std::string* error);

}  // namespace pw
