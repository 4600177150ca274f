// PngRowWriter: a PNG written into an open file as its rows arrive, top row first, so that an
// image far bigger than the memory it may take (a capture many windows large) never has to be
// whole in memory. The file holds the same pixels as WritePngFile's; its bytes may differ.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/UniqueFd.hpp"

namespace pw {

class PngRowWriter {
 public:
  // An RGBA image of `width` × `height` pixels, written to `file` (closed by Finish).
  PngRowWriter(UniqueFd file, int width, int height);
  ~PngRowWriter();
  PngRowWriter(const PngRowWriter&) = delete;
  PngRowWriter& operator=(const PngRowWriter&) = delete;

  // The next `count` rows, top-down, width × 4 bytes each with no gap between them. False once
  // anything has failed, or when the rows would run past the image's height.
  bool AddRows(const uint8_t* rgba, int count);
  // Ends the image and closes the file. False, with the reason in `error`, when a write or the
  // close failed, or when rows are missing.
  bool Finish(std::string* error);

  int RowsWritten() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pw
