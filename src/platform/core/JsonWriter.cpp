#include "platform/core/JsonWriter.hpp"

#include <charconv>
#include <cmath>

#include "platform/core/CharConv.hpp"
#include "platform/core/Json.hpp"

namespace pw {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Below this, a whole number's shortest text is its digits ("100000" is "1e+05").
constexpr double kPlainWholeBelow = 1e5;

bool NeedsEscape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\';
}

// The length of the well-formed UTF-8 character that starts at s[i] (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF), or 0.
size_t Utf8Length(std::string_view s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = at(0);
  size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (n == 0 || i + n > s.size() || at(1) < low || at(1) > high) return 0;
  for (size_t k = 2; k < n; ++k)
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  return n;
}

}  // namespace

void JsonWriter::Flush() {
  out_.append(chunk_, used_);
  used_ = 0;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  Separate();
  String(key);
  Put(':');
  afterElement_ = false;
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  Put("null");
  afterElement_ = true;
  return *this;
}

JsonWriter& JsonWriter::Value(bool b) {
  Separate();
  Put(b ? std::string_view("true") : std::string_view("false"));
  afterElement_ = true;
  return *this;
}

JsonWriter& JsonWriter::Integer(int64_t i) {
  Separate();
  char* at = Room(kNumberRoom);
  used_ += static_cast<size_t>(std::to_chars(at, at + kNumberRoom, i).ptr - at);
  afterElement_ = true;
  return *this;
}

template <class T>
JsonWriter& JsonWriter::Number(T v) {
  Separate();
  afterElement_ = true;
  if (!std::isfinite(v)) {
    Put("null");
    return *this;
  }
  char* at = Room(kNumberRoom);
  // Most of the trace's numbers are whole (pixels, colour channels): digits are quicker to write,
  // and the same text. -0 keeps its sign through the float form.
  const bool small = std::fabs(v) < static_cast<T>(kPlainWholeBelow);
  const auto whole = small ? static_cast<int32_t>(v) : 0;
  const bool plainWhole = small && static_cast<T>(whole) == v && !(whole == 0 && std::signbit(v));
  const auto r = plainWhole ? std::to_chars(at, at + kNumberRoom, whole)
                            : FloatToChars(at, at + kNumberRoom, v);
  used_ += static_cast<size_t>(r.ptr - at);
  return *this;
}

JsonWriter& JsonWriter::Value(float f) {
  return Number(f);
}

JsonWriter& JsonWriter::Value(double d) {
  return Number(d);
}

JsonWriter& JsonWriter::Value(std::string_view s) {
  Separate();
  String(s);
  afterElement_ = true;
  return *this;
}

void JsonWriter::String(std::string_view s) {
  Put('"');
  size_t plain = 0;  // the start of the bytes that need no escape, put in one go
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      // JSON text is UTF-8: a byte that starts no well-formed character becomes U+FFFD.
      if (const size_t n = Utf8Length(s, i); n > 0) {
        i += n - 1;
        continue;
      }
      Put(s.substr(plain, i - plain));
      plain = i + 1;
      Put("\xEF\xBF\xBD");
      continue;
    }
    if (!NeedsEscape(c)) continue;
    Put(s.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
      case '"':
        Put("\\\"");
        break;
      case '\\':
        Put("\\\\");
        break;
      case '\n':
        Put("\\n");
        break;
      case '\r':
        Put("\\r");
        break;
      case '\t':
        Put("\\t");
        break;
      default:
        Put("\\u00");
        Put(kHex[c >> 4]);
        Put(kHex[c & 0xF]);
    }
  }
  Put(s.substr(plain));
  Put('"');
}

JsonWriter& JsonWriter::Value(Vec3 v) {
  return BeginArray().Value(v.x).Value(v.y).Value(v.z).EndArray();
}

JsonWriter& JsonWriter::Value(Color c) {
  return BeginArray().Value(c.r).Value(c.g).Value(c.b).Value(c.a).EndArray();
}

JsonWriter& JsonWriter::Value(Rect r) {
  return BeginArray().Value(r.x).Value(r.y).Value(r.width).Value(r.height).EndArray();
}

JsonWriter& JsonWriter::Value(const Json& j) {
  j.WriteTo(*this);
  return *this;
}

}  // namespace pw
