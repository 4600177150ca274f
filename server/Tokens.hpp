// Signed tokens: "PAYLOAD.MAC", both base64url; the payload is "1.PLAYER.EXPIRY" (expiry in
// Unix seconds) and the MAC is HMAC-SHA-512-256 (libsodium crypto_auth) under the server's
// signing key. Any server holding the key verifies any token: nothing is stored per session.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pws {

using SigningKey = std::array<unsigned char, 32>;

// 64 hex digits (surrounding whitespace allowed) → the key; empty on anything else.
std::optional<SigningKey> ParseSigningKey(const std::string& text);

std::string MakeToken(const SigningKey& key, int64_t playerId, int64_t expiresAt);
// The player of a well-formed, correctly signed token that has not expired at `now`.
std::optional<int64_t> VerifyToken(const SigningKey& key, const std::string& token, int64_t now);

// The stored form of a player's key: BLAKE2b-256 of its 32 bytes, in hex.
std::string HashPlayerKey(const std::array<unsigned char, 32>& key);
// 64 hex digits → 32 bytes.
std::optional<std::array<unsigned char, 32>> ParseHexKey(const std::string& hex);

}  // namespace pws
