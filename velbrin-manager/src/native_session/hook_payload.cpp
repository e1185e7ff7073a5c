/*
 * Decodes the JSON body of a hook call and judges it against one run's turn. The caller keeps a
 * HookTurn across calls: the launch prompt's submission opens it, the first tool use or the stop
 * reports it started, and a stop, a failure or a foreign prompt finishes it. Before the opening,
 * events other than a prompt yield nothing; after the finish, nothing more is reported.
 */
#include "native_session/hook_payload.h"

#include "ledger/ledger_text.h"

namespace velbrin::manager_json {

using manager::HookPayload;

namespace {
// The 8 in kHookDef's expectation text below is written by hand and has to follow the number of
// entries here.
constexpr FieldDef<HookPayload> kHookFields[] = {
    field<&HookPayload::session_id>("session_id"),
    field<&HookPayload::cwd>("cwd"),
    field<&HookPayload::hook_event_name>("hook_event_name"),
    field<&HookPayload::agent_id>("agent_id"),
    field<&HookPayload::prompt_id>("prompt_id"),
    field<&HookPayload::prompt>("prompt"),
    field<&HookPayload::last_assistant_message>("last_assistant_message"),
    field<&HookPayload::error>("error"),
};
constexpr RecordDef<HookPayload> kHookDef{"struct HookPayload", "struct HookPayload with 8 elements",
                                          "struct HookPayload", UnknownKeys::skip, kHookFields};
}  // namespace

VELBRIN_JSON_RECORD_CODEC(HookPayload, kHookDef)

}  // namespace velbrin::manager_json

namespace velbrin::manager {

namespace {

constexpr std::string_view kPromptChanged = "启动任务提示已被修改，任务结果需人工核实";
constexpr std::string_view kNewInput = "用户已开始新的输入，原任务结果需人工核实";
constexpr std::string_view kNoResultText = "Claude 本轮结束但未返回结果文字";
constexpr std::string_view kTurnFailedDefault = "本轮执行失败";

std::vector<InteractiveObservation> failed(HookTurn& turn, std::string reason) {
  turn.finished = true;
  return {observation::TurnFailed{std::move(reason)}};
}

}  // namespace

manager_json::ReadResult<HookPayload> read_hook_payload(std::string_view body) {
  return manager_json::read_document<HookPayload>(body);
}

std::vector<InteractiveObservation> hook_observations(HookTurn& turn, const HookPayload& payload,
                                                      std::string_view launch_prompt) {
  if (turn.finished) return {};
  const std::string& event = payload.hook_event_name;
  const bool launch_prompt_given = payload.prompt && *payload.prompt == launch_prompt;
  if (event == "UserPromptSubmit") {
    if (!turn.prompt_accepted) {
      if (!launch_prompt_given) return failed(turn, std::string(kPromptChanged));
      turn.prompt_accepted = true;
      turn.prompt_id = payload.prompt_id;
      return {observation::SessionBound{payload.session_id}};
    }
    // A repeat passes silently only with the same known id and the same text. If the accepted call
    // had no id, any second submission fails the turn, even one with identical text.
    if (turn.prompt_id && payload.prompt_id == turn.prompt_id && launch_prompt_given) return {};
    return failed(turn, std::string(kNewInput));
  }
  // With no id on record the second test drops out, so events count for the turn whatever prompt
  // id they carry.
  if (!turn.prompt_accepted || (turn.prompt_id && payload.prompt_id != turn.prompt_id)) return {};
  if (event == "PreToolUse") {
    if (turn.started_reported) return {};
    turn.started_reported = true;
    return {observation::TurnStarted{}};
  }
  if (event == "Stop") {
    std::vector<InteractiveObservation> found;
    // A turn that used no tool has not been reported as started yet; the start goes first so that
    // the outcome never precedes it.
    if (!turn.started_reported) found.emplace_back(observation::TurnStarted{});
    turn.started_reported = true;
    turn.finished = true;
    const std::optional<std::string>& message = payload.last_assistant_message;
    if (message && !is_blank(*message))
      found.emplace_back(observation::TurnResult{excerpt_output(*message, kHookReportLimit), false});
    else
      found.emplace_back(observation::TurnFailed{std::string(kNoResultText)});
    return found;
  }
  if (event == "StopFailure") {
    const std::string error = payload.error.value_or(std::string(kTurnFailedDefault));
    return failed(turn, "Claude: " + excerpt_output(error, kHookErrorLimit));
  }
  return {};
}

}  // namespace velbrin::manager
