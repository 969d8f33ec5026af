/*
 * Turns a content error into readable text and holds the folder that content paths start from.
 * Message() formats one error and calls Locate(), which opens the file again to find the line and
 * column, so the place reflects the file as it is at that moment. ContentException calls Message()
 * for its errors while it is being built. DescribeJson() makes the short "found" texts, and
 * FullPath() joins a path to one root string shared by the whole process.
 */
#include "engine/content/content_error.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/json_position.h"

namespace engine {

namespace {
// Where the value at the error's pointer starts in its file, read again now: errors are few, and
// a file read only for its values keeps no text around. A syntax error names its own place.
std::optional<TextPosition> Locate(const ContentError& e) {
  // ParseJsonText() starts its message with these same words; change both together, or text that
  // does not parse is searched for a pointer.
  if (e.file.empty() || e.found.rfind("a syntax error", 0) == 0) return std::nullopt;
  const std::filesystem::path path = std::filesystem::path(e.file).is_absolute() ? e.file : Content::FullPath(e.file);
  std::error_code ec;
  if (path.extension() != ".json" && path.extension() != ".gltf") return std::nullopt;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return FindJsonPosition(text.str(), e.pointer);
}
}  // namespace

std::string ContentError::Message() const {
  std::string m = file;
  m += ": ";
  m += pointer.empty() ? "/" : pointer;
  m += ": expected " + expected + ", found " + found;
  if (const auto at = Locate(*this)) m += " (line " + std::to_string(at->line) + ", column " + std::to_string(at->column) + ")";
  return m;
}

namespace {
std::string JoinMessages(const std::vector<ContentError>& errors) {
  std::string all;
  for (const auto& e : errors) {
    if (!all.empty()) all += "\n";
    all += e.Message();
  }
  return all.empty() ? "content error" : all;
}
}  // namespace

// The base class is initialised before errors_, so JoinMessages() still sees the full list before
// it is moved from.
ContentException::ContentException(std::vector<ContentError> errors)
    : std::runtime_error(JoinMessages(errors)), errors_(std::move(errors)) {}

namespace {
// At most `limit` characters of the value's JSON text, without writing out a huge or deep value.
std::string ShortDump(const json& value, std::size_t limit) {
  if (value.is_array() || value.is_object()) {
    std::string text = value.is_array() ? "[" : "{";
    bool first = true;
    for (auto it = value.begin(); it != value.end() && text.size() < limit; ++it) {
      if (!first) text += ",";
      first = false;
      if (value.is_object()) text += json(it.key()).dump() + ":";
      // The nested call gets what is left of the limit. The opening bracket already takes one
      // character, so recursion ends after at most `limit` levels however deep the value is.
      text += ShortDump(*it, limit - std::min(limit, text.size()));
    }
    return text + (value.is_array() ? "]" : "}");
  }
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}
}  // namespace

const std::string& TextMember(const json& value, const char* key) {
  // Static, so the returned reference stays valid; a found text is a reference into `value` and
  // lives no longer than it.
  static const std::string none;
  if (!value.is_object()) return none;
  const auto it = value.find(key);
  return it != value.end() && it->is_string() ? it->get_ref<const std::string&>() : none;
}

std::string DescribeJson(const json& value) {
  std::string text = ShortDump(value, 61);
  // Asking for 61 characters shows whether the text passes 60; 57 characters plus three dots make
  // 60 again.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object " + text;
    case json::value_t::array: return "an array " + text;
    case json::value_t::string: return "the text " + text;
    case json::value_t::boolean: return "the boolean " + text;
    case json::value_t::number_float:
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "the number " + text;
    default: return text;
  }
}

namespace {
std::string& RootStorage() {
  static std::string root = BEDLAM_CONTENT_DIR;
  return root;
}
}  // namespace

const std::string& Content::Root() { return RootStorage(); }
void Content::SetRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  RootStorage() = std::move(root);
}
std::string Content::FullPath(const std::string& relative) { return Root() + "/" + relative; }

}  // namespace engine
