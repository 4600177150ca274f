// purrwagon-server: the online leaderboard. Scores count only once the server has re-played the
// run with the game's own engine. `--help` lists the flags; `--verify` is the re-play process
// the server starts for each run.
#include <httplib.h>
#include <signal.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "Api.hpp"
#include "Pg.hpp"
#include "ReplayCheck.hpp"
#include "Schema.hpp"
#include "ServerOptions.hpp"
#include "Verifier.hpp"
#include "game/Config.hpp"
#include "platform/app/BuildId.hpp"

namespace {

constexpr size_t kKeepAliveRequests = 10000;

// cpp-httplib listens with a backlog of 5: 64 clients connecting at once would see SYNs dropped.
// Listening again on the bound socket raises it.
class ListeningServer : public httplib::Server {
 public:
  void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

int Fail(const std::string& message, int status = 2) {
  std::fprintf(stderr, "purrwagon-server: %s\n", message.c_str());
  return status;
}

std::optional<pws::SigningKey> LoadSigningKey(const pws::ServerOptions& o, std::string* error) {
  std::string text;
  if (!o.signingKeyFile.empty()) {
    std::ifstream f(o.signingKeyFile);
    if (!f) return *error = "cannot read the signing key file " + o.signingKeyFile, std::nullopt;
    std::ostringstream ss;
    ss << f.rdbuf();
    text = ss.str();
  } else if (const char* env = std::getenv("PURRWAGON_SIGNING_KEY")) {
    text = env;
  } else {
    *error =
        "no signing key: give --signing-key-file FILE or set PURRWAGON_SIGNING_KEY to 64 hex "
        "digits (e.g. from: od -An -tx1 -N32 /dev/urandom | tr -d ' \\n')";
    return std::nullopt;
  }
  auto key = pws::ParseSigningKey(text);
  if (!key) *error = "the signing key must be 64 hex digits";
  return key;
}

int Serve(pws::ServerOptions o) {
  std::string error;
  auto key = LoadSigningKey(o, &error);
  if (!key) return Fail(error);
  if (o.boards.empty()) o.boards.push_back(purrwagon::GameConfig::kLeaderboardId);

  // SIGINT and SIGTERM go to one thread that stops the server; every thread started from here
  // on inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  pws::PgPool pool(o.db, o.dbConnections);
  try {
    auto db = pool.Acquire();
    pws::CreateSchema(*db, o.boards);
  } catch (const std::exception& e) {
    return Fail(e.what(), 1);
  }
  pws::VerifierConfig vc;
  vc.exe = std::filesystem::read_symlink("/proc/self/exe").string();
  vc.workers = o.workers;
  vc.maxFrames = o.maxFrames;
  vc.maxEvents = o.maxEvents;
  vc.seconds = o.verifySeconds;
  auto verifier = std::make_unique<pws::Verifier>(pool, vc);

  ListeningServer http;
  http.set_tcp_nodelay(true);  // else every response waits ~40 ms for the client's ACK
  // A connection serves many requests: reconnecting costs a handshake and, past the backlog, a
  // one-second SYN retry.
  http.set_keep_alive_max_count(kKeepAliveRequests);
  http.set_payload_max_length(o.maxBody);
  const int threads = o.httpThreads;
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  pws::Api api(o, pool, *key, pw::BuildId(), [&] { verifier->Notify(); });
  api.Install(http);
  if (!http.bind_to_port(o.host, o.port))
    return Fail("cannot listen on " + o.host + ":" + std::to_string(o.port), 1);
  http.WidenBacklog();

  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    http.stop();
  });
  std::printf("purrwagon-server: listening on http://%s:%d/ (build %s, %d verifier workers)\n",
              o.host.c_str(), o.port, pw::BuildId(), o.workers);
  std::fflush(stdout);
  bool ok = http.listen_after_bind();
  if (stopper.joinable()) {
    // Wakes it when listening ended by itself. SIGTERM is blocked in every thread and only ever
    // taken by the stopper's sigwait, so it ends no thread.
    pthread_kill(stopper.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
    stopper.join();
  }
  verifier.reset();
  std::printf("purrwagon-server: stopped\n");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (sodium_init() < 0) return Fail("libsodium cannot start", 1);
  if (!args.empty() && args[0] == "--verify") {
    size_t frames = args.size() > 1 ? std::strtoull(args[1].c_str(), nullptr, 10) : 72000;
    size_t events = args.size() > 2 ? std::strtoull(args[2].c_str(), nullptr, 10) : 20000;
    return pws::VerifyMain(frames, events);
  }
  pws::ServerOptionsParse p = pws::ParseServerOptions(args);
  if (p.options.help) {
    std::fputs(pws::ServerUsage().c_str(), stdout);
    return 0;
  }
  if (!p.error.empty()) return Fail(p.error);
  return Serve(p.options);
}
