/*
 * Composes short labels for sizes, ages, balances, uploads, connections and status counts from
 * plain state values. Translated sentences without values go through fixed_text and those with
 * values through localized_text, which matches the finished English against patterns, so the
 * English wording here is also input to the translator. Times are 100-nanosecond ticks, reduced to
 * whole seconds before a unit is picked. Text limits count characters and are turned into byte
 * offsets before a cut.
 */
#include "ui_text/labels.h"

#include <array>
#include <ctime>
#include <limits>

#include <fmt/format.h>

#include "base/unicode_text.h"
#include "ui_text/interface_language.h"
#include "ui_text/translation_table.h"

namespace velbrin::ui_text {
namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;

std::string first_chars(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, utf8_offset_of_char(text, n)));
}

std::string last_chars(std::string_view text, std::size_t n) {
  std::size_t count = utf8_char_count(text);
  // Returning early keeps count - n from wrapping below zero.
  if (n >= count) return std::string(text);
  return std::string(text.substr(utf8_offset_of_char(text, count - n)));
}

// Seconds from `from` to `to`, rounded down; negative when `to` is earlier.
std::int64_t seconds_between(FileTime from, FileTime to) {
  std::int64_t difference = to.value() - from.value();
  std::int64_t seconds = difference / kTicksPerSecond;
  // Integer division drops the fraction towards zero, so negative differences need one more step
  // down: -5,000,000 ticks divide to 0 and become -1 second.
  if (difference % kTicksPerSecond < 0) --seconds;
  return seconds;
}

std::string with_port(std::string text, std::optional<std::uint16_t> port) {
  if (port) text = fmt::format("{}:{}", text, *port);
  return text;
}

}  // namespace

std::string truncate_with_ellipsis(std::string_view text, std::size_t max) {
  if (utf8_char_count(text) <= max) return std::string(text);
  // Without this, max - 1 would wrap to a huge count.
  if (max == 0) return {};
  // The ellipsis is counted in `max`, unlike in truncate_trimmed: a limit of 42 keeps 41
  // characters and the "…".
  return first_chars(text, max - 1) + "…";
}

std::string truncate_middle_with_ellipsis(std::string_view text, std::size_t max) {
  if (utf8_char_count(text) <= max) return std::string(text);
  if (max <= 1) return "…";
  // One place is reserved for the ellipsis and the tail gets the odd character: with max 68 the
  // head has 33, the tail 34, and the whole is 68.
  std::size_t head = (max - 1) / 2;
  std::size_t tail = max - 1 - head;
  return fmt::format("{}…{}", first_chars(text, head), last_chars(text, tail));
}

std::string byte_size_label(std::uint64_t bytes) {
  if (bytes < 1024) return fmt::format("{} B", bytes);
  constexpr std::uint64_t kKiB = 1024, kMiB = 1024 * kKiB, kGiB = 1024 * kMiB;
  // The unit is chosen from the exact size before rounding, so 1,048,575 bytes show as "1024.0
  // KiB". GiB is the largest unit, and bigger sizes just get a longer number.
  std::uint64_t unit = bytes < kMiB ? kKiB : bytes < kGiB ? kMiB : kGiB;
  std::string_view name = bytes < kMiB ? "KiB" : bytes < kGiB ? "MiB" : "GiB";
  // Tenths rounded half up, without overflowing near the top of the range.
  unsigned __int128 tenths = (static_cast<unsigned __int128>(bytes) * 10 + unit / 2) / unit;
  auto whole = static_cast<std::uint64_t>(tenths / 10);
  auto tenth = static_cast<unsigned>(tenths % 10);
  return fmt::format("{}.{} {}", whole, tenth, name);
}

FileTime current_file_time() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Nanoseconds are divided by 100 to get ticks, and the constant moves the count from the Unix
  // epoch to the FileTime origin.
  std::int64_t ticks =
      static_cast<std::int64_t>(now.tv_sec) * kTicksPerSecond + now.tv_nsec / 100 + kUnixEpochFileTime;
  return FileTime::from_value(ticks);
}

std::string time_ago_label(FileTime point, FileTime now) {
  std::int64_t s = seconds_between(point, now);
  // Points later than `now` give negative seconds and so also read "now".
  if (s < 60) return "now";
  if (s < 3600) return fmt::format("{}m", s / 60);
  if (s < 86'400) return fmt::format("{}h", s / 3600);
  if (s < 604'800) return fmt::format("{}d", s / 86'400);
  // Weeks are used up to 30 days, then the label returns to days: 29 days give "4w", 30 days give
  // "30d".
  if (s < 2'592'000) return fmt::format("{}w", s / 604'800);
  return fmt::format("{}d", s / 86'400);
}

std::string time_ago_label(FileTime point) { return time_ago_label(point, current_file_time()); }

std::string last_connected_label(std::uint64_t unix_millis, FileTime now) {
  constexpr auto kMax = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max());
  // The sum is built in 128 bits because a large millisecond value times the tick factor would not
  // fit in 64.
  unsigned __int128 ticks = static_cast<unsigned __int128>(unix_millis / 1000) * kTicksPerSecond +
                            static_cast<unsigned __int128>(unix_millis % 1000) * 10'000 + kUnixEpochFileTime;
  // A time beyond the signed 64-bit range falls back to the Unix epoch, so it reads as a very old
  // connection instead of a negative or wrapped one.
  std::int64_t connected = ticks > kMax ? kUnixEpochFileTime : static_cast<std::int64_t>(ticks);
  std::int64_t s = seconds_between(FileTime::from_value(connected), now);
  // Connections under a minute old, or later than `now`, share one fixed sentence.
  if (now.value() < connected || s < 60) return fixed_text("Last connected just now");
  std::string age = s < 3600     ? fmt::format("{}m", s / 60)
                    : s < 86'400 ? fmt::format("{}h", s / 3600)
                                 : fmt::format("{}d", s / 86'400);
  // match_last_connected recognises exactly this wording and reads the last letter of the age as
  // its unit. A change to the sentence or the unit letters has to be made there as well.
  return localized_text(fmt::format("Last connected {} ago", age));
}

std::string balance_label(const ProviderBalanceState& state) {
  // Loading is tested first, so a balance already held is not shown while a new one is being
  // fetched.
  if (state.loading) return fixed_text("Balance: loading...");
  if (!state.balance) return fixed_text(state.has_key ? "Balance: N/A" : "Balance: (no key)");
  const auto& b = *state.balance;
  // A total without a remaining amount matches neither sentence and ends as "Balance: N/A".
  if (b.remaining && b.total) {
    return localized_text(fmt::format("Balance: {:.1f} / {:.1f} {}", *b.remaining, *b.total, b.unit));
  }
  if (b.remaining) return localized_text(fmt::format("Balance: {:.1f} {} remaining", *b.remaining, b.unit));
  return fixed_text("Balance: N/A");
}

std::string upload_progress_label(const UploadState& state) {
  // A message replaces the progress text in any phase and is returned untranslated.
  if (state.message) return *state.message;
  const auto* transferring = std::get_if<UploadTransferring>(&state.phase);
  if (!transferring) return fixed_text("Preparing secure upload…");
  // This test must precede the one for nothing sent: an empty upload has sent == 0 too and would
  // otherwise keep showing the connecting text.
  if (transferring->total == 0) return fixed_text("Verifying on remote…");
  if (state.sent == 0) return fixed_text("Connecting to SSH host…");
  // Once sent reaches the total, the label moves on to verifying, so the byte counts are shown
  // just while data is still outstanding.
  if (state.sent < transferring->total) {
    return fmt::format("{} / {}", byte_size_label(state.sent), byte_size_label(transferring->total));
  }
  return fixed_text("Verifying on remote…");
}

LabelPair connection_target_label(const SshConfigEntry& entry) {
  // An entry without a host name uses its alias as the host, so the second line is still filled.
  const std::string secondary = ssh_destination_label(
      SshDestinationHost{entry.host_name.value_or(entry.alias), entry.user, entry.port});
  return {truncate_with_ellipsis(entry.alias, 42), truncate_middle_with_ellipsis(secondary, 68)};
}

LabelPair connection_picker_labels(const ConnectionPickerState& state) {
  switch (state.target) {
    case PickerTarget::local:
      return {fixed_text("This computer"), fixed_text("Local filesystem")};
    case PickerTarget::wsl: {
      std::string name = "WSL";
      // The index may be absent or past the end of the list; the generic name then stands in.
      if (state.selected_distribution && *state.selected_distribution < state.wsl_distributions.size()) {
        name = state.wsl_distributions[*state.selected_distribution];
      }
      return {truncate_with_ellipsis(name, 42), fixed_text("WSL distribution")};
    }
    case PickerTarget::ssh:
      break;
  }
  if (state.entering_new_connection) {
    std::string destination = state.new_host;
    // Trimming serves just to detect a blank field. The user and port are joined as typed, with
    // any surrounding spaces.
    if (!trim_unicode_white_space(state.new_user).empty()) {
      destination = fmt::format("{}@{}", state.new_user, destination);
    }
    if (!trim_unicode_white_space(state.new_port).empty()) {
      destination = fmt::format("{}:{}", destination, state.new_port);
    }
    // Cutting in the middle keeps both the user at the start and the port at the end visible.
    return {truncate_middle_with_ellipsis(destination, 52), fixed_text("New SSH connection")};
  }
  // A missing or out-of-range selection falls through to the generic SSH labels below.
  if (state.selected_ssh_entry && *state.selected_ssh_entry < state.ssh_entries.size()) {
    return connection_target_label(state.ssh_entries[*state.selected_ssh_entry]);
  }
  return {fixed_text("SSH host"), fixed_text("Remote connection")};
}

std::string ssh_destination_label(const SshDestination& destination) {
  if (const auto* text = std::get_if<SshDestinationText>(&destination)) {
    return with_port(text->destination, text->port);
  }
  const auto& host = std::get<SshDestinationHost>(destination);
  // An empty user counts as none, which avoids a leading "@". User "dev", host "box" and port 2222
  // give "dev@box:2222".
  std::string out =
      host.user && !host.user->empty() ? fmt::format("{}@{}", *host.user, host.host) : host.host;
  return with_port(std::move(out), host.port);
}

LiveShareConnectionLabel live_share_connection_label(const LiveShareAvailability& state) {
  // std::visit needs a result for each alternative, so a new state in the variant will not compile
  // until it gets an operator here. The two states that carry a message use localized_text because
  // their wording is not fixed in this function.
  struct Visitor {
    LiveShareConnectionLabel operator()(const LiveShareChecking&) const {
      return {fixed_text("Checking..."), "Reconnect", 6, false};
    }
    LiveShareConnectionLabel operator()(const LiveShareAvailable&) const {
      return {fixed_text("Available now"), "Reconnect", 2, true};
    }
    LiveShareConnectionLabel operator()(const LiveShareConnected&) const {
      return {fixed_text("Connected"), "Open", 0, true};
    }
    LiveShareConnectionLabel operator()(const LiveShareUnavailable& s) const {
      return {localized_text(s.message), "Reconnect", 4, false};
    }
    LiveShareConnectionLabel operator()(const LiveShareNotVerified& s) const {
      return {localized_text(s.message), "Try anyway", 3, true};
    }
    LiveShareConnectionLabel operator()(const LiveShareConnecting&) const {
      return {fixed_text("Connecting..."), "Reconnect", 0, false};
    }
  };
  return std::visit(Visitor{}, state);
}

std::vector<StatusSegment> status_bar_segments(const StatusBarCounts& c) {
  std::vector<StatusSegment> segments;
  // The endings " tab", " tabs", " running", " idle" and " error" are the ones kCountSuffixes
  // knows. "error" has no plural here, so 3 failures read "3 error".
  segments.push_back({localized_text(fmt::format("{} {}", c.tabs, c.tabs == 1 ? "tab" : "tabs")), 6});
  segments.push_back({localized_text(fmt::format("{} running", c.running)), 0});
  segments.push_back({localized_text(fmt::format("{} idle", c.idle)), 5});
  segments.push_back(
      {localized_text(fmt::format("{} error", c.failed)), static_cast<std::uint8_t>(c.failed ? 4 : 5)});
  // A count of zero is treated like an absent one and adds no segment, whereas the four segments
  // above are present even at zero.
  if (c.testing && *c.testing != 0)
    segments.push_back({localized_text(fmt::format("● testing {}", *c.testing)), 0});
  if (c.note) segments.push_back({localized_text(*c.note), 6});
  return segments;
}

std::string theme_names(bool translate, std::string_view id) {
  // Ids of two words are listed with both an underscore and a dash, and both spellings need the
  // same name.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kNames = {{
      {"nord", "Nord"},
      {"dracula", "Dracula"},
      {"monokai", "Monokai"},
      {"one_dark", "One Dark"},
      {"one-dark", "One Dark"},
      {"dark_plus", "Dark+"},
      {"dark-plus", "Dark+"},
      {"light_plus", "Light+"},
      {"light-plus", "Light+"},
      {"gruvbox_dark", "Gruvbox Dark"},
      {"gruvbox-dark", "Gruvbox Dark"},
      {"solarized_dark", "Solarized Dark"},
      {"solarized-dark", "Solarized Dark"},
      {"solarized_light", "Solarized Light"},
      {"solarized-light", "Solarized Light"},
  }};
  for (const auto& [theme_id, name] : kNames) {
    if (theme_id != id) continue;
    // The caller's flag decides, not the active language, so the table is asked directly instead
    // of through fixed_text. A name missing from the table stays in English.
    if (translate) {
      if (auto chinese = translate_ui_text(name)) return std::string(*chinese);
    }
    return std::string(name);
  }
  // An unknown id is shown as it is.
  return std::string(id);
}

std::string repeat_unit_label(RepeatUnit unit) {
  // Any unit other than minutes reads as hours, so a third unit would need its own case.
  return fixed_text(unit == RepeatUnit::minutes ? "Minutes" : "Hours");
}

}  // namespace velbrin::ui_text
