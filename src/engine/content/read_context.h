#pragma once
// State of one content read: where we are (file and JSON pointer), the errors so far, and the
// references that can only be resolved once every object of a template exists.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_error.h"

namespace engine {

class GameObject;
class ReadContext;

// A "#path" or "#path:Type" reference waiting for its template's objects to exist.
struct PendingReference {
  std::string path;      // object path from the template root ("" is the root)
  std::string typeName;  // component type after ':' ("" for the object itself)
  std::string file;
  std::string pointer;
  // Called with the found object (never null); returns false after recording an error.
  std::function<bool(GameObject& target, ReadContext& ctx)> assign;
};

class ReadContext {
 public:
  ReadContext(std::vector<ContentError>& errors, std::string file)
      : errors_(&errors), file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  const std::string& pointer() const { return pointer_; }
  void SetLocation(std::string file, std::string pointer) {
    file_ = std::move(file);
    pointer_ = std::move(pointer);
  }
  std::vector<ContentError>& errors() { return *errors_; }
  std::size_t errorCount() const { return errors_->size(); }

  void Error(std::string expected, const json& found) { ErrorText(std::move(expected), DescribeJson(found)); }
  void ErrorText(std::string expected, std::string found) {
    errors_->push_back({file_, pointer_, std::move(expected), std::move(found)});
  }
  void WarningText(std::string expected, std::string found) {
    errors_->push_back({file_, pointer_, std::move(expected), std::move(found), true});
  }

  // Moves the pointer into a member or element for the scope's lifetime.
  class Scope {
   public:
    Scope(ReadContext& ctx, std::string_view key) : ctx_(ctx), saved_(ctx.pointer_.size()) {
      ctx_.pointer_ += '/';
      for (char c : key) {
        if (c == '~') ctx_.pointer_ += "~0";
        else if (c == '/') ctx_.pointer_ += "~1";
        else ctx_.pointer_ += c;
      }
    }
    Scope(ReadContext& ctx, std::size_t index) : ctx_(ctx), saved_(ctx.pointer_.size()) {
      ctx_.pointer_ += '/' + std::to_string(index);
    }
    ~Scope() { ctx_.pointer_.resize(saved_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& ctx_;
    std::size_t saved_;
  };
  Scope At(std::string_view key) { return Scope(*this, key); }

  // Points the context at member `key` of `object` for the scope's lifetime: where the object's
  // "$at" annotation says the member was written (a level's override of a copied part names the
  // level and the override's path), else one member below the current pointer.
  class MemberScope {
   public:
    MemberScope(ReadContext& ctx, const json& object, std::string_view key)
        : ctx_(ctx), file_(ctx.file_) {
      const auto at = object.find("$at");
      if (at != object.end() && at->is_object()) {
        const auto where = at->find(key);
        if (where != at->end() && where->is_array() && where->size() == 2 && (*where)[0].is_string() &&
            (*where)[1].is_string()) {
          moved_ = true;
          pointer_ = ctx.pointer_;
          ctx.SetLocation((*where)[0].get<std::string>(), (*where)[1].get<std::string>());
          return;
        }
      }
      scope_.emplace(ctx, key);
    }
    ~MemberScope() {
      if (moved_) ctx_.SetLocation(std::move(file_), std::move(pointer_));
    }
    MemberScope(const MemberScope&) = delete;
    MemberScope& operator=(const MemberScope&) = delete;

   private:
    ReadContext& ctx_;
    std::string file_, pointer_;
    bool moved_ = false;
    std::optional<Scope> scope_;
  };
  Scope At(std::size_t index) { return Scope(*this, index); }

  // Set while a template is being instantiated; null while reading plain assets.
  std::vector<PendingReference>* references = nullptr;
  // Set while check-content validates: assets are loaded but nothing runs.
  bool validating = false;

 private:
  std::vector<ContentError>* errors_;
  std::string file_;
  std::string pointer_;
};

}  // namespace engine
