/*
 * Builds the widget lines of a session card from one SessionRow and the card's context. The two
 * entry points, agent_card_status_lines and agent_card_activity, wrap the context in a Painter,
 * which supplies theme colours and scaled sizes, and append lines in the order they are shown. A
 * builder for an optional line returns nullopt when its data is absent, and push then drops it.
 * The wording and the arithmetic sit in separate functions that return plain strings or numbers,
 * which the builders turn into elements. No state is kept between calls, so the same row and
 * context lead through the same choices.
 */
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

namespace velbrin::agents {
namespace {

using pane_table::SessionKind;
using stores::ScheduledInputState;

// In tokens; context_baseline hands it out for Codex and context_percent takes it off both the
// used amount and the limit.
constexpr std::uint64_t kCodexContextBaseline = 12'000;
constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kHourMs = 3'600'000;

// Holds a reference to the context, so it must not outlive it; the entry points create one on the
// stack for a single call. The context's theme is dereferenced without a test and has to be set,
// while the scheduled list may be null.
struct Painter {
  const AgentCardContext& context;
  element::Color colour(theme::ThemeSlot slot) const { return context.theme->color(slot); }
  // Sizes are passed unscaled and multiplied here, as in icon and line. Callers must not scale
  // them beforehand, or the scale would apply twice.
  runtime::AppElement text(std::string content, float size, element::Color c) const {
    return runtime::label(std::move(content), size * context.scale, c);
  }
  runtime::AppElement icon(std::string_view document, element::Color c, float size) const {
    return icons::icon<runtime::AppMessage>(document, c, size * context.scale);
  }
  runtime::AppElement line(std::vector<runtime::AppElement> parts, float spacing = 2) const {
    return runtime::ui::row(std::move(parts))
        .spacing(spacing * context.scale)
        .align_y(element::Align::center);
  }
  // The bubble is built from text(), so its font follows the card's scale; padding and corner
  // radius are multiplied by hand to keep the same proportions.
  runtime::AppElement tooltip(runtime::AppElement anchor, const std::string& tip) const {
    const float s = context.scale;
    runtime::AppElement bubble =
        runtime::ui::container(text(tip, 10, colour(theme::ThemeSlot::text_primary)))
            .padding(element::Padding{2 * s, 4 * s, 2 * s, 4 * s})
            .style(widget_style::rounded_box_style(colour(theme::ThemeSlot::bg_overlay), 4 * s));
    return runtime::ui::tooltip(std::move(anchor), std::move(bubble), element::TooltipPosition::top, 0, 5);
  }
};

// Success is the starting colour and so covers both Sharing and Joined; only the connecting and
// the two ended states replace it. A row without a share has already left through the missing
// text.
std::optional<runtime::AppElement> live_share_line(const agent_state::SessionRow& row, const Painter& paint) {
  const std::optional<std::string> text = live_share_text(row);
  if (!text) return std::nullopt;
  theme::ThemeSlot slot = theme::ThemeSlot::success;
  if (row.share == agent_state::ShareIndicator::Starting) slot = theme::ThemeSlot::accent;
  if (row.share == agent_state::ShareIndicator::HostingEnded ||
      row.share == agent_state::ShareIndicator::JoinedEnded)
    slot = theme::ThemeSlot::warning;
  const element::Color c = paint.colour(slot);
  std::vector<runtime::AppElement> parts;
  parts.push_back(icons::share_icon<runtime::AppMessage>(c, 10 * paint.context.scale));
  parts.push_back(paint.text(ui_text::localized_text(*text), 10, c));
  return paint.line(std::move(parts));
}

// Joins up to three parts: model name, context limit and effort. A shell gets no line even if a
// model is set. The limit needs present token figures and a value other than zero, so an unknown
// limit is left out instead of being shown as 0.
std::optional<runtime::AppElement> model_line(const agent_state::SessionRow& row, const Painter& paint) {
  const agent_state::AgentLiveStatus& status = row.live_status;
  if (row.kind == SessionKind::Shell || !status.model || status.model->empty()) return std::nullopt;
  std::vector<std::string> parts{ui_text::model_display_name(*status.model)};
  if (status.tokens.present && status.tokens.limit != 0)
    parts.push_back(ui_text::compact_count_label(status.tokens.limit));
  if (status.effort && !status.effort->empty()) parts.push_back(*status.effort);
  return paint.text(fmt::format("{}", fmt::join(parts, " · ")), 9,
                    paint.colour(theme::ThemeSlot::text_muted));
}

std::optional<runtime::AppElement> git_line(const agent_state::SessionRow& row, const Painter& paint) {
  if (!row.live_status.git) return std::nullopt;
  const agent_state::GitFacts& git = *row.live_status.git;
  const element::Color secondary = paint.colour(theme::ThemeSlot::text_secondary);
  std::vector<runtime::AppElement> parts;
  parts.push_back(paint.icon(icons::kGitBranchSvg, secondary, 10));
  parts.push_back(paint.text(git.branch, 10, secondary));
  // Appends to parts directly, so the order of the calls below is the order on the card. Zero
  // counts add nothing: 12 insertions, 0 deletions, 1 ahead and 0 behind give "+12" and "↑1" after
  // the branch.
  const auto count = [&](std::string_view sign, std::uint32_t n, theme::ThemeSlot slot) {
    if (n > 0) parts.push_back(paint.text(fmt::format("{}{}", sign, n), 10, paint.colour(slot)));
  };
  count("+", git.insertions, theme::ThemeSlot::success);
  count("\u2212", git.deletions, theme::ThemeSlot::error);
  count("\u2191", git.ahead, theme::ThemeSlot::text_secondary);
  count("\u2193", git.behind, theme::ThemeSlot::text_secondary);
  if (git.worktree) {
    parts.push_back(paint.text(" · ", 10, secondary));
    parts.push_back(paint.icon(icons::kWorktreeSvg, secondary, 10));
    parts.push_back(paint.text(git.worktree_name, 10, secondary));
  }
  return paint.line(std::move(parts));
}

// The limit is tested first because a percentage of zero tokens has no meaning. The same baseline
// goes to the bar and to its tooltip, so both describe the same share of the context.
std::optional<runtime::AppElement> context_meter(const agent_state::SessionRow& row, const Painter& paint) {
  const agent_state::TokenFigures& tokens = row.live_status.tokens;
  if (!tokens.present || tokens.limit == 0) return std::nullopt;
  const std::uint64_t baseline = context_baseline(row.kind);
  runtime::AppElement meter = shared_widgets::usage_meter<runtime::AppMessage>(
      "context", static_cast<float>(context_percent(tokens.used, tokens.limit, baseline)), std::nullopt,
      *paint.context.theme, paint.context.scale);
  return paint.tooltip(std::move(meter),
                       ui_text::compact_token_usage_label(tokens.used, tokens.limit, baseline));
}

// Whole seconds, since the labels compare the reset with a clock in seconds: 90,500 ms becomes 90.
// A missing reset time stays missing instead of turning into 0, which would be a real point in
// time.
std::optional<std::int64_t> reset_seconds(const std::optional<std::int64_t>& reset_ms) {
  if (!reset_ms) return std::nullopt;
  return *reset_ms / 1000;
}

// Has two layouts: a sidebar narrower than 260 gets one line of text for both windows, a wider one
// gets two meters side by side. The width is compared as it is, without the card's scale.
std::optional<runtime::AppElement> usage_windows(const agent_state::SessionRow& row, const Painter& paint) {
  if (!row.live_status.usage) return std::nullopt;
  const agent_state::UsageWindows& usage = *row.live_status.usage;
  // Brought to seconds like the reset times, and kept from going below zero.
  const std::int64_t now_s = std::max<std::int64_t>(paint.context.now_ms / 1000, 0);
  const std::optional<std::int64_t> five_reset = reset_seconds(usage.primary_resets_at_ms);
  const std::optional<std::int64_t> week_reset = reset_seconds(usage.secondary_resets_at_ms);
  if (paint.context.width < 260) {
    const std::optional<std::string> text = ui_text::usage_window_label(
        static_cast<float>(usage.primary_percent), static_cast<float>(usage.secondary_percent), five_reset,
        week_reset, now_s);
    if (!text) return std::nullopt;
    return paint.text(*text, 9, paint.colour(theme::ThemeSlot::text_muted));
  }
  // The bracketed time left appears only if a reset time is known and relative_duration_label
  // returns a text for it; otherwise the meter stands without a suffix. Equal fill portions give
  // both meters the same width.
  const auto meter = [&](const char* name, double percent, const std::optional<std::int64_t>& reset) {
    std::optional<std::string> suffix;
    if (reset) {
      if (const auto left = ui_text::relative_duration_label(*reset, now_s))
        suffix = fmt::format("({})", *left);
    }
    return runtime::ui::container(shared_widgets::usage_meter<runtime::AppMessage>(
                                      name, static_cast<float>(percent), std::move(suffix),
                                      *paint.context.theme, paint.context.scale))
        .width(element::Length::fill_portion(1));
  };
  std::vector<runtime::AppElement> meters;
  meters.push_back(meter("5h", usage.primary_percent, five_reset));
  meters.push_back(meter("week", usage.secondary_percent, week_reset));
  return runtime::ui::row(std::move(meters)).spacing(8 * paint.context.scale).width(element::Length::fill());
}

// Finds the first match in list order, not the one due soonest. Inputs with a repeat_origin are
// passed over. A paused input counts only if it repeats; a paused single input is treated as not
// pending. The result points into the given vector and is valid only while that stays unchanged.
const stores::ScheduledInput* pending_input(const agent_state::SessionRow& row,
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

// The label and the preview must describe the same input. Both come from pending_input over the
// same row and list, once inside scheduled_input_text and once here, so a change to the selection
// belongs in pending_input.
std::optional<runtime::AppElement> scheduled_line(const agent_state::SessionRow& row, const Painter& paint) {
  if (paint.context.scheduled == nullptr) return std::nullopt;
  const std::vector<stores::ScheduledInput>& inputs = *paint.context.scheduled;
  const std::optional<std::string> text = scheduled_input_text(row, inputs, paint.context.now_ms);
  const stores::ScheduledInput* input = pending_input(row, inputs);
  if (!text || input == nullptr) return std::nullopt;
  std::vector<runtime::AppElement> parts;
  parts.push_back(paint.text(*text, 9, paint.colour(theme::ThemeSlot::accent)));
  parts.push_back(paint.text(fmt::format(" · {}", manager::preview_text(input->text, 44)), 9,
                             paint.colour(theme::ThemeSlot::text_muted)));
  return paint.line(std::move(parts));
}

std::optional<runtime::AppElement> paid_usage_line(const agent_state::SessionRow& row, const Painter& paint) {
  const std::optional<std::string> text = paid_usage_text(row.live_status);
  if (!text || text->empty()) return std::nullopt;
  return paint.text(*text, 10, paint.colour(theme::ThemeSlot::text_muted));
}

// The whole row is the button, and the flexible space pushes the chevron to its right end. The
// toggle is taken by value so that its message can be moved into the press handler; expanded only
// picks the chevron here, and the caller decides whether the list follows.
runtime::AppElement sub_agent_header(const std::vector<agent_state::SubAgentEntry>& subagents,
                                     SubAgentToggle toggle, const Painter& paint) {
  const float s = paint.context.scale;
  std::vector<runtime::AppElement> parts;
  parts.push_back(
      icons::corner_arrow_icon<runtime::AppMessage>(paint.colour(theme::ThemeSlot::accent), 10 * s));
  parts.push_back(paint.text(ui_text::localized_text(sub_agent_summary(subagents)), 10,
                             paint.colour(theme::ThemeSlot::text_secondary)));
  parts.push_back(runtime::ui::horizontal_space());
  parts.push_back(icons::chevron_icon<runtime::AppMessage>(
      toggle.expanded, paint.colour(theme::ThemeSlot::text_muted), 10 * s));
  return runtime::ui::button(paint.line(std::move(parts)).width(element::Length::fill()))
      .width(element::Length::fill())
      .padding(element::Padding{2 * s, 2 * s, 2 * s, 0})
      .style(widget_style::hover_dark_text_button_style(paint.colour(theme::ThemeSlot::hover), s))
      .on_press(std::move(toggle.message));
}

// Indented by 16 where the agent's own row starts with 8, so a detail reads as belonging to the
// agent above it.
runtime::AppElement detail_row(const std::string& detail, const Painter& paint) {
  return runtime::ui::row(
             runtime::ui::space(element::Length::fixed(16 * paint.context.scale), element::Length::shrink()),
             paint.text(ui_text::truncate_trimmed(detail, 42), 10,
                        paint.colour(theme::ThemeSlot::text_muted)))
      .align_y(element::Align::center);
}

// One agent takes one to three rows: label with state, then up to two details. Label, kind and
// details are cut separately, so a long label cannot use up the space of the kind.
runtime::AppElement sub_agent_list(const std::vector<agent_state::SubAgentEntry>& subagents,
                                   const Painter& paint) {
  std::vector<runtime::AppElement> rows;
  for (const agent_state::SubAgentEntry& agent : subagents) {
    std::vector<runtime::AppElement> parts;
    parts.push_back(
        runtime::ui::space(element::Length::fixed(8 * paint.context.scale), element::Length::shrink()));
    parts.push_back(paint.text(ui_text::truncate_trimmed(agent.label, 18), 10,
                               paint.colour(theme::ThemeSlot::text_primary)));
    // A kind equal to the label would only show the same word twice.
    if (agent.kind && *agent.kind != agent.label)
      parts.push_back(paint.text(fmt::format("· {}", ui_text::truncate_trimmed(*agent.kind, 14)), 10,
                                 paint.colour(theme::ThemeSlot::text_muted)));
    parts.push_back(runtime::ui::horizontal_space());
    // Running and Done are tested by name; whatever else the state holds is shown as stopped.
    const auto [word, slot] =
        agent.state == agent_state::SubAgentState::Running ? std::pair{"running", theme::ThemeSlot::accent}
        : agent.state == agent_state::SubAgentState::Done  ? std::pair{"done", theme::ThemeSlot::success}
                                                           : std::pair{"stopped", theme::ThemeSlot::warning};
    parts.push_back(paint.text(ui_text::fixed_text(word), 10, paint.colour(slot)));
    rows.push_back(paint.line(std::move(parts)).width(element::Length::fill()));
    if (agent.detail) rows.push_back(detail_row(*agent.detail, paint));
    // Compares the two optionals, not just their texts: with no first detail the second one
    // differs from it and is still shown, while two equal details give a single row.
    if (agent.second_detail && agent.second_detail != agent.detail)
      rows.push_back(detail_row(*agent.second_detail, paint));
  }
  return runtime::ui::column(std::move(rows)).spacing(2 * paint.context.scale).width(element::Length::fill());
}

// Requires spawned_agents to be set, which agent_card_activity checks before calling. The spawn
// note is shown only beside a single name; several names are joined with commas and cut to 40 as
// one text, and the note is left out.
runtime::AppElement spawned_line(const agent_state::SessionActivity& activity, const Painter& paint) {
  const element::Color accent = paint.colour(theme::ThemeSlot::accent);
  const std::vector<std::string>& names = *activity.spawned_agents;
  std::vector<runtime::AppElement> parts;
  parts.push_back(icons::corner_arrow_icon<runtime::AppMessage>(accent, 10 * paint.context.scale));
  if (names.size() == 1) {
    parts.push_back(paint.text(names.front(), 10, accent));
    if (activity.spawn_note)
      parts.push_back(paint.text(fmt::format(" · {}", ui_text::truncate_trimmed(*activity.spawn_note, 32)),
                                 10, paint.colour(theme::ThemeSlot::text_secondary)));
  } else {
    parts.push_back(
        paint.text(ui_text::truncate_trimmed(fmt::format("{}", fmt::join(names, ", ")), 40), 10, accent));
  }
  return paint.line(std::move(parts));
}

// Symbols and pictographs: the blocks an agent's status line starts with.
bool is_symbol(char32_t c) {
  // In ASCII, whatever is neither a letter, a digit nor white space counts, so "*" is a symbol and
  // "a" is not. The range test comes first because isalnum is defined only for values that fit an
  // unsigned char.
  if (c < 0x80) return !std::isalnum(static_cast<unsigned char>(c)) && !is_unicode_white_space(c);
  // Letters must stay out, or a status starting with a word would lose its first letter to the
  // icon box. U+00D7 and U+00F7 are the multiplication and division signs, listed singly because
  // they stand among accented letters such as "é" (U+00E9). The range from U+2010 holds arrows,
  // dingbats and braille patterns, so "✻" (U+273B) is a symbol.
  return (c >= 0xA1 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2010 && c <= 0x2BFF) ||
         (c >= 0x3000 && c <= 0x303F) || c >= 0x1F000;
}

// next_utf8_character moves the position it is given, so it works on a copy and at advances only
// once the character proved to be white space. That leaves at on the start of the first visible
// character, never inside a multi-byte one. Text of nothing but white space gives an empty string.
std::string trim_leading_whitespace(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = at;
    if (!is_unicode_white_space(next_utf8_character(text, next))) break;
    at = next;
  }
  return std::string(text.substr(at));
}

// A status without a colour of its own, or with the terminal's default one, takes the accent so
// that it stands out from the muted lines. Other colours are resolved through the theme, as the
// terminal's palette entries depend on it.
element::Color status_colour(const agent_state::ScreenStatus& status, const Painter& paint) {
  if (!status.colour || status.colour->kind == vt::ColorKind::Default)
    return paint.colour(theme::ThemeSlot::accent);
  const cell_frame::Rgba rgba =
      cell_frame::resolve_terminal_color(*paint.context.theme, *status.colour, true);
  return element::Color{rgba[0], rgba[1], rgba[2], rgba[3]};
}

// A leading symbol is put in a box of its own so that the text after it starts at the same place
// whichever symbol is shown. That keeps the line from shifting when the agent changes the symbol
// as an animation.
runtime::AppElement status_line(const agent_state::ScreenStatus& status, const Painter& paint) {
  const element::Color c = status_colour(status, paint);
  std::size_t after = 0;
  // After the call, after holds the byte length of the first character. Empty text is replaced by
  // a space, which is no symbol, so it takes the plain path and nothing is decoded.
  const char32_t first = status.text.empty() ? U' ' : next_utf8_character(status.text, after);
  if (!is_symbol(first)) return paint.text(ui_text::truncate_trimmed(status.text, 42), 10, c);
  std::vector<runtime::AppElement> parts;
  // For "✻ Thinking" after is 3, so the box gets "✻" and the rest becomes "Thinking" once its
  // leading space is gone. The width is rounded up to a whole number: at scale 1.5 the product is
  // 16.5 and the box is 17 wide.
  parts.push_back(runtime::ui::container(paint.text(status.text.substr(0, after), 10, c))
                      .width(std::ceil(1.1f * 10 * paint.context.scale)));
  parts.push_back(paint.text(
      ui_text::truncate_trimmed(trim_leading_whitespace(std::string_view(status.text).substr(after)), 40), 10,
      c));
  return paint.line(std::move(parts));
}

void push(std::vector<runtime::AppElement>& lines, std::optional<runtime::AppElement> line) {
  if (line) lines.push_back(std::move(*line));
}

}  // namespace

std::uint64_t context_baseline(SessionKind kind) {
  return kind == SessionKind::Codex ? kCodexContextBaseline : 0;
}

// With 142,000 used of 272,000 and a baseline of 12,000, this is 130,000 of 260,000, or 50
// percent. Use at or below the baseline gives 0, since the unsigned subtraction would otherwise
// wrap around to a huge number.
double context_percent(std::uint64_t used, std::uint64_t limit, std::uint64_t baseline) {
  if (limit == 0) return 0;
  // A limit no larger than the baseline is left whole, and used with it, because subtracting would
  // make the divisor zero or wrap it. 5,000 of 10,000 with a baseline of 12,000 is therefore 50
  // percent.
  if (limit > baseline) {
    used = used > baseline ? used - baseline : 0;
    limit -= baseline;
  }
  return std::min(static_cast<double>(used) / static_cast<double>(limit) * 100.0, 100.0);
}

std::optional<std::string> live_share_text(const agent_state::SessionRow& row) {
  switch (row.share) {
    case agent_state::ShareIndicator::Starting:
      return "Live Share · connecting…";
    // Equal counts need only one number, such as "2 joined (can type)". Differing counts show
    // both, so 2 active of 3 gives "2 active / 3 connected". The test for nobody comes first
    // because two zeros are equal as well.
    case agent_state::ShareIndicator::Sharing: {
      const agent_state::ShareViewers viewers = row.viewers.value_or(agent_state::ShareViewers{});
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
    case agent_state::ShareIndicator::HostingEnded:
      return "Live Share · sharing ended";
    case agent_state::ShareIndicator::Joined:
      return "Live Share · relay connected";
    case agent_state::ShareIndicator::JoinedEnded:
      return "Live Share · relay ended";
    case agent_state::ShareIndicator::None:
      break;
  }
  return std::nullopt;
}

// Puts the text together from three pieces: the repeat interval, the time left and the delivery
// state. Only the time piece is always filled; the other two stay empty for a single input that is
// merely scheduled.
std::optional<std::string> scheduled_input_text(const agent_state::SessionRow& row,
                                                const std::vector<stores::ScheduledInput>& inputs,
                                                std::int64_t now_ms) {
  const stores::ScheduledInput* input = pending_input(row, inputs);
  if (input == nullptr) return std::nullopt;
  std::string when;
  // Tested before the due time, so a paused repeat shows no countdown even if its next time lies
  // ahead.
  if (input->state == ScheduledInputState::Paused) {
    when = ui_text::fixed_text("Paused");
  } else if (input->due_at_ms > now_ms) {
    const std::int64_t left = input->due_at_ms - now_ms;
    // Minutes are rounded down but never below 1: with 20 seconds left the text is "in 1 min", not
    // "in 0 min". 5,430,000 ms are 90 whole minutes and give "in 1 h 30 min".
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
    // Hours are used only if the interval divides evenly: 7,200,000 ms reads "Every 2 Hours",
    // while 5,400,000 ms stays "Every 90 Minutes" instead of losing half an hour.
    const bool hours = interval % kHourMs == 0;
    repeat =
        fmt::format("{} {} {} · ", ui_text::fixed_text("Every"), interval / (hours ? kHourMs : kMinuteMs),
                    ui_text::fixed_text(hours ? "Hours" : "Minutes"));
  }
  return fmt::format("\u23f1 {}{}{}", repeat, when, state);
}

// The order of these calls is the order on the card. A new line belongs at its place here, with a
// builder that returns nullopt when it has nothing to show.
std::vector<runtime::AppElement> agent_card_status_lines(const agent_state::SessionRow& row,
                                                         const AgentCardContext& context) {
  const Painter paint{context};
  std::vector<runtime::AppElement> lines;
  push(lines, live_share_line(row, paint));
  push(lines, model_line(row, paint));
  push(lines, git_line(row, paint));
  push(lines, context_meter(row, paint));
  push(lines, usage_windows(row, paint));
  push(lines, scheduled_line(row, paint));
  push(lines, paid_usage_line(row, paint));
  return lines;
}

std::vector<runtime::AppElement> agent_card_activity(const agent_state::SessionRow& row,
                                                     SubAgentToggle toggle, const AgentCardContext& context) {
  const Painter paint{context};
  std::vector<runtime::AppElement> lines;
  const auto& activity = row.live_status.activity;
  if (activity && activity->summary)
    lines.push_back(paint.text(ui_text::truncate_trimmed(*activity->summary, 42), 10,
                               paint.colour(theme::ThemeSlot::text_secondary)));
  // The session's task title, until it has one the task the agent's files name.
  std::optional<std::string> task = row.task_title;
  // The row's own title wins even when the activity names a different task.
  if (!task && activity) task = activity->task;
  if (task)
    lines.push_back(
        paint.text(ui_text::truncate_trimmed(*task, 42), 10, paint.colour(theme::ThemeSlot::text_muted)));
  const std::uint16_t state = row.attention.code;
  const bool active = state == agent_state::attention_code::kWorking ||
                      state == agent_state::attention_code::kNeedsAttention ||
                      state == agent_state::attention_code::kReady;
  // Summary and task are already in the list and stay visible for an inactive session. What
  // follows, the screen status included, describes work in progress and would be stale there.
  if (!active) return lines;
  // At most one of the three branches adds to the card, the most detailed first. An empty
  // sub-agent list does not block the others: the test falls through to the spawned names, then to
  // the action.
  if (activity && !activity->subagents.empty()) {
    // Read before the toggle is moved into the header, so that the list below does not depend on a
    // moved-from object.
    const bool expanded = toggle.expanded;
    lines.push_back(sub_agent_header(activity->subagents, std::move(toggle), paint));
    if (expanded) lines.push_back(sub_agent_list(activity->subagents, paint));
  } else if (activity && activity->spawned_agents) {
    lines.push_back(spawned_line(*activity, paint));
  } else if (activity && activity->action) {
    const element::Color secondary = paint.colour(theme::ThemeSlot::text_secondary);
    std::vector<runtime::AppElement> parts;
    parts.push_back(paint.icon(icons::kPulseSvg, secondary, 10));
    parts.push_back(paint.text(ui_text::truncate_trimmed(*activity->action, 40), 10, secondary));
    lines.push_back(paint.line(std::move(parts)));
  }
  if (row.screen_status) lines.push_back(status_line(*row.screen_status, paint));
  return lines;
}

// The limit is optional, the used amount is not. Amounts get two decimals with the currency text
// directly in front, so 5 used in "$" without a limit gives "$5.00".
std::optional<std::string> paid_usage_text(const agent_state::AgentLiveStatus& status) {
  if (!status.extra_usage || !status.extra_usage->used) return std::nullopt;
  const agent_state::ExtraUsage& usage = *status.extra_usage;
  if (!usage.limit) return fmt::format("{}{:.2f}", usage.currency, *usage.used);
  return fmt::format("{}{:.2f} / {}{:.2f}", usage.currency, *usage.used, usage.currency, *usage.limit);
}

// States that no agent is in are left out: two running agents give "2 agents · 2 running", a
// single finished one "1 agent · 1 done".
std::string sub_agent_summary(const std::vector<agent_state::SubAgentEntry>& subagents) {
  const auto count = [&](agent_state::SubAgentState state) {
    return std::ranges::count(subagents, state, &agent_state::SubAgentEntry::state);
  };
  const std::size_t n = subagents.size();
  const auto running = count(agent_state::SubAgentState::Running);
  const auto done = count(agent_state::SubAgentState::Done);
  const auto stopped = count(agent_state::SubAgentState::Stopped);
  std::string text = fmt::format("{} {}", n, n == 1 ? "agent" : "agents");
  if (running > 0) text += fmt::format(" · {} running", running);
  if (done > 0) text += fmt::format(" · {} done", done);
  if (stopped > 0) text += fmt::format(" · {} stopped", stopped);
  return text;
}

}  // namespace velbrin::agents
