#pragma once
// Loads every template and asset below the content folder and returns every error found, and
// the warnings of the checks of meaning the game adds.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/content_error.h"
#include "engine/content/read_context.h"

namespace engine {

class GameObject;
class Template;

// A check of meaning over a template that built cleanly: its objects (unwoken) and the template,
// whose expanded tree says where each value was written. It adds errors and warnings to `ctx`.
using TemplateCheck = std::function<void(const Template& source, GameObject& root, ReadContext& ctx)>;
// Registered from static initialisers; run by CheckAllContent in the order added.
void AddTemplateCheck(TemplateCheck check);

// `required` names files the game cannot start without (its scene): missing, each is an error.
std::vector<ContentError> CheckAllContent(const std::vector<std::string>& required = {});

}  // namespace engine
