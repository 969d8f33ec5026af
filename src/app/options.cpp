#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

const char* UsageText() {
  return "usage: bedlam [--headless] [--frames N] [--seconds S] [--seed N] [--data-dir DIR]\n"
         "              [--content DIR] [--scene NAME|PATH] [--screenshot FILE.png] [--script FILE]\n"
         "              [--window-size WxH]\n"
         "       bedlam --headless --autoplay [--player watcher|human|cautious|holder] [--level FILE]...\n"
         "              [--data-dir DIR] [--seed N]\n"
         "       bedlam --difficulty-report [--seeds N] [--jobs N] [--check-ladder] [--level FILE]...\n"
         "       bedlam --check-content [--content DIR]\n";
}

namespace {
// The most game time a run may ask for: a day, 5184000 frames at 60 a second.
constexpr double kMostSeconds = 24 * 60 * 60;

bool ParseInt(std::string_view text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const std::string s(text);
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return end && *end == '\0' && errno != ERANGE;
}
}  // namespace

std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error) {
  AppOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--check-content") {
      o.checkContent = true;
    } else if (arg == "--autoplay") {
      o.autoplay = true;
    } else if (arg == "--difficulty-report") {
      o.difficultyReport = true;
    } else if (arg == "--check-ladder") {
      o.checkLadder = true;
    } else if (arg == "--player") {
      if (!value(v)) return std::nullopt;
      o.player = ParseBotPlayer(v);
      if (!o.player) {
        error = "--player needs watcher, human, cautious or holder, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (arg == "--seeds" || arg == "--jobs") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, n) || n < 1 || n > 1000) {
        error = std::string(arg) + " needs a whole number from 1 to 1000, not \"" + v + "\"";
        return std::nullopt;
      }
      if (arg == "--seeds") o.seeds = int(n);
      else o.jobs = int(n);
    } else if (arg == "--level") {
      if (!value(o.levels.emplace_back())) return std::nullopt;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--frames" || arg == "--seed") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      // Numbers that do not fit the type are refused, not cut to their low bits.
      const long long most = arg == "--frames" ? std::numeric_limits<int>::max() : std::numeric_limits<unsigned>::max();
      if (!ParseInt(v, n) || n < 0 || n > most) {
        error = std::string(arg) + " needs a whole number from 0 to " + std::to_string(most) + ", not \"" + v + "\"";
        return std::nullopt;
      }
      if (arg == "--frames") o.frames = int(n);
      else o.seed = unsigned(n);
    } else if (arg == "--seconds") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      const double s = std::strtod(v.c_str(), &end);
      // Finite, and few enough that the frames they make fit the frame counter.
      const bool decimal = !v.empty() && v.find_first_not_of("0123456789.eE+-") == std::string::npos;
      if (!decimal || !end || *end != '\0' || !std::isfinite(s) || s < 0 || s > kMostSeconds) {
        error = "--seconds needs a number of seconds from 0 to " + std::to_string(int(kMostSeconds)) + ", not \"" + v + "\"";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (arg == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (arg == "--content") {
      if (!value(o.contentDir)) return std::nullopt;
    } else if (arg == "--scene") {
      if (!value(v)) return std::nullopt;
      // A bare name means a scene of the content's scenes folder.
      o.scene = v.find('/') == std::string::npos && v.find(".json") == std::string::npos ? "scenes/" + v + ".json" : v;
    } else if (arg == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (arg == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (arg == "--window-size") {
      if (!value(v)) return std::nullopt;
      const std::size_t x = v.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(std::string_view(v).substr(0, x), w) ||
          !ParseInt(std::string_view(v).substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
        error = "--window-size needs a width and a height of 64 to 16384 pixels like 540x960, not \"" + v + "\"";
        return std::nullopt;
      }
      o.windowSize = std::pair<int, int>(int(w), int(h));
    } else {
      error = "unknown argument \"" + std::string(arg) + "\"";
      return std::nullopt;
    }
  }
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot needs a window: --headless draws nothing (for a picture without a display, "
            "run without --headless and with SDL_VIDEODRIVER=offscreen)";
    return std::nullopt;
  }
  if (o.autoplay && !o.headless) {
    error = "--autoplay plays headless: add --headless";
    return std::nullopt;
  }
  if (o.player && !o.autoplay) {
    error = "--player names who plays for --autoplay";
    return std::nullopt;
  }
  if (o.checkLadder && !o.difficultyReport) {
    error = "--check-ladder checks the table of --difficulty-report";
    return std::nullopt;
  }
  if (!o.levels.empty() && !o.autoplay && !o.difficultyReport) {
    error = "--level names a level for --autoplay or --difficulty-report";
    return std::nullopt;
  }
  if (o.headless && o.windowSize) {
    error = "--window-size needs a window, and --headless opens none";
    return std::nullopt;
  }
  return o;
}
