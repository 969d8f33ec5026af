/*
 * Turns the command line into one AppOptions value, or into nullopt and a sentence saying what is
 * wrong. ParseOptions walks the arguments once from left to right, stores each option as it meets
 * it and checks numeric values on the spot, with the small parsers above it deciding what counts
 * as a number. Rules between options wait until the walk is over, so the order on the command line
 * does not matter to them. The text functions share nothing with the parser, so a new option has
 * to be added to both by hand.
 */
#include "app/options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

// The adjacent literals join into one string at compile time, so the pointer stays valid for the
// whole run and nobody frees it. Each line has to carry its own newline.
const char* UsageText() {
  return "usage: bedlam [--headless] [--frames N] [--seconds S] [--seed N] [--data-dir DIR]\n"
         "              [--content DIR] [--scene NAME|PATH] [--screenshot FILE.png] [--script FILE]\n"
         "              [--window-size WxH] [--frame-times LIST] [--dev] [--multisample N]\n"
         "       bedlam [--headless] --replay FILE [--frame-times LIST]\n"
         "       bedlam --headless --autoplay [--player watcher|human|cautious|holder] [--level FILE]...\n"
         "              [--data-dir DIR] [--seed N] [--jobs N]\n"
         "       bedlam [--autoplay] --level FILE   (one level in a window, reloaded on every edit)\n"
         "       bedlam --difficulty-report [--seeds N] [--jobs N] [--check-ladder] [--level FILE]...\n"
         "       bedlam generate --seed N --difficulty D -o FILE\n"
         "       bedlam --check-content [--content DIR]\n"
         "       bedlam tool NAME ...   (bedlam tool --help lists the tools)\n"
         "       bedlam --help | --version\n";
}

// The exit statuses at the end describe what other code returns, such as 1 from ReportReplay and 2
// from AddReplaySession, so a change there needs a change in this text.
const char* HelpText() {
  return "Bedlam: carry the sleeping victim down the track and throw them into the pond.\n"
         "\n"
         "usage: bedlam [OPTION]...\n"
         "       bedlam tool NAME [ARGUMENT]...\n"
         "\n"
         "Playing:\n"
         "  --headless            no window; the game runs on a simulated clock at 60 frames a second\n"
         "  --frames N            stop after N frames\n"
         "  --seconds S           stop after S seconds of game time\n"
         "  --frame-times LIST    the game clock advances by these frame lengths in turn (seconds,\n"
         "                        comma-separated)\n"
         "  --seed N              seed of the random generator (a headless run is the same for a seed)\n"
         "  --window-size WxH     open the window at that size (e.g. 300x900) instead of fitting the display\n"
         "                        (in a window the game watches the content folder: an edit restarts\n"
         "                        the level with it, or shows the errors and plays on)\n"
         "  --scene NAME|PATH     another scene of the content's scenes/ folder (e.g. showcase)\n"
         "\n"
         "Folders:\n"
         "  --data-dir DIR        one folder for the save, the analytics log, the window's place and the\n"
         "                        font cache (made if missing; it must be writable)\n"
         "  --content DIR         the content folder; without it the game looks in $BEDLAM_CONTENT, then\n"
         "                        beside the executable (../share/bedlam/content), then in the content\n"
         "                        folder of the source tree it was built from\n"
         "\n"
         "Testing and recording:\n"
         "  --script FILE         replay timed input from a file (headless, in a window or offscreen)\n"
         "  --replay FILE         play a recorded replay back\n"
         "  --screenshot FILE.png write the last rendered frame as PNG (needs a window)\n"
         "  --autoplay            the autoplay bot plays and prints a line a level; with --headless every\n"
         "                        listed level (or the --level files), each from a fresh save, exit 1\n"
         "                        unless all are won; in a window it plays on screen until you quit\n"
         "  --jobs N              with --headless --autoplay or --difficulty-report: levels (runs) played\n"
         "                        at once, each in a process of its own (default: the cores)\n"
         "  --level FILE          a level (a content path or a file in the content folder): in a window,\n"
         "                        that level alone, again and again from a fresh save with its own\n"
         "                        colours; with --headless --autoplay, one to play (repeatable)\n"
         "  --check-content       load every template and asset of the content folder, list every error\n"
         "\n"
         "Other:\n"
         "  tool NAME ...         development tools over template files and models: copy-ragdoll,\n"
         "                        convert-joints, remove-components, copy-pose, center-pivot,\n"
         "                        edge-position, content-reference (bedlam tool --help describes them)\n"
         "  --help, -h            this text\n"
         "  --version             the game's version\n"
         "\n"
         "Exit status: 0 when the run ends as asked (the player quit, the frames or seconds ran out, the\n"
         "script passed, every autoplay level was won, the content is clean); 1 when the game fails\n"
         "(bad content, a failed script line, a lost autoplay level, no display); 2 for a bad argument or\n"
         "environment (an unknown option, a bad value, an unusable data folder, no content folder).\n";
}

// BEDLAM_VERSION has to be a macro that expands to a quoted string, because it is joined with the
// literals on both sides; a bare number would not compile.
const char* VersionText() { return "bedlam " BEDLAM_VERSION "\n"; }

namespace {
// The most game time a run may ask for: a day, 5184000 frames at 60 a second.
constexpr double kMostSeconds = 24 * 60 * 60;

// "0.008,0.05,0.016": frame lengths above 0 and at most a second.
bool ParseFrameTimes(const std::string& text, std::vector<float>& out) {
  // Items are appended as they are read, so a bad item leaves the earlier ones in out;
  // ParseOptions drops the whole result in that case.
  std::size_t at = 0;
  // The test is <=, not <, so that a trailing comma counts as one more, empty item and is refused:
  // in "0.008," at becomes 6, the size of the text, and the item there is empty. After a proper
  // last item at is size + 1 and the loop ends.
  while (at <= text.size()) {
    // Without another comma find gives npos, which min cuts to the end of the text, so the last
    // item needs no special case.
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    char* end = nullptr;
    const double t = std::strtod(item.c_str(), &end);
    // strtod alone would also take leading spaces, hexadecimal, "inf" and "nan". The character
    // list shuts those out but keeps exponents, so "1e-2" passes; something like "1-2" has allowed
    // characters yet fails below, because strtod stops at the minus.
    const bool decimal = !item.empty() && item.find_first_not_of("0123456789.eE+-") == std::string::npos;
    if (!decimal || !end || *end != '\0' || !std::isfinite(t) || t <= 0.0 || t > 1.0) return false;
    out.push_back(float(t));
    at = comma + 1;
  }
  return !out.empty();
}

// Reads a whole decimal number and leaves the range to the caller. A minus sign is accepted, so
// callers have to test the lower bound themselves. out may be changed even when the result is
// false.
bool ParseInt(std::string_view text, long long& out) {
  // strtoll would read an empty text as 0 and stop on its terminator, which looks like success to
  // the check at the end.
  if (text.empty()) return false;
  char* end = nullptr;
  // A string_view need not end in a null character, and --window-size passes slices from the
  // middle of its value, so strtoll gets a terminated copy.
  const std::string s(text);
  // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left by an
  // earlier call would make a good number look too big.
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return end && *end == '\0' && errno != ERANGE;
}
}  // namespace

std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error) {
  AppOptions o;
  // Starts at 1 because argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument as the value of the current one and moves i past it, so the loop
    // does not read it as an option. The value is taken whatever it looks like: "--script --dev"
    // makes "--dev" the script's name. arg still names the option, which lets the message quote
    // it.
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
      // An unknown name gives an empty optional, which is the same state as no --player at all, so
      // it has to be refused here or it would silently pass for the default.
      o.player = ParseBotPlayer(v);
      if (!o.player) {
        error = "--player needs watcher, human, cautious or holder, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (arg == "--seeds" || arg == "--jobs") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      // ParseInt comes first so the range is tested only on a number that was read in full. The
      // limit of 1000 also makes the casts to int below exact.
      if (!ParseInt(v, n) || n < 1 || n > 1000) {
        error = std::string(arg) + " needs a whole number from 1 to 1000, not \"" + v + "\"";
        return std::nullopt;
      }
      if (arg == "--seeds") o.seeds = int(n);
      else o.jobs = int(n);
    } else if (arg == "--level") {
      // The new entry is added first and filled in place. If the value is missing the empty entry
      // goes away with o, since nullopt is returned. Repeats add up here, while for other options
      // with a value the last one wins.
      if (!value(o.levels.emplace_back())) return std::nullopt;
    } else if (arg == "--dev") {
      o.dev = true;
    } else if (arg == "--multisample") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, n) || (n != 1 && n != 2 && n != 4 && n != 8)) {
        error = "--multisample needs 1, 2, 4 or 8 samples a pixel, not \"" + v + "\"";
        return std::nullopt;
      }
      o.multisample = int(n);
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--frames" || arg == "--seed") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      // Numbers that do not fit the type are refused, not cut to their low bits.
      const long long most = arg == "--frames" ? std::numeric_limits<int>::max() : std::numeric_limits<unsigned>::max();
      // The bounds are compared as long long, before the narrowing casts: 4294967296 as a seed is
      // refused here, where a cast would have turned it into 0.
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
      // NaN compares false with both bounds, so finiteness is a test of its own. Zero is allowed,
      // unlike for a frame length.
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
    } else if (arg == "--replay") {
      if (!value(o.replay)) return std::nullopt;
    } else if (arg == "--frame-times") {
      if (!value(v)) return std::nullopt;
      // A second --frame-times replaces the first list instead of extending it.
      o.frameTimes.clear();
      if (!ParseFrameTimes(v, o.frameTimes)) {
        error = "--frame-times needs frame lengths in seconds, above 0 and at most 1, separated by commas "
                "(like 0.008,0.05,0.016), not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (arg == "--window-size") {
      if (!value(v)) return std::nullopt;
      // The split is at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2"
      // for the height, which ParseInt refuses. "540x" leaves an empty height and fails too.
      const std::size_t x = v.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(std::string_view(v).substr(0, x), w) ||
          !ParseInt(std::string_view(v).substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
        error = "--window-size needs a width and a height of 64 to 16384 pixels like 540x960, not \"" + v + "\"";
        return std::nullopt;
      }
      o.windowSize = std::pair<int, int>(int(w), int(h));
    } else {
      // Bare words end up here as well as unknown options, since no positional arguments are
      // accepted.
      error = "unknown argument \"" + std::string(arg) + "\"";
      return std::nullopt;
    }
  }
  // From here on the options are checked against each other. The first broken rule is the one
  // reported.
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot needs a window: --headless draws nothing (for a picture without a display, "
            "run without --headless and with SDL_VIDEODRIVER=offscreen)";
    return std::nullopt;
  }
  // Headless runs use the level list only with the bot or the report; in a window a single level
  // needs neither.
  if (!o.levels.empty() && !o.autoplay && !o.difficultyReport && o.headless) {
    error = "--level names a level for --autoplay, or opens it in a window (without --headless)";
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
  // A headless run with several levels has already been shown to have --autoplay or
  // --difficulty-report, so only windowed runs are left to limit to one.
  if (o.levels.size() > 1 && !o.headless && !o.difficultyReport) {
    error = "--level opens one level in a window (the bot plays several with --headless --autoplay)";
    return std::nullopt;
  }
  if (!o.replay.empty() && (!o.script.empty() || o.autoplay)) {
    error = "--replay plays its own recorded input: not with --script or --autoplay";
    return std::nullopt;
  }
  if (o.headless && o.windowSize) {
    error = "--window-size needs a window, and --headless opens none";
    return std::nullopt;
  }
  return o;
}
