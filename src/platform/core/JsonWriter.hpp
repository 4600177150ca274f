// Compact JSON text written as it goes, with no tree in between: the trace writes each frame's
// line through it, and Json::Dump writes through it too, so both read the same. Numbers are the
// shortest text that reads back as the same value (floats at float precision, so 0.1f is "0.1");
// infinities and NaNs are null; strings are escaped byte for byte (UTF-8 passes through).
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Math.hpp"

namespace pw {

class Json;

class JsonWriter {
 public:
  // Appends to `out`, which must outlive the writer.
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The key of the next value in the open object.
  JsonWriter& Key(std::string_view key);

  JsonWriter& Null();
  JsonWriter& Value(bool b);
  template <std::integral T>
  JsonWriter& Value(T i) {
    return Integer(static_cast<int64_t>(i));
  }
  JsonWriter& Value(float f);
  JsonWriter& Value(double d);
  JsonWriter& Value(std::string_view s);
  JsonWriter& Value(const std::string& s) { return Value(std::string_view(s)); }
  JsonWriter& Value(const char* s) { return Value(std::string_view(s)); }
  JsonWriter& Value(Vec3 v);   // [x,y,z]
  JsonWriter& Value(Color c);  // [r,g,b,a]
  JsonWriter& Value(Rect r);   // [x,y,width,height]
  JsonWriter& Value(const Json& j);

  // Key and value in one.
  template <class T>
  JsonWriter& Field(std::string_view key, const T& value) {
    Key(key);
    return Value(value);
  }

 private:
  JsonWriter& Integer(int64_t i);
  void Separate();  // the comma before a second and later element

  std::string& out_;
  bool afterElement_ = false;
};

}  // namespace pw
