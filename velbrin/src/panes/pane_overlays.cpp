#include "panes/pane_overlays.h"

#include <limits>
#include <utility>

#include "base/saturating.h"
#include "pane_table/session_token.h"
#include "ui_text/labels.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::view {
namespace {

constexpr std::size_t kFileNameLimit = 52;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

Color status_colour(const app::LookState& look, const vt::SessionEndState& state) {
  if (const auto* exited = std::get_if<vt::SessionExited>(&state)) {
    return token(look, exited->exit_code.value_or(0) != 0 ? ThemeSlot::warning : ThemeSlot::text_secondary);
  }
  if (std::holds_alternative<vt::SessionSshDisconnected>(state)) return token(look, ThemeSlot::warning);
  return token(look, ThemeSlot::error);
}

AppElement highlight(const app::LookState& look) {
  element::ContainerStyle style =
      widget_style::fill_style(element::with_alpha(token(look, ThemeSlot::accent), 0.2f));
  style.border = element::Border{token(look, ThemeSlot::accent), 1, {}};
  return ui::container(ui::space())
      .width(Length::fill())
      .height(Length::fill())
      .style(style)
      .id("drop-highlight");
}

AppElement half_space() { return ui::space(Length::fill(), Length::fill()); }

}  // namespace

std::optional<TransferProgress> pane_transfer_progress(const app::PanesState& panes, dock::PaneId pane) {
  const auto found = panes.upload_jobs.find(pane);
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (found == panes.upload_jobs.end() || !session) return std::nullopt;
  const std::string token = pane_table::session_token(*session);
  TransferProgress progress;
  bool first = true;
  for (const app::UploadJob& job : found->second) {
    if (job.session_token != token) continue;
    if (std::exchange(first, false)) {
      progress.file_name = job.file_name;
      progress.message = job.message;
    }
    progress.file_count = saturating_add(progress.file_count, job.file_count);
    progress.done_bytes = saturating_add(progress.done_bytes, job.sent->load());
    const bool overflows = job.total_bytes > kMax - progress.total_bytes;
    progress.size_known = progress.size_known && job.size_known && !overflows;
    if (!overflows) progress.total_bytes += job.total_bytes;
  }
  if (progress.file_count == 0) return std::nullopt;
  return progress;
}

std::uint32_t transfer_permyriad(const TransferProgress& progress) {
  if (!progress.size_known || progress.total_bytes == 0) return 0;
  const std::uint64_t done = std::min(progress.done_bytes, progress.total_bytes);
  // done × 10000 without overflow for totals near the 64-bit limit.
  const auto scaled = static_cast<unsigned __int128>(done) * 10000 / progress.total_bytes;
  return static_cast<std::uint32_t>(scaled);
}

AppElement transfer_card(const app::LookState& look, const TransferProgress& progress) {
  const std::uint32_t permyriad = transfer_permyriad(progress);
  std::vector<AppElement> header;
  header.push_back(fixed_label("Uploading", 13, token(look, ThemeSlot::accent)));
  if (progress.size_known && progress.total_bytes != 0) {
    header.push_back(ui::horizontal_space());
    header.push_back(
        label(std::to_string(permyriad / 100) + "%", 12, token(look, ThemeSlot::text_secondary)));
  }
  const std::string name = progress.file_count <= 1
                               ? ui_text::truncate_middle_with_ellipsis(progress.file_name, kFileNameLimit)
                               : std::to_string(progress.file_count) + " " + ui_text::fixed_text("files");
  const ui_text::UploadState state{
      .message = progress.message,
      .phase =
          progress.size_known
              ? std::variant<ui_text::UploadPreparing,
                             ui_text::UploadTransferring>{ui_text::UploadTransferring{progress.total_bytes}}
              : std::variant<ui_text::UploadPreparing,
                             ui_text::UploadTransferring>{ui_text::UploadPreparing{}},
      .sent = progress.done_bytes};
  AppElement bar = ui::progress_bar(0, 1, std::min(static_cast<float>(permyriad) / 10000.0f, 1.0f))
                       .height(3)
                       .style(widget_style::transfer_bar_style(
                           element::with_alpha(token(look, ThemeSlot::text_muted), 0.24f),
                           token(look, ThemeSlot::accent), 4));
  AppElement card =
      ui::container(
          ui::column(ui::row(std::move(header)).width(Length::fill()),
                     label(name, 14, token(look, ThemeSlot::text_primary)), std::move(bar),
                     label(ui_text::upload_progress_label(state), 11, token(look, ThemeSlot::text_secondary)))
              .spacing(2))
          .padding(Padding::symmetric(4, 8))
          .max_width(360)
          .style(
              widget_style::card_style(token(look, ThemeSlot::bg_overlay), token(look, ThemeSlot::border), 4))
          .id("transfer-card");
  return ui::container(std::move(card))
      .width(Length::fill())
      .height(Length::fill())
      .align_x(element::Align::start)
      .align_y(element::Align::end)
      .padding(Padding{0, 12, 8, 8});
}

AppElement session_status_bar(const app::LookState& look, const vt::SessionEndState& state) {
  return ui::container(label(vt::session_status_line(state), 13, status_colour(look, state)))
      .width(Length::fill())
      .padding(Padding::symmetric(4, 10))
      .style(widget_style::fill_border_style(token(look, ThemeSlot::bg_elevated),
                                             token(look, ThemeSlot::accent_muted)))
      .id("session-status-line");
}

AppElement drop_highlight_layer(const app::LookState& look, const dock::DropTarget& target) {
  const auto* split = std::get_if<dock::DropSplit>(&target);
  if (!split) return highlight(look);
  switch (split->direction) {
    case dock::SplitDirection::Left:
      return ui::row(highlight(look), half_space()).width(Length::fill()).height(Length::fill());
    case dock::SplitDirection::Right:
      return ui::row(half_space(), highlight(look)).width(Length::fill()).height(Length::fill());
    case dock::SplitDirection::Up:
      return ui::column(highlight(look), half_space()).width(Length::fill()).height(Length::fill());
    case dock::SplitDirection::Down:
      return ui::column(half_space(), highlight(look)).width(Length::fill()).height(Length::fill());
  }
  return highlight(look);
}

}  // namespace velbrin::view
