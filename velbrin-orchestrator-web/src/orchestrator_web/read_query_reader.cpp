/*
 * Turns a parsed JSON value into a typed read query, along with the pages, message filter and
 * context question nested in it. A tag picks the variant, the variant's name list maps its members
 * to slots in declaration order, and the slots are converted one after another until one fails.
 * The caller then gets that first failure's text and no half-filled query. Texts are copied out,
 * so a finished query does not depend on the JSON value. Limits, ids and revisions are taken as
 * given, with no range checked here.
 */
#include "orchestrator_web/read_query_reader.h"

#include <array>

namespace velbrin::orchestrator_web {
namespace {

namespace rq = manager::read_query;
namespace cq = manager::context_query;

// The limit of a page or search that names none. It stands in for an absent member only: an
// explicit null is refused as a wrong type.
constexpr std::uint64_t kDefaultLimit = 16;

// A variant's members after its tag: object members other than the tag, or the array's elements
// after the first.
RecordResult<RecordSlots> variant_slots(const Value& value, std::string_view tag,
                                        std::span<const std::string_view> names, std::size_t fewest) {
  // The 1 steps over the tag in the array form. Call this only after tagged_variant has accepted
  // the same value: that call refuses an empty array, for which the unsigned count of remaining
  // elements would wrap. `fewest` binds the array form alone; in the object form a missing member
  // is left to its slot's conversion.
  return record_slots(value, RecordShape{names, fewest}, tag, 1);
}

// An absent page is the page an empty object gives.
template <class Page>
RecordResult<Page> defaulted_page(const Value* slot, RecordResult<Page> (*reader)(const Value&)) {
  // A null pointer means the member is absent. A JSON null is a present value, so it goes to the
  // reader and fails there, being neither an object nor an array.
  if (slot == nullptr) return Page{kDefaultLimit, {}, {}};
  return reader(*slot);
}

// Only an absent filter means `all`; a null is refused by read_message_filter, which wants a
// string or a map.
RecordResult<manager::MessageFilter> defaulted_filter(const Value* slot) {
  if (slot == nullptr) return manager::MessageFilter::all;
  return read_message_filter(*slot);
}

// Closes a chain of take calls. `value` is passed in even when the chain broke off and is then
// dropped in favour of the failure. The query readers name T explicitly so that one alternative
// converts to the whole query type on the way in.
template <class T>
RecordResult<T> done(bool read, std::string& failure, T value) {
  if (!read) return fail(std::move(failure));
  return value;
}

}  // namespace

// The object form may leave out any member, so `{}` gives limit 16 and neither after_id nor
// revision. The array form needs exactly three elements, with null for an absent id or revision:
// `[20, null, 7]` is limit 20, no after_id, revision 7.
RecordResult<manager::IdPage> read_id_page(const Value& value) {
  static constexpr std::array<std::string_view, 3> kNames{"limit", "after_id", "expected_ledger_revision"};
  auto slots = record_slots(value, RecordShape{kNames, 3});
  if (!slots) return fail(std::move(slots.error()));
  manager::IdPage page;
  std::string failure;
  // && stops at the first member that fails, so `failure` keeps that member's text. Slot and name
  // indexes must stay in step, as the slots follow kNames.
  const bool read = take(defaulted_unsigned((*slots)[0], kNames[0], kDefaultLimit), page.limit, failure) &&
                    take(optional_text((*slots)[1], kNames[1]), page.after_id, failure) &&
                    take(optional_unsigned((*slots)[2], kNames[2]), page.expected_ledger_revision, failure);
  return done(read, failure, std::move(page));
}

// Takes the same two forms as read_id_page, but continues after a number: a text in after_sequence
// is refused, where after_id requires one.
RecordResult<manager::MessagePage> read_message_page(const Value& value) {
  static constexpr std::array<std::string_view, 3> kNames{"limit", "after_sequence",
                                                          "expected_ledger_revision"};
  auto slots = record_slots(value, RecordShape{kNames, 3});
  if (!slots) return fail(std::move(slots.error()));
  manager::MessagePage page;
  std::string failure;
  const bool read = take(defaulted_unsigned((*slots)[0], kNames[0], kDefaultLimit), page.limit, failure) &&
                    take(optional_unsigned((*slots)[1], kNames[1]), page.after_sequence, failure) &&
                    take(optional_unsigned((*slots)[2], kNames[2]), page.expected_ledger_revision, failure);
  return done(read, failure, std::move(page));
}

RecordResult<manager::MessageFilter> read_message_filter(const Value& value) {
  static constexpr std::array<std::string_view, 4> kNames{"all", "pending_inbox", "unreceived_outbox",
                                                          "received_outbox_pending_processing"};
  // The index becomes the enumerator by a plain cast, so kNames must keep the order of the
  // enumerators' values: `pending_inbox` is index 1 and becomes value 1. Reordering one side alone
  // would select another filter without any error.
  return name_enumeration(value, kNames).map([](std::size_t index) {
    return static_cast<manager::MessageFilter>(index);
  });
}

// The tag may be a name or a position, so kinds "source" and 1 choose the same variant. The case
// numbers are positions in kKinds; reordering that list also changes what integer tags mean to
// callers.
RecordResult<manager::ContextQuery> read_context_query(const Value& value) {
  static constexpr std::array<std::string_view, 3> kKinds{"sources", "source", "search"};
  auto kind = tagged_variant(value, "kind", kKinds, true);
  if (!kind) return fail(std::move(kind.error()));
  std::string failure;
  switch (*kind) {
    case 0: {
      static constexpr std::array<std::string_view, 1> kNames{"revision"};
      // Though revision is optional, the array form must hold its place: `["sources", null]` is
      // read, while `["sources"]` fails with length 0.
      auto slots = variant_slots(value, "kind", kNames, 1);
      if (!slots) return fail(std::move(slots.error()));
      cq::Sources sources;
      const bool read = take(optional_unsigned((*slots)[0], kNames[0]), sources.revision, failure);
      return done<manager::ContextQuery>(read, failure, sources);
    }
    case 1: {
      static constexpr std::array<std::string_view, 2> kNames{"revision", "source_id"};
      auto slots = variant_slots(value, "kind", kNames, 2);
      if (!slots) return fail(std::move(slots.error()));
      cq::Source source;
      const bool read = take(required_unsigned((*slots)[0], kNames[0]), source.revision, failure) &&
                        take(required_text((*slots)[1], kNames[1]), source.source_id, failure);
      return done<manager::ContextQuery>(read, failure, std::move(source));
    }
    // Reached for index 2 only, since tagged_variant returns an index below the list's size. A
    // kind added to kKinds needs its own case, or it would be read as a search.
    default: {
      static constexpr std::array<std::string_view, 3> kNames{"revision", "query", "limit"};
      // The limit may be left off the end of the array: `["search", 4, "abc"]` has two elements
      // after the tag and gives revision 4, query `abc` and limit 16.
      auto slots = variant_slots(value, "kind", kNames, 2);
      if (!slots) return fail(std::move(slots.error()));
      cq::Search search;
      const bool read =
          take(required_unsigned((*slots)[0], kNames[0]), search.revision, failure) &&
          take(required_text((*slots)[1], kNames[1]), search.query, failure) &&
          take(defaulted_unsigned((*slots)[2], kNames[2], kDefaultLimit), search.limit, failure);
      return done<manager::ContextQuery>(read, failure, std::move(search));
    }
  }
}

// Works as read_context_query does, with "view" as the tag and ten positions, 0 to 9. The case
// numbers must match kViews.
RecordResult<manager::ReadQuery> read_read_query(const Value& value) {
  static constexpr std::array<std::string_view, 10> kViews{
      "project_context", "overview", "goals", "goal", "tasks", "task", "runs", "run", "messages", "message"};
  auto view = tagged_variant(value, "view", kViews, true);
  if (!view) return fail(std::move(view.error()));
  const auto slots_for = [&](std::span<const std::string_view> names, std::size_t fewest) {
    return variant_slots(value, "view", names, fewest);
  };
  std::string failure;
  switch (*view) {
    case 0: {
      static constexpr std::array<std::string_view, 2> kNames{"project_id", "query"};
      auto slots = slots_for(kNames, 2);
      if (!slots) return fail(std::move(slots.error()));
      rq::ProjectContext context;
      // The nested query is a record of its own with its own "kind" tag. It must be present, and
      // its failure text is passed up unchanged.
      const bool read =
          take(required_text((*slots)[0], kNames[0]), context.project_id, failure) &&
          take(required_record((*slots)[1], kNames[1], &read_context_query), context.query, failure);
      return done<manager::ReadQuery>(read, failure, std::move(context));
    }
    case 1: {
      // No names and no elements: an object with a member besides the tag is an unknown field, and
      // an array may hold the tag alone.
      auto slots = slots_for({}, 0);
      if (!slots) return fail(std::move(slots.error()));
      return rq::Overview{};
    }
    case 2: {
      static constexpr std::array<std::string_view, 1> kNames{"page"};
      auto slots = slots_for(kNames, 0);
      if (!slots) return fail(std::move(slots.error()));
      rq::Goals goals;
      const bool read = take(defaulted_page((*slots)[0], &read_id_page), goals.page, failure);
      return done<manager::ReadQuery>(read, failure, std::move(goals));
    }
    case 3: {
      static constexpr std::array<std::string_view, 1> kNames{"goal_id"};
      auto slots = slots_for(kNames, 1);
      if (!slots) return fail(std::move(slots.error()));
      rq::Goal goal;
      const bool read = take(required_text((*slots)[0], kNames[0]), goal.goal_id, failure);
      return done<manager::ReadQuery>(read, failure, std::move(goal));
    }
    case 4: {
      static constexpr std::array<std::string_view, 3> kNames{"goal_id", "project_id", "page"};
      // Both ids may be null, but the array form must place them before a page can follow:
      // `["tasks", null, "p1"]` filters by project only and takes the default page.
      auto slots = slots_for(kNames, 2);
      if (!slots) return fail(std::move(slots.error()));
      rq::Tasks tasks;
      const bool read = take(optional_text((*slots)[0], kNames[0]), tasks.goal_id, failure) &&
                        take(optional_text((*slots)[1], kNames[1]), tasks.project_id, failure) &&
                        take(defaulted_page((*slots)[2], &read_id_page), tasks.page, failure);
      return done<manager::ReadQuery>(read, failure, std::move(tasks));
    }
    case 5: {
      static constexpr std::array<std::string_view, 2> kNames{"task_id", "spec_revision"};
      auto slots = slots_for(kNames, 2);
      if (!slots) return fail(std::move(slots.error()));
      rq::Task task;
      const bool read = take(required_text((*slots)[0], kNames[0]), task.task_id, failure) &&
                        take(optional_unsigned((*slots)[1], kNames[1]), task.spec_revision, failure);
      return done<manager::ReadQuery>(read, failure, std::move(task));
    }
    case 6: {
      static constexpr std::array<std::string_view, 2> kNames{"task_id", "page"};
      auto slots = slots_for(kNames, 1);
      if (!slots) return fail(std::move(slots.error()));
      rq::Runs runs;
      const bool read = take(required_text((*slots)[0], kNames[0]), runs.task_id, failure) &&
                        take(defaulted_page((*slots)[1], &read_id_page), runs.page, failure);
      return done<manager::ReadQuery>(read, failure, std::move(runs));
    }
    case 7: {
      static constexpr std::array<std::string_view, 1> kNames{"run_id"};
      auto slots = slots_for(kNames, 1);
      if (!slots) return fail(std::move(slots.error()));
      rq::Run run;
      const bool read = take(required_text((*slots)[0], kNames[0]), run.run_id, failure);
      return done<manager::ReadQuery>(read, failure, std::move(run));
    }
    case 8: {
      static constexpr std::array<std::string_view, 4> kNames{"task_id", "run_id", "filter", "page"};
      // Filter and page can each be left off the end of the array, but a page needs a filter
      // before it, because null is no filter.
      auto slots = slots_for(kNames, 2);
      if (!slots) return fail(std::move(slots.error()));
      rq::Messages messages;
      const bool read = take(optional_text((*slots)[0], kNames[0]), messages.task_id, failure) &&
                        take(optional_text((*slots)[1], kNames[1]), messages.run_id, failure) &&
                        take(defaulted_filter((*slots)[2]), messages.filter, failure) &&
                        take(defaulted_page((*slots)[3], &read_message_page), messages.page, failure);
      return done<manager::ReadQuery>(read, failure, std::move(messages));
    }
    default: {
      static constexpr std::array<std::string_view, 1> kNames{"message_id"};
      auto slots = slots_for(kNames, 1);
      if (!slots) return fail(std::move(slots.error()));
      rq::Message message;
      const bool read = take(required_text((*slots)[0], kNames[0]), message.message_id, failure);
      return done<manager::ReadQuery>(read, failure, std::move(message));
    }
  }
}

}  // namespace velbrin::orchestrator_web
