/*
 * Hands each message to every live capture, then prints it unless the innermost capture has echo
 * off. Captures form a linked list headed by g_capture, so they must be destroyed in the reverse
 * order of their creation.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
Log::Capture* g_capture = nullptr;
bool g_verbose = false;
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }
void Log::SetVerbose(bool verbose) { g_verbose = verbose; }

void Log::Write(LogLevel level, std::string_view message) {
  bool echo = true;
  for (Capture* c = g_capture; c; c = c->previous_) {
    c->entries_.push_back({level, std::string(message)});
  }
  // Only the innermost capture decides about printing; the echo setting of an outer one has no
  // effect meanwhile.
  if (g_capture) echo = g_capture->echo_;
  if (!echo) return;
  if (level == LogLevel::Info) {
    // A string_view need not end in a null byte, so the precision argument bounds what is read.
    if (g_verbose) std::fprintf(stdout, "%.*s\n", int(message.size()), message.data());
    return;
  }
  const char* prefix = level == LogLevel::Warning ? "warning: " : "error: ";
  std::fprintf(stderr, "%s%.*s\n", prefix, int(message.size()), message.data());
}

Log::Capture::Capture() : previous_(g_capture) { g_capture = this; }
Log::Capture::~Capture() { g_capture = previous_; }

std::vector<std::string> Log::Capture::Warnings() const {
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (e.level == LogLevel::Warning) out.push_back(e.message);
  return out;
}

bool Log::Capture::HasWarning(std::string_view message) const {
  for (const auto& e : entries_)
    if (e.level == LogLevel::Warning && e.message == message) return true;
  return false;
}

}  // namespace engine
