#include "agent_state/attention_detection.h"

#include <chrono>
#include <mutex>
#include <string_view>

#include "session/busy_markers.h"
#include "vt/output_feed.h"

namespace velbrin::agent_state {
namespace {

namespace code = attention_code;
using pane_table::SessionKind;

// A live status reporting activity this recently counts as working.
constexpr std::int64_t kActivityWindowMs = 8000;

struct LiveReading {
  std::uint16_t code = 0;
  std::optional<std::uint64_t> activity_ms;
  std::uint16_t tag = 0;
  std::uint16_t payload = 0;
};

enum class TitleState : std::uint8_t { Busy, Attention, Quiet };

// A status from before the agent's latest turn began (a failure stamp kept while the hidden dock
// stopped the poll that would renew it) is overtaken by the agent's own newer word.
bool before_latest_turn(const AgentsState& agents, dock::PaneId pane, const StatusStamp& stamp) {
  const auto started = agents.claude_turn_started_ms.find(pane);
  return started != agents.claude_turn_started_ms.end() &&
         static_cast<std::int64_t>(stamp.value) < started->second;
}

std::optional<LiveReading> live_reading(const AgentsState& agents, dock::PaneId pane) {
  if (const auto status = agents.pane_status.find(pane);
      status != agents.pane_status.end() && status->second.stamp.code != kNoStampCode &&
      !before_latest_turn(agents, pane, status->second.stamp)) {
    const StatusStamp& stamp = status->second.stamp;
    return LiveReading{stamp.code, stamp.value, stamp.tag, stamp.payload};
  }
  if (const auto script = agents.script_status.find(pane); script != agents.script_status.end())
    return LiveReading{script->second.code, std::nullopt, script->second.tag, script->second.payload};
  return std::nullopt;
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

bool has_spinner_glyph(std::string_view title) {
  const std::string_view glyphs(reinterpret_cast<const char*>(kSpinnerGlyphs.data()), kSpinnerGlyphs.size());
  // Every glyph is three bytes long.
  for (std::size_t at = 0; at + 3 <= glyphs.size(); at += 3)
    if (title.find(glyphs.substr(at, 3)) != std::string_view::npos) return true;
  return false;
}

TitleState codex_title_state(std::string_view title) {
  if (title.find("Action Required") != std::string_view::npos) return TitleState::Attention;
  if (has_spinner_glyph(title)) return TitleState::Busy;
  return TitleState::Quiet;
}

struct ScreenReading {
  vt::BusyMarkers markers;
  std::optional<TitleState> codex_title;
};

// The busy markers come from the terminal's cached scan when it was made for this kind.
ScreenReading read_screen(session::Terminal& terminal, SessionKind kind) {
  ScreenReading reading;
  const auto kind_byte = static_cast<std::uint8_t>(kind);
  vt::LockedScreen& shared = *terminal.screen();
  std::lock_guard screen_lock(shared.mutex);
  if (kind == SessionKind::Codex && !blank(shared.screen.title)) {
    reading.codex_title = codex_title_state(shared.screen.title);
    return reading;
  }
  std::lock_guard cache_lock(terminal.output.attention_mutex);
  const vt::AttentionRecord& cached = terminal.output.attention;
  if (cached.busy && cached.agent_kind == kind_byte) {
    reading.markers = {*cached.busy, cached.status_busy};
  } else {
    reading.markers = session::screen_shows_busy_marker(kind_byte, shared.screen);
  }
  return reading;
}

std::optional<TitleState> claude_title_state(const AgentsState& agents, dock::PaneId pane) {
  const auto found = agents.claude_activity.find(pane);
  if (found == agents.claude_activity.end()) return std::nullopt;
  switch (found->second) {
    case ClaudeActivity::Busy:
      return TitleState::Busy;
    case ClaudeActivity::Attention:
      return TitleState::Attention;
    case ClaudeActivity::Quiet:
      return TitleState::Quiet;
  }
  return std::nullopt;
}

std::optional<AttentionState> ended_state(const pane_table::PaneSession& session) {
  if (session.end_state) {
    if (const auto* exited = std::get_if<vt::SessionExited>(&*session.end_state)) {
      if (!exited->exit_code || *exited->exit_code == 0) return AttentionState{code::kExitedClean, 0, 0};
      const auto exit_code = static_cast<std::uint32_t>(*exited->exit_code);
      if (exit_code >= 65536) return AttentionState{code::kExitedOther, 0, kExitRecordTag};
      return AttentionState{code::kExitedWithCode, static_cast<std::uint16_t>(exit_code), kExitRecordTag};
    }
    if (std::holds_alternative<vt::SessionSshDisconnected>(*session.end_state))
      return AttentionState{code::kExitedOther, 0, kRemoteEndedTag};
    return AttentionState{code::kExitedOther, 0, kExitRecordTag};
  }
  // Exited before its code was collected.
  if (session.exited->load()) return AttentionState{code::kExitedClean, 0, 0};
  return std::nullopt;
}

AttentionState running_state(const std::optional<LiveReading>& live, std::optional<TitleState> title,
                             vt::BusyMarkers markers, bool bell, std::int64_t now_ms) {
  if (live && live->code != code::kWorking) return {live->code, live->payload, live->tag};
  const std::uint16_t tag = live ? live->tag : 0;
  AttentionState state{code::kIdle, 0, tag};
  if (title == TitleState::Busy) {
    state.code = code::kWorking;
  } else if (title == TitleState::Attention) {
    state.code = code::kNeedsAttention;
  } else if (!title && !bell && !markers.busy && live) {
    const auto active_until = static_cast<std::int64_t>(live->activity_ms.value_or(0)) + kActivityWindowMs;
    state.code = now_ms > 0 && active_until < now_ms ? code::kIdle : code::kWorking;
  } else {
    state.code = markers.busy ? code::kWorking : bell ? code::kNeedsAttention : code::kIdle;
  }
  if (markers.status_busy && state.code == code::kIdle) state.code = code::kReady;
  return state;
}

AttentionState session_attention(const AgentsState& agents, dock::PaneId pane,
                                 const pane_table::PaneSession& session, std::int64_t now_ms) {
  const std::optional<LiveReading> live = live_reading(agents, pane);
  const bool bell = session.bell->load();
  ScreenReading screen;
  if (session.terminal) screen = read_screen(*session.terminal, session.kind);
  std::optional<TitleState> title;
  if (session.kind == SessionKind::Codex) title = screen.codex_title;
  if (session.kind == SessionKind::ClaudeCode) title = claude_title_state(agents, pane);
  if (const std::optional<AttentionState> ended = ended_state(session)) return *ended;
  return running_state(live, title, screen.markers, bell, now_ms);
}

bool same_states(const std::unordered_map<dock::PaneId, AttentionState>& before,
                 const std::unordered_map<dock::PaneId, AttentionState>& after) {
  if (before.size() != after.size()) return false;
  for (const auto& [pane, state] : before) {
    const auto found = after.find(pane);
    if (found == after.end() || !same_attention(state, found->second)) return false;
  }
  return true;
}

}  // namespace

bool detect_agent_attention(AgentsState& agents, const runtime::PanesState& panes, std::int64_t now_ms) {
  std::unordered_map<dock::PaneId, AttentionState> states;
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const pane_table::PaneSession& session = *panes.panes.find(pane);
    if (session.kind == SessionKind::Shell) continue;
    states.emplace(pane, session_attention(agents, pane, session, now_ms));
  }
  const bool changed = !same_states(agents.attention_states, states);
  agents.attention_states = std::move(states);
  return changed;
}

bool detect_agent_attention(AgentsState& agents, const runtime::PanesState& panes) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return detect_agent_attention(agents, panes,
                                std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

bool any_session_working(const AgentsState& agents) {
  for (const auto& [pane, state] : agents.attention_states)
    if (state.code == attention_code::kWorking) return true;
  return false;
}

}  // namespace velbrin::agent_state
