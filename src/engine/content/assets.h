#pragma once
// Assets (settings, materials, clips, templates, images) loaded once by content path and shared.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/content/read_context.h"

namespace engine {

// A field that names an asset by its path below the content folder.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::string path, std::shared_ptr<T> asset) : path_(std::move(path)), asset_(std::move(asset)) {}
  T* get() const { return asset_.get(); }
  T* operator->() const { return asset_.get(); }
  T& operator*() const { return *asset_; }
  explicit operator bool() const { return asset_ != nullptr; }
  const std::string& path() const { return path_; }
  const std::shared_ptr<T>& shared() const { return asset_; }
  friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.asset_ == b.asset_; }

 private:
  std::string path_;
  std::shared_ptr<T> asset_;
};

class Assets {
 public:
  using Loader = std::function<std::shared_ptr<void>(const std::string& path, ReadContext& ctx)>;

  // Registers how assets of type T are loaded, and the name asset files give in their "asset" key.
  // A name another type already has is remembered, and CheckUniqueNames reports it at start-up.
  template <class T>
  static void RegisterType(std::string typeName, std::function<std::shared_ptr<T>(const std::string&, ReadContext&)> load) {
    TypeEntry entry;
    entry.name = std::move(typeName);
    entry.load = [load](const std::string& path, ReadContext& ctx) -> std::shared_ptr<void> { return load(path, ctx); };
    NoteName(std::type_index(typeid(T)), entry.name);
    Types()[std::type_index(typeid(T))] = entry;
  }
  // Throws std::runtime_error naming every asset type name two types registered.
  static void CheckUniqueNames();

  // Loads (or finds) the asset at a content path; records an error and returns null on failure.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path, ReadContext& ctx) {
    return std::static_pointer_cast<T>(LoadAs(std::type_index(typeid(T)), path, ctx));
  }
  // Loads and throws a ContentException on failure: for code that cannot go on without it.
  template <class T>
  static std::shared_ptr<T> LoadOrThrow(const std::string& path) {
    std::vector<ContentError> errors;
    ReadContext ctx(errors, path);
    auto asset = Load<T>(path, ctx);
    if (!errors.empty() || !asset) throw ContentException(errors);
    return asset;
  }

  static std::shared_ptr<void> LoadAs(std::type_index type, const std::string& path, ReadContext& ctx);
  // The registered type whose files carry this "asset" name; false if none.
  static bool LoadByTypeName(const std::string& typeName, const std::string& path, ReadContext& ctx);
  static std::string TypeName(std::type_index type);
  // Forgets every loaded asset (tests that change files, content reloads).
  static void Clear();
  // The loaded assets as they are now, and putting them back: a content reload that finds
  // errors goes on with the last good content.
  static std::shared_ptr<const void> SaveCache();
  static void RestoreCache(const std::shared_ptr<const void>& saved);

 private:
  struct TypeEntry {
    std::string name;
    Loader load;
  };
  static std::map<std::type_index, TypeEntry>& Types();
  static void NoteName(std::type_index type, const std::string& name);
};

}  // namespace engine
