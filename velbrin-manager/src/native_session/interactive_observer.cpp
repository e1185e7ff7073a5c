/*
 * Ties an interactive run to the observer matching its agent, in two steps. Preparation picks by
 * agent kind and may fail before anything runs; starting looks only at the variant it is given, so
 * the choice is made once and carried in the prepared value.
 */
#include "native_session/interactive_observer.h"

namespace velbrin::manager {

expected<InteractiveObserver, std::string> prepare_interactive_observer(
    const InteractiveLaunchContext& context, agent_launch::LaunchCommand& command, std::string_view prompt) {
  if (context.run.session.agent == ManagerAgentKind::Codex) {
    auto rollout = prepare_codex_rollout(command, prompt);
    if (!rollout) return fail(std::move(rollout.error()));
    return InteractiveObserver(std::move(*rollout));
  }
  auto hooks = prepare_claude_hooks(context, command);
  if (!hooks) return fail(std::move(hooks.error()));
  return InteractiveObserver(std::move(*hooks));
}

expected<ObserverHandle, std::string> start_interactive_observer(
    InteractiveObserver observer, std::shared_ptr<const InteractiveLaunchContext> context,
    std::string prompt) {
  if (auto* rollout = std::get_if<CodexRollout>(&observer))
    return start_codex_rollout_observer(std::move(*rollout), std::move(context));
  // The variant has two alternatives, so what is not a rollout here is the hooks.
  return start_claude_hook_listener(std::get<ClaudeHooks>(std::move(observer)), std::move(context),
                                    std::move(prompt));
}

}  // namespace velbrin::manager
