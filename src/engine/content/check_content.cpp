/*
 * Checks the whole content folder and returns the errors found, without stopping at the first bad
 * file. Each JSON file is loaded as the asset type it names, or as a template when it has no
 * "asset" key, and all files add to one error list. The asset cache is emptied first and keeps
 * what the check loaded.
 */
#include "engine/content/check_content.h"

#include <algorithm>
#include <filesystem>

#include "engine/content/fields.h"
#include "engine/content/template.h"
#include "engine/runtime/runtime.h"

namespace engine {

std::vector<ContentError> CheckAllContent() {
  namespace fs = std::filesystem;
  std::vector<ContentError> errors;
  std::vector<std::string> files;
  const fs::path root(Content::Root());
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    errors.push_back({Content::Root(), "", "a content folder", "no such folder"});
    return errors;
  }
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file() && it->path().extension() == ".json")
      files.push_back(fs::relative(it->path(), root).generic_string());
  }
  // Directory order is unspecified; sorting makes errors come out in the same order each run.
  std::sort(files.begin(), files.end());

  // Templates are built (without running) in a scene of their own.
  std::unique_ptr<Runtime> own;
  if (!Runtime::TryGet()) own = std::make_unique<Runtime>();
  Assets::Clear();
  for (const std::string& file : files) {
    ReadContext ctx(errors, file);
    json tree;
    if (!ReadJsonFile(file, tree, ctx)) continue;
    if (tree.is_object() && tree.contains("asset")) {
      const json& type = tree["asset"];
      // A known type whose load fails does not enter this branch, as its errors are already
      // recorded.
      if (!type.is_string() || !Assets::LoadByTypeName(type.get<std::string>(), file, ctx)) {
        auto scope = ctx.At("asset");
        ctx.Error("the name of a registered asset type", type);
      }
      continue;
    }
    if (auto t = Assets::Load<Template>(file, ctx)) ValidateTemplate(*t, ctx);
  }
  // Errors found through several references are reported once.
  std::vector<ContentError> unique;
  // Compares all four fields and keeps the first, so the order of discovery stays.
  for (auto& e : errors) {
    const bool seen = std::any_of(unique.begin(), unique.end(), [&](const ContentError& u) {
      return u.file == e.file && u.pointer == e.pointer && u.expected == e.expected && u.found == e.found;
    });
    if (!seen) unique.push_back(std::move(e));
  }
  return unique;
}

}  // namespace engine
