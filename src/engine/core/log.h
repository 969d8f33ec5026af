#pragma once
// Engine log. Warnings and errors go to stderr; tests install a capture sink to read them back.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // When true, info lines are printed to stdout too (the app turns this on; tests keep it quiet).
  static void SetVerbose(bool verbose);

  // Collects every entry written while it lives. Captures nest; the innermost sees everything.
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    std::vector<std::string> Warnings() const;
    bool HasWarning(std::string_view message) const;
    // Whether stderr should still receive warnings while capturing (off by default).
    void SetEcho(bool echo) { echo_ = echo; }

   private:
    friend class Log;
    std::vector<LogEntry> entries_;
    Capture* previous_ = nullptr;
    bool echo_ = false;
  };
};

}  // namespace engine
