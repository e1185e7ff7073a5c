#pragma once

// What a caller asks of a Manager's ledger: one view, with its page for the list views.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace velbrin::manager {

struct IdPage {
  std::uint64_t limit = 0;
  std::optional<std::string> after_id;
  std::optional<std::uint64_t> expected_ledger_revision;
};

struct MessagePage {
  std::uint64_t limit = 0;
  std::optional<std::uint64_t> after_sequence;
  std::optional<std::uint64_t> expected_ledger_revision;
};

enum class MessageFilter { all, pending_inbox, unreceived_outbox, received_outbox_pending_processing };

namespace context_query {
struct Sources {
  std::optional<std::uint64_t> revision;
};
struct Source {
  std::string source_id;
  std::uint64_t revision = 0;
};
struct Search {
  std::string query;
  std::uint64_t revision = 0;
  std::uint64_t limit = 0;
};
}  // namespace context_query
using ContextQuery = std::variant<context_query::Sources, context_query::Source, context_query::Search>;

namespace read_query {
struct ProjectContext {
  std::string project_id;
  ContextQuery query;
};
struct Overview {};
struct Goals {
  IdPage page;
};
struct Goal {
  std::string goal_id;
};
struct Tasks {
  std::optional<std::string> goal_id;
  std::optional<std::string> project_id;
  IdPage page;
};
struct Task {
  std::string task_id;
  std::optional<std::uint64_t> spec_revision;
};
struct Runs {
  std::string task_id;
  IdPage page;
};
struct Run {
  std::string run_id;
};
struct Messages {
  std::optional<std::string> task_id;
  std::optional<std::string> run_id;
  MessageFilter filter = MessageFilter::all;
  MessagePage page;
};
struct Message {
  std::string message_id;
};
}  // namespace read_query

using ReadQuery = std::variant<read_query::ProjectContext, read_query::Overview, read_query::Goals,
                               read_query::Goal, read_query::Tasks, read_query::Task, read_query::Runs,
                               read_query::Run, read_query::Messages, read_query::Message>;

}  // namespace velbrin::manager
