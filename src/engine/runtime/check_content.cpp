#include "engine/runtime/check_content.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "engine/content/fields.h"
#include "engine/content/template.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {
std::vector<TemplateCheck>& TemplateChecks() {
  static std::vector<TemplateCheck> checks;
  return checks;
}
}  // namespace

void AddTemplateCheck(TemplateCheck check) { TemplateChecks().push_back(std::move(check)); }

std::vector<ContentError> CheckAllContent(const std::vector<std::string>& required) {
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
  std::sort(files.begin(), files.end());
  for (const std::string& file : required)
    if (!std::binary_search(files.begin(), files.end(), file))
      errors.push_back({file, "", "the file the game starts from", "no such file"});

  // Templates are built (without running) in a scene of their own.
  std::unique_ptr<Runtime> own;
  if (!Runtime::TryGet()) own = std::make_unique<Runtime>();
  Assets::Clear();
  for (const std::string& file : files) {
    ReadContext ctx(errors, file);
    // Nothing runs while checking: readers that would forgive bad content at run time report it.
    ctx.validating = true;
    json tree;
    if (!ReadJsonFile(file, tree, ctx)) continue;
    try {
      if (tree.is_object() && tree.contains("asset")) {
        const json& type = tree["asset"];
        if (!type.is_string() || !Assets::LoadByTypeName(type.get<std::string>(), file, ctx)) {
          auto scope = ctx.At("asset");
          ctx.Error("the name of a registered asset type", type);
        }
        continue;
      }
      if (auto t = Assets::Load<Template>(file, ctx))
        ValidateTemplate(*t, ctx, [&](GameObject& root) {
          for (const TemplateCheck& check : TemplateChecks()) {
            ctx.SetLocation(file, "");
            check(*t, root, ctx);
          }
        });
    } catch (const std::exception& e) {
      // Whatever a reader let through is still listed against its file; the check goes on.
      ctx.ErrorText("content the game can load", std::string("an error: ") + e.what());
    }
  }
  // Errors found through several references are reported once, in the order first found.
  std::vector<ContentError> unique;
  std::unordered_set<std::string> seen;
  for (auto& e : errors) {
    std::string key = e.file + '\0' + e.pointer + '\0' + e.expected + '\0' + e.found;
    if (seen.insert(std::move(key)).second) unique.push_back(std::move(e));
  }
  return unique;
}

}  // namespace engine
