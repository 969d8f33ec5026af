// CPU time per second of play: the game in its window (offscreen, software GL) against the same
// seconds of play headless. Runs the bedlam executable itself, so frame pacing, rendering and the
// GL driver's threads all count; the CPU time is the child's user + system time (every thread).
//
//   SDL_VIDEODRIVER=offscreen ./window_cpu_bench [--bedlam PATH] [--content DIR] [--seconds S]
// (another build's executable with its own content measures that build: before and after a change)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Run {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long peakKilobytes = 0;
  int status = -1;
  std::string output;
};

Run RunGame(const std::string& bedlam, std::vector<std::string> args) {
  Run r;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(bedlam.c_str()));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bedlam.c_str(), argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) r.output.append(buffer, std::size_t(n));
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  r.peakKilobytes = usage.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The last line the game printed ("window: ran ..." or "headless: ran ...").
std::string LastLine(const std::string& output) {
  std::string s = output;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  const std::size_t at = s.rfind('\n');
  return at == std::string::npos ? s : s.substr(at + 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::string bedlam = BEDLAM_EXECUTABLE;
  std::string content = BEDLAM_CONTENT_DIR;
  double seconds = 10.0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--bedlam") bedlam = argv[i + 1];
    else if (arg == "--content") content = argv[i + 1];
    else if (arg == "--seconds") seconds = std::atof(argv[i + 1]);
  }
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const std::string data = (std::filesystem::temp_directory_path() / "bedlam-window-cpu-bench").string();
  std::filesystem::remove_all(data);
  const std::string s = std::to_string(seconds);
  const Run window = RunGame(bedlam, {"--seconds", s, "--data-dir", data, "--content", content});
  const Run headless =
      RunGame(bedlam, {"--headless", "--seconds", s, "--data-dir", data, "--content", content});
  std::filesystem::remove_all(data);
  if (window.status != 0 || headless.status != 0) {
    std::fprintf(stderr, "window_cpu_bench: the game failed (window %d, headless %d)\n%s%s", window.status,
                 headless.status, window.output.c_str(), headless.output.c_str());
    return 1;
  }
  std::printf("%s\n%s\n", LastLine(window.output).c_str(), LastLine(headless.output).c_str());
  std::printf("%-10s %10s %10s %16s %12s\n", "mode", "wall s", "CPU s", "CPU s / play s", "peak MB");
  std::printf("%-10s %10.2f %10.2f %16.3f %12.0f\n", "window", window.wallSeconds, window.cpuSeconds,
              window.cpuSeconds / seconds, window.peakKilobytes / 1024.0);
  std::printf("%-10s %10.2f %10.2f %16.3f %12.0f\n", "headless", headless.wallSeconds, headless.cpuSeconds,
              headless.cpuSeconds / seconds, headless.peakKilobytes / 1024.0);
  std::printf("window / headless CPU per second of play: %.0fx\n",
              window.cpuSeconds / std::max(headless.cpuSeconds, 1e-3));
  return 0;
}
