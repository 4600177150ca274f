#include "platform/app/Options.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "platform/core/CharConv.hpp"
#include "platform/core/UserText.hpp"

namespace pw {

namespace {

bool ParseInt(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

bool ParseReal(const std::string& s, double& out) {
  auto r = FloatFromChars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

std::string Bad(const std::string& flag, const std::string& what, const std::string& got) {
  return flag + ": " + what + ", got '" + Printable(got) + "'";
}

}  // namespace

std::string UsageText() {
  return "usage: purrwagon [flags]\n"
         "  --headless           no window and no sound; fixed frame time\n"
         "  --fps N              frames per second of the fixed frame time (default 60)\n"
         "  --screen WxH         screen size in pixels (headless default 1920x1080)\n"
         "  --seconds S          stop after S seconds of frames (paused or not)\n"
         "  --seed N             seed of the random numbers (default 1)\n"
         "  --scene N            start in the scene with this build index (default 0)\n"
         "  --data-dir DIR       where the preferences, scores and log live\n"
         "                       (default $XDG_DATA_HOME/purrwagon)\n"
         "  --input FILE         replay keys and touches from an input script\n"
         "  --trace FILE         write one JSON line per frame to FILE (- for standard output)\n"
         "  --ads OUTCOME        every advert resolves at once: finish, skip, fail or unready\n"
         "                       (headless runs default to finish)\n"
         "  --player NAME        the profile name at the local games service\n"
         "  --signin fail        make signing in to the games service fail\n"
         "  --fullscreen         start in fullscreen (F11 or Alt+Enter toggles)\n"
         "  --fps-cap N          at most N frames per second in a window (default 60, 0: none)\n"
         "  --stats              print frame-time statistics at exit\n"
         "  --render-scale S     the 3D scene at auto, 100, 75 or 50 % of the window's\n"
         "                       resolution for this run (default: the saved setting)\n"
         "  --touch              drive with the on-screen buttons (touches and the mouse)\n"
         "  --demo               the autopilot plays\n"
         "  --screenshot-at T:PATH  write a screenshot after T seconds of frames; PATH's folder\n"
         "                       must exist, and a file there is never overwritten\n"
         "  --record FILE        write the session's replay to FILE\n"
         "  --replay FILE        play a replay back headless (its header sets the flags)\n"
         "  --server URL         use the online leaderboard at URL (http://host:port)\n"
         "  --help               this text\n"
         "  --version            the version\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args, int sceneCount) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = a + ": needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    double d = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--fps") {
      if (!value(v)) return r;
      if (!ParseInt(v, n) || n < 1 || n > 1000)
        return r.error = Bad(a, "expected a whole number from 1 to 1000", v), r;
      o.fps = static_cast<int>(n);
    } else if (a == "--screen") {
      if (!value(v)) return r;
      auto x = v.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
          w < 1 || h < 1 || w > 16384 || h > 16384)
        return r.error = Bad(a, "expected WxH with whole numbers from 1 to 16384", v), r;
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--seconds") {
      if (!value(v)) return r;
      if (!ParseReal(v, d) || d < 0) return r.error = Bad(a, "expected seconds >= 0", v), r;
      o.seconds = d;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      if (!ParseInt(v, n) || n < 0) return r.error = Bad(a, "expected a whole number >= 0", v), r;
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--scene") {
      if (!value(v)) return r;
      if (!ParseInt(v, n) || n < 0 || n >= sceneCount)
        return r.error =
                   Bad(a, "expected a build index from 0 to " + std::to_string(sceneCount - 1), v),
               r;
      o.scene = static_cast<int>(n);
    } else if (a == "--data-dir") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = Bad(a, "expected a directory", v), r;
      o.dataDir = v;
    } else if (a == "--input") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = Bad(a, "expected a file", v), r;
      o.inputScript = v;
    } else if (a == "--trace") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = Bad(a, "expected a file or -", v), r;
      o.tracePath = v;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--fps-cap") {
      if (!value(v)) return r;
      if (!ParseInt(v, n) || n < 0 || n > 1000)
        return r.error = Bad(a, "expected a whole number from 0 to 1000", v), r;
      o.fpsCap = static_cast<int>(n);
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--render-scale") {
      if (!value(v)) return r;
      RenderScaleMode mode{};
      if (!ParseRenderScaleMode(v, &mode))
        return r.error = Bad(a, "expected auto, 100, 75 or 50", v), r;
      o.renderScale = mode;
    } else if (a == "--touch") {
      o.touch = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--screenshot-at") {
      if (!value(v)) return r;
      auto colon = v.find(':');
      if (colon == std::string::npos || !ParseReal(v.substr(0, colon), d) || d < 0 ||
          colon + 1 >= v.size())
        return r.error = Bad(a, "expected T:PATH with T >= 0", v), r;
      o.screenshotAt = d;
      o.screenshotPath = std::filesystem::absolute(v.substr(colon + 1)).string();
    } else if (a == "--ads") {
      if (!value(v)) return r;
      if (v != "finish" && v != "skip" && v != "fail" && v != "unready")
        return r.error = Bad(a, "expected finish, skip, fail or unready", v), r;
      o.ads = v;
    } else if (a == "--player") {
      if (!value(v)) return r;
      if (std::string problem = PlayerNameProblem(v, kMaxPlayerNameChars); !problem.empty())
        return r.error = Bad(a, problem, v), r;
      o.player = v;
    } else if (a == "--signin") {
      if (!value(v)) return r;
      if (v != "fail") return r.error = Bad(a, "expected fail", v), r;
      o.signInFails = true;
    } else if (a == "--record" || a == "--replay") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = Bad(a, "expected a file", v), r;
      (a == "--record" ? o.recordPath : o.replayPath) = v;
    } else if (a == "--server") {
      if (!value(v)) return r;
      if (v.rfind("http://", 0) != 0 || v.size() <= 7)
        return r.error = Bad(a, "expected a URL http://HOST[:PORT]", v), r;
      o.server = v;
    } else {
      r.error = Printable(a) + ": unknown flag (see --help)";
      return r;
    }
  }
  return r;
}

}  // namespace pw
