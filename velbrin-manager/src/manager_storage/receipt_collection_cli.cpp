/*
 * Runs one collection pass for a run and prints its outcome as a single JSON line. Registry,
 * Manager and run are resolved first; a failure there writes a message to the error stream and
 * returns 2 without a result line. Receipts, messages and receipt notifications follow as three
 * steps that fill one CollectionOutcome with counts or error codes, and a failed step does not
 * stop the next. The return value is 0 when all three succeeded, and 1 when one failed or the line
 * could not be published.
 */
#include "manager_storage/receipt_collection_cli.h"

#include <vector>

#include "manager_json/json_writer.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/native_message_collection.h"
#include "manager_storage/receipt_collection.h"
#include "manager_storage/receipt_inbox.h"

namespace velbrin::manager {
namespace {

constexpr std::string_view kTag = "[manager-collection] ";
constexpr int kUnavailable = 2;

// Looked up by the variant's index, so the order must follow the alternatives of
// ManagerStorageError. The assertion below catches a changed number of alternatives but not a
// changed order.
constexpr std::string_view kErrorCodes[] = {
    "invalid_path", "busy", "too_large", "invalid_record", "ledger_rejected", "workspace_rejected", "io"};
static_assert(std::size(kErrorCodes) == std::variant_size_v<ManagerStorageError>);

// Both separators count alike and repeated ones are ignored; the rest compares exactly.
std::vector<std::string_view> path_components(std::string_view path) {
  // The parts are views into `path`, whose text must outlive them.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Runs one step past the last byte so that the final part is closed without a trailing
  // separator: a//b\c gives a, b and c, the empty part between the two slashes being dropped.
  for (std::size_t at = 0; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '/' || path[at] == '\\') {
      if (at > start) parts.push_back(path.substr(start, at - start));
      start = at + 1;
    }
  }
  return parts;
}

bool same_record_path(std::string_view a, std::string_view b) {
  return path_components(a) == path_components(b);
}

using Writer = manager_json::JsonWriter;
using manager_json::WriteResult;

// Like the writers below, returns the first failed write at once, so a broken document is reported
// to the caller instead of being continued.
WriteResult member(Writer& w, std::string_view key, std::uint64_t value) {
  if (auto k = w.key(key); !k) return k;
  return w.unsigned_integer(value);
}

WriteResult member(Writer& w, std::string_view key, std::string_view value) {
  if (auto k = w.key(key); !k) return k;
  return w.string(value);
}

WriteResult optional_member(Writer& w, std::string_view key, const std::optional<std::string>& value) {
  if (auto k = w.key(key); !k) return k;
  // A missing value becomes null, so the member is there in both cases.
  return value ? w.string(*value) : w.null();
}

WriteResult status_member(Writer& w, bool ok) { return member(w, "status", ok ? "ok" : "error"); }

WriteResult write_messages(Writer& w, const CollectionOutcome& o) {
  if (auto r = w.key("messages"); !r) return r;
  if (auto r = w.begin_object(); !r) return r;
  if (auto r = member(w, "accepted", o.messages_accepted); !r) return r;
  if (auto r = member(w, "audited", o.messages_audited); !r) return r;
  if (auto r = optional_member(w, "error", o.messages_error); !r) return r;
  if (auto r = w.key("next_sequence"); !r) return r;
  // Null when the message step supplied no next sequence, for instance because the inbox did not
  // open.
  if (auto r = o.next_sequence ? w.unsigned_integer(*o.next_sequence) : w.null(); !r) return r;
  if (auto r = status_member(w, !o.messages_error); !r) return r;
  return w.end_object();
}

WriteResult write_notifications(Writer& w, const CollectionOutcome& o) {
  if (auto r = w.key("receipt_notifications"); !r) return r;
  if (auto r = w.begin_object(); !r) return r;
  if (auto r = member(w, "created", o.notifications.created); !r) return r;
  if (auto r = optional_member(w, "error", o.notifications_error); !r) return r;
  if (auto r = member(w, "existing", o.notifications.existing); !r) return r;
  if (auto r = member(w, "missing_receipts", o.notifications.missing_receipts); !r) return r;
  if (auto r = status_member(w, !o.notifications_error); !r) return r;
  return w.end_object();
}

// Differs from the other two sections: the error member appears only on failure, where the
// accepted count is null.
WriteResult write_receipts(Writer& w, const CollectionOutcome& o) {
  if (auto r = w.key("receipts"); !r) return r;
  if (auto r = w.begin_object(); !r) return r;
  if (o.receipts) {
    if (auto r = member(w, "accepted", *o.receipts); !r) return r;
  } else {
    if (auto r = w.key("accepted"); !r) return r;
    if (auto r = w.null(); !r) return r;
    if (auto r = member(w, "error", o.receipts.error()); !r) return r;
  }
  if (auto r = status_member(w, o.receipts.has_value()); !r) return r;
  return w.end_object();
}

// Members are written in ascending byte order of their keys, nested objects included; a new member
// needs its place in that order to keep it so. "receipt_notifications" precedes "receipts" because
// the underscore sorts before the letter s.
WriteResult write_document(Writer& w, std::string_view manager_id, std::string_view run_id,
                           const CollectionOutcome& o) {
  if (auto r = w.begin_object(); !r) return r;
  if (auto r = w.key("collection_only"); !r) return r;
  if (auto r = w.boolean(true); !r) return r;
  if (auto r = member(w, "manager_id", manager_id); !r) return r;
  if (auto r = write_messages(w, o); !r) return r;
  // This section is constant: it does not depend on the outcome.
  if (auto r = w.key("native_observations"); !r) return r;
  if (auto r = w.begin_object(); !r) return r;
  if (auto r = member(w, "reason", "no_owned_runtime"); !r) return r;
  if (auto r = member(w, "status", "unavailable"); !r) return r;
  if (auto r = w.end_object(); !r) return r;
  if (auto r = write_notifications(w, o); !r) return r;
  if (auto r = write_receipts(w, o); !r) return r;
  if (auto r = member(w, "run_id", run_id); !r) return r;
  if (auto r = member(w, "version", std::uint64_t{1}); !r) return r;
  return w.end_object();
}

std::string code_of(const ManagerStorageError& error) { return std::string(collection_error_code(error)); }

CollectionOutcome collect(const std::filesystem::path& registry, const std::string& manager_id,
                          const RunRef& run) {
  // Starts as a failure with an empty code, which each branch of the first step replaces.
  CollectionOutcome outcome{.receipts = fail(std::string())};
  // Each step opens the inbox itself and lets it go before the next one.
  if (auto inbox = open_original_receipt_inbox(registry, manager_id, run); !inbox) {
    outcome.receipts = fail(code_of(inbox.error()));
  } else if (auto accepted = collect_native_receipts(*inbox, registry); !accepted) {
    outcome.receipts = fail(code_of(accepted.error()));
  } else {
    outcome.receipts = *accepted;
  }
  // The inbox is opened afresh, so messages are tried even when the receipt step failed.
  if (auto inbox = open_original_receipt_inbox(registry, manager_id, run); !inbox) {
    outcome.messages_error = code_of(inbox.error());
  } else {
    NativeMessageProgress progress;
    if (auto collected = collect_native_messages(*inbox, registry, progress); !collected)
      outcome.messages_error = code_of(collected.error());
    // Copied after a failure too: messages committed before the error still show up in the counts
    // next to the error code.
    outcome.next_sequence = progress.next_sequence;
    outcome.messages_accepted = progress.committed;
    outcome.messages_audited = progress.rechecked;
  }
  if (auto counts = queue_receipt_notifications(registry, manager_id, run); !counts) {
    outcome.notifications_error = code_of(counts.error());
  } else {
    outcome.notifications = *counts;
  }
  return outcome;
}

// Builds the whole line first, so a writer failure or an oversized line returns false with nothing
// sent to the stream. A false after the write means that the stream failed, and part of the line
// may be out.
bool publish(std::ostream& out, std::string_view manager_id, std::string_view run_id,
             const CollectionOutcome& outcome) {
  std::string line;
  manager_json::StringSink sink(line);
  Writer writer(sink);
  if (!write_document(writer, manager_id, run_id, outcome)) return false;
  line += '\n';
  // The newline is already included in the size compared with the limit.
  if (line.size() > kCollectionLineLimit) return false;
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

std::string_view collection_error_code(const ManagerStorageError& error) {
  return kErrorCodes[error.index()];
}

std::string collection_result_document(std::string_view manager_id, std::string_view run_id,
                                       const CollectionOutcome& outcome) {
  std::string text;
  manager_json::StringSink sink(text);
  Writer writer(sink);
  (void)write_document(writer, manager_id, run_id, outcome);
  return text;
}

int run_receipt_collection_cli(const std::filesystem::path& registry_path, const std::string& manager_id,
                               const std::string& run_id, std::ostream& out, std::ostream& err) {
  const auto refuse = [&](std::string_view text) {
    err << kTag << text << '\n';
    return kUnavailable;
  };
  std::error_code error;
  // Requires an existing path; the overload with an error code reports a failure there instead of
  // throwing.
  const std::filesystem::path registry = std::filesystem::canonical(registry_path, error);
  if (error) return refuse("collection registry is unavailable");
  RunRef run{run_id, 0, {}};
  {
    // This Manager lives only in the block and is gone before collect opens it again. Only the
    // task revision and launch ID are carried out of it.
    const auto manager = open_manager(registry, manager_id);
    if (!manager) return refuse("original Manager is unavailable");
    const auto found = manager->ledger.runs.find(run_id);
    if (found == manager->ledger.runs.end()) return refuse("original Run is unavailable");
    // A run without a stored location skips this test. Otherwise, for registry /r and Manager m1,
    // the location must name /r/m1.json, with either separator.
    if (const auto& location = found->second.receipt_location;
        location &&
        !same_record_path(location->manager_record_path, (registry / (manager_id + ".json")).native()))
      return refuse("collection requires the original Manager record scope");
    // Taken from the ledger, so the steps below work on the run exactly as recorded and not on the
    // bare ID from the caller.
    run.task_revision = found->second.task_revision;
    run.launch_id = found->second.session.launch_id;
  }
  const CollectionOutcome outcome = collect(registry, manager_id, run);
  // By now the steps may have committed decisions, which a failed publication does not undo;
  // running the command again finds accepted receipts as proved.
  if (!publish(out, manager_id, run_id, outcome)) {
    err << kTag << "result publication failed; earlier commits may exist\n";
    return 1;
  }
  const bool all_ok = outcome.receipts && !outcome.messages_error && !outcome.notifications_error;
  return all_ok ? 0 : 1;
}

}  // namespace velbrin::manager
