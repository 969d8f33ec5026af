/*
 * Hashes the content folder into 16 hex digits. Compute() collects the relative paths of the
 * regular files, sorts them, and mixes each path and then its bytes into one running 64-bit value.
 * ContentIdentity() keeps the result and computes again when the content root differs from the
 * remembered one.
 */
#include "engine/content/content_identity.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/content/content_error.h"

namespace engine {
namespace {

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

void Mix(std::uint64_t& h, const char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    h ^= std::uint8_t(data[i]);
    h *= kFnvPrime;
  }
}

std::string Compute(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root, ec).generic_string());
  std::sort(files.begin(), files.end());  // the same order on every file system
  std::uint64_t h = kFnvOffset;
  std::vector<char> buffer(1 << 16);
  for (const std::string& file : files) {
    // The + 1 takes in the terminating zero, which keeps path "a" with bytes "bc" apart from path
    // "ab" with byte "c".
    Mix(h, file.c_str(), file.size() + 1);
    std::ifstream in(root + "/" + file, std::ios::binary);
    // The last block is usually short and makes read() fail, so gcount() decides: 100000 bytes
    // arrive as 65536 and then 34464.
    while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
      Mix(h, buffer.data(), std::size_t(in.gcount()));
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

}  // namespace

const std::string& ContentIdentity() {
  static std::string root, identity;
  if (root != Content::Root() || identity.empty()) {
    root = Content::Root();
    identity = Compute(root);
  }
  return identity;
}

}  // namespace engine
