/*
 * Serves the leaderboard over HTTP: players register, trade their key for a token, submit replays
 * and read the boards. Each route's handler runs inside a wrapper that turns thrown errors into
 * JSON replies, so the handlers check their input step by step and throw at the first problem.
 * Reads are answered from PostgreSQL through pooled connections, while a submitted run is only
 * stored as pending and announced through a callback. Board pages and the view around a player
 * share one strict order of score and run, which lets a page continue from its last entry.
 */
#include "Api.hpp"

#include <httplib.h>
#include <sodium.h>

#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "Names.hpp"
#include "platform/app/Replay.hpp"
#include "platform/core/Json.hpp"

namespace pws {

using nlohmann::json;

namespace {

// [SECTION] errors

struct ApiError {
  int status;
  std::string message;
  // Seconds for the Retry-After header; 0 sends no header.
  int retryAfter = 0;
};

void SendError(httplib::Response& res, int status, const std::string& message, int retryAfter = 0) {
  res.status = status;
  if (retryAfter > 0) res.set_header("Retry-After", std::to_string(retryAfter));
  res.set_content(json{{"error", message}}.dump() + "\n", "application/json");
}

void Send(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump() + "\n", "application/json");
}

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// ApiError is a plain struct, not a std::exception, so it needs its own handler. Its message goes
// to the client as it stands, whereas the text of database and other exceptions goes to stderr and
// the client gets a general sentence. Database errors become a 503 that suggests trying again in 5
// seconds.
Handler Guard(Handler fn) {
  return [fn = std::move(fn)](const httplib::Request& req, httplib::Response& res) {
    try {
      fn(req, res);
    } catch (const ApiError& e) {
      SendError(res, e.status, e.message, e.retryAfter);
    } catch (const PgError& e) {
      std::fprintf(stderr, "purrwagon-server: database: %s\n", e.what());
      SendError(res, 503, "the database is unavailable; try again", 5);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "purrwagon-server: %s\n", e.what());
      SendError(res, 500, "internal error");
    }
  };
}

// [SECTION] reading requests

constexpr int kMaxJsonDepth = 8;
// Also keeps a claimed score far inside the 64-bit range that the queries negate.
constexpr long long kMaxScore = 1000000000;

// Nesting is checked on the raw text before a tree is built from it. The false argument makes the
// parser return a discarded value instead of throwing, so bad JSON ends as a 400 and not as the
// wrapper's 500. Callers can rely on getting an object, which the field readers below search by
// key.
json Body(const httplib::Request& req) {
  if (!pw::JsonNestsAtMost(req.body, kMaxJsonDepth)) throw ApiError{400, "the body nests too deep"};
  json j = json::parse(req.body, nullptr, false);
  if (j.is_discarded()) throw ApiError{400, "the body is not JSON"};
  if (!j.is_object()) throw ApiError{400, "the body must be a JSON object"};
  return j;
}

std::string String(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string())
    throw ApiError{400, std::string("\"") + key + "\" must be a string"};
  return it->get<std::string>();
}

// Nothing is converted: 5.0 and "5" are both refused, because only a JSON integer passes. Both
// bounds are inclusive.
long long Integer(const json& j, const char* key, long long lo, long long hi) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer())
    throw ApiError{400, std::string("\"") + key + "\" must be a whole number"};
  long long v = it->is_number_unsigned() && it->get<unsigned long long>() > (1ull << 62)
                    ? hi + 1
                    : it->get<long long>();
  if (v < lo || v > hi)
    throw ApiError{400, std::string("\"") + key + "\" must be from " + std::to_string(lo) + " to " +
                            std::to_string(hi)};
  return v;
}

// An absent parameter gives the fallback without a range check. A present one must be a number
// from end to end, so an empty value, "10x" or a number too large for 64 bits is a 400 and does
// not fall back.
long long QueryInt(const httplib::Request& req, const char* key, long long lo, long long hi,
                   long long fallback) {
  if (!req.has_param(key)) return fallback;
  std::string s = req.get_param_value(key);
  long long v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi)
    throw ApiError{400, std::string(key) + " must be a whole number from " + std::to_string(lo) +
                            " to " + std::to_string(hi)};
  return v;
}

std::array<unsigned char, 32> Key(const json& body) {
  auto key = ParseHexKey(String(body, "key"));
  if (!key) throw ApiError{400, "\"key\" must be 64 hex digits"};
  return *key;
}

// CheckName's text doubles as the reply: an empty string means the name is fine, anything else is
// sent to the client as the 400 message.
std::string Name(const json& body) {
  std::string name = String(body, "name");
  if (std::string problem = CheckName(name); !problem.empty()) throw ApiError{400, problem};
  return name;
}

// Wall-clock seconds, used both to set a token's expiry and to check it, so the two must stay on
// the same clock and unit.
int64_t Now() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// [SECTION] the board's queries

// Ties share a rank ("1, 2, 2, 4"): one more than the players with a higher best.
#define PW_ENTRY_COLUMNS                                                                      \
  "b.player_id, p.name, b.score, b.run_id, 1 + COALESCE((SELECT SUM(c.n) FROM score_counts c" \
  " WHERE c.board = b.board AND c.score > b.score), 0)"
// Each query built on this takes the board as $1, so its own parameters start at $2.
#define PW_ENTRY_FROM " FROM bests b JOIN players p ON p.id = b.player_id WHERE b.board = $1"

// The board's order is (-score, run_id) ascending, the key of the bests_order index, so a page
// after an entry is one range scan: (-score, run_id) > (-its score, its run).
constexpr const char* kTopFirst =
    "SELECT " PW_ENTRY_COLUMNS PW_ENTRY_FROM " ORDER BY (-b.score), b.run_id LIMIT $2";
// With a cursor of score 120 and run 45 the page starts after (-120, 45): run 46 with the same
// score qualifies, run 45 itself does not, and a score of 119 follows whatever its run. The rank
// comes from the score counts and not from the row's position, so it is right on later pages too.
constexpr const char* kTopAfter = "SELECT " PW_ENTRY_COLUMNS PW_ENTRY_FROM
                                  " AND ((-b.score), b.run_id) > (-$2::bigint, $3::bigint)"
                                  " ORDER BY (-b.score), b.run_id LIMIT $4";
// Sorted backwards so that LIMIT keeps the entries nearest to the given one instead of the top of
// the board. The rows therefore arrive nearest first, and the caller has to reverse them for
// display.
constexpr const char* kAbove = "SELECT " PW_ENTRY_COLUMNS PW_ENTRY_FROM
                               " AND ((-b.score), b.run_id) < (-$2::bigint, $3::bigint)"
                               " ORDER BY (-b.score) DESC, b.run_id DESC LIMIT $4";
constexpr const char* kMine = "SELECT " PW_ENTRY_COLUMNS PW_ENTRY_FROM " AND b.player_id = $2";

struct Entry {
  json j;
  // Kept beside the JSON because cursors and the neighbour queries need the sort key, and the run
  // id is not among the entry's JSON fields.
  long long score = 0, runId = 0;
};

// Reads columns by position, so the indexes must follow the order in PW_ENTRY_COLUMNS: 0 player, 1
// name, 2 score, 3 run, 4 rank.
std::vector<Entry> Entries(const PgResult& r) {
  std::vector<Entry> out;
  out.reserve(static_cast<size_t>(r.Rows()));
  for (int i = 0; i < r.Rows(); ++i)
    out.push_back({json{{"rank", r.Int(i, 4)},
                        {"player_id", r.Int(i, 0)},
                        {"name", r.Text(i, 1)},
                        {"score", r.Int(i, 2)}},
                   r.Int(i, 2), r.Int(i, 3)});
  return out;
}

// A page's cursor: the score and run of its last entry, "SCORE.RUN".
std::string Cursor(const Entry& e) {
  return std::to_string(e.score) + "." + std::to_string(e.runId);
}

// Splits at the first dot and requires a complete number on each side. "120.45" gives score 120
// and run 45; "120.45.6" fails because the second part does not end after its digits, and "120."
// fails because that part is empty.
std::pair<long long, long long> ParseCursor(const std::string& c) {
  auto dot = c.find('.');
  long long score = 0, run = 0;
  auto whole = [](std::string_view s, long long& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
  };
  if (dot == std::string::npos || !whole(std::string_view(c).substr(0, dot), score) ||
      !whole(std::string_view(c).substr(dot + 1), run))
    throw ApiError{400, "bad cursor"};
  return {score, run};
}

}  // namespace

struct Api::Context {
  // Both references are borrowed, so a Context must not outlive the handler call that made it.
  Api& api;
  const httplib::Request& req;

  // The player of the request's token.
  long long Player() const {
    // The prefix "Bearer " is 7 characters long, and the rest is the token. The player id comes
    // out of the token without a database query, so a valid token alone does not show that the
    // player's row exists; renaming checks that for itself.
    std::string h = req.get_header_value("Authorization");
    if (h.rfind("Bearer ", 0) != 0) throw ApiError{401, "sign in: Authorization: Bearer TOKEN"};
    auto player = VerifyToken(api.key_, h.substr(7), Now());
    if (!player) throw ApiError{401, "the token is not valid or has expired"};
    return *player;
  }
  std::string Board() const {
    // The first capture group has to be the board, so this fits only routes whose pattern starts
    // its groups with it. The name must match a configured board exactly, and an unknown one is
    // cut to 64 characters in the reply.
    std::string board = req.matches[1].str();
    if (std::find(api.options_.boards.begin(), api.options_.boards.end(), board) ==
        api.options_.boards.end())
      throw ApiError{404, "no board named " + board.substr(0, 64)};
    return board;
  }
  // The limiter fills in the wait, which travels in the ApiError to the Retry-After header of the
  // 429.
  void Limit(RateLimiter& limiter, const std::string& key, const char* what) const {
    int retry = 0;
    if (!limiter.Allow(key, &retry))
      throw ApiError{429, std::string("too many ") + what + "; try again later", retry};
  }
};

Api::Api(const ServerOptions& options, PgPool& pool, SigningKey key, std::string build,
         std::function<void()> submitted)
    : options_(options),
      pool_(pool),
      key_(key),
      build_(std::move(build)),
      submitted_(std::move(submitted)),
      perPlayer_(options.submitsPerPlayer),
      perAddress_(options.submitsPerAddress),
      registrations_(options.registrationsPerAddress) {}

// A run: checked whole (its replay is parsed here, so a bad one is a 4xx now, not a rejection
// later), stored as pending, and handed to the verifier.
void Api::Submit(const httplib::Request& req, httplib::Response& res) {
  Context c{*this, req};
  long long player = c.Player();
  // The limiters are asked before the body is parsed, so a malformed submit passes through them as
  // well and no parsing is spent on a refused one.
  c.Limit(perPlayer_, std::to_string(player), "runs from this player");
  c.Limit(perAddress_, req.remote_addr, "runs from this address");
  json body = Body(req);
  std::string board = String(body, "board");
  if (std::find(options_.boards.begin(), options_.boards.end(), board) == options_.boards.end())
    throw ApiError{404, "no board named " + board.substr(0, 64)};
  std::string build = String(body, "build");
  // A run is accepted only for the server's own build, since that is the build it re-plays with.
  // The replay's header is compared again further down, so the field and the recording cannot
  // disagree.
  if (build != build_)
    throw ApiError{
        422, "unknown build " + build.substr(0, 64) + "; this server re-plays build " + build_};
  long long claimed = Integer(body, "claimed_score", 0, kMaxScore);
  std::string replay = String(body, "replay");
  pw::ReplayParse parsed = pw::ParseReplay(replay, {options_.maxFrames, options_.maxEvents});
  // The parser reports failure as text only, so the words "more than" in it choose 413 for a
  // replay over the limits; any other error is a 400. Rewording the parser's message would change
  // the status.
  if (!parsed.error.empty())
    throw ApiError{parsed.error.find("more than") != std::string::npos ? 413 : 400,
                   parsed.error.substr(0, 200)};
  if (parsed.replay.header.build != build)
    throw ApiError{400, "the replay was recorded by another build than \"build\" says"};
  // Taken only after the replay has been parsed, so no pooled connection is held during that work.
  auto db = pool_.Acquire();
  // The queue check sits in the INSERT's own WHERE: with the limit or more runs pending or
  // verifying, the SELECT yields no row, nothing is stored and RETURNING is empty. That empty
  // result becomes the 503 below.
  PgResult r = db->Run("submit",
                       "INSERT INTO runs(player_id, board, build, claimed_score, replay)"
                       " SELECT $1, $2, $3, $4, $5 WHERE (SELECT count(*) FROM runs"
                       " WHERE status IN ('pending', 'verifying')) < $6 RETURNING id",
                       {std::to_string(player), board, build, std::to_string(claimed), replay,
                        std::to_string(options_.queue)});
  if (!r.Rows()) throw ApiError{503, "too many runs are waiting to be verified", 10};
  // Called after the INSERT has returned its row, so the listener has a stored run to look for.
  // The callback may be empty.
  if (submitted_) submitted_();
  Send(res, 202, {{"run_id", r.Int(0, 0)}, {"status", "pending"}});
}

// Registering, signing in and renaming.
void Api::InstallPlayers(httplib::Server& s) {
  s.Post("/v1/players", Guard([this](const auto& req, auto& res) {
           Context c{*this, req};
           json body = Body(req);
           std::string name = Name(body);
           std::string hash = HashPlayerKey(Key(body));
           // Asked only once the name and key have passed their checks, so a mistyped request does
           // not count as a registration.
           c.Limit(registrations_, req.remote_addr, "new players from this address");
           auto db = pool_.Acquire();
           try {
             PgResult r = db->Run(
                 "register", "INSERT INTO players(name, key_hash) VALUES ($1, $2) RETURNING id",
                 {name, hash});
             Send(res, 201, {{"player_id", r.Int(0, 0)}});
           } catch (const PgError& e) {
             // 23505 is PostgreSQL's unique violation. Any other database error is rethrown for
             // the wrapper to answer with 503.
             if (e.state == "23505") throw ApiError{409, "this key is already registered"};
             throw;
           }
         }));

  s.Post("/v1/tokens", Guard([this](const auto& req, auto& res) {
           json body = Body(req);
           long long player = Integer(body, "player_id", 1, INT64_MAX);
           std::string hash = HashPlayerKey(Key(body));
           auto db = pool_.Acquire();
           PgResult r = db->Run("key_of", "SELECT key_hash FROM players WHERE id = $1",
                                {std::to_string(player)});
           // For an unknown player a row of zeros of the same length stands in, so the comparison
           // runs either way. sodium_memcmp takes the same time wherever the bytes differ but
           // needs equal lengths, hence the size test before it. Both failures give the same 401.
           std::string stored = r.Rows() ? r.Text(0, 0) : std::string(hash.size(), '0');
           bool same = stored.size() == hash.size() &&
                       sodium_memcmp(stored.data(), hash.data(), hash.size()) == 0;
           if (!r.Rows() || !same) throw ApiError{401, "unknown player or wrong key"};
           Send(res, 200,
                {{"token", MakeToken(key_, player, Now() + options_.tokenSeconds)},
                 {"expires_in", options_.tokenSeconds}});
         }));

  s.Put("/v1/players/me/name", Guard([this](const auto& req, auto& res) {
          Context c{*this, req};
          long long player = c.Player();
          std::string name = Name(Body(req));
          auto db = pool_.Acquire();
          PgResult r = db->Run("rename", "UPDATE players SET name = $2 WHERE id = $1",
                               {std::to_string(player), name});
          if (r.Affected() == 0) throw ApiError{404, "no such player"};
          Send(res, 200, {{"player_id", player}, {"name", name}});
        }));
}

// Submitting a run and asking how its verification went.
void Api::InstallRuns(httplib::Server& s) {
  s.Post("/v1/runs", Guard([this](const auto& req, auto& res) { Submit(req, res); }));

  // At most 18 digits always fit PostgreSQL's bigint, so the captured text can be passed on as the
  // id without a range check.
  s.Get(R"(/v1/runs/(\d{1,18}))", Guard([this](const auto& req, auto& res) {
          Context c{*this, req};
          long long player = c.Player();
          auto db = pool_.Acquire();
          // The player is part of the condition, so somebody else's run and a run that does not
          // exist give the same 404.
          PgResult r = db->Run("run_status",
                               "SELECT status, score, reason FROM runs WHERE id = $1 AND "
                               "player_id = $2",
                               {req.matches[1].str(), std::to_string(player)});
          if (!r.Rows()) throw ApiError{404, "no run of yours with that id"};
          // Clients see one waiting state: "verifying" is reported as "pending", the word the
          // submit reply used.
          std::string status = r.Text(0, 0) == "verifying" ? "pending" : r.Text(0, 0);
          Send(res, 200,
               {{"status", status},
                {"score", r.IsNull(0, 1) ? json(nullptr) : json(r.Int(0, 1))},
                {"reason", r.IsNull(0, 2) ? json(nullptr) : json(r.Text(0, 2))}});
        }));
}

// The board read three ways: from the top in pages, around the player, the player's own entry.
void Api::InstallBoards(httplib::Server& s) {
  s.Get(R"(/v1/boards/([^/]{1,64})/top)", Guard([this](const auto& req, auto& res) {
          Context c{*this, req};
          const std::string board = c.Board();
          long long limit = QueryInt(req, "limit", 1, 100, 10);
          auto db = pool_.Acquire();
          // One row more than asked for tells whether another page exists. For a limit of 10 it
          // fetches 11: if all 11 come, the last is dropped and the cursor is made from the 10th,
          // so the next page begins with the dropped one. With 10 or fewer, next stays null.
          std::string n = std::to_string(limit + 1);
          std::optional<PgResult> r;
          if (req.has_param("cursor")) {
            auto [score, run] = ParseCursor(req.get_param_value("cursor"));
            r.emplace(db->Run("top_after", kTopAfter,
                              {board, std::to_string(score), std::to_string(run), n}));
          } else {
            r.emplace(db->Run("top_first", kTopFirst, {board, n}));
          }
          std::vector<Entry> entries = Entries(*r);
          json next = nullptr;
          if (entries.size() > static_cast<size_t>(limit)) {
            entries.pop_back();
            next = Cursor(entries.back());
          }
          json list = json::array();
          for (auto& e : entries) list.push_back(std::move(e.j));
          Send(res, 200, {{"entries", list}, {"next", next}});
        }));

  s.Get(
      R"(/v1/boards/([^/]{1,64})/around-me)", Guard([this](const auto& req, auto& res) {
        Context c{*this, req};
        long long player = c.Player();
        const std::string board = c.Board();
        long long n = QueryInt(req, "n", 1, 50, 5);
        auto db = pool_.Acquire();
        // The player's own entry comes first, because its score and run are the point from which
        // both neighbour queries start. Both compare strictly, so the entry is in neither result
        // and is added once between them. Near either end of the board the list is simply shorter.
        std::vector<Entry> mine = Entries(db->Run("mine", kMine, {board, std::to_string(player)}));
        if (mine.empty()) throw ApiError{404, "you have no score on this board yet"};
        const Entry& me = mine[0];
        std::string score = std::to_string(me.score), run = std::to_string(me.runId),
                    count = std::to_string(n);
        std::vector<Entry> above = Entries(db->Run("above", kAbove, {board, score, run, count}));
        std::vector<Entry> below =
            Entries(db->Run("top_after", kTopAfter, {board, score, run, count}));
        json list = json::array();
        // Walks the nearest-first rows backwards, so the list runs from the best entry down to the
        // player.
        for (auto it = above.rbegin(); it != above.rend(); ++it) list.push_back(it->j);
        list.push_back(me.j);
        for (auto& e : below) list.push_back(e.j);
        Send(res, 200, {{"entries", list}});
      }));

  s.Get(
      R"(/v1/boards/([^/]{1,64})/me)", Guard([this](const auto& req, auto& res) {
        Context c{*this, req};
        long long player = c.Player();
        const std::string board = c.Board();
        auto db = pool_.Acquire();
        std::vector<Entry> mine = Entries(db->Run("mine", kMine, {board, std::to_string(player)}));
        if (mine.empty()) throw ApiError{404, "you have no score on this board yet"};
        Send(res, 200, mine[0].j);
      }));
}

void Api::Install(httplib::Server& s) {
  s.Get("/v1/health", Guard([](const auto&, auto& res) { Send(res, 200, {{"ok", true}}); }));

  InstallPlayers(s);
  InstallRuns(s);
  InstallBoards(s);

  // Unknown paths, bodies over the limit and the like: the same one-line JSON errors.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // A reply that already has a body, such as one from SendError, keeps its own message; only
    // errors with an empty body get a general one.
    if (!res.body.empty()) return;
    const char* what = res.status == 404   ? "no such endpoint"
                       : res.status == 413 ? "the request body is too large"
                       : res.status == 405 ? "method not allowed"
                                           : "bad request";
    SendError(res, res.status, what);
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                             const std::exception_ptr&) { SendError(res, 500, "internal error"); });
}

}  // namespace pws
