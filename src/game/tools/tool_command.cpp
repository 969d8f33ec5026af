/*
 * Runs one editing operation per call from the command line. RunToolCommand finds the name in the
 * Tools table, checks the arguments against that entry, then starts the engine runtime, loads the
 * entry's templates with Load and passes their roots to its run function. For templates, that
 * function attaches a tool component with MakeTool, sets its fields, calls it and saves through
 * Write. The center-pivot tool edits a model file instead, and content-reference branches off
 * before the table is consulted. Results go to a temporary file first for templates and models.
 */
#include "game/tools/tool_command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "engine/content/content_error.h"
#include "engine/content/fields.h"
#include "engine/core/bounded_file.h"
#include "engine/content/template.h"
#include "engine/content/template_writer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/runtime.h"
#include "game/tools/animation_frame_copy.h"
#include "game/tools/components_remover.h"
#include "game/tools/convert_joints.h"
#include "engine/render/gltf_file.h"
#include "engine/render/mesh.h"
#include "game/tools/ragdoll_copy_past.h"
#include "game/tools/set_mesh_edge_position.h"
#include "engine/content/content_reference.h"
#include "game/tools/set_pivot_center_of_mesh.h"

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
    "  center-pivot MODEL.gltf[#Node]       move the node's mesh (the file's only mesh without #Node)\n"
    "                                       so its bounds are centred on its origin; writes the model\n"
    "  edge-position TEMPLATE.json PATH Up|Down Left|Center|Right\n"
    "                                       put the object at PATH on that edge of its parent's bounds\n"
    "  content-reference -o FOLDER          write the content reference of every component and asset\n"
    "                                       type (content-reference.md, content.schema.json)\n"
    "\n"
    "A written template is flat: copies of other templates come out expanded.\n";

// The command line after the tool name, sorted but not yet checked against a tool. Split
// guarantees that either `out` is set or `inPlace` is true, not both.
struct Arguments {
  std::vector<std::string> files;
  std::vector<std::string> flags;
  std::string out;
  bool inPlace = false;
};

// Starts at 1 because args[0] is the tool's name. On failure it returns nullopt and leaves the
// reason in `error`.
std::optional<Arguments> Split(const std::vector<std::string>& args, std::string& error) {
  Arguments a;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 >= args.size()) {
        error = "-o needs a file";
        return std::nullopt;
      }
      // Takes the next argument as it stands and steps over it, so it is not sorted again as a
      // file or a flag.
      a.out = args[++i];
    } else if (args[i] == "--in-place") {
      // Must be tested before the general "--" case, which would store it as a tool's own flag and
      // have it refused later.
      a.inPlace = true;
    } else if (args[i].rfind("--", 0) == 0) {
      // Matches only at the start: "--joints" is a flag, while "rig--old.json" stays a file.
      a.flags.push_back(args[i]);
    } else {
      a.files.push_back(args[i]);
    }
  }
  // True in the two bad cases: neither destination given (true == true) and both given (false ==
  // false).
  if (a.out.empty() == !a.inPlace) {
    error = "say where the result goes: -o FILE or --in-place";
    return std::nullopt;
  }
  return a;
}

// A template file's objects, built with nothing run; null after printing the errors.
engine::GameObject* Load(const std::string& path) {
  // A regular file only (a folder is said to be one, not reported as bad JSON), read with the
  // content's own limits.
  std::string text, error;
  if (!engine::ReadRegularFile(path, engine::kMaxContentFileBytes, text, error)) {
    std::fprintf(stderr, "bedlam tool: cannot read %s\n", error.c_str());
    return nullptr;
  }
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, path);
  engine::json tree;
  if (!engine::ParseJsonText(text, tree, ctx)) {
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.Message().c_str());
    return nullptr;
  }
  auto source = engine::Template::FromJson(std::move(tree), path, ctx);
  // The template is built only from a parse without errors. Building can add errors of its own, so
  // the list is tested again before the root is returned.
  engine::GameObject* root = errors.empty() ? engine::BuildInert(*source, ctx) : nullptr;
  for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.Message().c_str());
  return errors.empty() ? root : nullptr;
}

// The written file keeps the permissions of the file it replaces (a read-only file stays so).
void KeepMode(const std::string& target, const std::string& temporary) {
  std::error_code ec;
  // When the target does not exist yet, the temporary file keeps its default permissions. Errors
  // are swallowed, since a mode that cannot be copied does not stop the write.
  const auto perms = std::filesystem::status(target, ec).permissions();
  if (!ec && std::filesystem::is_regular_file(target, ec)) std::filesystem::permissions(temporary, perms, ec);
}

// Returns the process exit code, so that a tool's run function can end with it directly.
int Write(const engine::GameObject& root, const std::string& path) {
  if (path.empty()) return 2;
  const engine::WrittenTemplate written = engine::WriteTemplate(root);
  // Problems are printed but do not stop the write or change the exit code.
  for (const auto& p : written.problems) std::fprintf(stderr, "bedlam tool: %s\n", p.c_str());
  const std::string temporary = path + ".tmp";
  {
    // The stream lives in its own block so that it is flushed and closed before the file's mode is
    // changed and the file is renamed.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << written.tree.dump(2) << "\n";
    if (!out) {
      std::fprintf(stderr, "bedlam tool: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  KeepMode(path, temporary);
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

// The content reference, generated from the field tables, into a folder (docs/ in the repository).
int WriteContentReference(const std::vector<std::string>& args) {
  // args[0] is the command itself, so the accepted form is exactly "content-reference -o FOLDER";
  // --in-place has no meaning here.
  if (args.size() != 3 || args[1] != "-o") {
    std::fprintf(stderr, "bedlam tool: content-reference -o FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder(args[2]);
  std::error_code ec;
  // The error code is not tested here: a folder that could not be made shows up when the first
  // file in it fails to open.
  std::filesystem::create_directories(folder, ec);
  for (const auto& [name, text] : {std::pair<const char*, std::string>{"content-reference.md", engine::ContentReference::Markdown()},
                                   {"content.schema.json", engine::ContentReference::Schema()}}) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      std::fprintf(stderr, "bedlam tool: cannot write %s\n", (folder / name).string().c_str());
      return 1;
    }
    std::printf("written: %s\n", (folder / name).string().c_str());
  }
  return 0;
}

// One row of the command table: what RunToolCommand checks before the call, and the call itself.
// `templates` may not exceed `positionals`; arguments past the templates are left for `run` to
// read from Arguments::files. For edge-position that is 4 and 1: one template, then a path and two
// edge names.
struct Tool {
  const char* name;
  std::size_t positionals;
  std::size_t templates;  // how many of the positionals, from the first, are template files to load
  std::vector<std::string> flags;
  // Runs the operation on the loaded templates and writes the result to `out`; the exit code.
  std::function<int(std::vector<engine::GameObject*>& roots, const Arguments&, const std::string& out)> run;
};

// Looks for an exact, case-sensitive match in the enum's name table. On a miss it returns false,
// leaves `out` as it was and does not call `set`.
template <class T, class Set>
bool EnumFromName(const std::string& name, T& out, Set&& set) {
  for (const auto& [n, v] : engine::EnumNames<T>::values)
    if (name == n) {
      out = v;
      set(v);
      return true;
    }
  return false;
}

// Works on the mesh twice: SetPivotCenterOfMesh finds the offset on a copy in memory, then the
// same offset is applied to the vertices in the file.
int CenterPivot(const Arguments& a, const std::string& out) {
  const std::string& spec = a.files[0];
  const auto hash = spec.find('#');
  // "car.gltf#Body" splits into "car.gltf" and "Body". Without a '#', `hash` is npos and substr
  // keeps the whole string; the node then stays empty, as it does for "car.gltf#", and the file's
  // only mesh is looked up.
  const std::string file = spec.substr(0, hash);
  std::string node = hash == std::string::npos ? std::string() : spec.substr(hash + 1);
  std::string error;
  if (node.empty() && !engine::gltf::OnlyMeshNode(file, node, error)) {
    std::fprintf(stderr, "bedlam tool center-pivot: %s: %s\n", file.c_str(), error.c_str());
    return 1;
  }
  engine::MeshData data;
  if (!engine::gltf::ReadMesh(file, node, data, error)) {
    std::fprintf(stderr, "bedlam tool center-pivot: %s: %s\n", spec.c_str(), error.c_str());
    return 1;
  }
  auto& tool = MakeTool<SetPivotCenterOfMesh>(engine::Scene::Active()->CreateObject("Tool"));
  tool._mesh = engine::AssetRef<engine::Mesh>(spec, engine::Mesh::FromData(std::move(data), spec));
  tool.SetCenterPivot();
  // Written beside the target under the same extension (it decides text or binary), then renamed.
  const std::string temporary = out + ".tmp" + std::filesystem::path(out).extension().string();
  const bool written = engine::gltf::OffsetMeshVertices(file, node, tool.appliedOffset(), temporary, error);
  if (written) KeepMode(out, temporary);
  if (!written || std::rename(temporary.c_str(), out.c_str()) != 0) {
    // A failed rename leaves `error` empty, so the message then names the output file instead.
    std::fprintf(stderr, "bedlam tool center-pivot: %s\n", error.empty() ? ("cannot write " + out).c_str() : error.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  const glm::vec3 o = tool.appliedOffset() + glm::vec3(0.0f);  // no "-0" in the report
  std::printf("moved the vertices of \"%s\" by (%g, %g, %g)\nwritten: %s\n", node.c_str(), o.x, o.y, o.z, out.c_str());
  return 0;
}

// The table is built on the first call and lives until the program ends, so RunToolCommand can
// keep a pointer to one of its rows.
const std::vector<Tool>& Tools() {
  static const std::vector<Tool> tools = {
      {"copy-ragdoll", 2, 2, {}, [](std::vector<engine::GameObject*>& roots, const Arguments&, const std::string& out) {
         // The tool sits on an object of its own, outside both roots, so it does not end up in the
         // written rig.
         auto& tool = MakeTool<RagdollCopyPast>(engine::Scene::Active()->CreateObject("Tool"));
         tool.ragdoll = roots[0];
         tool.emptyMesh = roots[1];
         tool.CopyRagdollComponents();
         // Only the second root is saved; the ragdoll is read and its file stays as it was.
         return Write(*roots[1], out);
       }},
      {"convert-joints", 1, 1, {}, [](std::vector<engine::GameObject*>& roots, const Arguments&, const std::string& out) {
         auto& tool = MakeTool<ConvertJoints>(engine::Scene::Active()->CreateObject("Tool"));
         tool.ragdollCharacter = roots[0];
         tool.ConvertToConfigurableJoints();
         return Write(*roots[0], out);
       }},
      {"remove-components", 1, 1, {"--colliders", "--rigidbodies", "--joints"},
       [](std::vector<engine::GameObject*>& roots, const Arguments& a, const std::string& out) {
         // This component goes on the rig's root itself, so it has to be removed again before the
         // rig is written.
         auto& tool = MakeTool<ComponentsRemover>(*roots[0]);
         // Unknown flags were refused before this runs. Without any flag all three switches are
         // false.
         auto has = [&](const char* flag) { return std::find(a.flags.begin(), a.flags.end(), flag) != a.flags.end(); };
         tool.destroyColliders = has("--colliders");
         tool.destroyRigidbodies = has("--rigidbodies");
         tool.destroyJoints = has("--joints");
         tool.DestroyComponents();
         // Immediate, because Write follows at once and would otherwise save the tool as part of
         // the rig.
         engine::Scene::Active()->DestroyImmediate(tool);
         return Write(*roots[0], out);
       }},
      {"copy-pose", 2, 2, {}, [](std::vector<engine::GameObject*>& roots, const Arguments&, const std::string& out) {
         auto& tool = MakeTool<AnimationFrameCopy>(engine::Scene::Active()->CreateObject("Tool"));
         // The first file supplies the pose and the second receives it, in the same order as
         // copy-ragdoll.
         tool.previewTransform = &roots[0]->transform();
         tool.targetTransform = &roots[1]->transform();
         tool.CopyTransformProperties();
         return Write(*roots[1], out);
       }},
      {"center-pivot", 1, 0, {}, [](std::vector<engine::GameObject*>&, const Arguments& a, const std::string& out) {
         return CenterPivot(a, out);
       }},
      {"edge-position", 4, 1, {}, [](std::vector<engine::GameObject*>& roots, const Arguments& a, const std::string& out) {
         // PATH is looked up from the template's root.
         engine::Transform* target = roots[0]->transform().Find(a.files[1]);
         if (!target) {
           std::fprintf(stderr, "bedlam tool edge-position: no object \"%s\" in %s\n", a.files[1].c_str(), a.files[0].c_str());
           return 1;
         }
         // The component moves the object it sits on, so it is added to the target rather than to
         // a separate object.
         auto& tool = MakeTool<SetMeshEdgePosition>(target->gameObject());
         using V = SetMeshEdgePosition::Vertical;
         using H = SetMeshEdgePosition::Horizontal;
         // The || stops at the first bad name. Leaving here writes nothing, so the half-set tool
         // component does not matter.
         if (!EnumFromName<V>(a.files[2], tool.verticalAligment, [](V) {}) ||
             !EnumFromName<H>(a.files[3], tool.horizontalAligment, [](H) {})) {
           std::fprintf(stderr, "bedlam tool edge-position: the edge is Up or Down, then Left, Center or Right\n");
           return 2;
         }
         // If the parent has no renderer this only logs a warning; the template is still written,
         // with the position unchanged.
         tool.SetEdgePosition();
         engine::Scene::Active()->DestroyImmediate(tool);
         return Write(*roots[0], out);
       }},
  };
  return tools;
}

}  // namespace

const char* ToolUsageText() { return kUsage; }

int RunToolCommand(const std::vector<std::string>& args) {
  // Asking for help is a success and prints to stdout; giving no arguments is a mistake, so the
  // same text goes to stderr with exit code 2.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  // Kept out of the table because it takes a folder rather than input files and needs none of the
  // checks or loading below.
  if (args[0] == "content-reference") return WriteContentReference(args);
  const Tool* tool = nullptr;
  for (const Tool& t : Tools())
    if (args[0] == t.name) tool = &t;
  if (!tool) {
    std::fprintf(stderr, "bedlam tool: no tool \"%s\"\n%s", args[0].c_str(), kUsage);
    return 2;
  }
  std::string error;
  auto a = Split(args, error);
  // Each check overwrites `error`, so with several mistakes the last one found is reported: an
  // unknown option hides a wrong argument count.
  if (a && a->files.size() != tool->positionals)
    error = std::string(tool->name) + " takes " + std::to_string(tool->positionals) + " argument(s)";
  if (a)
    for (const auto& f : a->flags)
      if (std::find(tool->flags.begin(), tool->flags.end(), f) == tool->flags.end()) error = "unknown option " + f;
  if (!error.empty() || !a) {
    std::fprintf(stderr, "bedlam tool %s: %s\n%s", tool->name, error.c_str(), kUsage);
    return 2;
  }
  engine::Log::SetVerbose(true);
  // Started only once the arguments are known to be good, and before Load and the tools, which use
  // the active scene. It stays alive until `run` has returned, as `roots` holds plain pointers.
  engine::Runtime runtime;
  std::vector<engine::GameObject*> roots;
  for (std::size_t i = 0; i < tool->templates; ++i) {
    engine::GameObject* root = Load(a->files[i]);
    if (!root) return 1;
    roots.push_back(root);
  }
  // The file written in place is the one the tool changes: the last template (the rig of the
  // two-file tools), or the model.
  const std::string& changed = tool->templates ? a->files[tool->templates - 1] : a->files[0].substr(0, a->files[0].find('#'));
  return tool->run(roots, *a, a->inPlace ? changed : a->out);
}
