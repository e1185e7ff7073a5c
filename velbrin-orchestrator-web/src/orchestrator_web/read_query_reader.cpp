#include "orchestrator_web/read_query_reader.h"

#include <array>

namespace velbrin::orchestrator_web {
namespace {

namespace rq = manager::read_query;
namespace cq = manager::context_query;

constexpr std::uint64_t kDefaultLimit = 16;

// Reads a variant's members after its tag: object members other than the tag, or the array's
// elements after the first.
RecordResult<RecordSlots> variant_slots(const Value& value, std::string_view tag,
                                        std::span<const std::string_view> names, std::size_t fewest) {
  return record_slots(value, RecordShape{names, fewest}, tag, 1);
}

template <class Page>
RecordResult<Page> defaulted_page(const Value* slot, RecordResult<Page> (*reader)(const Value&)) {
  if (slot == nullptr) return Page{kDefaultLimit, {}, {}};
  return reader(*slot);
}

RecordResult<manager::IdPage> default_id_page(const Value* slot) {
  return defaulted_page(slot, &read_id_page);
}

}  // namespace

RecordResult<manager::IdPage> read_id_page(const Value& value) {
  static constexpr std::array<std::string_view, 3> kNames{"limit", "after_id", "expected_ledger_revision"};
  auto slots = record_slots(value, RecordShape{kNames, 3});
  if (!slots) return fail(std::move(slots.error()));
  manager::IdPage page;
  auto limit = defaulted_unsigned((*slots)[0], kNames[0], kDefaultLimit);
  if (!limit) return fail(std::move(limit.error()));
  auto after = optional_text((*slots)[1], kNames[1]);
  if (!after) return fail(std::move(after.error()));
  auto revision = optional_unsigned((*slots)[2], kNames[2]);
  if (!revision) return fail(std::move(revision.error()));
  return manager::IdPage{*limit, std::move(*after), *revision};
}

RecordResult<manager::MessagePage> read_message_page(const Value& value) {
  static constexpr std::array<std::string_view, 3> kNames{"limit", "after_sequence",
                                                          "expected_ledger_revision"};
  auto slots = record_slots(value, RecordShape{kNames, 3});
  if (!slots) return fail(std::move(slots.error()));
  auto limit = defaulted_unsigned((*slots)[0], kNames[0], kDefaultLimit);
  if (!limit) return fail(std::move(limit.error()));
  auto after = optional_unsigned((*slots)[1], kNames[1]);
  if (!after) return fail(std::move(after.error()));
  auto revision = optional_unsigned((*slots)[2], kNames[2]);
  if (!revision) return fail(std::move(revision.error()));
  return manager::MessagePage{*limit, *after, *revision};
}

RecordResult<manager::MessageFilter> read_message_filter(const Value& value) {
  static constexpr std::array<std::string_view, 4> kNames{"all", "pending_inbox", "unreceived_outbox",
                                                          "received_outbox_pending_processing"};
  return name_enumeration(value, kNames).map([](std::size_t index) {
    return static_cast<manager::MessageFilter>(index);
  });
}

RecordResult<manager::ContextQuery> read_context_query(const Value& value) {
  static constexpr std::array<std::string_view, 3> kKinds{"sources", "source", "search"};
  auto kind = tagged_variant(value, "kind", kKinds, true);
  if (!kind) return fail(std::move(kind.error()));
  switch (*kind) {
    case 0: {
      static constexpr std::array<std::string_view, 1> kNames{"revision"};
      auto slots = variant_slots(value, "kind", kNames, 1);
      if (!slots) return fail(std::move(slots.error()));
      auto revision = optional_unsigned((*slots)[0], kNames[0]);
      if (!revision) return fail(std::move(revision.error()));
      return cq::Sources{*revision};
    }
    case 1: {
      static constexpr std::array<std::string_view, 2> kNames{"revision", "source_id"};
      auto slots = variant_slots(value, "kind", kNames, 2);
      if (!slots) return fail(std::move(slots.error()));
      auto revision = required_unsigned((*slots)[0], kNames[0]);
      if (!revision) return fail(std::move(revision.error()));
      auto source = required_text((*slots)[1], kNames[1]);
      if (!source) return fail(std::move(source.error()));
      return cq::Source{std::move(*source), *revision};
    }
    default: {
      static constexpr std::array<std::string_view, 3> kNames{"revision", "query", "limit"};
      auto slots = variant_slots(value, "kind", kNames, 2);
      if (!slots) return fail(std::move(slots.error()));
      auto revision = required_unsigned((*slots)[0], kNames[0]);
      if (!revision) return fail(std::move(revision.error()));
      auto query = required_text((*slots)[1], kNames[1]);
      if (!query) return fail(std::move(query.error()));
      auto limit = defaulted_unsigned((*slots)[2], kNames[2], kDefaultLimit);
      if (!limit) return fail(std::move(limit.error()));
      return cq::Search{std::move(*query), *revision, *limit};
    }
  }
}

RecordResult<manager::ReadQuery> read_read_query(const Value& value) {
  static constexpr std::array<std::string_view, 10> kViews{
      "project_context", "overview", "goals", "goal", "tasks", "task", "runs", "run", "messages", "message"};
  auto view = tagged_variant(value, "view", kViews, true);
  if (!view) return fail(std::move(view.error()));
  const auto slots_for = [&](std::span<const std::string_view> names, std::size_t fewest) {
    return variant_slots(value, "view", names, fewest);
  };
  switch (*view) {
    case 0: {
      static constexpr std::array<std::string_view, 2> kNames{"project_id", "query"};
      auto slots = slots_for(kNames, 2);
      if (!slots) return fail(std::move(slots.error()));
      auto project = required_text((*slots)[0], kNames[0]);
      if (!project) return fail(std::move(project.error()));
      if ((*slots)[1] == nullptr) return fail(std::string("missing field `query`"));
      auto query = read_context_query(*(*slots)[1]);
      if (!query) return fail(std::move(query.error()));
      return rq::ProjectContext{std::move(*project), std::move(*query)};
    }
    case 1: {
      auto slots = slots_for({}, 0);
      if (!slots) return fail(std::move(slots.error()));
      return rq::Overview{};
    }
    case 2: {
      static constexpr std::array<std::string_view, 1> kNames{"page"};
      auto slots = slots_for(kNames, 0);
      if (!slots) return fail(std::move(slots.error()));
      auto page = default_id_page((*slots)[0]);
      if (!page) return fail(std::move(page.error()));
      return rq::Goals{std::move(*page)};
    }
    case 3: {
      static constexpr std::array<std::string_view, 1> kNames{"goal_id"};
      auto slots = slots_for(kNames, 1);
      if (!slots) return fail(std::move(slots.error()));
      auto goal = required_text((*slots)[0], kNames[0]);
      if (!goal) return fail(std::move(goal.error()));
      return rq::Goal{std::move(*goal)};
    }
    case 4: {
      static constexpr std::array<std::string_view, 3> kNames{"goal_id", "project_id", "page"};
      auto slots = slots_for(kNames, 2);
      if (!slots) return fail(std::move(slots.error()));
      auto goal = optional_text((*slots)[0], kNames[0]);
      if (!goal) return fail(std::move(goal.error()));
      auto project = optional_text((*slots)[1], kNames[1]);
      if (!project) return fail(std::move(project.error()));
      auto page = default_id_page((*slots)[2]);
      if (!page) return fail(std::move(page.error()));
      return rq::Tasks{std::move(*goal), std::move(*project), std::move(*page)};
    }
    case 5: {
      static constexpr std::array<std::string_view, 2> kNames{"task_id", "spec_revision"};
      auto slots = slots_for(kNames, 2);
      if (!slots) return fail(std::move(slots.error()));
      auto task = required_text((*slots)[0], kNames[0]);
      if (!task) return fail(std::move(task.error()));
      auto revision = optional_unsigned((*slots)[1], kNames[1]);
      if (!revision) return fail(std::move(revision.error()));
      return rq::Task{std::move(*task), *revision};
    }
    case 6: {
      static constexpr std::array<std::string_view, 2> kNames{"task_id", "page"};
      auto slots = slots_for(kNames, 1);
      if (!slots) return fail(std::move(slots.error()));
      auto task = required_text((*slots)[0], kNames[0]);
      if (!task) return fail(std::move(task.error()));
      auto page = default_id_page((*slots)[1]);
      if (!page) return fail(std::move(page.error()));
      return rq::Runs{std::move(*task), std::move(*page)};
    }
    case 7: {
      static constexpr std::array<std::string_view, 1> kNames{"run_id"};
      auto slots = slots_for(kNames, 1);
      if (!slots) return fail(std::move(slots.error()));
      auto run = required_text((*slots)[0], kNames[0]);
      if (!run) return fail(std::move(run.error()));
      return rq::Run{std::move(*run)};
    }
    case 8: {
      static constexpr std::array<std::string_view, 4> kNames{"task_id", "run_id", "filter", "page"};
      auto slots = slots_for(kNames, 2);
      if (!slots) return fail(std::move(slots.error()));
      auto task = optional_text((*slots)[0], kNames[0]);
      if (!task) return fail(std::move(task.error()));
      auto run = optional_text((*slots)[1], kNames[1]);
      if (!run) return fail(std::move(run.error()));
      manager::MessageFilter filter = manager::MessageFilter::all;
      if ((*slots)[2] != nullptr) {
        auto read = read_message_filter(*(*slots)[2]);
        if (!read) return fail(std::move(read.error()));
        filter = *read;
      }
      auto page = defaulted_page((*slots)[3], &read_message_page);
      if (!page) return fail(std::move(page.error()));
      return rq::Messages{std::move(*task), std::move(*run), filter, std::move(*page)};
    }
    default: {
      static constexpr std::array<std::string_view, 1> kNames{"message_id"};
      auto slots = slots_for(kNames, 1);
      if (!slots) return fail(std::move(slots.error()));
      auto message = required_text((*slots)[0], kNames[0]);
      if (!message) return fail(std::move(message.error()));
      return rq::Message{std::move(*message)};
    }
  }
}

}  // namespace velbrin::orchestrator_web
