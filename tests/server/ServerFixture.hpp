// A real PostgreSQL and the real server binary for tests, on loopback: the cluster lives in a
// temporary folder (its socket too) on a free port and is stopped with the fixture; the server
// is started with the flags a test asks for. Without PostgreSQL's programs the tests skip.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glob.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pws::testing {

namespace fs = std::filesystem;
using nlohmann::json;

inline std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A port nobody listens on right now (the kernel's pick).
inline int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(s);
    return 0;
  }
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  close(s);
  return ntohs(a.sin_port);
}

inline bool PostgresInstalled() {
  glob_t g{};
  bool found = glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &g) == 0 && g.gl_pathc > 0;
  globfree(&g);
  return found;
}

inline int Shell(const std::string& cmd, std::string* out = nullptr) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  std::string text;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  int st = pclose(p);
  if (out) *out = text;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A PostgreSQL cluster of its own, started by scripts/pg-local.
class LocalPostgres {
 public:
  explicit LocalPostgres(fs::path dir) : dir_(std::move(dir)) {
    port_ = FreePort();
    std::string out;
    int rc = Shell("bash " PW_SOURCE_DIR "/scripts/pg-local start " + dir_.string() + " " +
                       std::to_string(port_),
                   &out);
    if (rc != 0) {
      error_ = out;
      return;
    }
    url_ = out.substr(0, out.find('\n'));
  }
  ~LocalPostgres() {
    if (!url_.empty()) Shell("bash " PW_SOURCE_DIR "/scripts/pg-local stop " + dir_.string());
  }
  const std::string& Url() const { return url_; }
  const std::string& Error() const { return error_; }
  // The URL of another database of this cluster (created when missing).
  std::string Database(const std::string& name) const {
    Shell("psql '" + url_ + "' -qc 'CREATE DATABASE " + name + "'");
    return url_.substr(0, url_.rfind('/') + 1) + name;
  }

 private:
  fs::path dir_;
  int port_ = 0;
  std::string url_, error_;
};

// The real purrwagon-server, stopped (SIGTERM) when this goes.
class ServerProcess {
 public:
  // port 0: a free one.
  ServerProcess(const std::string& db, const fs::path& keyFile, std::vector<std::string> flags,
                int port = 0) {
    port_ = port ? port : FreePort();
    std::vector<std::string> args = {
        PW_SERVER_BINARY,     "--listen",      "127.0.0.1:" + std::to_string(port_), "--db", db,
        "--signing-key-file", keyFile.string()};
    args.insert(args.end(), flags.begin(), flags.end());
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      argv.reserve(args.size() + 1);
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    for (int i = 0; i < 200 && !Up(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ~ServerProcess() { Stop(); }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int st = 0;
    waitpid(pid_, &st, 0);
    pid_ = -1;
  }
  bool Up() {
    httplib::Client c("127.0.0.1", port_);
    auto r = c.Get("/v1/health");
    return r && r->status == 200;
  }
  int Port() const { return port_; }

 private:
  int port_ = 0;
  pid_t pid_ = -1;
};

// One call's answer: the status and the body, parsed.
// Its implicit moves are noexcept; the check counts a throw it finds inside nlohmann::json's.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct Reply {
  int status = 0;
  std::string body;
  json j;
  std::string retryAfter;
};

class Client {
 public:
  explicit Client(int port) : c_("127.0.0.1", port) { c_.set_read_timeout(30); }
  Reply Call(const std::string& method, const std::string& path, const std::string& body = {},
             const std::string& token = {}) {
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    httplib::Result r = method == "GET"   ? c_.Get(path, h)
                        : method == "PUT" ? c_.Put(path, h, body, "application/json")
                                          : c_.Post(path, h, body, "application/json");
    Reply out;
    if (!r) return out;
    out.status = r->status;
    out.body = r->body;
    out.j = json::parse(r->body, nullptr, false);
    out.retryAfter = r->get_header_value("Retry-After");
    return out;
  }

 private:
  httplib::Client c_;
};

}  // namespace pws::testing
