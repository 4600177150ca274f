#include "platform/app/Options.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/CharConv.hpp"
#include "platform/core/UserText.hpp"

namespace pw {

namespace {

// Lines of the help text start their descriptions in this column.
constexpr size_t kHelpColumn = 23;
constexpr long long kMaxFps = 1000;
constexpr long long kMaxScreenSide = 16384;

bool ParseInt(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

bool ParseReal(const std::string& s, double& out) {
  auto r = FloatFromChars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

// Reads a flag's value into the options; returns what was expected when the value is bad, and
// an empty string when it was taken.
using ValueReader = std::function<std::string(const std::string&)>;

ValueReader WholeNumber(int& out, long long lo, long long hi, std::string expected) {
  return [&out, lo, hi, expected = std::move(expected)](const std::string& v) {
    long long n = 0;
    if (!ParseInt(v, n) || n < lo || n > hi) return expected;
    out = static_cast<int>(n);
    return std::string();
  };
}

ValueReader NonEmpty(std::string& out, std::string expected) {
  return [&out, expected = std::move(expected)](const std::string& v) {
    if (v.empty()) return expected;
    out = v;
    return std::string();
  };
}

ValueReader OneOf(std::string& out, std::vector<std::string> words, std::string expected) {
  return [&out, words = std::move(words), expected = std::move(expected)](const std::string& v) {
    if (std::find(words.begin(), words.end(), v) == words.end()) return expected;
    out = v;
    return std::string();
  };
}

// The help text: a usage line and one entry per flag, in the order they are declared.
class HelpFormat : public CLI::Formatter {
 public:
  HelpFormat() { column_width(kHelpColumn); }
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    std::string text = "usage: " + app->get_name() + " [flags]\n";
    for (const CLI::Option* opt : app->get_options()) text += make_option(opt, false);
    return text;
  }
};

// Every flag, declared once for the parser and the help text. Values are checked as they are
// read, in the order given, so the first bad one is the one reported; parsing stops at the first
// word that is no flag.
class CommandLine {
 public:
  CommandLine(Options& o, int sceneCount) : app_("", "purrwagon") {
    app_.set_help_flag();  // --help is a flag like any other: the caller prints the text
    app_.prefix_command();
    app_.formatter(std::make_shared<HelpFormat>());
    DeclareRun(o, sceneCount);
    DeclareWindowAndReplay(o);
  }

  ParseResult Parse(const std::vector<std::string>& args, Options& o);
  std::string Help() const { return app_.help(); }

 private:
  // The flags in the order the help lists them: what the game runs, then the window and the
  // session's files.
  void DeclareRun(Options& o, int sceneCount);
  void DeclareWindowAndReplay(Options& o);
  void Flag(const std::string& names, bool& target, const std::string& help) {
    app_.add_flag(names, target, help)->disable_flag_override()->trigger_on_parse();
  }
  void Value(const std::string& name, const std::string& type, const std::string& help,
             ValueReader read);
  std::string Explain(const CLI::ParseError& e) const;

  CLI::App app_;
};

void CommandLine::Value(const std::string& name, const std::string& type, const std::string& help,
                        ValueReader read) {
  auto check = [read = std::move(read)](std::string& v) {
    const std::string expected = read(v);
    return expected.empty() ? expected : expected + ", got '" + Printable(v) + "'";
  };
  app_.add_option(name, CLI::callback_t{}, help)
      ->type_name(type)
      ->check(CLI::Validator(check, ""))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->trigger_on_parse();
}

void CommandLine::DeclareRun(Options& o, int sceneCount) {
  Flag("--headless", o.headless, "no window and no sound; fixed frame time");
  Value("--fps", "N", "frames per second of the fixed frame time (default 60)",
        WholeNumber(o.fps, 1, kMaxFps, "expected a whole number from 1 to 1000"));
  Value("--screen", "WxH", "screen size in pixels (headless default 1920x1080)",
        [&o](const std::string& v) {
          auto x = v.find('x');
          long long w = 0, h = 0;
          if (x == std::string::npos || !ParseInt(v.substr(0, x), w) ||
              !ParseInt(v.substr(x + 1), h) || w < 1 || h < 1 || w > kMaxScreenSide ||
              h > kMaxScreenSide)
            return std::string("expected WxH with whole numbers from 1 to 16384");
          o.width = static_cast<int>(w);
          o.height = static_cast<int>(h);
          return std::string();
        });
  Value("--seconds", "S", "stop after S seconds of frames (paused or not)",
        [&o](const std::string& v) {
          double d = 0;
          if (!ParseReal(v, d) || d < 0) return std::string("expected seconds >= 0");
          o.seconds = d;
          return std::string();
        });
  Value("--seed", "N", "seed of the random numbers (default 1)", [&o](const std::string& v) {
    long long n = 0;
    if (!ParseInt(v, n) || n < 0) return std::string("expected a whole number >= 0");
    o.seed = static_cast<uint64_t>(n);
    return std::string();
  });
  Value("--scene", "N", "start in the scene with this build index (default 0)",
        WholeNumber(o.scene, 0, sceneCount - 1,
                    "expected a build index from 0 to " + std::to_string(sceneCount - 1)));
  Value("--data-dir", "DIR",
        "where the preferences, scores and log live\n(default $XDG_DATA_HOME/purrwagon)",
        NonEmpty(o.dataDir, "expected a directory"));
  Value("--input", "FILE", "replay keys and touches from an input script",
        NonEmpty(o.inputScript, "expected a file"));
  Value("--trace", "FILE", "write one JSON line per frame to FILE (- for standard output)",
        NonEmpty(o.tracePath, "expected a file or -"));
  Value("--ads", "OUTCOME",
        "every advert resolves at once: finish, skip, fail or unready\n(headless runs default "
        "to finish)",
        OneOf(o.ads, {"finish", "skip", "fail", "unready"},
              "expected finish, skip, fail or unready"));
  Value("--player", "NAME", "the profile name at the local games service",
        [&o](const std::string& v) {
          std::string problem = PlayerNameProblem(v, kMaxPlayerNameChars);
          if (problem.empty()) o.player = v;
          return problem;
        });
  Value("--signin", "fail", "make signing in to the games service fail",
        [&o](const std::string& v) {
          if (v != "fail") return std::string("expected fail");
          o.signInFails = true;
          return std::string();
        });
}

void CommandLine::DeclareWindowAndReplay(Options& o) {
  Flag("--fullscreen", o.fullscreen, "start in fullscreen (F11 or Alt+Enter toggles)");
  Value("--fps-cap", "N", "at most N frames per second in a window (default 60, 0: none)",
        WholeNumber(o.fpsCap, 0, kMaxFps, "expected a whole number from 0 to 1000"));
  Flag("--stats", o.stats, "print frame-time statistics at exit");
  Value("--render-scale", "S",
        "the 3D scene at auto, 100, 75 or 50 % of the window's\nresolution for this run "
        "(default: the saved setting)",
        [&o](const std::string& v) {
          RenderScaleMode mode{};
          if (!ParseRenderScaleMode(v, &mode)) return std::string("expected auto, 100, 75 or 50");
          o.renderScale = mode;
          return std::string();
        });
  Flag("--touch", o.touch, "drive with the on-screen buttons (touches and the mouse)");
  Flag("--demo", o.demo, "the autopilot plays");
  Value("--screenshot-at", "T:PATH",
        "write a screenshot after T seconds of frames; PATH's folder\nmust exist, and a file "
        "there is never overwritten",
        [&o](const std::string& v) {
          auto colon = v.find(':');
          double d = 0;
          if (colon == std::string::npos || !ParseReal(v.substr(0, colon), d) || d < 0 ||
              colon + 1 >= v.size())
            return std::string("expected T:PATH with T >= 0");
          o.screenshotAt = d;
          o.screenshotPath = std::filesystem::absolute(v.substr(colon + 1)).string();
          return std::string();
        });
  Value("--record", "FILE", "write the session's replay to FILE",
        NonEmpty(o.recordPath, "expected a file"));
  Value("--replay", "FILE", "play a replay back headless (its header sets the flags)",
        NonEmpty(o.replayPath, "expected a file"));
  Value("--server", "URL", "use the online leaderboard at URL (http://host:port)",
        [&o](const std::string& v) {
          if (v.rfind("http://", 0) != 0 || v.size() <= 7)
            return std::string("expected a URL http://HOST[:PORT]");
          o.server = v;
          return std::string();
        });
  Flag("-h,--help", o.help, "this text");
  Flag("--version", o.version, "the version");
}

// The library's own messages for the mistakes no value check sees, in the form of the others:
// the flag first.
std::string CommandLine::Explain(const CLI::ParseError& e) const {
  const std::string what = e.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e))
    for (const CLI::Option* opt : app_.get_options()) {
      const std::string name = opt->get_name();
      // A missing value is reported as "--fps: ...", a flag's value as "headless was ...".
      for (const std::string& said : {name, name.substr(name.find_first_not_of('-'))})
        if (what.rfind(said + ":", 0) == 0 || what.rfind(said + " ", 0) == 0)
          return name + (opt->get_expected_max() == 0 ? ": takes no value" : ": needs a value");
    }
  return Printable(what);
}

ParseResult CommandLine::Parse(const std::vector<std::string>& args, Options& o) {
  ParseResult r;
  // The library takes the words last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app_.parse(reversed);
  } catch (const CLI::ValidationError& e) {
    r.error = e.what();  // "FLAG: " and the reader's message, whose value is already escaped
  } catch (const CLI::ParseError& e) {
    r.error = Explain(e);
  }
  // Unknown words are set aside as the parser meets them: one before a bad value came first.
  if (const std::vector<std::string> rest = app_.remaining(); !rest.empty())
    r.error = Printable(rest.front()) + ": unknown flag (see --help)";
  r.options = o;
  return r;
}

}  // namespace

std::string UsageText() {
  Options unused;
  return CommandLine(unused, 1).Help();
}

ParseResult ParseOptions(const std::vector<std::string>& args, int sceneCount) {
  Options o;
  return CommandLine(o, sceneCount).Parse(args, o);
}

}  // namespace pw
