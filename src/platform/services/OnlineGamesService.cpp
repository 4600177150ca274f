/*
 * Carries sign-in, score reports and leaderboard queries between the game's main thread and an
 * HTTP server. A request records a trace event and queues a job through OnWorker; the worker runs
 * the jobs one at a time in Work and hands a closure to Deliver, which Drain later runs on the
 * main thread. One mutex guards the jobs, the results and the stop flag. The key, the token and
 * the queue of runs belong to the worker alone, so a job copies what the main thread needs into
 * its closure. Authorised requests call EnsureToken first, and LoadState has to finish before the
 * first job.
 */
#include "platform/services/OnlineGamesService.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Database.hpp"
#include "platform/world/World.hpp"

namespace pw {

namespace {

namespace fs = std::filesystem;

constexpr const char* kKeyFile = "online-key";
constexpr const char* kPlayersFile = "online-players.json";
constexpr const char* kQueueFile = "online-queue.jsonl";
constexpr size_t kKeyBytes = 32;
constexpr double kTokenMargin = 60;  // seconds before its expiry a token is renewed
constexpr int kMaxJsonDepth = 16;

// Steady time does not jump when the wall clock is set, but it means nothing in another session,
// so expiry times made from it are not saved.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A file that cannot be opened reads as empty text, which LoadState handles like damaged content.
std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Writes a file only its owner may read (the key, the player ids, the queued runs).
bool WritePrivate(const fs::path& p, const std::string& text) {
  // The text goes to a neighbouring file that is then renamed over the real one, so a failed write
  // leaves the previous contents in place.
  fs::path tmp = p;
  tmp += ".new";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // close stands first in the condition so that the descriptor is released even after a short
  // write; an error from either one prevents the rename.
  ok = close(fd) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(tmp, p, ec);
  return ok && !ec;
}

std::string RandomKey() {
  std::ifstream urandom("/dev/urandom", std::ios::binary);
  unsigned char bytes[kKeyBytes] = {};
  urandom.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  // A short read gives an empty key rather than a partly zero one, and EnsureToken refuses to work
  // with an empty key.
  if (!urandom) return {};
  static const char* hex = "0123456789abcdef";
  std::string out;
  // High half first: the byte 0xa7 becomes "a7", so 32 bytes make 64 digits, the length LoadState
  // checks for.
  for (unsigned char b : bytes) (out += hex[b >> 4]) += hex[b & 15];
  return out;
}

// Answers come from outside: refuse deep nesting before the recursive parser sees it.
Json ParseAnswer(const std::string& body) {
  int depth = 0;
  for (char c : body) {
    if (c == '[' || c == '{') ++depth;
    // The text that brings the count to 17 yields an empty Json, which then fails the callers'
    // type tests like any other malformed answer.
    if (depth > kMaxJsonDepth) return {};
    if (c == ']' || c == '}') --depth;
  }
  return Json::Parse(body);
}

// Status 0 stands for no answer, and a server error counts the same: 503 is not reached, while 404
// and 429 are.
bool Reached(int status) {
  return status != 0 && status < 500;
}

LeaderboardRow RowOf(const Json& e) {
  return {static_cast<int>(e["rank"].AsInt()), std::to_string(e["player_id"].AsInt()),
          e["name"].AsString(), e["score"].AsInt()};
}

// Has to pass before RowOf, which reads the four fields without checking them.
bool IsEntry(const Json& e) {
  return e.IsObject() && e["rank"].IsInt() && e["player_id"].IsInt() && e["name"].IsString() &&
         e["score"].IsInt();
}

// The result brings its own quotation marks, so the request bodies add none around it.
std::string Escape(const std::string& s) {
  return Json(s).Dump();
}

}  // namespace

OnlineGamesService::OnlineGamesService(World& world, Database& db, Config config,
                                       std::unique_ptr<HttpClient> http)
    : world_(world),
      local_(db),
      config_(std::move(config)),
      http_(std::move(http)),
      localPlayerId_("local:" + config_.playerName) {
  world_.AddOverlay(&screen_);
  local_.AddPlayer(localPlayerId_, config_.playerName);
  // The once-a-frame drain of the worker's results.
  world_.Post([this, alive = std::weak_ptr<char>(alive_)] {
    // The world may still hold this call once the service is gone. The expired pointer is tested
    // before anything in the service is touched, and since only Drain posts the next call, the
    // chain ends there.
    if (!alive.expired()) Drain();
  });
  // Started last, because the worker uses the other members from its first step.
  worker_ = std::thread([this] {
    LoadState();  // first, network and all, however short the session
    Work();
  });
}

OnlineGamesService::~OnlineGamesService() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that the worker cannot miss it between testing its wait condition and
    // going to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  // Joined before any member is destroyed. Results delivered from here on are dropped with the
  // service, so their callbacks do not run.
  worker_.join();
}

// [SECTION] main thread

void OnlineGamesService::Deliver(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  results_.push_back(std::move(fn));
}

void OnlineGamesService::Drain() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock but run without it: a callback may make a new request, and OnWorker
    // locks this same mutex.
    ready.swap(results_);
  }
  for (auto& fn : ready) fn();
  world_.Post([this, alive = std::weak_ptr<char>(alive_)] {
    if (!alive.expired()) Drain();
  });
}

void OnlineGamesService::Emit(Json::Object fields) {
  fields.insert(fields.begin(), {"server", config_.url});
  world_.Events().Emit("games", fields);
}

void OnlineGamesService::Activate() {
  Emit({{"action", "activate"}});
}

void OnlineGamesService::Authenticate(std::function<void(bool success)> done) {
  Emit({{"action", "signin"}, {"player", config_.playerName}});
  OnWorker([this, done = std::move(done)]() mutable {
    bool ok = EnsureToken();
    SendQueued();
    // Copied on the worker, since the closure runs on the main thread, where the queue may not be
    // read.
    size_t queued = queue_.size();
    bool offline = lastOffline_;
    Deliver([this, ok, queued, offline, done = std::move(done)] {
      signedIn_ = ok;
      offline_ = offline;
      queued_ = queued;
      Emit({{"action", "signin_result"}, {"success", ok}, {"offline", offline}});
      if (done) done(ok);
    });
  });
}

void OnlineGamesService::ReportScore(int64_t score, const std::string& leaderboardId,
                                     std::function<void(bool success)> done) {
  // The local board keeps every score too: it is what the screen shows while offline.
  local_.AddScore(leaderboardId, localPlayerId_, score);
  // The replay is taken now, on the main thread, so it matches the moment of the score however
  // long the run waits. Without a replay function it is empty.
  Report report{leaderboardId, config_.build, config_.replay ? config_.replay() : std::string(),
                score};
  Emit({{"action", "report"},
        {"leaderboard", leaderboardId},
        {"score", static_cast<long long>(score)},
        {"replay_bytes", static_cast<long long>(report.replay.size())}});
  OnWorker([this, report = std::move(report), done = std::move(done)]() mutable {
    queue_.push_back(std::move(report));
    // Saved before the first attempt to send, so the run is on disk if the session ends during the
    // request.
    SaveQueue();
    // Runs go out oldest first: this one is through once the queue is empty.
    bool sent = SendQueued() && lastAccepted_;
    size_t queued = queue_.size();
    bool offline = lastOffline_;
    Deliver([this, sent, queued, offline, done = std::move(done)] {
      offline_ = offline;
      queued_ = queued;
      Emit({{"action", "report_result"},
            {"success", sent},
            {"offline", offline},
            {"queued", static_cast<long long>(queued)}});
      if (done) done(sent);
    });
  });
}

void OnlineGamesService::LoadPlayerCentredScores(
    const std::string& leaderboardId, std::function<void(const LeaderboardScores&)> done) {
  Emit({{"action", "load"}, {"leaderboard", leaderboardId}});
  OnWorker([this, leaderboardId, done = std::move(done)]() mutable {
    LeaderboardScores scores;
    scores.leaderboardId = leaderboardId;
    Answer a{};
    if (EnsureToken()) a = Call("GET", "/v1/boards/" + leaderboardId + "/me", {}, true);
    Json j = ParseAnswer(a.body);
    // A 404 is a valid answer without an entry. Without a token no request is made, the status
    // stays 0 and the scores are invalid.
    scores.valid = a.status == 200 || a.status == 404;
    if (a.status == 200 && IsEntry(j)) {
      LeaderboardRow row = RowOf(j);
      scores.hasPlayerEntry = true;
      scores.playerEntry = {row.playerId, row.name, row.best, FormatScore(row.best), row.rank};
    }
    bool offline = lastOffline_;
    Deliver([this, scores = std::move(scores), offline, done = std::move(done)] {
      offline_ = offline;
      Json::Object event = {{"action", "load_result"}, {"valid", scores.valid}};
      if (scores.hasPlayerEntry) {
        event.emplace_back("score", static_cast<long long>(scores.playerEntry.value));
        event.emplace_back("rank", scores.playerEntry.rank);
      }
      Emit(std::move(event));
      if (done) done(scores);
    });
  });
}

void OnlineGamesService::ShowLeaderboard(const std::string& leaderboardId) {
  // The local board at once; the online one replaces it when it arrives.
  screen_.Show(local_.Table(leaderboardId, localPlayerId_, kTopRows));
  screen_.SetStatus({});
  Emit({{"action", "show"}, {"leaderboard", leaderboardId}});
  OnWorker([this, leaderboardId] {
    bool signedIn = EnsureToken();
    Answer top = Call(
        "GET", "/v1/boards/" + leaderboardId + "/top?limit=" + std::to_string(kTopRows), {}, false);
    // Only the player's own row needs a token; the top list is fetched even when signing in
    // failed.
    Answer me = signedIn ? Call("GET", "/v1/boards/" + leaderboardId + "/me", {}, true) : Answer{};
    Json entries = ParseAnswer(top.body)["entries"];
    bool online = top.status == 200 && entries.IsArray();
    LeaderboardTable table;
    table.leaderboardId = leaderboardId;
    if (online)
      for (const Json& e : entries.AsArray())
        if (IsEntry(e)) table.top.push_back(RowOf(e));
    Json own = ParseAnswer(me.body);
    if (me.status == 200 && IsEntry(own)) {
      table.hasPlayer = true;
      table.player = RowOf(own);
    }
    Deliver([this, online, table = std::move(table)]() mutable {
      // Stricter than the other requests: a top list with any status but 200, or without an array
      // of entries, counts as offline too, because the local board then stays on the screen.
      offline_ = !online;
      Emit({{"action", "show_result"},
            {"online", online},
            {"rows", static_cast<int>(table.top.size())},
            {"rank", table.hasPlayer ? Json(table.player.rank) : Json()}});
      // The screen may have been closed while the request ran; the state and the trace event are
      // still updated.
      if (!screen_.Open()) return;
      if (online)
        screen_.Refresh(std::move(table));
      else
        screen_.SetStatus("OFFLINE");
    });
  });
}

// [SECTION] worker thread

void OnlineGamesService::OnWorker(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void OnlineGamesService::Work() {
  double nextRetry = Now() + config_.retrySeconds;
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::duration<double>(config_.retrySeconds),
                     [&] { return stopping_ || !jobs_.empty(); });
      // At the end the jobs left still run, without the network: a report is kept for later.
      if (stopping_ && jobs_.empty()) return;
      // The worker's own copy of the stop flag, taken under the lock so that Call can read it
      // without one.
      closing_ = stopping_;
      if (!jobs_.empty()) {
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
    }
    // Run outside the lock, so the main thread can queue jobs and collect results during a slow
    // request.
    if (job) {
      job();
    } else if (!queue_.empty() && Now() >= nextRetry) {
      // A quiet moment with runs waiting: try them again, and tell the main thread.
      nextRetry = Now() + config_.retrySeconds;
      if (EnsureToken()) SendQueued();
      size_t queued = queue_.size();
      bool offline = lastOffline_;
      Deliver([this, queued, offline] {
        // Compared with the count the main thread last heard: from 3 to 1 is reported, 3 again is
        // not.
        bool sent = queued < queued_;
        offline_ = offline;
        queued_ = queued;
        if (sent) Emit({{"action", "queue"}, {"queued", static_cast<long long>(queued)}});
      });
    }
  }
}

OnlineGamesService::Answer OnlineGamesService::Call(const std::string& method,
                                                    const std::string& path,
                                                    const std::string& body, bool auth) {
  // While closing, status 0 makes the request look unreachable, so SendQueued keeps the run.
  HttpResponse r = closing_ ? HttpResponse{0, {}, "closing"}
                            : http_->Send(method, path, body, auth ? token_ : std::string());
  lastOffline_ = !Reached(r.status);
  if (r.status == 401 && auth) tokenExpiry_ = 0;  // renewed on the next request
  return {r.status, std::move(r.body)};
}

OnlineGamesService::Answer OnlineGamesService::Register() {
  return Call("POST", "/v1/players",
              "{\"name\":" + Escape(config_.playerName) + ",\"key\":\"" + key_ + "\"}", false);
}

// Returns at once while the token is fresh; otherwise registers the player if this server has no
// id on record, then trades id and key for a token. The second attempt serves the case where the
// server refuses a stored id.
bool OnlineGamesService::EnsureToken() {
  if (!token_.empty() && Now() < tokenExpiry_) return true;
  if (key_.empty()) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!players_[config_.url].IsInt()) {
      Answer a = Register();
      if (a.status == 409) {  // the key is known but its player id was lost: start afresh
        key_ = RandomKey();
        WritePrivate(fs::path(config_.dataDir) / kKeyFile, key_);
        a = Register();
      }
      Json j = ParseAnswer(a.body);
      if (a.status != 201 || !j["player_id"].IsInt()) return false;
      players_.Set(config_.url, j["player_id"]);
      // Saved at once, because registering the same key again without its id is answered with 409.
      SavePlayers();
    }
    Answer t = Call("POST", "/v1/tokens",
                    "{\"player_id\":" + players_[config_.url].Dump() + ",\"key\":\"" + key_ + "\"}",
                    false);
    Json j = ParseAnswer(t.body);
    if (t.status == 200 && j["token"].IsString() && j["expires_in"].IsInt()) {
      token_ = j["token"].AsString();
      // With expires_in at 3600 the token is used for 3540 seconds.
      tokenExpiry_ = Now() + static_cast<double>(j["expires_in"].AsInt()) - kTokenMargin;
      return true;
    }
    // Only a 401 casts doubt on the id; after any other failure it is kept for a later try.
    if (t.status != 401) return false;
    // The server no longer knows this player (its database was reset): register again.
    Json fresh = Json::MakeObject();
    for (const auto& [url, id] : players_.AsObject())
      if (url != config_.url) fresh.Set(url, id);
    // Ids for other servers are kept. The file changes only once the new registration succeeds.
    players_ = fresh;
  }
  return false;
}

// Sends from the front until the queue is empty or a run has to wait. EnsureToken is asked before
// each run, so a token that runs out midway is renewed.
bool OnlineGamesService::SendQueued() {
  bool changed = false;
  while (!queue_.empty() && EnsureToken()) {
    const Report& r = queue_.front();
    std::string body = "{\"board\":" + Escape(r.board) + ",\"build\":" + Escape(r.build) +
                       ",\"claimed_score\":" + std::to_string(r.score) +
                       ",\"replay\":" + Escape(r.replay) + "}";
    Answer a = Call("POST", "/v1/runs", body, true);
    // Unreachable, busy or limited: keep it for later. Accepted or refused for good: done.
    if (!Reached(a.status) || a.status == 429 || a.status == 401) break;
    // A run refused with 400, say, leaves the queue like an accepted one, but ReportScore then
    // reports failure although nothing is waiting.
    lastAccepted_ = a.status == 202;
    queue_.pop_front();
    changed = true;
  }
  // One write for the whole batch, and none when no run left the queue.
  if (changed) SaveQueue();
  return queue_.empty();
}

void OnlineGamesService::LoadState() {
  if (config_.dataDir.empty()) {
    // With nowhere to keep it, the key lasts for this session only.
    key_ = RandomKey();
    return;
  }
  fs::path dir(config_.dataDir);
  key_ = Slurp(dir / kKeyFile);
  if (key_.size() != 2 * kKeyBytes ||
      key_.find_first_not_of("0123456789abcdef") != std::string::npos) {
    key_ = RandomKey();
    // A key that could not be stored is given up, so no player is registered under a key the next
    // session would not have.
    if (!WritePrivate(dir / kKeyFile, key_)) key_.clear();
  }
  Json players = ParseAnswer(Slurp(dir / kPlayersFile));
  if (players.IsObject()) players_ = players;
  std::istringstream lines(Slurp(dir / kQueueFile));
  // Each line stands alone: one that does not parse or lacks a field is skipped, and the rest
  // still load.
  for (std::string line; std::getline(lines, line);) {
    Json j = ParseAnswer(line);
    if (j["board"].IsString() && j["build"].IsString() && j["replay"].IsString() &&
        j["score"].IsInt())
      queue_.push_back({j["board"].AsString(), j["build"].AsString(), j["replay"].AsString(),
                        j["score"].AsInt()});
  }
  if (queue_.empty()) return;
  // Runs left from an earlier session go out first thing.
  if (EnsureToken()) SendQueued();
  size_t queued = queue_.size();
  bool offline = lastOffline_;
  Deliver([this, queued, offline] {
    offline_ = offline;
    queued_ = queued;
    Emit({{"action", "queue"}, {"queued", static_cast<long long>(queued)}});
  });
}

// Rewrites the whole file with one object per line. LoadState splits on line ends, so a dumped run
// must not contain one.
void OnlineGamesService::SaveQueue() const {
  if (config_.dataDir.empty()) return;
  std::string text;
  for (const Report& r : queue_) {
    Json j = Json::MakeObject();
    j.Set("board", r.board);
    j.Set("build", r.build);
    j.Set("score", static_cast<long long>(r.score));
    j.Set("replay", r.replay);
    text += j.Dump() + "\n";
  }
  WritePrivate(fs::path(config_.dataDir) / kQueueFile, text);
}

void OnlineGamesService::SavePlayers() const {
  if (!config_.dataDir.empty())
    WritePrivate(fs::path(config_.dataDir) / kPlayersFile, players_.Dump());
}

}  // namespace pw
