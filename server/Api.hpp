// The HTTP API (JSON bodies; every error is {"error": "one line"} with a 4xx or 5xx status):
//   GET  /v1/health                          → {"ok": true}
//   POST /v1/players {"name", "key"}          → 201 {"player_id"}
//   POST /v1/tokens {"player_id", "key"}      → {"token", "expires_in"}
//   PUT  /v1/players/me/name {"name"}         → {"player_id", "name"}
//   POST /v1/runs {"board", "build", "claimed_score", "replay"} → 202 {"run_id", "status"}
//   GET  /v1/runs/{id}                        → {"status", "score", "reason"} (own runs only)
//   GET  /v1/boards/{board}/top?limit=N&cursor=C → {"entries": [...], "next": C|null}
//   GET  /v1/boards/{board}/around-me?n=N     → {"entries": [...]}
//   GET  /v1/boards/{board}/me                → {"rank", "player_id", "name", "score"}
// Every call but health, registration, tokens and top takes "Authorization: Bearer TOKEN", and
// the player is the token's, never the body's.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Pg.hpp"
#include "RateLimiter.hpp"
#include "ServerOptions.hpp"
#include "Tokens.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace pws {

class Api {
 public:
  // `build` is the one build this server re-plays; `submitted` wakes the verifier.
  Api(const ServerOptions& options, PgPool& pool, SigningKey key, std::string build,
      std::function<void()> submitted);
  void Install(httplib::Server& server);

 private:
  struct Context;
  // Install()'s routes, by what they serve.
  void InstallPlayers(httplib::Server& server);
  void InstallRuns(httplib::Server& server);
  void InstallBoards(httplib::Server& server);
  void Submit(const httplib::Request& req, httplib::Response& res);
  ServerOptions options_;
  PgPool& pool_;
  SigningKey key_;
  std::string build_;
  std::function<void()> submitted_;
  RateLimiter perPlayer_, perAddress_, registrations_;
};

}  // namespace pws
