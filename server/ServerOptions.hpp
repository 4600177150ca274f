// The server's command line. Every limit has a default fit for one machine; see --help.
#pragma once

#include <string>
#include <vector>

namespace pws {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8081;
  std::string db;              // postgresql://… (libpq connection URI)
  std::string signingKeyFile;  // 64 hex digits; else $PURRWAGON_SIGNING_KEY
  int tokenSeconds = 900;
  size_t maxBody = 1 << 20;          // bytes of one request body
  size_t maxEvents = 20000;          // input events of one run
  size_t maxFrames = 72000;          // frames of one run (20 minutes at 60 frames per second)
  int submitsPerPlayer = 10;         // runs per player per minute
  int submitsPerAddress = 60;        // runs per address per minute
  int registrationsPerAddress = 30;  // new players per address per minute
  int workers = 2;                   // re-plays at once
  int queue = 1000;                  // runs waiting for a re-play before submits get 503
  int verifySeconds = 60;            // a re-play that takes longer is rejected
  int httpThreads = 64;              // connections served at once
  int dbConnections = 16;
  std::vector<std::string> boards;  // empty: the game's own board
  bool help = false;
};

struct ServerOptionsParse {
  ServerOptions options;
  std::string error;
};

ServerOptionsParse ParseServerOptions(const std::vector<std::string>& args);
std::string ServerUsage();

}  // namespace pws
