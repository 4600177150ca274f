// The browser's PNG writer: no zlib in this build, so the rows are kept and the image is encoded
// whole at the end by WritePngFile (the browser's captures are the window's size or a few times
// it, and memory is the page's own).
#include "platform/render/PngRowWriter.hpp"

#include <algorithm>

#include "platform/render/Image.hpp"
#include "platform/render/PngFile.hpp"

namespace pw {

struct PngRowWriter::State {
  UniqueFd file;
  Image image;
  int rows = 0;
};

PngRowWriter::PngRowWriter(UniqueFd file, int width, int height)
    : state_(std::make_unique<State>()) {
  state_->file = std::move(file);
  if (width > 0 && height > 0) state_->image = Image(width, height);
}

PngRowWriter::~PngRowWriter() = default;

int PngRowWriter::RowsWritten() const {
  return state_->rows;
}

bool PngRowWriter::AddRows(const uint8_t* rgba, int count) {
  State& s = *state_;
  if (!s.file || s.image.Empty() || count < 0 || s.rows + count > s.image.height) return false;
  if (count > 0)
    std::copy_n(rgba, static_cast<size_t>(count) * s.image.width * 4, s.image.Pixel(0, s.rows));
  s.rows += count;
  return true;
}

bool PngRowWriter::Finish(std::string* error) {
  State& s = *state_;
  if (s.file && !s.image.Empty() && s.rows < s.image.height) {
    if (error)
      *error = "the image ended after " + std::to_string(s.rows) + " of " +
               std::to_string(s.image.height) + " rows";
    s.file.Close();
    return false;
  }
  return WritePngFile(s.image, std::move(s.file), error);
}

}  // namespace pw
