#include "platform/core/Json.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <type_traits>

#include "platform/core/CharConv.hpp"

namespace pw {

namespace {
const Json kNull;

void DumpString(const std::string& s, std::string& out) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

template <class T>
void DumpNumber(T v, std::string& out) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[40];
  std::to_chars_result r;
  if constexpr (std::is_floating_point_v<T>)
    r = FloatToChars(buf, buf + sizeof buf, v);
  else
    r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

struct Parser {
  std::string_view s;
  size_t i = 0;
  std::string err;

  void Ws() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) ++i;
  }
  bool Fail(const char* m) {
    if (err.empty()) err = std::string(m) + " at offset " + std::to_string(i);
    return false;
  }
  bool Lit(std::string_view w) {
    if (s.substr(i, w.size()) != w) return Fail("unexpected text");
    i += w.size();
    return true;
  }
  bool Str(std::string& out) {
    if (i >= s.size() || s[i] != '"') return Fail("expected string");
    ++i;
    while (i < s.size() && s[i] != '"') {
      char c = s[i++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i >= s.size()) return Fail("bad escape");
      char e = s[i++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (i + 4 > s.size()) return Fail("bad escape");
          unsigned cp = std::stoul(std::string(s.substr(i, 4)), nullptr, 16);
          i += 4;
          if (cp < 0x80) {
            out += static_cast<char>(cp);
          } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          }
          break;
        }
        default:
          out += e;
      }
    }
    if (i >= s.size()) return Fail("unterminated string");
    ++i;
    return true;
  }
  bool Value(Json& out) {
    Ws();
    if (i >= s.size()) return Fail("unexpected end");
    char c = s[i];
    if (c == '{') {
      ++i;
      Json obj = Json::MakeObject();
      Ws();
      if (i < s.size() && s[i] == '}') {
        ++i;
        out = obj;
        return true;
      }
      while (true) {
        Ws();
        std::string key;
        if (!Str(key)) return false;
        Ws();
        if (i >= s.size() || s[i] != ':') return Fail("expected ':'");
        ++i;
        Json v;
        if (!Value(v)) return false;
        obj.Set(std::move(key), std::move(v));
        Ws();
        if (i < s.size() && s[i] == ',') {
          ++i;
          continue;
        }
        if (i < s.size() && s[i] == '}') {
          ++i;
          break;
        }
        return Fail("expected ',' or '}'");
      }
      out = obj;
      return true;
    }
    if (c == '[') {
      ++i;
      Json arr = Json::MakeArray();
      Ws();
      if (i < s.size() && s[i] == ']') {
        ++i;
        out = arr;
        return true;
      }
      while (true) {
        Json v;
        if (!Value(v)) return false;
        arr.Push(std::move(v));
        Ws();
        if (i < s.size() && s[i] == ',') {
          ++i;
          continue;
        }
        if (i < s.size() && s[i] == ']') {
          ++i;
          break;
        }
        return Fail("expected ',' or ']'");
      }
      out = arr;
      return true;
    }
    if (c == '"') {
      std::string str;
      if (!Str(str)) return false;
      out = Json(std::move(str));
      return true;
    }
    if (c == 't') return Lit("true") && (out = Json(true), true);
    if (c == 'f') return Lit("false") && (out = Json(false), true);
    if (c == 'n') return Lit("null") && (out = Json(), true);
    size_t start = i;
    bool isFloat = false;
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' ||
                            s[i] == '+' || s[i] == '.' || s[i] == 'e' || s[i] == 'E')) {
      if (s[i] == '.' || s[i] == 'e' || s[i] == 'E') isFloat = true;
      ++i;
    }
    if (start == i) return Fail("unexpected character");
    std::string_view num = s.substr(start, i - start);
    if (!isFloat) {
      int64_t v = 0;
      auto r = std::from_chars(num.data(), num.data() + num.size(), v);
      if (r.ec == std::errc()) {
        out = Json(static_cast<long long>(v));
        return true;
      }
    }
    double d = 0;
    auto r = FloatFromChars(num.data(), num.data() + num.size(), d);
    if (r.ec != std::errc()) return Fail("bad number");
    out = Json(d);
    return true;
  }
};
}  // namespace

bool Json::AsBool() const {
  return IsBool() ? std::get<bool>(v_) : false;
}
int64_t Json::AsInt() const {
  if (IsInt()) return std::get<int64_t>(v_);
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

void Json::DumpTo(std::string& out) const {
  switch (v_.index()) {
    case 0:
      out += "null";
      break;
    case 1:
      out += std::get<bool>(v_) ? "true" : "false";
      break;
    case 2:
      DumpNumber(std::get<int64_t>(v_), out);
      break;
    case 3:
      if (float_)
        DumpNumber(static_cast<float>(std::get<double>(v_)), out);
      else
        DumpNumber(std::get<double>(v_), out);
      break;
    case 4:
      DumpString(std::get<std::string>(v_), out);
      break;
    case 5: {
      out += '[';
      bool first = true;
      for (const auto& e : *std::get<5>(v_)) {
        if (!first) out += ',';
        first = false;
        e.DumpTo(out);
      }
      out += ']';
      break;
    }
    case 6: {
      out += '{';
      bool first = true;
      for (const auto& [k, e] : *std::get<6>(v_)) {
        if (!first) out += ',';
        first = false;
        DumpString(k, out);
        out += ':';
        e.DumpTo(out);
      }
      out += '}';
      break;
    }
  }
}

std::string Json::Dump() const {
  std::string s;
  DumpTo(s);
  return s;
}

Json Json::Parse(std::string_view text, std::string* error) {
  Parser p{text};
  Json out;
  if (!p.Value(out)) {
    if (error) *error = p.err;
    return {};
  }
  p.Ws();
  if (p.i != text.size()) {
    if (error) *error = "trailing text at offset " + std::to_string(p.i);
    return {};
  }
  return out;
}

bool JsonNestsAtMost(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace pw
