#include "game/tools/tool_command.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "engine/content/content_error.h"
#include "engine/content/template.h"
#include "engine/content/template_writer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/runtime.h"
#include "game/tools/animation_frame_copy.h"
#include "game/tools/components_remover.h"
#include "game/tools/convert_joints.h"
#include "game/tools/ragdoll_copy_past.h"

namespace {

const char* kUsage =
    "usage: bedlam tool <name> [arguments] (-o OUT | --in-place)\n"
    "\n"
    "  copy-ragdoll RAGDOLL.json RIG.json   copy the ragdoll's colliders, bodies and joints onto the\n"
    "                                       same-named bones of the bare rig; writes the rig\n"
    "  convert-joints RIG.json              replace the character joints by configurable joints\n"
    "  remove-components RIG.json [--colliders] [--rigidbodies] [--joints]\n"
    "                                       strip those kinds of component from the rig\n"
    "  copy-pose POSED.json RIG.json        copy every bone's local position, rotation and scale onto\n"
    "                                       the rig's same-named bone; writes the rig\n"
    "\n"
    "The written template is flat: copies of other templates come out expanded.\n";

struct Arguments {
  std::vector<std::string> files;
  std::vector<std::string> flags;
  std::string out;
  bool inPlace = false;
};

std::optional<Arguments> Split(const std::vector<std::string>& args, std::string& error) {
  Arguments a;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 >= args.size()) {
        error = "-o needs a file";
        return std::nullopt;
      }
      a.out = args[++i];
    } else if (args[i] == "--in-place") {
      a.inPlace = true;
    } else if (args[i].rfind("--", 0) == 0) {
      a.flags.push_back(args[i]);
    } else {
      a.files.push_back(args[i]);
    }
  }
  if (a.out.empty() == !a.inPlace) {
    error = "say where the result goes: -o FILE or --in-place";
    return std::nullopt;
  }
  return a;
}

// A template file's objects, built with nothing run; null after printing the errors.
engine::GameObject* Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "bedlam tool: cannot read %s\n", path.c_str());
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, path);
  engine::json tree;
  try {
    tree = engine::json::parse(text.str());
  } catch (const engine::json::parse_error& e) {
    std::fprintf(stderr, "bedlam tool: %s: %s\n", path.c_str(), e.what());
    return nullptr;
  }
  auto source = engine::Template::FromJson(std::move(tree), path, ctx);
  engine::GameObject* root = errors.empty() ? engine::BuildInert(*source, ctx) : nullptr;
  for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.Message().c_str());
  return errors.empty() ? root : nullptr;
}

int Write(const engine::GameObject& root, const std::string& path) {
  const engine::WrittenTemplate written = engine::WriteTemplate(root);
  for (const auto& p : written.problems) std::fprintf(stderr, "bedlam tool: %s\n", p.c_str());
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << written.tree.dump(2) << "\n";
    if (!out) {
      std::fprintf(stderr, "bedlam tool: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  // Renamed over the old file only once complete, so an in-place run never leaves half a file.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "bedlam tool: cannot write %s\n", path.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  std::printf("written: %s\n", path.c_str());
  return 0;
}

// A component of the tool on an object of its own, made without waking.
template <class T>
T& MakeTool(engine::GameObject& on) {
  engine::Scene& scene = *engine::Scene::Active();
  scene.BeginCreation();
  T& tool = on.AddComponent<T>();
  scene.CancelCreation();
  return tool;
}

struct Tool {
  const char* name;
  std::size_t files;
  std::vector<std::string> flags;
  // Runs the operation; returns the root to write.
  std::function<engine::GameObject*(std::vector<engine::GameObject*>& roots, const Arguments&)> run;
};

const std::vector<Tool>& Tools() {
  static const std::vector<Tool> tools = {
      {"copy-ragdoll", 2, {}, [](std::vector<engine::GameObject*>& roots, const Arguments&) {
         auto& tool = MakeTool<RagdollCopyPast>(engine::Scene::Active()->CreateObject("Tool"));
         tool.ragdoll = roots[0];
         tool.emptyMesh = roots[1];
         tool.CopyRagdollComponents();
         return roots[1];
       }},
      {"convert-joints", 1, {}, [](std::vector<engine::GameObject*>& roots, const Arguments&) {
         auto& tool = MakeTool<ConvertJoints>(engine::Scene::Active()->CreateObject("Tool"));
         tool.ragdollCharacter = roots[0];
         tool.ConvertToConfigurableJoints();
         return roots[0];
       }},
      {"remove-components", 1, {"--colliders", "--rigidbodies", "--joints"},
       [](std::vector<engine::GameObject*>& roots, const Arguments& a) {
         auto& tool = MakeTool<ComponentsRemover>(*roots[0]);
         auto has = [&](const char* flag) { return std::find(a.flags.begin(), a.flags.end(), flag) != a.flags.end(); };
         tool.destroyColliders = has("--colliders");
         tool.destroyRigidbodies = has("--rigidbodies");
         tool.destroyJoints = has("--joints");
         tool.DestroyComponents();
         engine::Scene::Active()->DestroyImmediate(tool);
         return roots[0];
       }},
      {"copy-pose", 2, {}, [](std::vector<engine::GameObject*>& roots, const Arguments&) {
         auto& tool = MakeTool<AnimationFrameCopy>(engine::Scene::Active()->CreateObject("Tool"));
         tool.previewTransform = &roots[0]->transform();
         tool.targetTransform = &roots[1]->transform();
         tool.CopyTransformProperties();
         return roots[1];
       }},
  };
  return tools;
}

}  // namespace

const char* ToolUsageText() { return kUsage; }

int RunToolCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const Tool* tool = nullptr;
  for (const Tool& t : Tools())
    if (args[0] == t.name) tool = &t;
  if (!tool) {
    std::fprintf(stderr, "bedlam tool: no tool \"%s\"\n%s", args[0].c_str(), kUsage);
    return 2;
  }
  std::string error;
  auto a = Split(args, error);
  if (a && a->files.size() != tool->files) error = std::string(tool->name) + " takes " + std::to_string(tool->files) + " file(s)";
  if (a)
    for (const auto& f : a->flags)
      if (std::find(tool->flags.begin(), tool->flags.end(), f) == tool->flags.end()) error = "unknown option " + f;
  if (!error.empty() || !a) {
    std::fprintf(stderr, "bedlam tool %s: %s\n%s", tool->name, error.c_str(), kUsage);
    return 2;
  }
  engine::Log::SetVerbose(true);
  engine::Runtime runtime;
  std::vector<engine::GameObject*> roots;
  for (const auto& file : a->files) {
    engine::GameObject* root = Load(file);
    if (!root) return 1;
    roots.push_back(root);
  }
  engine::GameObject* result = tool->run(roots, *a);
  // The file written in place is the one the tool changed (the rig, for the two-file tools).
  return Write(*result, a->inPlace ? a->files.back() : a->out);
}
