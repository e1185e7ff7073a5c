#pragma once

// The panes' slice of the application state: the pane and session table with what each pane's
// widget shares, the children of closed panes still ending, the uploads and files a pane's
// clicks and drops started, and the font raster and cell metrics the terminals are laid out by.
// It sits below the features because nearly every one of them reads the pane table.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "fonts/font_settings.h"
#include "launch_profiles/launch_profile.h"
#include "pane_table/pane_table.h"
#include "raster/font_raster.h"
#include "runtime/file_open_records.h"
#include "runtime/ids.h"
#include "stores/mru_store.h"

namespace velbrin::runtime {

// A file upload into a pane's session; the uploader advances `sent` from its own thread.
struct UploadJob {
  std::string session_token;  // the session the files go to; a later session of the pane hides it
  std::string file_name;
  std::uint64_t file_count = 1;
  std::uint64_t total_bytes = 0;
  bool size_known = false;
  std::optional<std::string> message;  // the uploader's own word on where it stands
  std::shared_ptr<std::atomic<std::uint64_t>> sent = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::uint64_t request_id = 0;  // the upload's result names it, so the card goes when it arrives
};

// A closed pane's child, interrupted and given until the deadline to end before it is killed.
struct ClosingChild {
  std::shared_ptr<os::ChildProcessHandle> child;
  std::chrono::steady_clock::time_point deadline;
  std::string watch_name;  // its entry in `session_exit_watches`
};

enum class AutoScrollDirection : std::uint8_t { None, TowardScrollback, TowardLiveScreen };

// The part of a pane's runtime state that its widget shares with the application.
struct PaneRuntimeState {
  bool selection_drag = false;
  AutoScrollDirection auto_scroll = AutoScrollDirection::None;
};

struct PaneRuntime {
  std::mutex lock;
  PaneRuntimeState state;
};

struct PanesState {
  // The pane whose program was last told it has the keyboard (mode 1004 focus reports).
  std::optional<dock::PaneId> keyboard_pane;
  // New terminals start in mode 2027 (grapheme cluster widths).
  bool grapheme_clusters = false;
  std::uint64_t scrollback_rows = 50000;
  fonts::TerminalFontSettings terminal_font = fonts::boot_font_base();

  // Filled by application boot: the launch profiles, the store of their recent use and the
  // sessions each profile remembers (none without their folder).
  launch_profiles::LaunchProfiles launch_profiles;
  std::optional<std::filesystem::path> mru_store;
  stores::MruMap mru;
  std::optional<std::filesystem::path> session_state_store;

  // Filled by application boot: the terminal font raster (resolver and glyph atlas behind the
  // raster's one lock, shared with the pane drawing code) and its logical cell size.
  std::shared_ptr<raster::FontRaster> font_raster;
  Size cell_size;
  // Room around the terminal inside its pane, logical pixels: left and right, above and below.
  std::array<float, 2> terminal_padding{0, 0};

  std::vector<ClosingChild> closing_children;

  // Kept by the message handlers.
  pane_table::PaneTable panes;
  // Repaints for terminal output so far: output leaves freed memory in the allocator.
  std::uint64_t output_repaints = 0;
  std::unordered_map<PaneId, std::shared_ptr<PaneRuntime>> pane_runtimes;
  // The exit flag of every closed session whose child is still ending, by a name unique among them.
  std::unordered_map<std::string, std::shared_ptr<std::atomic<bool>>> session_exit_watches;
  std::uint32_t paste_image_counter = 0;  // names pasted clipboard images apart; wraps
  std::unordered_map<PaneId, std::vector<UploadJob>> upload_jobs;
  std::uint64_t attachment_upload_counter = 0;  // request ids of `upload_jobs`
  // The clicked file that waits for "Open anyway", and the search matches that wait for a pick.
  std::optional<PendingOpenFile> pending_open_file;
  std::optional<FileLinkChoice> file_link_choice;
};

}  // namespace velbrin::runtime
