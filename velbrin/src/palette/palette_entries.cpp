/*
 * Builds the palette's unfiltered rows from running terminals, launcher data, past sessions and
 * prompts. One SessionListing is passed through the session row builders and remembers which ids
 * already have a row, so the source visited first keeps a session: terminals, then recent
 * launches, then history. The listing also lends history titles to rows of the first two sources.
 * Ages worked out here use the caller's `now`, so the clock is not read.
 */
#include "palette/palette_entries.h"

#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "agent_state/agent_names.h"
#include "base/unicode_text.h"
#include "ledger/text_preview.h"
#include "ui_text/labels.h"

namespace velbrin::palette {
namespace {

constexpr std::string_view kSeparator = " \u00B7 ";

bool has_visible_text(std::string_view text) { return !trim_unicode_white_space(text).empty(); }

std::string joined(std::string_view a, std::string_view b) { return fmt::format("{}{}{}", a, kSeparator, b); }

// Keeps pointers into the history vector, so that vector must outlive the listing and stay
// unchanged while it is in use.
class SessionListing {
 public:
  explicit SessionListing(const std::vector<PaletteHistorySession>& history) {
    // Walked from the back so that the first session of an identifier wins.
    for (auto it = history.rbegin(); it != history.rend(); ++it)
      if (!it->session_id.empty()) index_[it->session_id] = &*it;
  }

  // The indexed session's condensed title, when it has visible text.
  std::optional<std::string> history_title(const std::string& session_id) const {
    // An unknown id and a blank title both give no value, which lets the caller fall back to its
    // own text.
    const auto found = index_.find(session_id);
    if (found == index_.end() || !has_visible_text(found->second->title)) return std::nullopt;
    return condense_palette_text(found->second->title);
  }
  bool indexed(const std::string& session_id) const { return index_.contains(session_id); }

  // False when the session was listed already; remembers it otherwise.
  bool first_listing(const std::string& session_id) { return seen_.insert(session_id).second; }

 private:
  std::unordered_map<std::string, const PaletteHistorySession*> index_;
  std::unordered_set<std::string> seen_;
};

// A terminal gets its row even when another one has the same session id: the result of
// first_listing is ignored, and the call only marks the id so that later recent and history rows
// for it are dropped. With history title "Fix build", name "shell" and subtitle "main", the row
// reads "Fix build" with "shell · main" below.
PaletteEntry live_entry(const LiveSessionRow& row, SessionListing& listing) {
  PaletteEntry entry{.title = row.name, .subtitle = row.subtitle, .action = action::LiveSession{row.slot}};
  if (!row.session_id || row.session_id->empty()) return entry;
  listing.first_listing(*row.session_id);
  if (!listing.indexed(*row.session_id)) return entry;
  entry.title = listing.history_title(*row.session_id).value_or(row.name);
  entry.subtitle = row.subtitle ? joined(row.name, *row.subtitle) : row.name;
  return entry;
}

std::optional<PaletteEntry> recent_entry(const agent_state::RecentSessionRow& row, SessionListing& listing) {
  // Rows without an id cannot be compared with others, so they are all kept.
  if (!row.session_id.empty() && !listing.first_listing(row.session_id)) return std::nullopt;
  const std::optional<std::string>& detail = row.ai_title ? row.ai_title : row.name ? row.name : row.task;
  std::string title;
  // An empty id finds nothing here, since the index leaves empty ids out, and the row then uses
  // its own texts.
  if (std::optional<std::string> history = listing.history_title(row.session_id)) {
    title = std::move(*history);
  } else {
    title = detail ? *detail : row.project_name;
  }
  std::string subtitle = joined(row.project_name, agent_state::agent_display_name(row.agent));
  if (row.target_label) subtitle = joined(subtitle, *row.target_label);
  subtitle = joined(subtitle, row.age);
  // A title taken from `detail` equals it, so the text is not shown twice; it is added when a
  // history title took its place.
  if (detail && *detail != title) subtitle = joined(subtitle, condense_palette_text(*detail));
  return PaletteEntry{.title = std::move(title),
                      .subtitle = std::move(subtitle),
                      .action = action::RecentSession{row.session_id}};
}

std::optional<PaletteEntry> history_entry(const PaletteHistorySession& session, SessionListing& listing,
                                          std::int64_t now) {
  // Marking the id also drops repeats within the history itself. The first one stays, which agrees
  // with the index.
  if (session.session_id.empty() || !listing.first_listing(session.session_id)) return std::nullopt;
  std::string subtitle(agent_state::agent_display_name(session.agent));
  // File times count steps of 100 ns, so 10'000 of them make a millisecond: 36'000'000'000 steps
  // past the epoch become 3'600'000 ms. Times before 1970, such as the default 0, get no age.
  if (session.modified >= ui_text::kUnixEpochFileTime)
    subtitle =
        joined(subtitle, relative_age_text((session.modified - ui_text::kUnixEpochFileTime) / 10'000, now));
  return PaletteEntry{
      .title = has_visible_text(session.title) ? condense_palette_text(session.title) : session.session_id,
      .subtitle = std::move(subtitle),
      .action = action::HistorySession{session.session_id, session.agent}};
}

// Added even when there is no launcher, so the built list is never empty.
void append_fixed_commands(std::vector<PaletteEntry>& entries) {
  const auto fixed = [](std::string title, std::string subtitle, PaletteAction act) {
    return PaletteEntry{.title = std::move(title),
                        .subtitle = std::move(subtitle),
                        .action = std::move(act),
                        .category = PaletteCategory::Launch};
  };
  entries.push_back(
      fixed("Join Live Session...", "Connect with a Velbrin invite", action::JoinLiveSession{}));
  entries.push_back(fixed("Test Agent Bridge", "Run an encrypted local Host \u2194 Client smoke test",
                          action::TestAgentBridge{}));
  entries.push_back(fixed("Settings", "Open settings", action::OpenSettings{}));
}

}  // namespace

std::string condense_palette_text(std::string_view text) { return manager::palette_text_preview(text); }

std::string relative_age_text(std::int64_t then, std::int64_t now) {
  // Subtracting as unsigned makes extreme inputs wrap, where signed overflow would be undefined. A
  // `then` slightly in the future gives a negative age, which passes the first test below and
  // reads as just now.
  const std::int64_t age =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(then));
  // A month is 30 days and a year 365, so 360 to 364 days read as 12 months.
  constexpr std::int64_t kMinute = 60'000, kHour = 3'600'000, kDay = 86'400'000, kWeek = 604'800'000,
                         kMonth = 2'592'000'000, kYear = 31'536'000'000;
  if (age < kMinute) return "刚刚";
  if (age < kHour) return fmt::format("{}分钟前", age / kMinute);
  if (age < kDay) return fmt::format("{}小时前", age / kHour);
  // Counts elapsed hours, not calendar days: 47 h 59 min is still yesterday, while 48 h reads as 2
  // days.
  if (age / kHour < 48) return "昨天";
  if (age < kWeek) return fmt::format("{}天前", age / kDay);
  if (age < kMonth) return fmt::format("{}周前", age / kWeek);
  if (age < kYear) return fmt::format("{}个月前", age / kMonth);
  return fmt::format("{}年前", age / kYear);
}

std::vector<PaletteEntry> build_palette_entries(const std::vector<LiveSessionRow>& live,
                                                const agent_state::LauncherPanel* launcher,
                                                const std::vector<PaletteHistorySession>& history,
                                                const std::vector<PalettePrompt>& prompts, std::int64_t now) {
  SessionListing listing(history);
  std::vector<PaletteEntry> entries;
  for (const LiveSessionRow& row : live) entries.push_back(live_entry(row, listing));
  if (launcher)
    for (const agent_state::RecentSessionRow& row : launcher->sessions)
      if (std::optional<PaletteEntry> entry = recent_entry(row, listing))
        entries.push_back(std::move(*entry));
  for (const PaletteHistorySession& session : history)
    if (std::optional<PaletteEntry> entry = history_entry(session, listing, now))
      entries.push_back(std::move(*entry));
  if (launcher) {
    for (const agent_state::LauncherProjectRow& project : launcher->projects)
      entries.push_back({.title = project.name,
                         .subtitle = project.target_label,
                         .action = action::ProjectLaunch{project.id, project.default_agent},
                         .category = PaletteCategory::Launch});
    // A location without a target label shows its path instead.
    for (const agent_state::RecentLocationRow& location : launcher->locations)
      entries.push_back({.title = location.label,
                         .subtitle = location.target_label.value_or(location.path),
                         .action = action::LocationLaunch{location.path, location.target, location.agent},
                         .category = PaletteCategory::Launch});
  }
  append_fixed_commands(entries);
  // Prompts are not checked for repeats. The title is shortened but the action keeps the full
  // text, and a prompt without a time has no subtitle.
  for (const PalettePrompt& prompt : prompts) {
    PaletteEntry entry{.title = condense_palette_text(prompt.text),
                       .action = action::PromptText{prompt.text},
                       .category = PaletteCategory::Prompt};
    if (prompt.time) entry.subtitle = relative_age_text(*prompt.time, now);
    if (prompt.session_id) entry.secondary_action = action::PromptSession{*prompt.session_id};
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace velbrin::palette
