// The leaderboard server's figures on this machine, loopback only, every loop bounded:
//   board reads with 1,000,000 players (top 10 and around-me, 64 clients at once): req/s, p50, p99
//   re-plays per second per worker, and the time from a submit to the score on the board.
// It starts a PostgreSQL and the server of its own, like the tests. Flags: --players N
// (default 1000000), --seconds S per read phase (default 5), --clients C (default 64).
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <future>
#include <thread>

#include "Pg.hpp"
#include "ServerFixture.hpp"
#include "game/Config.hpp"
#include "platform/app/BuildId.hpp"

namespace {

using namespace pws::testing;
using Clock = std::chrono::steady_clock;

// The benchmark's direct inserts and its HTTP paths both use this id, so the seeded rows and the
// requests meet on the same board.
const std::string kBoard = purrwagon::GameConfig::kLeaderboardId;

// The 32 random bytes become 64 hex digits, and the 65th char holds the terminator that
// sodium_bin2hex writes. 64 digits is the length the server demands of a player's key. libsodium
// must be initialised first, which main does before any call.
std::string RandomHex() {
  unsigned char b[32];
  randombytes_buf(b, sizeof b);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, b, sizeof b);
  return hex;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Takes its samples by value because it sorts them, and picks the nearest sample without
// interpolating. With 101 samples, q 0.99 gives index 99; with 4 samples, q 0.5 gives 1.5, which
// rounds up to index 2. No samples give 0.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(std::lround(q * static_cast<double>(v.size() - 1)));
  return v[std::min(i, v.size() - 1)];
}

// Fills the board with `n` players whose bests are spread like a game's: many ties.
void Seed(pws::PgConnection& db, long long n) {
  auto t0 = Clock::now();
  // The counts are written in one grouped statement below, so the trigger stays off during the
  // bulk insert. It must be on again before Register adds bests, since the server derives ranks
  // from score_counts.
  db.Exec("ALTER TABLE bests DISABLE TRIGGER bests_count");
  // Two md5 digests side by side make 64 hex characters, different for each g, without hashing a
  // real key. Nobody holds a key for these rows, so they only fill the board and never sign in.
  db.Run("seed_players",
         "INSERT INTO players(name, key_hash) SELECT 'player' || g, md5(g::text) || md5('k' || g)"
         " FROM generate_series(1, $1::bigint) g",
         {std::to_string(n)});
  // Scores fall in 0 to 199, so a million players share each score about 5000 ways. The player id
  // doubles as run_id, which gives tied players a distinct place in the board's order.
  db.Run("seed_bests",
         "INSERT INTO bests(board, player_id, score, run_id)"
         " SELECT $1, id, (abs(hashint8(id)) % 200), id FROM players WHERE name LIKE 'player%'",
         {kBoard});
  db.Run("seed_counts",
         "INSERT INTO score_counts(board, score, n) SELECT board, score, count(*) FROM bests"
         " WHERE board = $1 GROUP BY board, score"
         " ON CONFLICT (board, score) DO UPDATE SET n = EXCLUDED.n",
         {kBoard});
  db.Exec("ALTER TABLE bests ENABLE TRIGGER bests_count");
  // Refreshes the planner's statistics after the bulk load, before any read is timed.
  db.Exec("VACUUM ANALYZE");
  std::printf("seeded %lld players in %.1f s\n", n, Ms(Clock::now() - t0) / 1000);
}

struct Player {
  long long id;
  std::string token;
};

// Registers and signs in over HTTP, since only the server can issue the token, but writes the best
// straight to the database so that no re-play is needed. A negative score leaves the player off
// the board.
Player Register(Client& c, pws::PgConnection& db, long long score) {
  std::string key = RandomHex();
  long long id =
      c.Call("POST", "/v1/players", json{{"name", "bench"}, {"key", key}}.dump()).j["player_id"];
  std::string token =
      c.Call("POST", "/v1/tokens", json{{"player_id", id}, {"key", key}}.dump()).j["token"];
  if (score >= 0)
    db.Run("bench_best",
           "INSERT INTO bests(board, player_id, score, run_id) VALUES ($1, $2, $3, $2)",
           {kBoard, std::to_string(id), std::to_string(score)});
  return {id, token};
}

// `clients` threads, each with its own keep-alive connection, for `seconds`.
void Reads(int port, const std::vector<Player>& players, const std::string& what, int clients,
           double seconds) {
  // The threads capture this and the parameters by reference, so every future has to be collected
  // before the function returns.
  std::atomic<bool> stop{false};
  std::vector<std::future<std::pair<std::vector<double>, int>>> threads;
  threads.reserve(static_cast<size_t>(clients));
  for (int i = 0; i < clients; ++i)
    threads.push_back(std::async(std::launch::async, [&, i] {
      Client c(port);
      std::vector<double> lat;
      int errors = 0;
      // Wraps around when there are more clients than players; the list must not be empty.
      const Player& p = players[static_cast<size_t>(i) % players.size()];
      while (!stop) {
        auto t = Clock::now();
        Reply r = what == "top"
                      ? c.Call("GET", "/v1/boards/" + kBoard + "/top?limit=10")
                      : c.Call("GET", "/v1/boards/" + kBoard + "/around-me?n=5", {}, p.token);
        lat.push_back(Ms(Clock::now() - t));
        errors += r.status != 200;
      }
      return std::pair{lat, errors};
    }));
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  std::vector<double> all;
  int errors = 0;
  for (auto& t : threads) {
    // Waits for the thread to finish its last request, and rethrows here whatever exception ended
    // it.
    auto [lat, e] = t.get();
    all.insert(all.end(), lat.begin(), lat.end());
    errors += e;
  }
  std::printf("%-10s %d clients: %8.0f req/s  p50 %6.2f ms  p99 %6.2f ms  errors %d\n",
              what.c_str(), clients, static_cast<double>(all.size()) / seconds, Quantile(all, 0.5),
              Quantile(all, 0.99), errors);
}

// Runs verified per second with `workers` re-plays at once, and each run's submit-to-board time.
void Verifications(int port, pws::PgConnection& db, const std::string& replay, long long score,
                   int runs, int workers, double gameSeconds) {
  Client c(port);
  std::vector<Player> players;
  players.reserve(static_cast<size_t>(runs));
  // Fresh players without a best, because the polling below takes a 200 from /me as the sign that
  // this run reached the board.
  for (int i = 0; i < runs; ++i) players.push_back(Register(c, db, -1));
  std::string body = json{
      {"board", kBoard},
      {"build", pw::BuildId()},
      {"claimed_score", score},
      {"replay", replay}}.dump();
  auto t0 = Clock::now();
  std::vector<Clock::time_point> submitted(players.size());
  // -1 marks a run not yet seen on the board; any time from 0 up means it is done and is not
  // polled again.
  std::vector<double> onBoard(players.size(), -1);
  for (size_t i = 0; i < players.size(); ++i) {
    submitted[i] = Clock::now();
    c.Call("POST", "/v1/runs", body, players[i].token);
  }
  size_t done = 0;
  // Bounds the wait: 20000 rounds with a 5 ms sleep each last at least 100 seconds, plus the
  // requests themselves. The sleep and the length of a round also limit how finely the times are
  // resolved.
  for (int spin = 0; spin < 20000 && done < players.size(); ++spin) {
    for (size_t i = 0; i < players.size(); ++i) {
      if (onBoard[i] >= 0) continue;
      if (c.Call("GET", "/v1/boards/" + kBoard + "/me", {}, players[i].token).status == 200) {
        onBoard[i] = Ms(Clock::now() - submitted[i]);
        ++done;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Counted from before the first submit, so the rate covers uploading the runs as well as
  // re-playing them.
  double wall = Ms(Clock::now() - t0) / 1000;
  std::printf(
      "re-plays  %d runs of a %.0f s game, %d workers: %.2f runs/s = %.2f per worker;"
      " submit to board p50 %.0f ms, max %.0f ms (%zu of %d on the board)\n",
      runs, gameSeconds, workers, static_cast<double>(done) / wall,
      static_cast<double>(done) / wall / workers, Quantile(onBoard, 0.5), Quantile(onBoard, 1.0),
      done, runs);
}

}  // namespace

// A benchmark that fails on the way ends with the exception's message, which is what it should do.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  long long players = 1000000;
  double seconds = 5;
  int clients = 64;
  // Stopping one short of the end guarantees that a flag has a value to read; a flag standing last
  // is ignored.
  for (int i = 1; i + 1 < argc; ++i) {
    std::string a = argv[i];
    if (a == "--players") players = std::atoll(argv[++i]);
    if (a == "--seconds") seconds = std::atof(argv[++i]);
    if (a == "--clients") clients = std::atoi(argv[++i]);
  }
  if (sodium_init() < 0) return 1;
  if (!PostgresInstalled()) {
    std::printf("bench_server: PostgreSQL is not installed; skipped\n");
    return 0;
  }
  // The process id keeps benchmarks running side by side out of each other's directories.
  fs::path dir = fs::temp_directory_path() / ("purrwagon-bench-server-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the key is on disk before the
  // server is started with its path.
  std::ofstream(dir / "key") << RandomHex();
  int rc = 0;
  {
    // Connection, server and PostgreSQL live in this block and are destroyed in reverse order at
    // its end, before their directory is deleted.
    LocalPostgres pg(dir / "pg");
    if (pg.Url().empty()) {
      std::fprintf(stderr, "bench_server: PostgreSQL did not start: %s\n", pg.Error().c_str());
      return 1;
    }
    // Half the hardware threads, at least one: 16 give 8, and an unknown count, reported as 0,
    // gives 1.
    const int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
    // All players register from the one loopback address, so the limits are raised far above what
    // the benchmark needs.
    ServerProcess server(pg.Url(), dir / "key",
                         {"--workers", std::to_string(workers), "--submits-per-player", "100000",
                          "--registrations-per-address", "1000000", "--db-connections", "32"});
    pws::PgConnection db(pg.Url());
    Seed(db, players);
    Client c(server.Port());
    std::vector<Player> readers;
    readers.reserve(static_cast<size_t>(clients));
    // Steps of 37 modulo 200 spread the readers over the seeded scores: 0, 37, 74, 111, 148, 185,
    // 22 and so on. Each needs a best, or around-me would answer 404.
    for (int i = 0; i < clients; ++i) readers.push_back(Register(c, db, (i * 37) % 200));
    Reads(server.Port(), readers, "top", clients, seconds);
    Reads(server.Port(), readers, "around-me", clients, seconds);

    // A whole 60-frames-a-second game by the autopilot, as a player would upload it.
    fs::path r = dir / "r.txt", t = dir / "t.jsonl";
    Shell(std::string(PW_BINARY) + " --headless --scene 2 --demo --seconds 125 --record " +
          r.string() + " --trace " + t.string() + " --data-dir " + (dir / "d").string());
    long long score = -1;
    double gameSeconds = 0;
    std::istringstream in(Slurp(t));
    // Takes score and time from the first traced frame that reports the game over. If there is
    // none, the score stays -1 and the verification phase is skipped.
    for (std::string line; std::getline(in, line);) {
      json f = json::parse(line, nullptr, false);
      if (f["state"]["GUI_Countdown.GameOver"] == true) {
        score = f["state"]["GUI_Score.Score"];
        gameSeconds = f["t"];
        break;
      }
    }
    if (score < 0) {
      std::fprintf(stderr, "bench_server: the recorded game did not end\n");
      rc = 1;
    } else {
      // One run alone shows the time without a queue; four per worker then keep the workers busy,
      // for example 32 runs for 8 workers.
      Verifications(server.Port(), db, Slurp(r), score, 1, workers, gameSeconds);
      Verifications(server.Port(), db, Slurp(r), score, workers * 4, workers, gameSeconds);
    }
  }
  fs::remove_all(dir);
  return rc;
}
