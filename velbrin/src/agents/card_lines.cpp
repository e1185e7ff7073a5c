#include "agents/card_lines.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/unicode_text.h"
#include "cell_frame/cell_instances.h"
#include "icons/icon_set.h"
#include "ledger/text_preview.h"
#include "shared_widgets/usage_meter.h"
#include "shared_widgets/view_widgets.h"
#include "ui_text/formatters.h"
#include "widget_style/button_styles.h"

namespace velbrin::view {
namespace {

using pane_table::SessionKind;
using stores::ScheduledInputState;

constexpr std::uint64_t kCodexContextBaseline = 12'000;
constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kHourMs = 3'600'000;

struct Painter {
  const AgentCardContext& context;
  Color colour(ThemeSlot slot) const { return context.theme->color(slot); }
  AppElement text(std::string content, float size, Color c) const {
    return label(std::move(content), size * context.scale, c);
  }
  AppElement icon(std::string_view document, Color c, float size) const {
    return icons::icon<app::AppMessage>(document, c, size * context.scale);
  }
  AppElement line(std::vector<AppElement> parts, float spacing = 2) const {
    return ui::row(std::move(parts)).spacing(spacing * context.scale).align_y(element::Align::center);
  }
  AppElement tooltip(AppElement anchor, const std::string& tip) const {
    const float s = context.scale;
    AppElement bubble = ui::container(text(tip, 10, colour(ThemeSlot::text_primary)))
                            .padding(Padding{2 * s, 4 * s, 2 * s, 4 * s})
                            .style(widget_style::rounded_box_style(colour(ThemeSlot::bg_overlay), 4 * s));
    return ui::tooltip(std::move(anchor), std::move(bubble), element::TooltipPosition::top, 0, 5);
  }
};

std::optional<AppElement> live_share_line(const app::SessionRow& row, const Painter& paint) {
  const std::optional<std::string> text = live_share_text(row);
  if (!text) return std::nullopt;
  ThemeSlot slot = ThemeSlot::success;
  if (row.share == app::ShareIndicator::Starting) slot = ThemeSlot::accent;
  if (row.share == app::ShareIndicator::HostingEnded || row.share == app::ShareIndicator::JoinedEnded)
    slot = ThemeSlot::warning;
  const Color c = paint.colour(slot);
  std::vector<AppElement> parts;
  parts.push_back(icons::share_icon<app::AppMessage>(c, 10 * paint.context.scale));
  parts.push_back(paint.text(ui_text::localized_text(*text), 10, c));
  return paint.line(std::move(parts));
}

std::optional<AppElement> model_line(const app::SessionRow& row, const Painter& paint) {
  const app::AgentLiveStatus& status = row.live_status;
  if (row.kind == SessionKind::Shell || !status.model || status.model->empty()) return std::nullopt;
  std::vector<std::string> parts{ui_text::model_display_name(*status.model)};
  if (status.tokens.present && status.tokens.limit != 0)
    parts.push_back(ui_text::compact_count_label(status.tokens.limit));
  if (status.effort && !status.effort->empty()) parts.push_back(*status.effort);
  return paint.text(fmt::format("{}", fmt::join(parts, " · ")), 9, paint.colour(ThemeSlot::text_muted));
}

std::optional<AppElement> git_line(const app::SessionRow& row, const Painter& paint) {
  if (!row.live_status.git) return std::nullopt;
  const app::GitFacts& git = *row.live_status.git;
  const Color secondary = paint.colour(ThemeSlot::text_secondary);
  std::vector<AppElement> parts;
  parts.push_back(paint.icon(icons::kGitBranchSvg, secondary, 10));
  parts.push_back(paint.text(git.branch, 10, secondary));
  const auto count = [&](std::string_view sign, std::uint32_t n, ThemeSlot slot) {
    if (n > 0) parts.push_back(paint.text(fmt::format("{}{}", sign, n), 10, paint.colour(slot)));
  };
  count("+", git.insertions, ThemeSlot::success);
  count("\u2212", git.deletions, ThemeSlot::error);
  count("\u2191", git.ahead, ThemeSlot::text_secondary);
  count("\u2193", git.behind, ThemeSlot::text_secondary);
  if (git.worktree) {
    parts.push_back(paint.text(" · ", 10, secondary));
    parts.push_back(paint.icon(icons::kWorktreeSvg, secondary, 10));
    parts.push_back(paint.text(git.worktree_name, 10, secondary));
  }
  return paint.line(std::move(parts));
}

std::optional<AppElement> context_meter(const app::SessionRow& row, const Painter& paint) {
  const app::TokenFigures& tokens = row.live_status.tokens;
  if (!tokens.present || tokens.limit == 0) return std::nullopt;
  const std::uint64_t baseline = context_baseline(row.kind);
  AppElement meter = shared_widgets::usage_meter<app::AppMessage>(
      "context", static_cast<float>(context_percent(tokens.used, tokens.limit, baseline)), std::nullopt,
      *paint.context.theme, paint.context.scale);
  return paint.tooltip(std::move(meter),
                       ui_text::compact_token_usage_label(tokens.used, tokens.limit, baseline));
}

std::optional<std::int64_t> reset_seconds(const std::optional<std::int64_t>& reset_ms) {
  if (!reset_ms) return std::nullopt;
  return *reset_ms / 1000;
}

std::optional<AppElement> usage_windows(const app::SessionRow& row, const Painter& paint) {
  if (!row.live_status.usage) return std::nullopt;
  const app::UsageWindows& usage = *row.live_status.usage;
  const std::int64_t now_s = std::max<std::int64_t>(paint.context.now_ms / 1000, 0);
  const std::optional<std::int64_t> five_reset = reset_seconds(usage.primary_resets_at_ms);
  const std::optional<std::int64_t> week_reset = reset_seconds(usage.secondary_resets_at_ms);
  if (paint.context.width < 260) {
    const std::optional<std::string> text = ui_text::usage_window_label(
        static_cast<float>(usage.primary_percent), static_cast<float>(usage.secondary_percent), five_reset,
        week_reset, now_s);
    if (!text) return std::nullopt;
    return paint.text(*text, 9, paint.colour(ThemeSlot::text_muted));
  }
  const auto meter = [&](const char* name, double percent, const std::optional<std::int64_t>& reset) {
    std::optional<std::string> suffix;
    if (reset) {
      if (const auto left = ui_text::relative_duration_label(*reset, now_s))
        suffix = fmt::format("({})", *left);
    }
    return ui::container(shared_widgets::usage_meter<app::AppMessage>(name, static_cast<float>(percent),
                                                                      std::move(suffix), *paint.context.theme,
                                                                      paint.context.scale))
        .width(Length::fill_portion(1));
  };
  std::vector<AppElement> meters;
  meters.push_back(meter("5h", usage.primary_percent, five_reset));
  meters.push_back(meter("week", usage.secondary_percent, week_reset));
  return ui::row(std::move(meters)).spacing(8 * paint.context.scale).width(Length::fill());
}

const stores::ScheduledInput* pending_input(const app::SessionRow& row,
                                            const std::vector<stores::ScheduledInput>& inputs) {
  for (const stores::ScheduledInput& input : inputs) {
    if (input.session_idx != row.pane.value || input.repeat_origin) continue;
    const bool live = input.state == ScheduledInputState::Scheduled ||
                      input.state == ScheduledInputState::WaitingForAgent ||
                      input.state == ScheduledInputState::Sending;
    if (live || (input.state == ScheduledInputState::Paused && input.repeat)) return &input;
  }
  return nullptr;
}

std::optional<AppElement> scheduled_line(const app::SessionRow& row, const Painter& paint) {
  if (paint.context.scheduled == nullptr) return std::nullopt;
  const std::vector<stores::ScheduledInput>& inputs = *paint.context.scheduled;
  const std::optional<std::string> text = scheduled_input_text(row, inputs, paint.context.now_ms);
  const stores::ScheduledInput* input = pending_input(row, inputs);
  if (!text || input == nullptr) return std::nullopt;
  std::vector<AppElement> parts;
  parts.push_back(paint.text(*text, 9, paint.colour(ThemeSlot::accent)));
  parts.push_back(paint.text(fmt::format(" · {}", manager::preview_text(input->text, 44)), 9,
                             paint.colour(ThemeSlot::text_muted)));
  return paint.line(std::move(parts));
}

std::optional<AppElement> paid_usage_line(const app::SessionRow& row, const Painter& paint) {
  const std::optional<std::string> text = paid_usage_text(row.live_status);
  if (!text || text->empty()) return std::nullopt;
  return paint.text(*text, 10, paint.colour(ThemeSlot::text_muted));
}

AppElement sub_agent_header(const std::vector<app::SubAgentEntry>& subagents, SubAgentToggle toggle,
                            const Painter& paint) {
  const float s = paint.context.scale;
  std::vector<AppElement> parts;
  parts.push_back(icons::corner_arrow_icon<app::AppMessage>(paint.colour(ThemeSlot::accent), 10 * s));
  parts.push_back(paint.text(ui_text::localized_text(sub_agent_summary(subagents)), 10,
                             paint.colour(ThemeSlot::text_secondary)));
  parts.push_back(ui::horizontal_space());
  parts.push_back(
      icons::chevron_icon<app::AppMessage>(toggle.expanded, paint.colour(ThemeSlot::text_muted), 10 * s));
  return ui::button(paint.line(std::move(parts)).width(Length::fill()))
      .width(Length::fill())
      .padding(Padding{2 * s, 2 * s, 2 * s, 0})
      .style(widget_style::hover_dark_text_button_style(paint.colour(ThemeSlot::hover), s))
      .on_press(std::move(toggle.message));
}

AppElement detail_row(const std::string& detail, const Painter& paint) {
  return ui::row(ui::space(Length::fixed(16 * paint.context.scale), Length::shrink()),
                 paint.text(ui_text::truncate_trimmed(detail, 42), 10, paint.colour(ThemeSlot::text_muted)))
      .align_y(element::Align::center);
}

AppElement sub_agent_list(const std::vector<app::SubAgentEntry>& subagents, const Painter& paint) {
  std::vector<AppElement> rows;
  for (const app::SubAgentEntry& agent : subagents) {
    std::vector<AppElement> parts;
    parts.push_back(ui::space(Length::fixed(8 * paint.context.scale), Length::shrink()));
    parts.push_back(
        paint.text(ui_text::truncate_trimmed(agent.label, 18), 10, paint.colour(ThemeSlot::text_primary)));
    if (agent.kind && *agent.kind != agent.label)
      parts.push_back(paint.text(fmt::format("· {}", ui_text::truncate_trimmed(*agent.kind, 14)), 10,
                                 paint.colour(ThemeSlot::text_muted)));
    parts.push_back(ui::horizontal_space());
    const auto [word, slot] =
        agent.state == app::SubAgentState::Running ? std::pair{"running", ThemeSlot::accent}
        : agent.state == app::SubAgentState::Done  ? std::pair{"done", ThemeSlot::success}
                                                   : std::pair{"stopped", ThemeSlot::warning};
    parts.push_back(paint.text(ui_text::fixed_text(word), 10, paint.colour(slot)));
    rows.push_back(paint.line(std::move(parts)).width(Length::fill()));
    if (agent.detail) rows.push_back(detail_row(*agent.detail, paint));
    if (agent.second_detail && agent.second_detail != agent.detail)
      rows.push_back(detail_row(*agent.second_detail, paint));
  }
  return ui::column(std::move(rows)).spacing(2 * paint.context.scale).width(Length::fill());
}

AppElement spawned_line(const app::SessionActivity& activity, const Painter& paint) {
  const Color accent = paint.colour(ThemeSlot::accent);
  const std::vector<std::string>& names = *activity.spawned_agents;
  std::vector<AppElement> parts;
  parts.push_back(icons::corner_arrow_icon<app::AppMessage>(accent, 10 * paint.context.scale));
  if (names.size() == 1) {
    parts.push_back(paint.text(names.front(), 10, accent));
    if (activity.spawn_note)
      parts.push_back(paint.text(fmt::format(" · {}", ui_text::truncate_trimmed(*activity.spawn_note, 32)),
                                 10, paint.colour(ThemeSlot::text_secondary)));
  } else {
    parts.push_back(
        paint.text(ui_text::truncate_trimmed(fmt::format("{}", fmt::join(names, ", ")), 40), 10, accent));
  }
  return paint.line(std::move(parts));
}

// Symbols and pictographs: the blocks an agent's status line starts with.
bool is_symbol(char32_t c) {
  if (c < 0x80) return !std::isalnum(static_cast<unsigned char>(c)) && !is_unicode_white_space(c);
  return (c >= 0xA1 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2010 && c <= 0x2BFF) ||
         (c >= 0x3000 && c <= 0x303F) || c >= 0x1F000;
}

std::string trim_leading_whitespace(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = at;
    if (!is_unicode_white_space(next_utf8_character(text, next))) break;
    at = next;
  }
  return std::string(text.substr(at));
}

Color status_colour(const app::ScreenStatus& status, const Painter& paint) {
  if (!status.colour || status.colour->kind == vt::ColorKind::Default) return paint.colour(ThemeSlot::accent);
  const cell_frame::Rgba rgba =
      cell_frame::resolve_terminal_color(*paint.context.theme, *status.colour, true);
  return Color{rgba[0], rgba[1], rgba[2], rgba[3]};
}

AppElement status_line(const app::ScreenStatus& status, const Painter& paint) {
  const Color c = status_colour(status, paint);
  std::size_t after = 0;
  const char32_t first = status.text.empty() ? U' ' : next_utf8_character(status.text, after);
  if (!is_symbol(first)) return paint.text(ui_text::truncate_trimmed(status.text, 42), 10, c);
  std::vector<AppElement> parts;
  parts.push_back(ui::container(paint.text(status.text.substr(0, after), 10, c))
                      .width(std::ceil(1.1f * 10 * paint.context.scale)));
  parts.push_back(paint.text(
      ui_text::truncate_trimmed(trim_leading_whitespace(std::string_view(status.text).substr(after)), 40), 10,
      c));
  return paint.line(std::move(parts));
}

void push(std::vector<AppElement>& lines, std::optional<AppElement> line) {
  if (line) lines.push_back(std::move(*line));
}

}  // namespace

std::uint64_t context_baseline(SessionKind kind) {
  return kind == SessionKind::Codex ? kCodexContextBaseline : 0;
}

double context_percent(std::uint64_t used, std::uint64_t limit, std::uint64_t baseline) {
  if (limit == 0) return 0;
  if (limit > baseline) {
    used = used > baseline ? used - baseline : 0;
    limit -= baseline;
  }
  return std::min(static_cast<double>(used) / static_cast<double>(limit) * 100.0, 100.0);
}

std::optional<std::string> live_share_text(const app::SessionRow& row) {
  switch (row.share) {
    case app::ShareIndicator::Starting:
      return "Live Share · connecting…";
    case app::ShareIndicator::Sharing: {
      const app::ShareViewers viewers = row.viewers.value_or(app::ShareViewers{});
      std::string detail;
      // Whoever joins may type into the session too: they are not told as viewers.
      if (viewers.connected == 0 && viewers.active == 0) {
        detail = "waiting for someone to join";
      } else if (viewers.connected == viewers.active) {
        detail = fmt::format("{} joined (can type)", viewers.active);
      } else {
        detail = fmt::format("{} active / {} connected", viewers.active, viewers.connected);
      }
      return fmt::format("Live Share · shared · {}", detail);
    }
    case app::ShareIndicator::HostingEnded:
      return "Live Share · sharing ended";
    case app::ShareIndicator::Joined:
      return "Live Share · relay connected";
    case app::ShareIndicator::JoinedEnded:
      return "Live Share · relay ended";
    case app::ShareIndicator::None:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> scheduled_input_text(const app::SessionRow& row,
                                                const std::vector<stores::ScheduledInput>& inputs,
                                                std::int64_t now_ms) {
  const stores::ScheduledInput* input = pending_input(row, inputs);
  if (input == nullptr) return std::nullopt;
  std::string when;
  if (input->state == ScheduledInputState::Paused) {
    when = ui_text::fixed_text("Paused");
  } else if (input->due_at_ms > now_ms) {
    const std::int64_t left = input->due_at_ms - now_ms;
    const std::int64_t minutes = std::max<std::int64_t>(left / kMinuteMs, 1);
    when = left < kHourMs ? fmt::format("in {} min", minutes)
                          : fmt::format("in {} h {} min", minutes / 60, minutes % 60);
  } else {
    when = ui_text::fixed_text("Due now");
  }
  std::string state;
  if (input->state == ScheduledInputState::WaitingForAgent) state = " · waiting";
  if (input->state == ScheduledInputState::Sending) state = " · sending";
  std::string repeat;
  if (input->repeat) {
    const std::int64_t interval = input->repeat->interval_ms;
    const bool hours = interval % kHourMs == 0;
    repeat =
        fmt::format("{} {} {} · ", ui_text::fixed_text("Every"), interval / (hours ? kHourMs : kMinuteMs),
                    ui_text::fixed_text(hours ? "Hours" : "Minutes"));
  }
  return fmt::format("\u23f1 {}{}{}", repeat, when, state);
}

std::vector<AppElement> agent_card_status_lines(const app::SessionRow& row, const AgentCardContext& context) {
  const Painter paint{context};
  std::vector<AppElement> lines;
  push(lines, live_share_line(row, paint));
  push(lines, model_line(row, paint));
  push(lines, git_line(row, paint));
  push(lines, context_meter(row, paint));
  push(lines, usage_windows(row, paint));
  push(lines, scheduled_line(row, paint));
  push(lines, paid_usage_line(row, paint));
  return lines;
}

std::vector<AppElement> agent_card_activity(const app::SessionRow& row, SubAgentToggle toggle,
                                            const AgentCardContext& context) {
  const Painter paint{context};
  std::vector<AppElement> lines;
  const auto& activity = row.live_status.activity;
  if (activity && activity->summary)
    lines.push_back(paint.text(ui_text::truncate_trimmed(*activity->summary, 42), 10,
                               paint.colour(ThemeSlot::text_secondary)));
  // The session's task title, until it has one the task the agent's files name.
  std::optional<std::string> task = row.task_title;
  if (!task && activity) task = activity->task;
  if (task)
    lines.push_back(
        paint.text(ui_text::truncate_trimmed(*task, 42), 10, paint.colour(ThemeSlot::text_muted)));
  const std::uint16_t state = row.attention.code;
  const bool active = state == app::attention_code::kWorking ||
                      state == app::attention_code::kNeedsAttention || state == app::attention_code::kReady;
  if (!active) return lines;
  if (activity && !activity->subagents.empty()) {
    const bool expanded = toggle.expanded;
    lines.push_back(sub_agent_header(activity->subagents, std::move(toggle), paint));
    if (expanded) lines.push_back(sub_agent_list(activity->subagents, paint));
  } else if (activity && activity->spawned_agents) {
    lines.push_back(spawned_line(*activity, paint));
  } else if (activity && activity->action) {
    const Color secondary = paint.colour(ThemeSlot::text_secondary);
    std::vector<AppElement> parts;
    parts.push_back(paint.icon(icons::kPulseSvg, secondary, 10));
    parts.push_back(paint.text(ui_text::truncate_trimmed(*activity->action, 40), 10, secondary));
    lines.push_back(paint.line(std::move(parts)));
  }
  if (row.screen_status) lines.push_back(status_line(*row.screen_status, paint));
  return lines;
}

std::optional<std::string> paid_usage_text(const app::AgentLiveStatus& status) {
  if (!status.extra_usage || !status.extra_usage->used) return std::nullopt;
  const app::ExtraUsage& usage = *status.extra_usage;
  if (!usage.limit) return fmt::format("{}{:.2f}", usage.currency, *usage.used);
  return fmt::format("{}{:.2f} / {}{:.2f}", usage.currency, *usage.used, usage.currency, *usage.limit);
}

std::string sub_agent_summary(const std::vector<app::SubAgentEntry>& subagents) {
  const auto count = [&](app::SubAgentState state) {
    return std::ranges::count(subagents, state, &app::SubAgentEntry::state);
  };
  const std::size_t n = subagents.size();
  const auto running = count(app::SubAgentState::Running);
  const auto done = count(app::SubAgentState::Done);
  const auto stopped = count(app::SubAgentState::Stopped);
  std::string text = fmt::format("{} {}", n, n == 1 ? "agent" : "agents");
  if (running > 0) text += fmt::format(" · {} running", running);
  if (done > 0) text += fmt::format(" · {} done", done);
  if (stopped > 0) text += fmt::format(" · {} stopped", stopped);
  return text;
}

}  // namespace velbrin::view
