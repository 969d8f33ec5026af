/*
 * Checks a loaded list of requirements against the animator controllers it names and reports each
 * mismatch through the ReadContext. For each controller that resolved, it looks up the parameters,
 * then the states, then the curves. Nothing stops at the first error, so one pass lists them all.
 */
#include "engine/anim/animator_requirements.h"

#include "engine/content/json_asset.h"
#include "engine/core/hash.h"

namespace engine {

void AnimatorRequirements::OnLoaded(ReadContext& ctx) {
  auto scope = ctx.At("controllers");
  for (std::size_t c = 0; c < controllers.size(); ++c) {
    auto controllerScope = ctx.At(c);
    const ControllerRequirements& r = controllers[c];
    const AnimatorController* controller = r.controller.get();
    if (!controller) {
      // Only an entry with no path is reported here; both cases skip the checks below, which
      // dereference the controller.
      if (r.controller.path().empty()) ctx.ErrorText("a \"controller\" to check", "none");
      continue;  // a controller that failed to load has reported why
    }
    {
      // The braces end this scope before "states" opens, so the two sit side by side under the
      // controller rather than nested.
      auto parametersScope = ctx.At("parameters");
      for (std::size_t p = 0; p < r.parameters.size(); ++p) {
        auto parameterScope = ctx.At(p);
        const RequiredParameter& wanted = r.parameters[p];
        const int index = controller->FindParameter(wanted.name);
        // A negative index means no such parameter, and must be ruled out before the index is cast
        // to std::size_t below.
        if (index < 0) {
          ctx.ErrorText(std::string("a ") + EnumName(wanted.type) + " parameter \"" + wanted.name + "\" in \"" +
                            r.controller.path() + "\"",
                        "none");
        } else if (controller->parameters[std::size_t(index)].type != wanted.type) {
          ctx.ErrorText(std::string("the parameter \"") + wanted.name + "\" of \"" + r.controller.path() + "\" to be a " +
                            EnumName(wanted.type),
                        std::string("a ") + EnumName(controller->parameters[std::size_t(index)].type));
        }
      }
    }
    {
      auto statesScope = ctx.At("states");
      for (std::size_t s = 0; s < r.states.size(); ++s) {
        // One layer holding the state is enough; with no layers this stays false and the state is
        // reported.
        bool found = false;
        for (int layer = 0; layer < int(controller->layers.size()); ++layer)
          found = found || controller->FindState(layer, AnimatorHash(r.states[s])) >= 0;
        if (!found) {
          auto stateScope = ctx.At(s);
          ctx.ErrorText("a state \"" + r.states[s] + "\" in \"" + r.controller.path() + "\"", "none");
        }
      }
    }
    auto curvesScope = ctx.At("curves");
    for (std::size_t k = 0; k < r.curves.size(); ++k) {
      auto curveScope = ctx.At(k);
      bool carried = false;
      for (const auto& clip : controller->clips) carried = carried || clip->FindCurve(r.curves[k]) != nullptr;
      const int index = controller->FindParameter(r.curves[k]);
      // At most one error per curve: if no clip carries it, its parameter goes unreported until
      // that is mended.
      if (!carried)
        ctx.ErrorText("a clip of \"" + r.controller.path() + "\" with the curve \"" + r.curves[k] + "\"", "none");
      else if (index < 0 || controller->parameters[std::size_t(index)].type != AnimatorParameterType::Float)
        ctx.ErrorText("a Float parameter \"" + r.curves[k] + "\" for the curve to drive", "none");
    }
  }
}

}  // namespace engine

using engine::AnimatorRequirements;
BEDLAM_REGISTER_JSON_ASSET(AnimatorRequirements);
