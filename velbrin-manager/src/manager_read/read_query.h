/*
 * Describes a read as plain values: a variant of views, where the list views carry a page. The
 * reader dispatches on the held alternative, and the answer memo compares whole queries to find a
 * kept text, so each struct has a defaulted comparison that takes in new fields by itself. Cursors
 * and revisions are only carried here; their rules are checked when the view is read.
 */
#pragma once

// What a caller asks of a Manager's ledger: one view, with its page for the list views.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace velbrin::manager {

struct IdPage {
  // The default 0 is refused as invalid_query, so a caller has to set a limit.
  std::uint64_t limit = 0;
  std::optional<std::string> after_id;
  // Required once after_id is set. Without a cursor it is still compared, and a mismatch answers
  // stale_revision.
  std::optional<std::uint64_t> expected_ledger_revision;
  friend bool operator==(const IdPage&, const IdPage&) = default;
};

struct MessagePage {
  std::uint64_t limit = 0;
  // Must be the sequence of a message that the query's filters select; the page starts right
  // behind it.
  std::optional<std::uint64_t> after_sequence;
  std::optional<std::uint64_t> expected_ledger_revision;
  friend bool operator==(const MessagePage&, const MessagePage&) = default;
};

enum class MessageFilter { all, pending_inbox, unreceived_outbox, received_outbox_pending_processing };

namespace context_query {
struct Sources {
  std::optional<std::uint64_t> revision;
  friend bool operator==(const Sources&, const Sources&) = default;
};
struct Source {
  std::string source_id;
  std::uint64_t revision = 0;
  friend bool operator==(const Source&, const Source&) = default;
};
struct Search {
  std::string query;
  std::uint64_t revision = 0;
  std::uint64_t limit = 0;
  friend bool operator==(const Search&, const Search&) = default;
};
}  // namespace context_query
using ContextQuery = std::variant<context_query::Sources, context_query::Source, context_query::Search>;

namespace read_query {
struct ProjectContext {
  std::string project_id;
  ContextQuery query;
  friend bool operator==(const ProjectContext&, const ProjectContext&) = default;
};
struct Overview {
  friend bool operator==(const Overview&, const Overview&) = default;
};
struct Goals {
  IdPage page;
  friend bool operator==(const Goals&, const Goals&) = default;
};
struct Goal {
  std::string goal_id;
  friend bool operator==(const Goal&, const Goal&) = default;
};
struct Tasks {
  // When both filters are set, a task must pass both.
  std::optional<std::string> goal_id;
  std::optional<std::string> project_id;
  IdPage page;
  friend bool operator==(const Tasks&, const Tasks&) = default;
};
struct Task {
  std::string task_id;
  // Empty selects the current revision; 0 is invalid_query and a number above the current one is
  // not_found.
  std::optional<std::uint64_t> spec_revision;
  friend bool operator==(const Task&, const Task&) = default;
};
struct Runs {
  std::string task_id;
  IdPage page;
  friend bool operator==(const Runs&, const Runs&) = default;
};
struct Run {
  std::string run_id;
  friend bool operator==(const Run&, const Run&) = default;
};
struct Messages {
  std::optional<std::string> task_id;
  std::optional<std::string> run_id;
  MessageFilter filter = MessageFilter::all;
  MessagePage page;
  friend bool operator==(const Messages&, const Messages&) = default;
};
struct Message {
  std::string message_id;
  friend bool operator==(const Message&, const Message&) = default;
};
}  // namespace read_query

using ReadQuery = std::variant<read_query::ProjectContext, read_query::Overview, read_query::Goals,
                               read_query::Goal, read_query::Tasks, read_query::Task, read_query::Runs,
                               read_query::Run, read_query::Messages, read_query::Message>;

}  // namespace velbrin::manager
