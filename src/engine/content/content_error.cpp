#include "engine/content/content_error.h"

namespace engine {

std::string ContentError::Message() const {
  std::string m = file;
  m += ": ";
  m += pointer.empty() ? "/" : pointer;
  m += ": expected " + expected + ", found " + found;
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

ContentException::ContentException(std::vector<ContentError> errors)
    : std::runtime_error(JoinMessages(errors)), errors_(std::move(errors)) {}

std::string DescribeJson(const json& value) {
  std::string text = value.dump();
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
