/*
 * Defines the messages the scheduled-input editor, panel and timer send, as plain value types that
 * pair a catalogue number with the data the request needs. Form edits travel nested in one
 * message, ScheduleFormEvent, whose variant says which edit it is. Requests about a stored record
 * or plan name it by string id, so a message holds no reference into the list it concerns.
 * ScheduleMessages gathers the types, together with the two requests declared under agents, into
 * one type list.
 */
#pragma once

// Scheduled input: the editor, the panel and the timer. Each variant keeps its catalogue number
// (message_catalogue.h); the two that open the editor and the panel are the Agent Dock's requests.

#include "agents/schedule_requests.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"
#include "scheduled_input/schedule_records.h"

namespace velbrin::scheduled_input {

struct ScheduleTextAction {
  // Static, so the number takes no part in equality, which compares the payload alone.
  static constexpr std::uint16_t kNumber = 126;
  runtime::TextEditorAction action;
  friend bool operator==(const ScheduleTextAction&, const ScheduleTextAction&) = default;
};
struct ScheduleFormEvent {
  static constexpr std::uint16_t kNumber = 127;
  // A variant: two events are equal when they hold the same kind of edit with the same fields.
  ScheduleFormEditEvent event;
  friend bool operator==(const ScheduleFormEvent&, const ScheduleFormEvent&) = default;
};
struct UseContinuePreset {
  static constexpr std::uint16_t kNumber = 128;
  friend bool operator==(const UseContinuePreset&, const UseContinuePreset&) = default;
};
struct SetScheduleSubmit {
  static constexpr std::uint16_t kNumber = 129;
  // The wanted state, not a toggle, so sending the same message twice asks for the same result. A
  // default-built message asks for off.
  bool submit = false;
  friend bool operator==(const SetScheduleSubmit&, const SetScheduleSubmit&) = default;
};
struct SetScheduleWaitForReady {
  static constexpr std::uint16_t kNumber = 130;
  bool wait_for_ready = false;
  friend bool operator==(const SetScheduleWaitForReady&, const SetScheduleWaitForReady&) = default;
};
struct SaveScheduledInput {
  static constexpr std::uint16_t kNumber = 131;
  friend bool operator==(const SaveScheduledInput&, const SaveScheduledInput&) = default;
};
struct CloseScheduleEditor {
  static constexpr std::uint16_t kNumber = 132;
  friend bool operator==(const CloseScheduleEditor&, const CloseScheduleEditor&) = default;
};
struct CloseSchedulePanel {
  // Numbering steps from 132 to 134 here, at the point where agents::OpenSchedulePanel stands in
  // ScheduleMessages.
  static constexpr std::uint16_t kNumber = 134;
  friend bool operator==(const CloseSchedulePanel&, const CloseSchedulePanel&) = default;
};
struct ResumeTaskSession {
  static constexpr std::uint16_t kNumber = 135;
  std::string id;
  friend bool operator==(const ResumeTaskSession&, const ResumeTaskSession&) = default;
};
struct OpenTaskInProject {
  static constexpr std::uint16_t kNumber = 136;
  std::string id;
  // Defaults to ClaudeCode, so a sender that means another agent has to set it.
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const OpenTaskInProject&, const OpenTaskInProject&) = default;
};
struct CancelScheduledInput {
  static constexpr std::uint16_t kNumber = 137;
  std::string id;
  friend bool operator==(const CancelScheduledInput&, const CancelScheduledInput&) = default;
};
struct RemoveScheduledRecord {
  static constexpr std::uint16_t kNumber = 138;
  std::string id;
  friend bool operator==(const RemoveScheduledRecord&, const RemoveScheduledRecord&) = default;
};
struct ClearFinishedScheduledInputs {
  static constexpr std::uint16_t kNumber = 139;
  friend bool operator==(const ClearFinishedScheduledInputs&, const ClearFinishedScheduledInputs&) = default;
};
struct RetryScheduledInput {
  static constexpr std::uint16_t kNumber = 140;
  std::string id;
  friend bool operator==(const RetryScheduledInput&, const RetryScheduledInput&) = default;
};
struct PauseSchedulePlan {
  static constexpr std::uint16_t kNumber = 141;
  std::string id;
  friend bool operator==(const PauseSchedulePlan&, const PauseSchedulePlan&) = default;
};
// `id` and `session` belong together: the plan to resume and the session it resumes on, which is
// carried by value with its token, label and pane.
struct ResumePlanOnSession {
  static constexpr std::uint16_t kNumber = 142;
  std::string id;
  SessionChoice session;
  friend bool operator==(const ResumePlanOnSession&, const ResumePlanOnSession&) = default;
};
// Carries no timestamp, so two ticks compare equal whenever they were sent.
struct ScheduledInputsTick {
  static constexpr std::uint16_t kNumber = 143;
  friend bool operator==(const ScheduledInputsTick&, const ScheduledInputsTick&) = default;
};
// Names the window beside the key and its modifiers, so the same key pressed in two windows gives
// two unequal messages.
struct ScheduleWindowKey {
  static constexpr std::uint16_t kNumber = 144;
  runtime::LogicalKey key;
  runtime::WindowId window;
  runtime::Modifiers modifiers = 0;
  friend bool operator==(const ScheduleWindowKey&, const ScheduleWindowKey&) = default;
};

// The family's variants, in catalogue order.
using ScheduleMessages =
    runtime::MessageTypeList<agents::OpenScheduleEditor, ScheduleTextAction, ScheduleFormEvent,
                             UseContinuePreset, SetScheduleSubmit, SetScheduleWaitForReady,
                             SaveScheduledInput, CloseScheduleEditor, agents::OpenSchedulePanel,
                             CloseSchedulePanel, ResumeTaskSession, OpenTaskInProject, CancelScheduledInput,
                             RemoveScheduledRecord, ClearFinishedScheduledInputs, RetryScheduledInput,
                             PauseSchedulePlan, ResumePlanOnSession, ScheduledInputsTick, ScheduleWindowKey>;

}  // namespace velbrin::scheduled_input
