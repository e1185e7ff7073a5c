#pragma once

// One window's records browser: the open Orchestrator directory, the listed Orchestrators, the
// shown position with its back history, the shown page and the request slots of its loads. Only
// the interface thread touches it; every rule here is plain state change, and the slow work it
// asks for comes back as a BrowserOutcome for the handlers to start.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "manager_browser/browser_views_and_loads.h"
#include "manager_browser/read_view_content.h"

namespace velbrin::manager_browser {

enum class ListingState : std::uint8_t { NotListed = 0, DefaultRegistryMissing = 1, Listed = 2 };

// Idle, a chosen folder being opened, or the status of the last failed folder open.
inline constexpr std::uint8_t kDirectoryIdle = 5;
inline constexpr std::uint8_t kDirectoryOpening = 6;

struct ManagerBrowserState {
  bool active = false;
  std::uint64_t request_generation = 1;
  bool generation_exhausted = false;
  std::uint64_t request_stamp = 1;

  std::optional<std::filesystem::path> directory;
  std::optional<std::string> directory_label;
  DirectoryOrigin directory_origin = DirectoryOrigin::Unset;
  bool default_listing_pending = false;
  std::vector<OrchestratorEntry> orchestrators;
  ListingState listing_state = ListingState::NotListed;
  std::uint8_t directory_status = kDirectoryIdle;

  std::optional<std::string> selected_orchestrator;
  BrowserView view = browser_view::Overview{};
  std::optional<PageCursor> cursor;
  std::optional<std::uint64_t> expected_revision;
  std::vector<BrowserPosition> history;  // newest last
  bool can_go_back = false;

  std::string title;
  std::vector<BrowserRow> rows;
  std::vector<DetailBlock> blocks;
  bool page_loaded = false;
  std::uint64_t page_config_revision = 0;
  std::uint64_t page_ledger_revision = 0;
  std::optional<PageCursor> next_cursor;
  bool has_next_page = false;
  bool loading = false;
  std::optional<BrowserStatus> status;
  std::optional<BrowserAction> focus_highlight;

  std::optional<BrowserRequest> current_request;
  std::optional<BrowserRequest> queued_request;
  std::optional<BrowserRequest> in_flight_request;
  std::optional<BrowserRequest> dialog_request;
};

namespace browser_outcome {
struct None {
  friend bool operator==(const None&, const None&) = default;
};
struct Load {
  BrowserRequest request;
  friend bool operator==(const Load&, const Load&) = default;
};
struct ChooseDirectory {
  BrowserRequest request;
  friend bool operator==(const ChooseDirectory&, const ChooseDirectory&) = default;
};
}  // namespace browser_outcome
using BrowserOutcome =
    std::variant<browser_outcome::None, browser_outcome::Load, browser_outcome::ChooseDirectory>;

// The English title of a view, and the one the panel shows (translated).
std::string_view browser_view_title(const BrowserView& view);

// The shown form of a directory path.
std::string directory_display_text(const std::filesystem::path& path);

void reset_browser_content(ManagerBrowserState& state);
void begin_browser_epoch(ManagerBrowserState& state);
void push_browser_history(ManagerBrowserState& state);
BrowserRequest build_browser_request(const ManagerBrowserState& state, BrowserQuery query);
BrowserOutcome start_browser_load(ManagerBrowserState& state);
void set_browser_failure(ManagerBrowserState& state, BrowserStatus status);

// Opens the default registry folder (none when it cannot be resolved) in a browser that has no
// directory yet; the first listing may find it missing without a failure.
void open_default_registry(ManagerBrowserState& state, const std::optional<std::filesystem::path>& root);

// `generation` is the one the action was drawn with; an action of an older epoch does nothing.
BrowserOutcome handle_browser_action(ManagerBrowserState& state, std::uint64_t generation,
                                     const BrowserAction& action);
BrowserOutcome open_single_orchestrator(ManagerBrowserState& state, const std::filesystem::path& directory,
                                        const std::string& manager_id);
BrowserOutcome apply_browser_load_result(ManagerBrowserState& state, const BrowserLoadResult& result,
                                         const ProjectNames& project_names = {});
BrowserOutcome apply_directory_open_result(ManagerBrowserState& state, const BrowserLoadResult& result);

// A finished load: applied when it is still the current request of this epoch, otherwise the
// queued request (if any) starts next.
BrowserOutcome complete_browser_request(ManagerBrowserState& state, const BrowserRequest& finished,
                                        const BrowserLoadResult& result,
                                        const ProjectNames& project_names = {});
// The folder picker's answer for the picker request that `dialog_generation` started.
BrowserOutcome apply_chosen_directory(ManagerBrowserState& state, std::uint64_t dialog_generation,
                                      const std::optional<std::filesystem::path>& chosen);

}  // namespace velbrin::manager_browser
