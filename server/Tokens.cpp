/*
 * Makes and checks the signed tokens, reads keys from hex and hashes player keys for storage.
 * MakeToken signs the plain payload and only then encodes both parts; VerifyToken undoes this in
 * reverse and checks the MAC before it reads any field, so the field parsing sees only bytes
 * signed with the key. The functions share no state, but libsodium needs sodium_init to have run
 * first, as main does.
 */
#include "Tokens.hpp"

#include <sodium.h>

#include <charconv>
#include <vector>

namespace pws {

namespace {

constexpr const char* kFormat = "1";

std::string Base64(const unsigned char* data, size_t n) {
  // The encoded length counts a terminating NUL: a 32-byte MAC needs 44 characters here and ends
  // as 43.
  std::string out(sodium_base64_encoded_len(n, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), data, n, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

std::optional<std::vector<unsigned char>> Unbase64(const std::string& text) {
  if (text.empty()) return std::nullopt;  // no part of a token is empty
  // Decoded bytes are always fewer than the characters they came from, so the text's own length is
  // room enough.
  std::vector<unsigned char> out(text.size());
  size_t len = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder stops quietly at the first foreign character; comparing
  // `end` with the text's end is what turns "abcd!" into a failure.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(len);
  return out;
}

bool ReadWhole(std::string_view s, int64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // Requires every character to be used: "12x" stops at the x and fails, as does a number too big
  // for 64 bits.
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::optional<std::array<unsigned char, 32>> ParseHexKey(const std::string& hex) {
  std::array<unsigned char, 32> key{};
  size_t len = 0;
  const char* end = nullptr;
  if (hex.size() != 64 ||
      sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &len, &end) != 0 ||
      len != key.size() || end != hex.data() + hex.size())
    return std::nullopt;
  return key;
}

std::optional<SigningKey> ParseSigningKey(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  size_t e = text.find_last_not_of(" \t\r\n");
  // Text that is only whitespace has no first character, so this must come before the substr
  // arithmetic.
  if (b == std::string::npos) return std::nullopt;
  return ParseHexKey(text.substr(b, e - b + 1));
}

std::string MakeToken(const SigningKey& key, int64_t playerId, int64_t expiresAt) {
  std::string payload =
      std::string(kFormat) + "." + std::to_string(playerId) + "." + std::to_string(expiresAt);
  unsigned char mac[crypto_auth_BYTES];
  crypto_auth(mac, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
              key.data());
  return Base64(reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) + "." +
         Base64(mac, sizeof mac);
}

std::optional<int64_t> VerifyToken(const SigningKey& key, const std::string& token, int64_t now) {
  if (token.size() > 512) return std::nullopt;
  size_t dot = token.find('.');
  // Exactly one dot: the base64url alphabet has none, so the split is unambiguous.
  if (dot == std::string::npos || token.find('.', dot + 1) != std::string::npos)
    return std::nullopt;
  auto payload = Unbase64(token.substr(0, dot));
  auto mac = Unbase64(token.substr(dot + 1));
  // crypto_auth_verify takes no length for the MAC and reads crypto_auth_BYTES from it, so the
  // size must be settled first.
  if (!payload || !mac || mac->size() != crypto_auth_BYTES) return std::nullopt;
  if (crypto_auth_verify(mac->data(), payload->data(), payload->size(), key.data()) != 0)
    return std::nullopt;
  std::string_view p(reinterpret_cast<const char*>(payload->data()), payload->size());
  size_t d1 = p.find('.'), d2 = p.rfind('.');
  if (d1 == std::string_view::npos || d1 == d2 || p.substr(0, d1) != kFormat) return std::nullopt;
  int64_t player = 0, expiry = 0;
  if (!ReadWhole(p.substr(d1 + 1, d2 - d1 - 1), player) || !ReadWhole(p.substr(d2 + 1), expiry))
    return std::nullopt;
  // A token is already expired in the second its expiry names: expiry 900 fails at now = 900 and
  // passes at 899.
  if (expiry <= now || player <= 0) return std::nullopt;
  return player;
}

std::string HashPlayerKey(const std::array<unsigned char, 32>& key) {
  unsigned char h[crypto_generichash_BYTES];
  crypto_generichash(h, sizeof h, key.data(), key.size(), nullptr, 0);
  char hex[2 * sizeof h + 1];
  sodium_bin2hex(hex, sizeof hex, h, sizeof h);
  return hex;
}

}  // namespace pws
