/*
 * Turns the JSON answer for one view into what the panel shows: rows that open further views and,
 * for a single record, blocks of text. The view's type picks the builder; lists run a row rule
 * over an array, details run one rule over an object. The rules read required members through a
 * StrictReader, which only notes damage, so the check made after a rule has run decides the
 * outcome. A damaged answer gives a status instead of content, never a half-filled page. Optional
 * members are looked up with find_member, because their absence must not count as damage.
 */
#include "manager_browser/read_view_content.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "base/overloaded.h"
#include "ui_text/interface_language.h"

namespace velbrin::manager_browser {
namespace {

using manager_json::Value;
using manager_json::ValueMember;
using manager_json::ValueObject;

constexpr std::string_view kSeparator = " · ";
constexpr std::string_view kEllipsis = "…";
constexpr std::string_view kEmptyValue = "—";

std::string localized(std::string_view english) { return ui_text::fixed_text(english); }

std::string decimal(std::uint64_t value) { return std::to_string(value); }

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// Gives null both for a missing key and for a value that is not an object, but a member holding
// JSON null is found. With a repeated key the first match counts. The pointer leads into the given
// value and is valid only as long as that lives.
const Value* find_member(const Value& value, std::string_view key) {
  const ValueObject* object = value.object();
  if (object == nullptr) return nullptr;
  const auto found = std::ranges::find_if(*object, [key](const ValueMember& m) { return m.first == key; });
  return found == object->end() ? nullptr : &found->second;
}

// An object's members in ascending byte order of their keys.
std::vector<const ValueMember*> members_by_key(const ValueObject& object) {
  // The list holds pointers into the object, so the object must outlive it. Bytes decide, not the
  // alphabet: "Zeta" comes before "alpha".
  std::vector<const ValueMember*> members;
  for (const ValueMember& member : object) members.push_back(&member);
  std::ranges::stable_sort(members, {}, [](const ValueMember* m) { return std::string_view(m->first); });
  return members;
}

// Reads required members; the first missing or mistyped one marks the whole view damaged and
// every later read gives an empty value, so a builder checks once at its end.
class StrictReader {
 public:
  bool damaged() const { return damaged_; }
  void mark_damaged() { damaged_ = true; }

  // A member holding null passes here; only its absence is damage. The reference leads into the
  // record or to the shared value from absent(), so reads can be chained without a check between
  // them.
  const Value& member(const Value& object, std::string_view key) {
    const Value* found = find_member(object, key);
    if (found == nullptr) return absent();
    return *found;
  }

  // Stricter than member(): null, or any type other than an object, is damage too.
  const Value& object(const Value& object, std::string_view key) {
    const Value& found = member(object, key);
    if (found.object() == nullptr) return absent();
    return found;
  }

  std::string text(const Value& object, std::string_view key) {
    const auto* found = std::get_if<std::string>(&member(object, key).data);
    if (found == nullptr) {
      damaged_ = true;
      return {};
    }
    return *found;
  }

  std::uint64_t integer(const Value& object, std::string_view key) {
    // Only the unsigned alternative is accepted, so a number held as std::int64_t or double is
    // damage even if its value would fit.
    const auto* found = std::get_if<std::uint64_t>(&member(object, key).data);
    if (found == nullptr) {
      damaged_ = true;
      return 0;
    }
    return *found;
  }

  // A plain text, or a preview {"text", "truncated"} shown with an ellipsis when cut.
  std::string preview(const Value& object, std::string_view key) {
    const Value& found = member(object, key);
    if (const auto* plain = std::get_if<std::string>(&found.data)) return *plain;
    if (found.object() == nullptr) {
      damaged_ = true;
      return {};
    }
    std::string shown = text(found, "text");
    // Required even for an uncut text. {"text": "Fix the", "truncated": true} gives "Fix the…";
    // with false the text stays as it is.
    const auto* truncated = std::get_if<bool>(&member(found, "truncated").data);
    if (truncated == nullptr) {
      damaged_ = true;
      return {};
    }
    if (*truncated) shown += kEllipsis;
    return shown;
  }

 private:
  const Value& absent() {
    // Static because callers get a reference that must stay valid after the return.
    static const Value kAbsent;
    damaged_ = true;
    return kAbsent;
  }

  // Only ever goes from false to true. Later reads still look into the object they are given, so
  // texts gathered after damage may look complete and must be thrown away.
  bool damaged_ = false;
};

// Writes a JSON value as flat text, calling itself for nested ones. The levels share one
// separator, so nesting does not show: [[1, 2], 3] gives "1 · 2 · 3", and {"b": 2, "a": null}
// gives "a — · b 2". An empty array or object gives an empty text, not the dash.
std::string json_value_text(const Value& value) {
  return std::visit(Overloaded{
                        [](std::nullptr_t) { return std::string(kEmptyValue); },
                        [](bool flag) { return localized(flag ? "Yes" : "No"); },
                        [](std::uint64_t number) { return decimal(number); },
                        [](std::int64_t number) { return std::to_string(number); },
                        [](double number) { return fmt::format("{}", number); },
                        [](const std::string& text) { return text; },
                        [](const manager_json::ValueArray& items) {
                          std::vector<std::string> parts;
                          for (const Value& item : items) parts.push_back(json_value_text(item));
                          return joined(parts, kSeparator);
                        },
                        [](const ValueObject& object) {
                          std::vector<std::string> parts;
                          for (const ValueMember* member : members_by_key(object))
                            parts.push_back(member->first + " " + json_value_text(member->second));
                          return joined(parts, kSeparator);
                        },
                    },
                    value.data);
}

// The label is fixed English text that goes through localized(); the key names the member to read.
// The order in the tables below is the order of the lines shown.
struct FieldLabel {
  std::string_view label;
  std::string_view key;
};

// Looked up in the run's "stored" object, not in the run itself.
constexpr std::array<FieldLabel, 10> kRunFacts{{
    {"Delivery recorded", "delivery"},
    {"Input phase recorded", "input_phase"},
    {"Launch attempted", "native_launch_attempted"},
    {"Directory reservation recorded", "local_directory_recorded"},
    {"Started receipt recorded", "started"},
    {"Report recorded", "report_recorded"},
    {"Stop evidence recorded", "stopped_evidence_recorded"},
    {"Prompt observation recorded", "claude_prompt_observation_recorded"},
    {"Stop observation recorded", "claude_stop_observation_recorded"},
    {"Cancellation requested", "cancellation_requested"},
}};
constexpr std::array<FieldLabel, 2> kTaskPhase{{
    {"Current task phase", "phase"},
    {"Current task acceptance", "acceptance_recorded"},
}};
constexpr std::array<FieldLabel, 2> kMessageState{{
    {"Message kind", "kind"},
    {"Receipt acknowledged", "received"},
}};
constexpr std::array<FieldLabel, 4> kManagerCounts{{
    {"Linked projects", "linked_projects"},
    {"Stored Runs", "runs"},
    {"Launch budget", "native_launch_budget"},
    {"Recorded launch attempts", "local_native_launch_attempts"},
}};
// Looked up in the native_manager_session object, while the keys of kManagerCounts lie in the
// overview answer itself.
constexpr std::array<FieldLabel, 6> kNativeSession{{
    {"Agent", "agent"},
    {"Native session ID", "native_session_id"},
    {"Owned child PID", "child_pid"},
    {"Binding observed", "binding_observed"},
    {"Child exit observed", "child_exit_observed"},
    {"Directory reserved", "directory_reserved"},
}};

// Each key in the table must be present. A missing one damages the view, while one holding null is
// shown as the dash.
std::string labelled_fields_text(StrictReader& read, const Value& value, std::span<const FieldLabel> table) {
  if (value.object() == nullptr) read.mark_damaged();
  std::vector<std::string> lines;
  for (const FieldLabel& field : table)
    lines.push_back(localized(field.label) + ": " + json_value_text(read.member(value, field.key)));
  return joined(lines, "\n");
}

// Task "t1" at revision 3 gives "t1 · r3".
std::string task_revision_text(const std::string& task_id, std::uint64_t revision) {
  return task_id + std::string(kSeparator) + "r" + decimal(revision);
}

// Lists the resolved dependencies first, then the blocked ones, with a line for each. Both arrays
// must be present even when empty; if both are empty, the dash is shown in place of a blank block.
std::string dependency_status_text(StrictReader& read, const Value& status) {
  const Value& resolved = read.member(status, "resolved");
  const Value& blocked = read.member(status, "blocked");
  if (resolved.array() == nullptr || blocked.array() == nullptr) {
    read.mark_damaged();
    return {};
  }
  std::vector<std::string> lines;
  for (const Value& item : *resolved.array()) {
    const std::string task_id = read.text(item, "task_id");
    const std::uint64_t revision = read.integer(item, "task_revision");
    const std::string run_id = read.text(read.object(item, "accepted_run"), "run_id");
    lines.push_back(task_revision_text(task_id, revision) + std::string(kSeparator) +
                    localized("Acceptance recorded") + ": " + run_id);
  }
  for (const Value& item : *blocked.array()) {
    // Only a dependency under this key can be shown; with any other key object() marks the view
    // damaged.
    const Value& accepted = read.object(read.object(item, "dependency"), "AcceptedTaskRevision");
    const std::string task_id = read.text(accepted, "task_id");
    const std::uint64_t revision = read.integer(accepted, "task_revision");
    const std::string reason = read.text(item, "reason");
    lines.push_back(task_revision_text(task_id, revision) + std::string(kSeparator) + reason);
  }
  if (lines.empty()) return std::string(kEmptyValue);
  return joined(lines, "\n");
}

void push_row(BrowserViewData& data, std::string_view label, std::string subtitle, BrowserView target) {
  data.rows.push_back(BrowserRow{localized(label), std::move(subtitle), std::move(target)});
}

void push_block(BrowserViewData& data, DetailBlockKind kind, std::string text) {
  data.blocks.push_back(DetailBlock{std::move(text), kind});
}

BrowserRow goal_row(StrictReader& read, const Value& item) {
  std::string id = read.text(item, "id");
  // List items may carry shortened texts, so the objective is read with preview(); build_goal
  // accepts only the plain string.
  return BrowserRow{read.preview(item, "objective"), id, browser_view::Goal{id}};
}

BrowserRow task_row(StrictReader& read, const Value& item) {
  std::string id = read.text(item, "id");
  std::string subtitle = task_revision_text(id, read.integer(item, "selected_revision")) +
                         std::string(kSeparator) + read.text(item, "phase");
  // The subtitle names the selected revision, but the target has none, so opening the row shows
  // the task's current revision.
  return BrowserRow{read.preview(item, "objective"), std::move(subtitle),
                    browser_view::Task{id, std::nullopt}};
}

BrowserRow run_row(StrictReader& read, const Value& item) {
  std::string id = read.text(item, "id");
  std::string subtitle = task_revision_text(read.text(item, "task_id"), read.integer(item, "task_revision"));
  return BrowserRow{id, std::move(subtitle), browser_view::Run{id}};
}

BrowserRow message_row(StrictReader& read, const Value& item) {
  std::string id = read.text(item, "id");
  // Sequence 12 gives "#12", followed by the direction and the processing state as they are
  // stored.
  std::string subtitle = "#" + decimal(read.integer(item, "sequence")) + std::string(kSeparator) +
                         read.text(item, "direction") + std::string(kSeparator) +
                         read.text(read.object(item, "processing"), "state");
  return BrowserRow{read.preview(item, "body"), std::move(subtitle), browser_view::Message{id}};
}

using RowRule = BrowserRow (*)(StrictReader&, const Value&);

// Takes at most kPageLimit items: 32 pass, 33 give ViewTooLarge before any item is read. An empty
// array is a valid page without rows. One damaged item rejects the whole page, and the check after
// each row stops the work at the first such item.
expected<BrowserViewData, BrowserStatus> build_list_rows(const Value& data, RowRule rule) {
  const manager_json::ValueArray* items = data.array();
  if (items == nullptr) return fail(BrowserStatus::RecordsDamaged);
  if (items->size() > kPageLimit) return fail(BrowserStatus::ViewTooLarge);
  BrowserViewData built;
  StrictReader read;
  for (const Value& item : *items) {
    if (item.object() == nullptr) return fail(BrowserStatus::RecordsDamaged);
    built.rows.push_back(rule(read, item));
    if (read.damaged()) return fail(BrowserStatus::RecordsDamaged);
  }
  return built;
}

std::string project_label(const ProjectNames& names, const std::string& id) {
  const auto found = names.find(id);
  return found == names.end() ? id : found->second;
}

// The keys are project ids, so the lines follow the order of the ids, not of the names shown. The
// agent member must be there but may be null: "p1" named "Shop" with agent "a1" gives "Shop · a1",
// and with null just "Shop".
std::string linked_projects_text(StrictReader& read, const Value& memberships, const ProjectNames& names) {
  const ValueObject* projects = memberships.object();
  if (projects == nullptr) {
    read.mark_damaged();
    return {};
  }
  std::vector<std::string> lines;
  for (const ValueMember* project : members_by_key(*projects)) {
    const Value& agent = read.member(project->second, "agent");
    std::string shown = project_label(names, project->first);
    if (const auto* name = std::get_if<std::string>(&agent.data)) {
      lines.push_back(shown + std::string(kSeparator) + *name);
    } else {
      // A missing agent was already marked by member(); this catches a value that is neither text
      // nor null.
      if (!agent.is_null()) read.mark_damaged();
      lines.push_back(std::move(shown));
    }
  }
  return joined(lines, "\n");
}

void build_overview(StrictReader& read, const Value& data, BrowserViewData& built,
                    const ProjectNames& names) {
  std::string name = read.preview(data, "name");
  const std::string manager_id = read.text(data, "manager_id");
  const std::string agent = read.text(data, "agent");
  push_block(built, DetailBlockKind::Summary, name + "\n" + manager_id + std::string(kSeparator) + agent);
  // Moved only now because the summary above still needed it; a shortened name is passed on with
  // its ellipsis.
  built.manager_name = std::move(name);
  struct CountRow {
    std::string_view title;
    std::string_view key;
    BrowserView target;
  };
  // These targets equal section views from browser_sections() field by field, which lets
  // build_browser_nav_targets drop them as repeats. A target that matched no section would add a
  // further entry there. The titles are free to differ, as "Messages" does from "All messages".
  const CountRow counts[] = {
      {"Goals", "goals", browser_view::Goals{}},
      {"Tasks", "tasks", browser_view::Tasks{}},
      {"Pending inbox", "pending_inbox", browser_view::Messages{{}, {}, MessageFilter::pending_inbox}},
      {"Messages", "messages", browser_view::Messages{{}, {}, MessageFilter::all}},
      {"Unreceived outbox", "unreceived_outbox",
       browser_view::Messages{{}, {}, MessageFilter::unreceived_outbox}},
      {"Awaiting processing", "received_outbox_pending_processing",
       browser_view::Messages{{}, {}, MessageFilter::received_outbox_pending_processing}},
  };
  for (const CountRow& count : counts)
    push_row(built, count.title, decimal(read.integer(data, count.key)), count.target);
  push_block(built, DetailBlockKind::StoredState, labelled_fields_text(read, data, kManagerCounts));
  // Missing and null both leave the block out. Any other value must be an object with the fields
  // of kNativeSession.
  if (const Value* session = find_member(data, "native_manager_session"); session && !session->is_null())
    push_block(built, DetailBlockKind::NativeSession, labelled_fields_text(read, *session, kNativeSession));
  // May be missing, but null is damage here. The text is built before the test for emptiness so
  // that a value of the wrong type gets marked; an empty object is valid and simply gets no block.
  if (const Value* memberships = find_member(data, "project_memberships")) {
    std::string text = linked_projects_text(read, *memberships, names);
    if (memberships->object() && !memberships->object()->empty())
      push_block(built, DetailBlockKind::LinkedProjects, std::move(text));
  }
}

void build_goal(StrictReader& read, const Value& data, BrowserViewData& built) {
  const std::string id = read.text(data, "id");
  push_block(built, DetailBlockKind::Summary, id);
  push_block(built, DetailBlockKind::Objective, read.text(data, "objective"));
  push_block(built, DetailBlockKind::Acceptance, read.text(data, "acceptance"));
  push_row(built, "Tasks", "", browser_view::Tasks{id});
}

// Objective, scope and acceptance are read with text(), so a preview object, which the task list
// accepts for the objective, is damage here.
void build_task(StrictReader& read, const Value& data, BrowserViewData& built, const ProjectNames& names) {
  const std::string id = read.text(data, "id");
  const std::uint64_t selected = read.integer(data, "selected_revision");
  const std::uint64_t current = read.integer(data, "current_revision");
  const std::string project = project_label(names, read.text(data, "project_id"));
  push_block(built, DetailBlockKind::Summary,
             id + std::string(kSeparator) + project + "\n" + localized("Selected revision") + ": " +
                 decimal(selected) + "\n" + localized("Current revision") + ": " + decimal(current));
  push_block(built, DetailBlockKind::Objective, read.text(data, "objective"));
  push_block(built, DetailBlockKind::Scope, read.text(data, "scope"));
  push_block(built, DetailBlockKind::Acceptance, read.text(data, "acceptance"));
  push_block(built, DetailBlockKind::StoredState, labelled_fields_text(read, data, kTaskPhase));
  // If selected_dependencies is missing, the value from absent() is passed along, and the view
  // ends up damaged without a check between the steps.
  push_block(built, DetailBlockKind::Dependencies,
             dependency_status_text(
                 read, read.member(read.member(data, "selected_dependencies"), "status_in_snapshot")));
  push_row(built, "Runs", id, browser_view::Runs{id});
  push_row(built, "Messages", id, browser_view::Messages{id, std::nullopt, MessageFilter::all});
  // A goal is optional: if goal_id is missing or not text, the row is left out without marking
  // damage.
  if (const Value* goal = find_member(data, "goal_id")) {
    if (const auto* goal_id = std::get_if<std::string>(&goal->data))
      push_row(built, "Goals", *goal_id, browser_view::Goal{*goal_id});
  }
  // Revision 3 links to 2, revision 1 to nothing. The test also keeps a 0, which a failed read
  // gives, from wrapping around in the subtraction.
  if (selected > 1)
    push_row(built, "Previous revision", decimal(selected - 1), browser_view::Task{id, selected - 1});
  // With 3 selected and 5 current the row reads 5, but its target carries no revision, so it opens
  // whichever revision is current when it is loaded.
  if (selected != current)
    push_row(built, "Current revision", decimal(current), browser_view::Task{id, std::nullopt});
}

void build_run(StrictReader& read, const Value& data, BrowserViewData& built) {
  const std::string id = read.text(data, "id");
  const std::string task_id = read.text(data, "task_id");
  const std::uint64_t task_revision = read.integer(data, "task_revision");
  const std::uint64_t current = read.integer(data, "current_task_revision");
  const std::string directory = read.text(read.object(data, "location"), "directory");
  const Value& session = read.object(data, "session");
  const std::string agent = read.text(session, "agent");
  const std::string launch_id = read.text(session, "launch_id");
  push_block(built, DetailBlockKind::Summary,
             id + "\n" + task_revision_text(task_id, task_revision) + "\n" + localized("Current revision") +
                 ": " + decimal(current) + "\n" + directory + "\n" + agent + std::string(kSeparator) +
                 launch_id);
  push_block(built, DetailBlockKind::StoredInput, read.text(data, "input"));
  // Without a report held as text there is no report block, and no damage either.
  if (const Value* report = find_member(data, "report")) {
    if (const auto* text = std::get_if<std::string>(&report->data))
      push_block(built, DetailBlockKind::StoredReport, *text);
  }
  std::string stored = labelled_fields_text(read, read.object(data, "stored"), kRunFacts);
  const Value* retired = find_member(data, "retired_by");
  // Only a text counts as retired; a missing member, null or any other type does not.
  const bool is_retired = retired && std::holds_alternative<std::string>(retired->data);
  // Origin and retirement lie beside the "stored" object, not in it, so their lines are added
  // after those of the table.
  stored += "\n" + localized("Origin") + ": " + read.text(data, "origin") + "\n" +
            localized("Intent retired") + ": " + (is_retired ? "true" : "false");
  push_block(built, DetailBlockKind::StoredState, std::move(stored));
  push_block(built, DetailBlockKind::Dependencies,
             dependency_status_text(read, read.member(data, "dependency_status_in_snapshot")));
  // The target names the run's own task revision, so the link does not move on when the task gets
  // a newer one.
  push_row(built, "Tasks", task_revision_text(task_id, task_revision),
           browser_view::Task{task_id, task_revision});
  push_row(built, "Messages", id, browser_view::Messages{task_id, id, MessageFilter::all});
}

void build_message(StrictReader& read, const Value& data, BrowserViewData& built) {
  const Value& attribution = read.object(data, "attribution");
  const std::string task_id = read.text(attribution, "task_id");
  const std::uint64_t task_revision = read.integer(attribution, "task_revision");
  const std::string id = read.text(data, "id");
  const std::uint64_t sequence = read.integer(data, "sequence");
  const std::string direction = read.text(data, "direction");
  push_block(built, DetailBlockKind::Summary,
             id + std::string(kSeparator) + "#" + decimal(sequence) + "\n" +
                 task_revision_text(task_id, task_revision) + "\n" + direction);
  push_block(built, DetailBlockKind::MessageBody, read.text(data, "body"));
  // The table reaches only direct members of the message. The state sits one level down in
  // "processing", so its line is added separately.
  push_block(built, DetailBlockKind::StoredState,
             labelled_fields_text(read, data, kMessageState) + "\n" + localized("Processing recorded") +
                 ": " + read.text(read.object(data, "processing"), "state"));
  push_row(built, "Tasks", task_revision_text(task_id, task_revision),
           browser_view::Task{task_id, task_revision});
  // A message need not belong to a run: a missing, null or other non-object value gives no row.
  // Once it is an object, run_id is required.
  if (const Value* run = find_member(attribution, "run"); run && run->object()) {
    const std::string run_id = read.text(*run, "run_id");
    push_row(built, "Runs", run_id, browser_view::Run{run_id});
  }
}

// The rule runs to its end whatever it meets and is judged once afterwards, so rules need no error
// paths of their own. What was built from a damaged record is dropped. An answer that is not an
// object is refused before the rule runs.
template <class DetailRule>
expected<BrowserViewData, BrowserStatus> build_detail(const Value& data, DetailRule rule) {
  if (data.object() == nullptr) return fail(BrowserStatus::RecordsDamaged);
  StrictReader read;
  BrowserViewData built;
  rule(read, data, built);
  if (read.damaged()) return fail(BrowserStatus::RecordsDamaged);
  return built;
}

}  // namespace

// The headings stand in the order of the enumerators' values, so a new kind needs its text at the
// matching place. A value of 11 or more makes at() throw std::out_of_range. The English text is
// returned without passing through localized().
std::string_view detail_block_heading(DetailBlockKind kind) {
  static constexpr std::array<std::string_view, 11> kHeadings{
      "Summary",      "Objective",       "Scope",
      "Acceptance",   "Stored input",    "Stored report",
      "Dependencies", "Linked projects", "Orchestrator native session",
      "Message body", "Stored state"};
  return kHeadings.at(static_cast<std::size_t>(kind));
}

// Only the view's type is looked at, not its ids, revision or filter, so the caller must pass the
// answer that belongs to this very view. A list with a different filter has the same shape and
// would be built just the same.
expected<BrowserViewData, BrowserStatus> build_browser_view_data(const BrowserView& view, const Value& data,
                                                                 const ProjectNames& project_names) {
  // Gives a rule that needs project names the three-argument form that build_detail calls. Holding
  // the names by reference is enough, because the rule runs before this function returns.
  const auto with_names = [&](auto rule) {
    return [&project_names, rule](StrictReader& read, const Value& value, BrowserViewData& built) {
      rule(read, value, built, project_names);
    };
  };
  return std::visit(
      Overloaded{
          [&](const browser_view::Overview&) { return build_detail(data, with_names(build_overview)); },
          [&](const browser_view::Goals&) { return build_list_rows(data, goal_row); },
          [&](const browser_view::Goal&) { return build_detail(data, build_goal); },
          [&](const browser_view::Tasks&) { return build_list_rows(data, task_row); },
          [&](const browser_view::Task&) { return build_detail(data, with_names(build_task)); },
          [&](const browser_view::Runs&) { return build_list_rows(data, run_row); },
          [&](const browser_view::Run&) { return build_detail(data, build_run); },
          [&](const browser_view::Messages&) { return build_list_rows(data, message_row); },
          [&](const browser_view::Message&) { return build_detail(data, build_message); },
      },
      view);
}

}  // namespace velbrin::manager_browser
