#pragma once

// Short texts the views show around values: shortened names, sizes, ages, the provider balance,
// upload progress, connection labels, live share states, status bar segments, theme names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velbrin::ui_text {

// Characters are Unicode scalar values. At most `max` characters, the last one "…" when cut.
std::string truncate_with_ellipsis(std::string_view text, std::size_t max);
// At most `max` characters, with "…" in the middle when cut.
std::string truncate_middle_with_ellipsis(std::string_view text, std::size_t max);

// "512 B", "1.5 KiB", "1024.0 KiB", "5.0 GiB".
std::string byte_size_label(std::uint64_t bytes);

// A point in time as 100-nanosecond intervals since 1601-01-01 UTC, in two halves.
struct FileTime {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  std::int64_t value() const {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
  }
  static FileTime from_value(std::int64_t value) {
    auto bits = static_cast<std::uint64_t>(value);
    return FileTime{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
  }
};

// 1970-01-01 00:00 UTC as a file time, and a millisecond in its 100 ns units.
inline constexpr std::int64_t kUnixEpochFileTime = 116444736000000000;
inline constexpr std::int64_t kFileTimePerMs = 10'000;

// The system clock now, precise.
FileTime current_file_time();

// "now", "5m", "3h", "2d", "1w", "45d" since the point.
std::string time_ago_label(FileTime point, FileTime now);
std::string time_ago_label(FileTime point);

// "Last connected just now" or "Last connected 10d ago" (localized).
std::string last_connected_label(std::uint64_t unix_millis, FileTime now);

struct ProviderBalance {
  std::optional<double> remaining;
  std::optional<double> total;
  std::string unit;
};

struct ProviderBalanceState {
  bool loading = false;
  bool has_key = false;
  std::optional<ProviderBalance> balance;
};

std::string balance_label(const ProviderBalanceState& state);

struct UploadPreparing {};
struct UploadTransferring {
  std::uint64_t total = 0;
};

struct UploadState {
  std::optional<std::string> message;
  std::variant<UploadPreparing, UploadTransferring> phase;
  std::uint64_t sent = 0;
};

std::string upload_progress_label(const UploadState& state);

struct LabelPair {
  std::string main;
  std::string secondary;
  friend bool operator==(const LabelPair&, const LabelPair&) = default;
};

// One Host entry of the user's SSH configuration.
struct SshConfigEntry {
  std::string alias;
  std::optional<std::string> host_name;
  std::optional<std::string> user;
  std::optional<std::uint16_t> port;
};

LabelPair connection_target_label(const SshConfigEntry& entry);

enum class PickerTarget : std::uint8_t { local, wsl, ssh };

struct ConnectionPickerState {
  PickerTarget target = PickerTarget::local;
  std::vector<std::string> wsl_distributions;
  std::optional<std::size_t> selected_distribution;
  std::vector<SshConfigEntry> ssh_entries;
  std::optional<std::size_t> selected_ssh_entry;
  bool entering_new_connection = false;
  std::string new_host;
  std::string new_user;
  std::string new_port;
};

LabelPair connection_picker_labels(const ConnectionPickerState& state);

struct SshDestinationText {
  std::string destination;
  std::optional<std::uint16_t> port;
};
struct SshDestinationHost {
  std::string host;
  std::optional<std::string> user;
  std::optional<std::uint16_t> port;
};
using SshDestination = std::variant<SshDestinationText, SshDestinationHost>;

std::string ssh_destination_label(const SshDestination& destination);

struct LiveShareChecking {};
struct LiveShareAvailable {};
struct LiveShareConnected {};
struct LiveShareUnavailable {
  std::string message;
};
struct LiveShareNotVerified {
  std::string message;
};
struct LiveShareConnecting {};
using LiveShareAvailability = std::variant<LiveShareChecking, LiveShareAvailable, LiveShareConnected,
                                           LiveShareUnavailable, LiveShareNotVerified, LiveShareConnecting>;

struct LiveShareConnectionLabel {
  std::string status;
  std::string action;  // English; the dialog translates it
  std::uint8_t tone = 0;
  bool action_offered = false;
  friend bool operator==(const LiveShareConnectionLabel&, const LiveShareConnectionLabel&) = default;
};

LiveShareConnectionLabel live_share_connection_label(const LiveShareAvailability& state);

struct StatusSegment {
  std::string text;
  std::uint8_t tone = 0;
  friend bool operator==(const StatusSegment&, const StatusSegment&) = default;
};

struct StatusBarCounts {
  std::uint64_t tabs = 0;
  std::uint64_t running = 0;
  std::uint64_t idle = 0;
  std::uint64_t failed = 0;
  std::optional<std::uint64_t> testing;
  std::optional<std::string> note;
};

std::vector<StatusSegment> status_bar_segments(const StatusBarCounts& counts);

// "Dark+" for dark_plus or dark-plus, ..., any other id unchanged (never translated).
std::string theme_names(bool translate, std::string_view id);

enum class RepeatUnit : std::uint8_t { minutes = 0, hours = 1 };

std::string repeat_unit_label(RepeatUnit unit);

}  // namespace velbrin::ui_text
