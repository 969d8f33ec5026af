#pragma once
// Writing an object tree back as a template, through the same field tables that read it: the
// development tools load a template, change its objects and save the result.
//
// The written template is flat: copies of other templates ("template" and "overrides") come out
// expanded, as the objects they made. Members follow the field tables' order. With omitDefaults a
// component member that equals a fresh component's is left out (it reads back the same), and so
// are an untagged tag, layer 0, an active flag that is true and an identity transform part.
#include <string>
#include <vector>

#include "engine/content/fields.h"

namespace engine {

class GameObject;
class Template;

struct WrittenTemplate {
  ordered_json tree;
  // References that pointed outside the tree, and components the registry does not know.
  std::vector<std::string> problems;
};

WrittenTemplate WriteTemplate(const GameObject& root, bool omitDefaults = true);

// Builds a template's objects for a tool or a test with nothing run on them, ever: no Awake, no
// OnEnable, no updates (editor-time objects). Components the caller adds must go inside an open
// creation batch of the scene to stay inert as well. Returns null on bad content (errors in ctx).
GameObject* BuildInert(const Template& source, ReadContext& ctx);

}  // namespace engine
