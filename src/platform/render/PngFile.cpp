/*
 * Encodes an image with stb and sends the bytes to a file descriptor. The stb callback has no
 * return value, so WriteAll leaves a failure in the Sink, which WritePngFile checks after the
 * encoder's own result.
 */
#include "platform/render/PngFile.hpp"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace pw {

namespace {

struct Sink {
  int fd = -1;
  int error = 0;  // errno of the first failed write
};

void WriteAll(void* context, void* data, int size) {
  auto* sink = static_cast<Sink*>(context);
  const char* p = static_cast<const char*>(data);
  size_t left = static_cast<size_t>(size);
  while (left > 0 && sink->error == 0) {
    ssize_t n = ::write(sink->fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes leaves errno unset and would loop forever, so it counts as an I/O
      // error.
      sink->error = n < 0 ? errno : EIO;
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

bool WritePngFile(const Image& image, UniqueFd file, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (image.Empty()) return fail("nothing was captured");
  if (!file) return fail("no file to write to");
  Sink sink{file.Get()};
  if (stbi_write_png_to_func(WriteAll, &sink, image.width, image.height, 4, image.rgba.data(),
                             image.width * 4) == 0)
    return fail("the PNG could not be encoded");
  if (sink.error != 0) return fail(std::strerror(sink.error));
  // Closed explicitly because only here can a failed close still change the result.
  if (!file.Close()) return fail(std::strerror(errno));
  return true;
}

}  // namespace pw
