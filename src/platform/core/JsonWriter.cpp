#include "platform/core/JsonWriter.hpp"

#include <charconv>
#include <cmath>

#include "platform/core/CharConv.hpp"
#include "platform/core/Json.hpp"

namespace pw {

namespace {

constexpr char kHex[] = "0123456789abcdef";

template <class T>
void AppendFloat(std::string& out, T v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  const auto r = FloatToChars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

void JsonWriter::Separate() {
  if (afterElement_) out_ += ',';
}

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  out_ += '{';
  afterElement_ = false;
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  out_ += '}';
  afterElement_ = true;
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separate();
  out_ += '[';
  afterElement_ = false;
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  out_ += ']';
  afterElement_ = true;
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  Value(key);
  out_ += ':';
  afterElement_ = false;
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  out_ += "null";
  afterElement_ = true;
  return *this;
}

JsonWriter& JsonWriter::Value(bool b) {
  Separate();
  out_ += b ? "true" : "false";
  afterElement_ = true;
  return *this;
}

JsonWriter& JsonWriter::Integer(int64_t i) {
  Separate();
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, i);
  out_.append(buf, r.ptr);
  afterElement_ = true;
  return *this;
}

JsonWriter& JsonWriter::Value(float f) {
  Separate();
  AppendFloat(out_, f);
  afterElement_ = true;
  return *this;
}

JsonWriter& JsonWriter::Value(double d) {
  Separate();
  AppendFloat(out_, d);
  afterElement_ = true;
  return *this;
}

JsonWriter& JsonWriter::Value(std::string_view s) {
  Separate();
  out_ += '"';
  size_t plain = 0;  // the start of the bytes that need no escape, appended in one go
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out_.append(s.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      default:
        out_ += "\\u00";
        out_ += kHex[c >> 4];
        out_ += kHex[c & 0xF];
    }
  }
  out_.append(s.data() + plain, s.size() - plain);
  out_ += '"';
  afterElement_ = true;
  return *this;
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
