/*
 * Builds the elements shown over or under a pane's body from upload jobs, a session's end state or
 * a drop target. For uploads, the jobs of a pane are first folded into one total, and the card
 * then draws its percentage and its bar from the same ten-thousandths value, so the two agree. The
 * status line and the drop highlight are separate from that path and depend only on their
 * arguments. Colours are looked up by theme slot in the look state passed in.
 */
#include "panes/pane_overlays.h"

#include <limits>
#include <utility>

#include "base/saturating.h"
#include "pane_table/session_token.h"
#include "ui_text/labels.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::panes {
namespace {

constexpr std::size_t kFileNameLimit = 52;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// A normal exit is a warning only with a nonzero code; a missing code counts as 0 and gets the
// secondary text colour. A lost SSH connection is also a warning, and every other end state is an
// error.
element::Color status_colour(const runtime::LookState& look, const vt::SessionEndState& state) {
  if (const auto* exited = std::get_if<vt::SessionExited>(&state)) {
    return runtime::token(look, exited->exit_code.value_or(0) != 0 ? theme::ThemeSlot::warning
                                                                   : theme::ThemeSlot::text_secondary);
  }
  if (std::holds_alternative<vt::SessionSshDisconnected>(state))
    return runtime::token(look, theme::ThemeSlot::warning);
  return runtime::token(look, theme::ThemeSlot::error);
}

// The fill is the accent colour at 0.2 opacity, so the pane below stays visible, while the border
// keeps the accent's own opacity. It fills whatever space its parent gives, which lets one element
// serve for a whole group or a half.
runtime::AppElement highlight(const runtime::LookState& look) {
  element::ContainerStyle style =
      widget_style::fill_style(element::with_alpha(runtime::token(look, theme::ThemeSlot::accent), 0.2f));
  style.border = element::Border{runtime::token(look, theme::ThemeSlot::accent), 1, {}};
  return runtime::ui::container(runtime::ui::space())
      .width(element::Length::fill())
      .height(element::Length::fill())
      .style(style)
      .id("drop-highlight");
}

// An empty element that fills its share of a row or column. Without it the highlight beside it
// would spread over the whole group.
runtime::AppElement half_space() {
  return runtime::ui::space(element::Length::fill(), element::Length::fill());
}

}  // namespace

std::optional<TransferProgress> pane_transfer_progress(const runtime::PanesState& panes, dock::PaneId pane) {
  const auto found = panes.upload_jobs.find(pane);
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (found == panes.upload_jobs.end() || !session) return std::nullopt;
  const std::string token = pane_table::session_token(*session);
  TransferProgress progress;
  bool first = true;
  for (const runtime::UploadJob& job : found->second) {
    // Jobs are kept by pane id, which a later session may reuse, so those started for another
    // session are passed over.
    if (job.session_token != token) continue;
    // The name and message come from the first job that matches the session, which need not be the
    // first in the list.
    if (std::exchange(first, false)) {
      progress.file_name = job.file_name;
      progress.message = job.message;
    }
    progress.file_count = saturating_add(progress.file_count, job.file_count);
    // `sent` is loaded once per job, so the sum is a snapshot of a count that can still be moving.
    progress.done_bytes = saturating_add(progress.done_bytes, job.sent->load());
    // Comparing with the room left avoids a wrap in the test itself. If 10 bytes of room remain, a
    // job of 10 fits and brings the total to the maximum, while a job of 11 overflows and is not
    // added.
    const bool overflows = job.total_bytes > kMax - progress.total_bytes;
    // Once false this stays false for the remaining jobs. The total may then be only partial, so
    // readers must check `size_known` before using it.
    progress.size_known = progress.size_known && job.size_known && !overflows;
    if (!overflows) progress.total_bytes += job.total_bytes;
  }
  if (progress.file_count == 0) return std::nullopt;
  return progress;
}

std::uint32_t transfer_permyriad(const TransferProgress& progress) {
  if (!progress.size_known || progress.total_bytes == 0) return 0;
  // The cap keeps the result within 10000, so the narrowing cast below loses nothing. For 1 of 3
  // bytes the result is 3333, which the card shows as 33% and a bar at 0.3333.
  const std::uint64_t done = std::min(progress.done_bytes, progress.total_bytes);
  // done × 10000 without overflow for totals near the 64-bit limit.
  const auto scaled = static_cast<unsigned __int128>(done) * 10000 / progress.total_bytes;
  return static_cast<std::uint32_t>(scaled);
}

runtime::AppElement transfer_card(const runtime::LookState& look, const TransferProgress& progress) {
  const std::uint32_t permyriad = transfer_permyriad(progress);
  std::vector<runtime::AppElement> header;
  header.push_back(runtime::fixed_label("Uploading", 13, runtime::token(look, theme::ThemeSlot::accent)));
  // The same condition under which the ten-thousandths mean anything; otherwise they are 0 and a
  // "0%" would mislead. Division rounds down, so 9999 shows as 99% and 100% appears only when all
  // bytes are done.
  if (progress.size_known && progress.total_bytes != 0) {
    header.push_back(runtime::ui::horizontal_space());
    header.push_back(runtime::label(std::to_string(permyriad / 100) + "%", 12,
                                    runtime::token(look, theme::ThemeSlot::text_secondary)));
  }
  const std::string name = progress.file_count <= 1
                               ? ui_text::truncate_middle_with_ellipsis(progress.file_name, kFileNameLimit)
                               : std::to_string(progress.file_count) + " " + ui_text::fixed_text("files");
  // The total is passed on only when it is known. Otherwise the label gets the preparing phase,
  // still with the bytes sent so far.
  const ui_text::UploadState state{
      .message = progress.message,
      .phase =
          progress.size_known
              ? std::variant<ui_text::UploadPreparing,
                             ui_text::UploadTransferring>{ui_text::UploadTransferring{progress.total_bytes}}
              : std::variant<ui_text::UploadPreparing,
                             ui_text::UploadTransferring>{ui_text::UploadPreparing{}},
      .sent = progress.done_bytes};
  runtime::AppElement bar =
      runtime::ui::progress_bar(0, 1, std::min(static_cast<float>(permyriad) / 10000.0f, 1.0f))
          .height(3)
          .style(widget_style::transfer_bar_style(
              element::with_alpha(runtime::token(look, theme::ThemeSlot::text_muted), 0.24f),
              runtime::token(look, theme::ThemeSlot::accent), 4));
  runtime::AppElement card =
      runtime::ui::container(
          runtime::ui::column(runtime::ui::row(std::move(header)).width(element::Length::fill()),
                              runtime::label(name, 14, runtime::token(look, theme::ThemeSlot::text_primary)),
                              std::move(bar),
                              runtime::label(ui_text::upload_progress_label(state), 11,
                                             runtime::token(look, theme::ThemeSlot::text_secondary)))
              .spacing(2))
          .padding(element::Padding::symmetric(4, 8))
          .max_width(360)
          .style(widget_style::card_style(runtime::token(look, theme::ThemeSlot::bg_overlay),
                                          runtime::token(look, theme::ThemeSlot::border), 4))
          .id("transfer-card");
  // This outer container fills the pane and serves only to place the card, which keeps its own
  // width limit and id.
  return runtime::ui::container(std::move(card))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .align_x(element::Align::start)
      .align_y(element::Align::end)
      .padding(element::Padding{0, 12, 8, 8});
}

runtime::AppElement session_status_bar(const runtime::LookState& look, const vt::SessionEndState& state) {
  return runtime::ui::container(
             runtime::label(vt::session_status_line(state), 13, status_colour(look, state)))
      .width(element::Length::fill())
      .padding(element::Padding::symmetric(4, 10))
      .style(widget_style::fill_border_style(runtime::token(look, theme::ThemeSlot::bg_elevated),
                                             runtime::token(look, theme::ThemeSlot::accent_muted)))
      .id("session-status-line");
}

runtime::AppElement drop_highlight_layer(const runtime::LookState& look, const dock::DropTarget& target) {
  const auto* split = std::get_if<dock::DropSplit>(&target);
  if (!split) return highlight(look);
  // Row or column sets the axis and the order of the children sets the side: the tint comes first
  // for Left and Up, second for Right and Down.
  switch (split->direction) {
    case dock::SplitDirection::Left:
      return runtime::ui::row(highlight(look), half_space())
          .width(element::Length::fill())
          .height(element::Length::fill());
    case dock::SplitDirection::Right:
      return runtime::ui::row(half_space(), highlight(look))
          .width(element::Length::fill())
          .height(element::Length::fill());
    case dock::SplitDirection::Up:
      return runtime::ui::column(highlight(look), half_space())
          .width(element::Length::fill())
          .height(element::Length::fill());
    case dock::SplitDirection::Down:
      return runtime::ui::column(half_space(), highlight(look))
          .width(element::Length::fill())
          .height(element::Length::fill());
  }
  // Reached only if the direction holds none of the four values above; the whole group is then
  // tinted.
  return highlight(look);
}

}  // namespace velbrin::panes
