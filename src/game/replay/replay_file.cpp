/*
 * Writes a replay as one line of JSON and reads it back, from a text or from a file. LoadReplay
 * checks the file and hands its text to ParseReplay, which takes the members one by one through a
 * shared Reader and passes each event to ReadEvent. The Reader checks type and range and keeps the
 * first fault; a single fault rejects the whole replay. Writing checks no limits, so a replay
 * beyond them can be written but not read back.
 */
#include "game/replay/replay_file.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

// The names ReadEvent accepts: a kind added here needs its branch there and its case in
// ReplayToJson. The "?" for a value outside the enum is refused on reading.
const char* KindName(ReplayEvent::Kind kind) {
  switch (kind) {
    case ReplayEvent::Kind::Key: return "key";
    case ReplayEvent::Kind::Text: return "text";
    case ReplayEvent::Kind::PointerDown: return "down";
    case ReplayEvent::Kind::PointerUp: return "up";
    case ReplayEvent::Kind::Screen: return "screen";
  }
  return "?";
}

// Reading stops at the first fault, which names the member.
struct Reader {
  std::string error;
  // Keeps the first message and drops later ones. The result is false in either case, so a check
  // can return it directly.
  bool Fail(const std::string& why) {
    if (error.empty()) error = why;
    return false;
  }
  bool Int(const json& j, long long lo, long long hi, long long& out, const std::string& what) {
    if (!j.is_number_integer()) return Fail(what + " is not a whole number");
    // An unsigned number above hi becomes hi + 1 before the conversion to signed, which could wrap
    // it into the range: 18446744073709551615 would turn into -1, which outcomeStep allows. This
    // needs hi to be at least 0 and below the largest long long.
    const long long v = j.is_number_unsigned() && j.get<unsigned long long>() > (unsigned long long)(hi)
                            ? hi + 1
                            : j.get<long long>();
    if (v < lo || v > hi) return Fail(what + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    out = v;
    return true;
  }
  bool Float(const json& j, double lo, double hi, double& out, const std::string& what) {
    if (!j.is_number()) return Fail(what + " is not a number");
    const double v = j.get<double>();
    // NaN compares false with both bounds, so the range test alone would let it through.
    if (!std::isfinite(v) || v < lo || v > hi) return Fail(what + " is out of range");
    out = v;
    return true;
  }
  bool String(const json& j, std::size_t most, std::string& out, const std::string& what) {
    if (!j.is_string()) return Fail(what + " is not a text");
    // The length is counted in bytes, not characters, and checked on a reference before the text
    // is copied.
    const auto& s = j.get_ref<const std::string&>();
    if (s.size() > most) return Fail(what + " is longer than " + std::to_string(most) + " bytes");
    out = s;
    return true;
  }
};

bool ReadEvent(Reader& r, const json& e, std::size_t index, long long steps, ReplayEvent& out) {
  const std::string at = "events/" + std::to_string(index);
  // Elements 0 to 2 can be indexed after this; each branch then checks the exact size for its
  // kind. A pointer press is, for example, [120, "down", 0, 540.5, 900].
  if (!e.is_array() || e.size() < 3) return r.Fail(at + " is not [step, kind, ...]");
  if (!r.Int(e[0], 0, steps, out.step, at + "/0 (its step)")) return false;
  if (!e[1].is_string()) return r.Fail(at + "/1 is not a kind of event");
  const std::string kind = e[1].get<std::string>();
  long long a = 0, b = 0;
  double x = 0, y = 0;
  if (kind == "key") {
    if (e.size() != 4 || !e[3].is_boolean()) return r.Fail(at + " is not [step, \"key\", key, down]");
    if (!r.Int(e[2], 1, 255, a, at + "/2 (the key)")) return false;
    out.kind = ReplayEvent::Kind::Key;
    out.a = int(a);
    out.b = e[3].get<bool>() ? 1 : 0;
  } else if (kind == "text") {
    if (e.size() != 3) return r.Fail(at + " is not [step, \"text\", text]");
    out.kind = ReplayEvent::Kind::Text;
    if (!r.String(e[2], Replay::kMostTextBytes, out.text, at + "/2")) return false;
  } else if (kind == "down" || kind == "up") {
    if (e.size() != 5) return r.Fail(at + " is not [step, \"" + kind + "\", pointer, x, y]");
    if (!r.Int(e[2], 0, 64, a, at + "/2 (the pointer)") || !r.Float(e[3], -1e5, 1e5, x, at + "/3 (x)") ||
        !r.Float(e[4], -1e5, 1e5, y, at + "/4 (y)"))
      return false;
    out.kind = kind == "down" ? ReplayEvent::Kind::PointerDown : ReplayEvent::Kind::PointerUp;
    out.a = int(a);
    out.x = float(x);
    out.y = float(y);
  } else if (kind == "screen") {
    if (e.size() != 4) return r.Fail(at + " is not [step, \"screen\", width, height]");
    if (!r.Int(e[2], 1, 16384, a, at + "/2 (the width)") || !r.Int(e[3], 1, 16384, b, at + "/3 (the height)"))
      return false;
    out.kind = ReplayEvent::Kind::Screen;
    out.a = int(a);
    out.b = int(b);
  } else {
    // The name comes from the file at any length, so the message quotes at most its first 40
    // bytes.
    return r.Fail(at + "/1: no kind of event is called \"" + kind.substr(0, 40) + "\"");
  }
  return true;
}

}  // namespace

std::string ReplayToJson(const Replay& replay) {
  json events = json::array();
  for (const ReplayEvent& e : replay.events) {
    json item = json::array({e.step, KindName(e.kind)});
    // The elements follow the order ReadEvent expects. A key's state goes out as a boolean, since
    // a number there would be refused.
    switch (e.kind) {
      case ReplayEvent::Kind::Key: item.push_back(e.a); item.push_back(e.b != 0); break;
      case ReplayEvent::Kind::Text: item.push_back(e.text); break;
      case ReplayEvent::Kind::PointerDown:
      case ReplayEvent::Kind::PointerUp: item.push_back(e.a); item.push_back(e.x); item.push_back(e.y); break;
      case ReplayEvent::Kind::Screen: item.push_back(e.a); item.push_back(e.b); break;
    }
    events.push_back(std::move(item));
  }
  json phases = json::array();
  for (const ReplayPhase& p : replay.phases) phases.push_back(json::array({p.phase, p.step}));
  json j = json::object();
  j["format"] = "bedlam-replay";
  j["version"] = Replay::kVersion;
  j["content"] = replay.content;
  j["seed"] = replay.seed;
  j["startTime"] = replay.startTime;
  j["startStep"] = replay.startStep;
  j["level"] = replay.level;
  j["levelNumber"] = replay.levelNumber;
  j["save"] = replay.save;
  j["screen"] = json::array({replay.screenWidth, replay.screenHeight});
  j["events"] = std::move(events);
  j["steps"] = replay.steps;
  j["outcome"] = replay.outcome;
  j["outcomeStep"] = replay.outcomeStep;
  j["phases"] = std::move(phases);
  j["hash"] = replay.hash;
  // nlohmann::json sorts the members by name, so the file does not keep the order above. dump
  // throws on a text that is not valid UTF-8.
  return j.dump() + "\n";
}

std::optional<Replay> ParseReplay(const std::string& text, std::string& error) {
  if (text.size() > Replay::kMostBytes) {
    error = "a replay is at most " + std::to_string(Replay::kMostBytes) + " bytes";
    return std::nullopt;
  }
  // With exceptions switched off, a syntax error comes back as a discarded value.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  // The object test comes first because value() throws on anything else. A missing format reads as
  // null and so differs from the name.
  if (!j.is_object() || j.value("format", json()) != "bedlam-replay") {
    error = "not a replay (no \"format\": \"bedlam-replay\")";
    return std::nullopt;
  }
  Reader r;
  Replay out;
  // Points into j, or is null with the fault noted when the member is missing. Members nobody asks
  // for are ignored.
  auto member = [&](const char* name) -> const json* {
    auto it = j.find(name);
    if (it == j.end()) {
      r.Fail(std::string("\"") + name + "\" is missing");
      return nullptr;
    }
    return &*it;
  };
  long long n = 0;
  const json* m = nullptr;
  // A fault here does not stop the reading, but Fail keeps the first one. A replay of another
  // version is thus reported as such, not by a later member that it lacks or writes differently.
  if ((m = member("version")) && r.Int(*m, 0, 1 << 30, n, "version") && n != Replay::kVersion)
    r.Fail("version " + std::to_string(n) + " is not this game's replay version " + std::to_string(Replay::kVersion));
  if ((m = member("content"))) r.String(*m, 128, out.content, "content");
  if ((m = member("seed")) && r.Int(*m, 0, 0xFFFFFFFFLL, n, "seed")) out.seed = std::uint32_t(n);
  if ((m = member("startTime"))) r.Float(*m, 0.0, 1e9, out.startTime, "startTime");
  if ((m = member("startStep")) && r.Int(*m, 0, 1LL << 50, n, "startStep")) out.startStep = n;
  if ((m = member("level"))) r.String(*m, 256, out.level, "level");
  if ((m = member("levelNumber")) && r.Int(*m, 0, 1LL << 31, n, "levelNumber")) out.levelNumber = int(n);
  if ((m = member("save"))) r.String(*m, Replay::kMostSaveBytes, out.save, "save");
  if ((m = member("screen"))) {
    long long w = 0, h = 0;
    if (!m->is_array() || m->size() != 2) r.Fail("screen is not [width, height]");
    else if (r.Int((*m)[0], 64, 16384, w, "screen/0") && r.Int((*m)[1], 64, 16384, h, "screen/1")) {
      out.screenWidth = int(w);
      out.screenHeight = int(h);
    }
  }
  // Read before outcomeStep, phases and events, which all take out.steps as their upper bound.
  if ((m = member("steps")) && r.Int(*m, 0, Replay::kMostSteps, n, "steps")) out.steps = n;
  if ((m = member("outcome")) && r.String(*m, 16, out.outcome, "outcome") && out.outcome != "won" &&
      out.outcome != "lost" && out.outcome != "none")
    r.Fail("outcome is \"won\", \"lost\" or \"none\"");
  if ((m = member("outcomeStep")) && r.Int(*m, -1, out.steps, n, "outcomeStep")) out.outcomeStep = n;
  if ((m = member("hash"))) r.String(*m, 64, out.hash, "hash");
  if ((m = member("phases"))) {
    if (!m->is_array() || m->size() > 64) r.Fail("phases is not a list of at most 64 [phase, step]");
    else
      for (std::size_t i = 0; i < m->size() && r.error.empty(); ++i) {
        const json& p = (*m)[i];
        ReplayPhase phase;
        if (!p.is_array() || p.size() != 2) {
          r.Fail("phases/" + std::to_string(i) + " is not [phase, step]");
          break;
        }
        if (r.String(p[0], 32, phase.phase, "phases/" + std::to_string(i) + "/0") &&
            r.Int(p[1], 0, out.steps, phase.step, "phases/" + std::to_string(i) + "/1"))
          out.phases.push_back(std::move(phase));
      }
  }
  // Skipped after an earlier fault: the replay is already refused, and out.steps may not have been
  // read.
  if ((m = member("events")) && r.error.empty()) {
    if (!m->is_array()) r.Fail("events is not a list");
    else if (m->size() > Replay::kMostEvents)
      r.Fail("events holds more than " + std::to_string(Replay::kMostEvents) + " events");
    else {
      out.events.reserve(m->size());
      for (std::size_t i = 0; i < m->size(); ++i) {
        ReplayEvent e;
        if (!ReadEvent(r, (*m)[i], i, out.steps, e)) break;
        // Steps may repeat but not go back: 5, 5, 9 is accepted, 5, 4 is not. Events of the same
        // step keep their order in the file.
        if (!out.events.empty() && e.step < out.events.back().step) {
          r.Fail("events/" + std::to_string(i) + " comes before the event ahead of it");
          break;
        }
        out.events.push_back(std::move(e));
      }
    }
  }
  if (!r.error.empty()) {
    error = r.error;
    return std::nullopt;
  }
  return out;
}

std::optional<Replay> LoadReplay(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  // The error_code overloads report a bad path through ec instead of throwing.
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    error = "no replay \"" + path + "\"";
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    error = "the replay \"" + path + "\" is not a file";
    return std::nullopt;
  }
  // The size is tested before reading, so an oversized file is never loaded into memory. If the
  // size cannot be read, ec refuses the file too.
  if (fs::file_size(path, ec) > Replay::kMostBytes || ec) {
    error = "the replay \"" + path + "\" is larger than " + std::to_string(Replay::kMostBytes) + " bytes";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    error = "cannot read the replay \"" + path + "\"";
    return std::nullopt;
  }
  auto replay = ParseReplay(text.str(), error);
  // Puts the path in front of the parser's message. An empty file gets this far and is reported as
  // not JSON.
  if (!replay) error = "the replay \"" + path + "\": " + error;
  return replay;
}
