// Compact JSON text written as it goes, with no tree in between: the trace writes each frame's
// line through it, and Json::Dump writes through it too, so both read the same. Numbers are the
// shortest text that reads back as the same value (floats at float precision, so 0.1f is "0.1");
// infinities and NaNs are null; strings are escaped byte for byte (UTF-8 passes through).
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/Math.hpp"

namespace pw {

class Json;

class JsonWriter {
 public:
  // Appends to `out`, which must outlive the writer. The text gathers in the writer and reaches
  // `out` at Flush() and when the writer goes.
  explicit JsonWriter(std::string& out) : out_(out) {}
  ~JsonWriter() { Flush(); }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;
  void Flush();

  JsonWriter& BeginObject() { return Open('{'); }
  JsonWriter& EndObject() { return Close('}'); }
  JsonWriter& BeginArray() { return Open('['); }
  JsonWriter& EndArray() { return Close(']'); }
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
  // Text is gathered in a chunk of this size, so that single characters cost no call.
  static constexpr size_t kChunk = 1024;
  // Room for a number's text.
  static constexpr size_t kNumberRoom = 32;

  JsonWriter& Integer(int64_t i);
  template <class T>
  JsonWriter& Number(T v);
  void String(std::string_view s);

  void Put(char c) {
    if (used_ == kChunk) Flush();
    chunk_[used_++] = c;
  }
  void Put(std::string_view s) {
    if (used_ + s.size() > kChunk) {
      Flush();
      if (s.size() > kChunk) {
        out_.append(s);
        return;
      }
    }
    std::memcpy(chunk_ + used_, s.data(), s.size());
    used_ += s.size();
  }
  // Makes room for `n` more characters and returns where they go.
  char* Room(size_t n) {
    if (used_ + n > kChunk) Flush();
    return chunk_ + used_;
  }
  // The comma before a second and later element.
  void Separate() {
    if (afterElement_) Put(',');
  }
  JsonWriter& Open(char bracket) {
    Separate();
    Put(bracket);
    afterElement_ = false;
    return *this;
  }
  JsonWriter& Close(char bracket) {
    Put(bracket);
    afterElement_ = true;
    return *this;
  }

  std::string& out_;
  char chunk_[kChunk];
  size_t used_ = 0;
  bool afterElement_ = false;
};

}  // namespace pw
