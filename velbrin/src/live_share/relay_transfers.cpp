/*
 * Moves files both ways between a joined pane and its host. For attachments,
 * queue_relay_attachment_batch puts a batch into a queue kept per pane slot and join generation
 * and has the first one read on the blocking pool; finish_attachment_batch takes the read result,
 * hands it to the relay and starts the next read. For a clicked path, open_relay_path sends a
 * fetch request and waits for the reply in a job, and finish_relay_download opens the staged file.
 * State can change while a job runs, so jobs carry only the slot, the generation and, for
 * downloads, the room, and the finishing functions look the session up again.
 */
#include "live_share/relay_transfers.h"

#include <future>
#include <memory>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "desktop/file_url.h"
#include "desktop/open_safety.h"
#include "live_share/messages.h"
#include "panes/desktop_hand_over.h"
#include "pathlink/link_target.h"
#include "runtime/status_notice.h"
#include "share_engine/attachment_staging.h"
#include "share_engine/host_files.h"
#include "share_engine/joined_share.h"

namespace velbrin::live_share {
namespace {

using runtime::Task;
using FileBatch = std::vector<share_engine::AttachmentSource>;
using QueueKey = std::pair<std::uint64_t, std::uint64_t>;

// The session of the slot while it still holds the join the generation names.
const pane_table::PaneSession* joined_session(const runtime::PanesState& panes, std::uint64_t slot,
                                              std::uint64_t generation) {
  // A slot alone is not enough, because the pane may have gone or may hold another join by the
  // time a job answers. The pointer leads into the pane table, so use it within the current call
  // and don't hand it to a job.
  const pane_table::PaneSession* session = panes.panes.find(dock::PaneId{slot});
  if (session == nullptr || !session->joined || session->joined_generation != generation) return nullptr;
  return session;
}

// Reads the batch on the blocking pool; none without a batch.
Task stage_attachment_batch_task(std::optional<FileBatch> batch, std::uint64_t slot,
                                 std::uint64_t generation) {
  // An empty task here lets callers pass on the result of advance_attachment_queue without
  // checking whether a batch is left.
  if (!batch) return {};
  // The job owns the sources and copies of slot and generation, so it touches no pane or queue
  // state from the pool thread. Both callbacks answer with the same message type, which means
  // finish_attachment_batch also runs after a failed job and can move the queue on.
  return runtime::job_task(
      [sources = std::move(*batch), slot, generation]() mutable -> runtime::AppMessage {
        LiveShareAttachmentBatchStaged staged{{}, slot, generation};
        auto uploads = share_engine::stage_share_attachments(std::move(sources));
        if (!uploads) {
          // One error fails the batch as a whole; no partly read batch is handed on.
          staged.outcome = fail(uploads.error());
          return staged;
        }
        StagedAttachmentBatch read;
        for (auto& upload : *uploads)
          read.files.push_back({std::move(upload.name), std::move(upload.data), std::move(upload.mime_type)});
        staged.outcome = std::move(read);
        return staged;
      },
      [slot, generation](const runtime::JoinFailure& failure) -> runtime::AppMessage {
        return LiveShareAttachmentBatchStaged{fail(runtime::join_failure_text(failure)), slot, generation};
      });
}

// Drops the pane's front batch; a copy of the new front, none when the queue ran empty or the
// pane has no queue.
std::optional<FileBatch> advance_attachment_queue(LiveShareState& sharing, const QueueKey& key) {
  // Uses find rather than operator[], so a result that arrives after its queue was erased doesn't
  // create a new one.
  const auto queue = sharing.attachment_queues.find(key);
  if (queue == sharing.attachment_queues.end()) return std::nullopt;
  // The front is the batch whose read has just ended; it stayed in the queue during the read to
  // mark the pane as busy.
  if (!queue->second.empty()) queue->second.pop_front();
  if (queue->second.empty()) return std::nullopt;
  // A copy, because the new front must stay queued while it is being read. An emptied queue is
  // left in the map for the caller to erase.
  return queue->second.front();
}

// The text after the last separator, the whole path without one, "file" when empty.
std::string clicked_file_name(std::string_view path) {
  // Both separators count, whatever the local platform, since the path comes from the host's
  // output: "logs\run.txt" gives "run.txt", while "logs/" leaves nothing after the separator and
  // gives "file".
  const auto separator = path.find_last_of("/\\");
  const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  return name.empty() ? std::string("file") : std::string(name);
}

// The room is still the pane's and its relay has not ended.
bool relay_room_matches(const std::string& room_id, const pane_table::PaneSession& session) {
  if (session.joined->handle().room_id.to_text() != room_id) return false;
  // Only Disconnected is refused; a relay in another status still lets a finished download open.
  return !std::holds_alternative<share_state::relay_status::Disconnected>(
      share_state::relay_state_snapshot(session.relay).status);
}

}  // namespace

Task queue_relay_attachment_batch(const runtime::PanesState& panes, LiveShareState& live_share,
                                  runtime::StatusNoticeState& notice, dock::PaneId pane, FileBatch batch) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (session == nullptr || batch.empty() || !session->joined) return {};
  if (!share_state::relay_connected(session->relay)) {
    show_status_notice(notice, "attach failed: Live Share relay is disconnected");
    return {};
  }
  // Taken before the move below, which leaves the batch unusable for the notices.
  const std::size_t count = batch.size();
  // The generation in the key keeps batches of an earlier join in the same slot apart from this
  // one. operator[] creates the queue for the first batch.
  auto& queue = live_share.attachment_queues[{pane.value, session->joined_generation}];
  queue.push_back(std::move(batch));
  // More than one entry means that an earlier batch is still being read. With A in progress,
  // pushing B makes the size 2 and nothing starts here; when A finishes, A is popped and B is
  // read. This keeps one read at a time per queue and the batches in order.
  if (queue.size() > 1) {
    show_status_notice(notice, fmt::format("queued {} attachment(s) behind the previous batch", count));
    return {};
  }
  show_status_notice(notice, fmt::format("preparing {} attachment(s)…", count));
  return stage_attachment_batch_task(queue.front(), pane.value, session->joined_generation);
}

Task finish_attachment_batch(const runtime::PanesState& panes, LiveShareState& sharing,
                             runtime::StatusNoticeState& notice, LiveShareAttachmentBatchStaged staged) {
  const QueueKey key{staged.pane_slot, staged.pane_generation};
  const pane_table::PaneSession* session = joined_session(panes, staged.pane_slot, staged.pane_generation);
  // A failed read must still advance the queue, or the batches behind it would wait forever.
  // Without a session there is nobody to send them to, so the whole queue goes and no notice is
  // shown.
  if (!staged.outcome) {
    std::optional<FileBatch> next = advance_attachment_queue(sharing, key);
    if (!next || session == nullptr) sharing.attachment_queues.erase(key);
    if (session == nullptr) return {};
    show_status_notice(notice, "attach failed: " + staged.outcome.error());
    return stage_attachment_batch_task(std::move(next), staged.pane_slot, staged.pane_generation);
  }
  if (session == nullptr) {
    sharing.attachment_queues.erase(key);
    show_status_notice(notice, "attach failed: relay session is no longer available");
    return {};
  }
  std::optional<FileBatch> next = advance_attachment_queue(sharing, key);
  // An empty queue is erased, so the next batch for this pane again finds size 1 and starts its
  // own read.
  if (!next) sharing.attachment_queues.erase(key);
  std::vector<share_engine::AttachmentUpload> uploads;
  for (auto& file : staged.outcome->files)
    uploads.push_back({std::move(file.name), std::move(file.data), std::move(file.media_type)});
  // The read batch goes to the relay before the next read starts, which preserves the order. A
  // refusal here only changes the notice; the next batch is still read.
  const auto queued = share_engine::queue_relay_attachments(session->joined->handle(), std::move(uploads));
  show_status_notice(notice,
                     queued ? std::string("queued attachment batch") : "attach failed: " + queued.error());
  return stage_attachment_batch_task(std::move(next), staged.pane_slot, staged.pane_generation);
}

Task open_relay_path(const runtime::PanesState& panes, runtime::StatusNoticeState& notice, dock::PaneId pane,
                     const pathlink::LinkCandidate& clicked) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (session == nullptr || !session->joined) {
    show_status_notice(notice, "open failed: relay session is no longer available");
    return {};
  }
  if (!share_state::relay_connected(session->relay)) {
    show_status_notice(notice, "open failed: Live Share relay is disconnected");
    return {};
  }
  show_status_notice(notice, fmt::format("downloading {}…", clicked_file_name(clicked.text)));
  const share_engine::RelayHandle& handle = session->joined->handle();
  // The path travels as raw bytes and the link kind as a single byte.
  auto requested = share_engine::request_relay_file_fetch(
      handle, {std::vector<std::uint8_t>(clicked.text.begin(), clicked.text.end()),
               static_cast<std::uint8_t>(clicked.kind)});
  if (!requested) {
    show_status_notice(notice, "open failed: " + requested.error());
    return {};
  }
  // A std::future can only be moved; the shared pointer keeps the job's lambda copyable.
  // Generation and room are copied out as well, since the session and its handle may be gone when
  // the reply arrives.
  auto reply = std::make_shared<std::future<share_engine::FetchReply>>(std::move(*requested));
  const std::uint64_t generation = session->joined_generation;
  std::string room = handle.room_id.to_text();
  return runtime::job_task(
      [reply, room, slot = pane.value, generation]() -> runtime::AppMessage {
        LiveShareDownloadStaged staged{room, {}, slot, generation};
        // get() blocks until the host answers, which is why it runs in a job. A promise destroyed
        // without an answer surfaces as std::future_error and becomes an ordinary failed outcome.
        try {
          auto file = reply->get();
          if (file) {
            staged.outcome = StagedDownload{std::move(*file)};
          } else {
            staged.outcome = fail(std::move(file.error()));
          }
        } catch (const std::future_error&) {  // the session dropped the request without answering
          staged.outcome = fail(std::string("Live Share file fetch was cancelled"));
        }
        return staged;
      },
      [room, slot = pane.value, generation](const runtime::JoinFailure& failure) -> runtime::AppMessage {
        return LiveShareDownloadStaged{room, fail(runtime::join_failure_text(failure)), slot, generation};
      });
}

Task finish_relay_download(const runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                           LiveShareDownloadStaged staged, desktop::DesktopOpener* desktop) {
  const pane_table::PaneSession* session = joined_session(panes, staged.pane_slot, staged.pane_generation);
  // The room is checked in addition to the generation, so a file is opened only for the room it
  // was requested from.
  if (session == nullptr || !relay_room_matches(staged.room_id, *session)) {
    // Nothing else will use the staged file once its pane has moved on, so it is removed here. A
    // failed fetch for such a pane ends without a notice.
    if (staged.outcome) share_engine::discard_staged_file(staged.outcome->file);
    return {};
  }
  if (!staged.outcome) {
    show_status_notice(notice, "open failed: " + staged.outcome.error());
    return {};
  }
  const std::filesystem::path& file = staged.outcome->file;
  // Only documents: the host chose the name, the staging kept it only when its kind is known.
  if (desktop::local_open_kind(file) != desktop::LocalOpenKind::document) {
    show_status_notice(notice, "open failed: downloaded file type is not safe to open");
    return {};
  }
  return panes::shell_open_task(desktop, desktop::file_url(file), panes::file_display_name(file));
}

}  // namespace velbrin::live_share
