// A small JSON value: the events of a frame, replay headers, the online service's answers, and
// trace lines read back by tests and tools. Parsing is nlohmann-json's; the text written is ours
// (JsonWriter), because the trace prints floats at float precision.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Math.hpp"

namespace pw {

class JsonWriter;

class Json {
 public:
  using Array = std::vector<Json>;
  // Objects keep their insertion order so the trace reads in a fixed, documented order.
  using Object = std::vector<std::pair<std::string, Json>>;

  Json() = default;  // null
  Json(std::nullptr_t) {}
  Json(bool b) : v_(b) {}
  Json(int i) : v_(static_cast<int64_t>(i)) {}
  Json(long i) : v_(static_cast<int64_t>(i)) {}
  Json(long long i) : v_(static_cast<int64_t>(i)) {}
  Json(unsigned i) : v_(static_cast<int64_t>(i)) {}
  Json(unsigned long i) : v_(static_cast<int64_t>(i)) {}
  Json(float f) : v_(static_cast<double>(f)), float_(true) {}
  Json(double d) : v_(d) {}
  Json(const char* s) : v_(std::string(s)) {}
  Json(std::string s) : v_(std::move(s)) {}
  Json(std::string_view s) : v_(std::string(s)) {}
  Json(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
  Json(Object o) : v_(std::make_shared<Object>(std::move(o))) {}
  Json(Vec3 v) : Json(Array{Json(v.x), Json(v.y), Json(v.z)}) {}
  Json(Color c) : Json(Array{Json(c.r), Json(c.g), Json(c.b), Json(c.a)}) {}
  Json(Rect r) : Json(Array{Json(r.x), Json(r.y), Json(r.width), Json(r.height)}) {}

  static Json MakeObject() { return Json(Object{}); }
  static Json MakeArray() { return Json(Array{}); }

  bool IsNull() const { return v_.index() == 0; }
  bool IsBool() const { return v_.index() == 1; }
  bool IsInt() const { return v_.index() == 2; }
  bool IsNumber() const { return v_.index() == 2 || v_.index() == 3; }
  bool IsString() const { return v_.index() == 4; }
  bool IsArray() const { return v_.index() == 5; }
  bool IsObject() const { return v_.index() == 6; }

  bool AsBool() const;
  int64_t AsInt() const;
  double AsNumber() const;
  const std::string& AsString() const;
  const Array& AsArray() const;
  const Object& AsObject() const;
  Array& MutableArray();

  // Object access: Set appends or replaces; Get returns null for a missing key.
  Json& Set(std::string key, Json value);
  const Json& operator[](std::string_view key) const;
  const Json& operator[](size_t index) const;
  bool Has(std::string_view key) const;
  size_t Size() const;
  void Push(Json value);

  // Compact, deterministic text (JsonWriter's): floats as the shortest text that reads back to
  // the same float.
  std::string Dump() const;
  void DumpTo(std::string& out) const;
  void WriteTo(JsonWriter& writer) const;

  // How deep arrays and objects may nest in parsed text unless the caller says otherwise.
  static constexpr int kMaxDepth = 64;
  // Parses one JSON value (RFC 8259, UTF-8; the whole text). On failure, and for text nesting
  // deeper than `maxDepth`, returns null and sets *error; it never throws.
  static Json Parse(std::string_view text, std::string* error = nullptr, int maxDepth = kMaxDepth);

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<Array>,
               std::shared_ptr<Object>>
      v_;
  bool float_ = false;  // printed with float precision
};

// Whether JSON text nests no deeper than `maxDepth` arrays and objects (the same check Parse makes,
// for text that goes to another parser). Text that is not JSON passes when it breaks off before
// nesting too deep.
bool JsonNestsAtMost(std::string_view text, int maxDepth);

}  // namespace pw
