/*
 * Loads assets by type and path and hands out shared pointers to one cached copy. A load goes
 * through the registered type's loader, which may load further assets through the same context, so
 * LoadAs can run inside itself. Three tables carry the state: registered types, finished assets,
 * and paths still loading. Types must be registered before anything of that type is loaded.
 */
#include "engine/content/assets.h"

#include <filesystem>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/content/content_error.h"

namespace engine {
namespace {
// The type is part of the key, so one path loaded as two types gives two entries.
struct CacheKey {
  std::type_index type;
  std::string path;
  bool operator<(const CacheKey& o) const { return type != o.type ? type < o.type : path < o.path; }
};
std::map<CacheKey, std::shared_ptr<void>>& Cache() {
  static std::map<CacheKey, std::shared_ptr<void>> cache;
  return cache;
}
// Paths being loaded right now, to turn a template that includes itself into an error.
std::set<std::string>& Loading() {
  static std::set<std::string> loading;
  return loading;
}
}  // namespace

// A static inside the function is built on first use, so types can register during static
// initialisation, whatever the order of the files.
std::map<std::type_index, Assets::TypeEntry>& Assets::Types() {
  static std::map<std::type_index, TypeEntry> types;
  return types;
}

std::string Assets::TypeName(std::type_index type) {
  auto it = Types().find(type);
  return it == Types().end() ? std::string(type.name()) : it->second.name;
}

std::shared_ptr<void> Assets::LoadAs(std::type_index type, const std::string& path, ReadContext& ctx) {
  auto typeIt = Types().find(type);
  if (typeIt == Types().end()) {
    ctx.ErrorText("an asset type that can be loaded", "an unregistered type");
    return nullptr;
  }
  const CacheKey key{type, path};
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  if (Loading().count(path)) {
    ctx.ErrorText("an asset that does not contain itself", "\"" + path + "\" again while loading it");
    return nullptr;
  }
  std::error_code ec;
  // "file#part" names a part of a file (a node of a model): the file must exist.
  if (!std::filesystem::is_regular_file(Content::FullPath(path.substr(0, path.find('#'))), ec)) {
    ctx.ErrorText("the path of an existing " + typeIt->second.name + " file", "\"" + path + "\"");
    return nullptr;
  }
  Loading().insert(path);
  // The context may already hold errors from elsewhere; only those added past this count belong to
  // this asset.
  const std::size_t before = ctx.errorCount();
  const std::string savedFile = ctx.file(), savedPointer = ctx.pointer();
  auto* savedReferences = ctx.references;
  ctx.SetLocation(path, "");
  ctx.references = nullptr;
  std::shared_ptr<void> asset;
  try {
    asset = typeIt->second.load(path, ctx);
  } catch (const json::exception& e) {
    // A value of an unexpected kind that no reader checked: an error of this file, not a crash.
    ctx.ErrorText("content of the kinds this " + typeIt->second.name + " file takes", std::string("an error: ") + e.what());
    asset = nullptr;
  } catch (...) {
    // Without this the path would stay marked as loading, and its next load would be reported as
    // containing itself.
    Loading().erase(path);
    ctx.SetLocation(savedFile, savedPointer);
    ctx.references = savedReferences;
    throw;
  }
  Loading().erase(path);
  ctx.SetLocation(savedFile, savedPointer);
  ctx.references = savedReferences;
  // An asset read with errors is returned but not cached, so the next reference loads it again and
  // records the same errors again.
  if (!asset || ctx.errorCount() != before) return asset ? asset : nullptr;
  Cache()[key] = asset;
  return asset;
}

// True means only that the name is registered; a failed load shows up in the context's errors.
bool Assets::LoadByTypeName(const std::string& typeName, const std::string& path, ReadContext& ctx) {
  for (auto& [type, entry] : Types()) {
    if (entry.name == typeName) {
      LoadAs(type, path, ctx);
      return true;
    }
  }
  return false;
}

void Assets::Clear() { Cache().clear(); }

// Copies the map but shares the assets, so a later Clear leaves the saved entries alive.
std::shared_ptr<const void> Assets::SaveCache() {
  return std::make_shared<const std::map<CacheKey, std::shared_ptr<void>>>(Cache());
}

void Assets::RestoreCache(const std::shared_ptr<const void>& saved) {
  if (saved) Cache() = *static_cast<const std::map<CacheKey, std::shared_ptr<void>>*>(saved.get());
}

namespace {
std::vector<std::string>& NameClashes() {
  static std::vector<std::string> clashes;
  return clashes;
}
}  // namespace

// Runs before the new type is stored. Three types sharing one name leave three entries: one from
// the second, two from the third.
void Assets::NoteName(std::type_index type, const std::string& name) {
  for (const auto& [other, entry] : Types())
    if (other != type && entry.name == name) NameClashes().push_back("\"" + name + "\"");
}

void Assets::CheckUniqueNames() {
  if (NameClashes().empty()) return;
  std::string all;
  for (const auto& c : NameClashes()) all += (all.empty() ? "" : ", ") + c;
  throw std::runtime_error("asset types registered under a name already taken: " + all);
}

}  // namespace engine
