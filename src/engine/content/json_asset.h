/*
 * Loads an asset from a JSON file whose "asset" member matches the registered name, filling a new
 * object through its field table. Registration gives Assets this loader and the content reference
 * a function that describes the type.
 */
#pragma once
// Assets stored as JSON files that name their type: { "asset": "GameplaySettings", ...fields }.
//
//   BEDLAM_REGISTER_JSON_ASSET(GameplaySettings);
#include <memory>

#include "engine/content/assets.h"
#include "engine/content/fields.h"

namespace engine {

template <class T>
std::shared_ptr<T> LoadJsonAsset(const std::string& path, ReadContext& ctx, const std::string& typeName) {
  json j;
  if (!ReadJsonFile(path, j, ctx)) return nullptr;
  if (!j.is_object() || !j.contains("asset") || j["asset"] != typeName) {
    auto scope = ctx.At("asset");
    ctx.Error("\"" + typeName + "\"", j.is_object() && j.contains("asset") ? j["asset"] : json());
    return nullptr;
  }
  auto asset = std::make_shared<T>();
  // Field errors stay in ctx and the asset is still returned, so null means an unreadable file or
  // a wrong type name. "asset" is skipped because ReadObject reports unknown members as errors.
  FieldsOf<T>().ReadObject(*asset, j, ctx, {"asset"});
  if constexpr (requires(T& t, ReadContext& c) { t.OnLoaded(c); }) asset->OnLoaded(ctx);
  return asset;
}

template <class T>
void RegisterJsonAsset(const char* typeName) {
  const std::string name = typeName;
  Assets::RegisterType<T>(name, [name](const std::string& path, ReadContext& ctx) {
    return LoadJsonAsset<T>(path, ctx, name);
  });
  ContentReference::Add([name] { return DescribeFields<T>(name, true); });
}

}  // namespace engine

// T is pasted into a variable name, so it must be a plain identifier without a namespace.
#define BEDLAM_REGISTER_JSON_ASSET(T)                       \
  namespace {                                               \
  [[maybe_unused]] const bool bedlam_asset_##T = [] {       \
    ::engine::RegisterJsonAsset<T>(#T);                     \
    return true;                                            \
  }();                                                      \
  }
