/*
 * Turns JSON text into Json values and back, with lenient access in between. Parse runs nlohmann's
 * SAX parser into a Builder, which keeps a stack of open containers and folds each finished one
 * into its parent; JsonNestsAtMost uses the same Builder with building off. Reading the wrong type
 * gives a zero, empty or null default, while Set and Push replace a value of the wrong kind with a
 * fresh container. Writing walks the tree recursively through JsonWriter.
 */
#include "platform/core/Json.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/core/JsonWriter.hpp"

namespace pw {

namespace {
const Json kNull;

// Builds our values from nlohmann's parser events (its parser keeps its own stack, so deep text
// cannot overflow ours), refusing text that nests deeper than the limit. With `build` off it only
// measures the nesting.
class Builder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  Builder(int maxDepth, bool build) : maxDepth_(maxDepth), build_(build) {}

  bool null() override { return Add(Json()); }
  bool boolean(bool b) override { return Add(Json(b)); }
  bool number_integer(number_integer_t i) override { return Add(Json(static_cast<long long>(i))); }
  // nlohmann reports non-negative integers here: 9223372036854775807 stays an integer, while
  // 9223372036854775808 no longer fits int64_t and becomes a double.
  bool number_unsigned(number_unsigned_t u) override {
    if (u <= static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max()))
      return Add(Json(static_cast<long long>(u)));
    return Add(Json(static_cast<double>(u)));
  }
  bool number_float(number_float_t d, const string_t&) override {
    if (!std::isfinite(d)) return Fail("number out of range");
    return Add(Json(d));
  }
  bool string(string_t& s) override { return Add(Json(std::move(s))); }
  bool binary(binary_t&) override { return Fail("binary values are not JSON"); }
  bool start_object(std::size_t) override { return Open(true); }
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 3: ...": without the id.
    std::string_view what = e.what();
    if (auto id = what.find("] "); what.starts_with('[') && id != std::string_view::npos)
      what.remove_prefix(id + 2);
    return Fail(std::string(what));
  }

  Json& Result() { return root_; }
  const std::string& Error() const { return error_; }
  bool TooDeep() const { return tooDeep_; }

 private:
  // Keeps the first reason; the false it returns makes the parser stop.
  bool Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }
  // An array or object being read: its members so far, and where each key went (a repeated key
  // keeps its first place and takes the last value, without a search through the members).
  struct Container {
    bool object = false;
    Json::Array elements;
    Json::Object members;
    std::unordered_map<std::string, size_t> where;
    std::string key;  // its own key in the object around it
  };

  bool Add(Json value) {
    if (!build_) return true;
    if (open_.empty()) {
      root_ = std::move(value);
      return true;
    }
    Container& o = open_.back();
    if (!o.object) {
      o.elements.push_back(std::move(value));
      return true;
    }
    // try_emplace copies key_, leaving it whole for the move below. In {"a":1,"b":2,"a":3} the
    // second "a" finds index 0 and overwrites that member, giving a=3, b=2.
    auto [at, fresh] = o.where.try_emplace(key_, o.members.size());
    if (fresh)
      o.members.emplace_back(std::move(key_), std::move(value));
    else
      o.members[at->second].second = std::move(value);
    return true;
  }
  // With maxDepth_ 1, [1] passes and [[1]] is refused at its second bracket; arrays and objects
  // count alike.
  bool Open(bool object) {
    if (++depth_ > maxDepth_) {
      tooDeep_ = true;
      return Fail("nests deeper than " + std::to_string(maxDepth_));
    }
    // Keys inside this container overwrite key_, so its own key waits here until Close: in
    // {"a":{"b":1}} the inner object holds "a".
    if (build_) open_.push_back({object, {}, {}, {}, std::move(key_)});
    return true;
  }
  bool Close() {
    --depth_;
    if (!build_) return true;
    // Popping first makes the parent the back of the stack, so Add files the finished container
    // there, or as the root when none is left.
    Container done = std::move(open_.back());
    open_.pop_back();
    key_ = std::move(done.key);
    return Add(done.object ? Json(std::move(done.members)) : Json(std::move(done.elements)));
  }

  int maxDepth_;
  bool build_;
  int depth_ = 0;
  bool tooDeep_ = false;
  Json root_;
  std::vector<Container> open_;
  std::string key_;
  std::string error_;
};

// Runs nlohmann's parser over the whole text; false when it stopped early.
bool Run(std::string_view text, Builder& builder) {
  return nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
}

}  // namespace

bool Json::AsBool() const {
  return IsBool() ? std::get<bool>(v_) : false;
}
int64_t Json::AsInt() const {
  if (IsInt()) return std::get<int64_t>(v_);
  // Index 3 is the double; the cast drops the fraction, so 2.9 gives 2 and -2.9 gives -2.
  if (v_.index() == 3) return static_cast<int64_t>(std::get<double>(v_));
  return 0;
}
double Json::AsNumber() const {
  if (IsInt()) return static_cast<double>(std::get<int64_t>(v_));
  if (v_.index() == 3) return std::get<double>(v_);
  return 0;
}
const std::string& Json::AsString() const {
  static const std::string empty;
  return IsString() ? std::get<std::string>(v_) : empty;
}
const Json::Array& Json::AsArray() const {
  static const Array empty;
  return IsArray() ? *std::get<5>(v_) : empty;
}
const Json::Object& Json::AsObject() const {
  static const Object empty;
  return IsObject() ? *std::get<6>(v_) : empty;
}
// Replaces a non-array with an empty array. Copies of a Json share their container, so a change
// made inside it through one shows in the others.
Json::Array& Json::MutableArray() {
  if (!IsArray()) v_ = std::make_shared<Array>();
  return *std::get<5>(v_);
}

Json& Json::Set(std::string key, Json value) {
  if (!IsObject()) v_ = std::make_shared<Object>();
  auto& o = *std::get<6>(v_);
  for (auto& [k, v] : o) {
    if (k == key) {
      v = std::move(value);
      return *this;
    }
  }
  o.emplace_back(std::move(key), std::move(value));
  return *this;
}

// A missing key and a stored null look the same here; Has tells them apart.
const Json& Json::operator[](std::string_view key) const {
  for (const auto& [k, v] : AsObject())
    if (k == key) return v;
  return kNull;
}
const Json& Json::operator[](size_t index) const {
  const auto& a = AsArray();
  return index < a.size() ? a[index] : kNull;
}
bool Json::Has(std::string_view key) const {
  for (const auto& kv : AsObject())
    if (kv.first == key) return true;
  return false;
}
size_t Json::Size() const {
  if (IsArray()) return AsArray().size();
  if (IsObject()) return AsObject().size();
  return 0;
}
void Json::Push(Json value) {
  MutableArray().push_back(std::move(value));
}

void Json::WriteTo(JsonWriter& w) const {
  // The cases follow the order of the alternatives in v_, so reordering the variant means changing
  // them and the Is tests.
  switch (v_.index()) {
    case 0:
      w.Null();
      break;
    case 1:
      w.Value(std::get<bool>(v_));
      break;
    case 2:
      w.Value(std::get<int64_t>(v_));
      break;
    case 3:
      // Json(0.1f) is held as a double near 0.10000000149; narrowing it back prints 0.1.
      if (float_)
        w.Value(static_cast<float>(std::get<double>(v_)));
      else
        w.Value(std::get<double>(v_));
      break;
    case 4:
      w.Value(std::get<std::string>(v_));
      break;
    case 5:
      w.BeginArray();
      for (const auto& e : *std::get<5>(v_)) e.WriteTo(w);
      w.EndArray();
      break;
    case 6:
      w.BeginObject();
      for (const auto& [k, e] : *std::get<6>(v_)) {
        w.Key(k);
        e.WriteTo(w);
      }
      w.EndObject();
      break;
  }
}

void Json::DumpTo(std::string& out) const {
  // The writer hands over its last chunk when destroyed, so out is complete once this returns.
  JsonWriter w(out);
  WriteTo(w);
}

std::string Json::Dump() const {
  std::string s;
  DumpTo(s);
  return s;
}

Json Json::Parse(std::string_view text, std::string* error, int maxDepth) {
  Builder builder(maxDepth, true);
  // *error is written only on failure, which is how a caller tells bad text from a valid null.
  if (!Run(text, builder)) {
    if (error) *error = builder.Error();
    return {};
  }
  return std::move(builder.Result());
}

bool JsonNestsAtMost(std::string_view text, int maxDepth) {
  Builder counter(maxDepth, false);
  // The result is ignored because broken text also stops the parser; the depth flag alone decides.
  Run(text, counter);
  return !counter.TooDeep();
}

}  // namespace pw
