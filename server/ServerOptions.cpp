/*
 * Turns the command line into ServerOptions, or into one error line. ParseServerOptions walks the
 * arguments as flag and value pairs, with --help the one flag that stands alone, and stops at the
 * first bad one. Numbers go through Whole, which checks both form and range before a field is set.
 * Fields whose flags are absent keep their initial values.
 */
#include "ServerOptions.hpp"

#include <charconv>

namespace pws {

namespace {

// The whole string must be consumed, so "12x", " 12" and "+12" all fail. `out` may be overwritten
// even when the range test fails: "50" against a maximum of 10 leaves 50 there, so use it only
// after true.
bool Whole(const std::string& s, long long lo, long long hi, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo &&
         out <= hi;
}

}  // namespace

// The defaults here are plain text, not read from ServerOptions, so a changed default must be
// changed here as well.
std::string ServerUsage() {
  return "usage: purrwagon-server --db URL [flags]\n"
         "  --listen HOST:PORT       where to serve HTTP (default 127.0.0.1:8081)\n"
         "  --db URL                 the PostgreSQL database (postgresql://user@host:port/db)\n"
         "  --signing-key-file FILE  64 hex digits that sign the tokens (else the environment\n"
         "                           variable PURRWAGON_SIGNING_KEY); every server of one\n"
         "                           deployment uses the same key\n"
         "  --token-seconds N        how long a token is valid (default 900)\n"
         "  --max-body BYTES         largest request body (default 1048576)\n"
         "  --max-events N           most input events in one run (default 20000)\n"
         "  --max-frames N           most frames in one run (default 72000)\n"
         "  --submits-per-player N   runs one player may submit per minute (default 10)\n"
         "  --submits-per-address N  runs one address may submit per minute (default 60)\n"
         "  --registrations-per-address N  new players per address per minute (default 30)\n"
         "  --workers N              re-plays at once (default 2; 0: this server only serves)\n"
         "  --queue N                runs waiting for a re-play before submits get 503 (default "
         "1000)\n"
         "  --verify-seconds N       a re-play that takes longer is rejected (default 60)\n"
         "  --http-threads N         connections served at once (default 64)\n"
         "  --db-connections N       database connections (default 16)\n"
         "  --board ID               a board to serve (repeatable; default the game's board)\n"
         "  --help                   this text\n";
}

ServerOptionsParse ParseServerOptions(const std::vector<std::string>& args) {
  ServerOptionsParse r;
  ServerOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Parsing goes on after --help, so a later bad flag still sets an error.
      o.help = true;
      continue;
    }
    // This runs before the flag is recognised, so a last argument without a value gets the same
    // message whether it is known or not.
    if (i + 1 >= args.size()) return r.error = a + ": unknown flag or missing value", r;
    const std::string& v = args[++i];
    long long n = 0;
    // The range is checked in long long before the cast, so each call's bounds must fit the type
    // of its field.
    auto number = [&](long long lo, long long hi, auto& field) {
      if (!Whole(v, lo, hi, n)) {
        r.error = a + ": expected a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi) + ", got '" + v + "'";
        return false;
      }
      field = static_cast<std::remove_reference_t<decltype(field)>>(n);
      return true;
    };
    bool ok = true;
    if (a == "--listen") {
      // Splitting at the last colon keeps colons in the host: "[::1]:8081" gives "[::1]" and 8081.
      // An empty host is refused, but port 0 is accepted.
      auto colon = v.rfind(':');
      long long port = 0;
      if (colon == std::string::npos || colon == 0 || !Whole(v.substr(colon + 1), 0, 65535, port))
        return r.error = "--listen: expected HOST:PORT, got '" + v + "'", r;
      o.host = v.substr(0, colon);
      o.port = static_cast<int>(port);
    } else if (a == "--db") {
      o.db = v;
    } else if (a == "--signing-key-file") {
      o.signingKeyFile = v;
    } else if (a == "--board") {
      if (v.empty() || v.size() > 64) return r.error = "--board: expected 1 to 64 characters", r;
      // Each --board adds to the list, whereas repeating another value flag replaces the earlier
      // value.
      o.boards.push_back(v);
    } else if (a == "--token-seconds") {
      ok = number(1, 86400, o.tokenSeconds);
    } else if (a == "--max-body") {
      // The upper bound is 1 << 30, or 1073741824 bytes.
      ok = number(1024, 1 << 30, o.maxBody);
    } else if (a == "--max-events") {
      ok = number(1, 1 << 24, o.maxEvents);
    } else if (a == "--max-frames") {
      ok = number(1, 1 << 24, o.maxFrames);
    } else if (a == "--submits-per-player") {
      ok = number(1, 1000000, o.submitsPerPlayer);
    } else if (a == "--submits-per-address") {
      ok = number(1, 1000000, o.submitsPerAddress);
    } else if (a == "--registrations-per-address") {
      ok = number(1, 1000000, o.registrationsPerAddress);
    } else if (a == "--workers") {
      // Zero is allowed here, unlike for the other counts, and means no re-plays on this server.
      ok = number(0, 1024, o.workers);
    } else if (a == "--queue") {
      ok = number(1, 100000000, o.queue);
    } else if (a == "--verify-seconds") {
      ok = number(1, 3600, o.verifySeconds);
    } else if (a == "--http-threads") {
      ok = number(1, 4096, o.httpThreads);
    } else if (a == "--db-connections") {
      ok = number(1, 1024, o.dbConnections);
    } else {
      return r.error = a + ": unknown flag (see --help)", r;
    }
    if (!ok) return r;
  }
  // Checked after the loop because --db may come anywhere; an empty value counts as missing, and
  // --help lifts the need for it.
  if (!o.help && o.db.empty()) r.error = "--db: the database URL is needed (see --help)";
  return r;
}

}  // namespace pws
