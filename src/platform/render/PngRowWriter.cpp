// The desktop's streaming PNG writer: each row filtered on its own (the filter that leaves the
// smallest differences, as PNG encoders usually choose), deflated by zlib as it comes, and
// written out a chunk at a time.
#include "platform/render/PngRowWriter.hpp"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pw {

namespace {

constexpr int kBytesPerPixel = 4;
constexpr size_t kChunkBytes = size_t{256} * 1024;  // deflated bytes per IDAT chunk
// Fast deflate: a capture is millions of pixels, and the filters do most of the work.
constexpr int kCompressionLevel = 3;

void PutBigEndian(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v >> 24);
  out[1] = static_cast<uint8_t>(v >> 16);
  out[2] = static_cast<uint8_t>(v >> 8);
  out[3] = static_cast<uint8_t>(v);
}

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

}  // namespace

struct PngRowWriter::State {
  UniqueFd file;
  int width = 0, height = 0, rows = 0;
  int error = 0;  // errno of the first failed write
  bool zlibFailed = false;
  bool headerWritten = false;  // with the first rows, so that an empty file means none yet
  z_stream z{};
  std::vector<uint8_t> previous, out;
  std::array<std::vector<uint8_t>, 5> filtered;  // the row under each filter, type byte first

  size_t RowBytes() const { return static_cast<size_t>(width) * kBytesPerPixel; }
  bool Failed() const { return error != 0 || zlibFailed; }

  void WriteAll(const uint8_t* p, size_t left) {
    while (left > 0 && error == 0) {
      ssize_t n = ::write(file.Get(), p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : EIO;
        return;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
  }

  void Chunk(const char type[4], const uint8_t* data, size_t size) {
    uint8_t head[8];
    PutBigEndian(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    PutBigEndian(tail, static_cast<uint32_t>(crc));
    WriteAll(head, sizeof head);
    WriteAll(data, size);
    WriteAll(tail, sizeof tail);
  }

  void Header() {
    headerWritten = true;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    WriteAll(kSignature, sizeof kSignature);
    uint8_t ihdr[13] = {};
    PutBigEndian(ihdr, static_cast<uint32_t>(width));
    PutBigEndian(ihdr + 4, static_cast<uint32_t>(height));
    ihdr[8] = 8;  // bits per channel
    ihdr[9] = 6;  // RGBA
    Chunk("IHDR", ihdr, sizeof ihdr);
  }

  // Deflates `size` bytes (all that is left when `finish`), writing each full chunk.
  void Deflate(const uint8_t* data, size_t size, bool finish) {
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    int status = Z_OK;
    do {
      status = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
      if (status == Z_STREAM_ERROR) {
        zlibFailed = true;
        return;
      }
      const size_t have = out.size() - z.avail_out;
      if (z.avail_out == 0 || (finish && have > 0)) {
        Chunk("IDAT", out.data(), have);
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
      }
    } while (z.avail_in > 0 || (finish && status != Z_STREAM_END));
  }

  // The row under the filter whose output has the smallest sum of (signed) magnitudes.
  const std::vector<uint8_t>& Filter(const uint8_t* row) {
    const size_t n = RowBytes();
    const uint8_t* up = previous.data();
    size_t best = 0;
    long bestCost = -1;
    for (size_t type = 0; type < filtered.size(); ++type) {
      uint8_t* f = filtered[type].data();
      f[0] = static_cast<uint8_t>(type);
      long cost = 0;
      for (size_t i = 0; i < n; ++i) {
        const int a = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0, b = up[i],
                  c = i >= kBytesPerPixel ? up[i - kBytesPerPixel] : 0;
        const int predicted = type == 0   ? 0
                              : type == 1 ? a
                              : type == 2 ? b
                              : type == 3 ? (a + b) / 2
                                          : Paeth(a, b, c);
        f[i + 1] = static_cast<uint8_t>(row[i] - predicted);
        cost += std::abs(static_cast<int8_t>(f[i + 1]));
      }
      if (bestCost < 0 || cost < bestCost) best = type, bestCost = cost;
    }
    std::memcpy(previous.data(), row, n);
    return filtered[best];
  }
};

PngRowWriter::PngRowWriter(UniqueFd file, int width, int height)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.file = std::move(file);
  s.width = width;
  s.height = height;
  if (!s.file || width <= 0 || height <= 0) return;
  s.previous.assign(s.RowBytes(), 0);
  for (auto& f : s.filtered) f.resize(s.RowBytes() + 1);
  s.out.resize(kChunkBytes);
  s.zlibFailed = deflateInit(&s.z, kCompressionLevel) != Z_OK;
  s.z.next_out = s.out.data();
  s.z.avail_out = static_cast<uInt>(s.out.size());
}

PngRowWriter::~PngRowWriter() {
  if (state_->z.state) deflateEnd(&state_->z);
}

int PngRowWriter::RowsWritten() const {
  return state_->rows;
}

bool PngRowWriter::AddRows(const uint8_t* rgba, int count) {
  State& s = *state_;
  if (!s.file || s.Failed() || s.width <= 0 || count < 0 || s.rows + count > s.height) return false;
  if (!s.headerWritten) s.Header();
  for (int r = 0; r < count && !s.Failed(); ++r) {
    const auto& row = s.Filter(rgba + static_cast<size_t>(r) * s.RowBytes());
    s.Deflate(row.data(), row.size(), false);
    ++s.rows;
  }
  return !s.Failed();
}

bool PngRowWriter::Finish(std::string* error) {
  State& s = *state_;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    s.file.Close();
    return false;
  };
  if (!s.file) return fail("no file to write to");
  if (s.width <= 0 || s.height <= 0) return fail("nothing was captured");
  if (!s.Failed() && s.rows < s.height)
    return fail("the image ended after " + std::to_string(s.rows) + " of " +
                std::to_string(s.height) + " rows");
  if (!s.Failed()) s.Deflate(nullptr, 0, true);
  if (!s.Failed()) s.Chunk("IEND", nullptr, 0);
  if (s.zlibFailed) return fail("the PNG could not be encoded");
  if (s.error != 0) return fail(std::strerror(s.error));
  if (!s.file.Close()) return fail(std::strerror(errno));
  return true;
}

}  // namespace pw
