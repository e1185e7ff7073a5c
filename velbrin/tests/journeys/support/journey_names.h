#pragma once

// The harness's names and the shared test helpers, for a journey file to use unqualified. Only
// journey sources include this: it brings the names into the global namespace.

#include "journey.h"
#include "launcher_menu.h"
#include "marked_prompt.h"
#include "paint_on_go.h"
#include "project_files.h"
#include "projects_panel.h"
#include "render_paths.h"
#include "screen_text.h"
#include "settings_search.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"
#include "theme/tokens.h"

using namespace std::chrono_literals;

using velbrin::journeys::argument_recorder;
using velbrin::journeys::bounding_box;
using velbrin::journeys::bounds_of;
using velbrin::journeys::count_changed;
using velbrin::journeys::count_near;
using velbrin::journeys::drawn_in;
using velbrin::journeys::escaped;
using velbrin::journeys::file_bytes;
using velbrin::journeys::from_launcher;
using velbrin::journeys::gone_from;
using velbrin::journeys::Journey;
using velbrin::journeys::JourneyOptions;
using velbrin::journeys::kAgentDockButtonY;
using velbrin::journeys::kHangDeadline;
using velbrin::journeys::kLauncherRows;
using velbrin::journeys::kLocalFolderRowX;
using velbrin::journeys::kLocalFolderRowY;
using velbrin::journeys::kOrchestratorsButtonY;
using velbrin::journeys::kProjectsButtonY;
using velbrin::journeys::kPromptMark;
using velbrin::journeys::kRenderPaths;
using velbrin::journeys::kSettingsSearchField;
using velbrin::journeys::kViewButtonX;
using velbrin::journeys::kViewStripWidth;
using velbrin::journeys::marked_prompt_options;
using velbrin::journeys::notes_last_started_with;
using velbrin::journeys::number_in;
using velbrin::journeys::one_project_toml;
using velbrin::journeys::open_marked_tab;
using velbrin::journeys::open_popups;
using velbrin::journeys::open_projects_panel;
using velbrin::journeys::open_settings_searching;
using velbrin::journeys::paint_first_pane;
using velbrin::journeys::paint_on_go_program;
using velbrin::journeys::painting_shell;
using velbrin::journeys::pixel;
using velbrin::journeys::Popup;
using velbrin::journeys::popups;
using velbrin::journeys::read_text;
using velbrin::journeys::recording_shell;
using velbrin::journeys::Rect;
using velbrin::journeys::RenderPath;
using velbrin::journeys::Rgb;
using velbrin::journeys::rgb_of;
using velbrin::journeys::says;
using velbrin::journeys::search_path_with;
using velbrin::journeys::selection_text;
using velbrin::journeys::short_name;
using velbrin::journeys::Shot;
using velbrin::journeys::shown_at;
using velbrin::journeys::tty_sizes_in;
using velbrin::journeys::TtySize;
using velbrin::journeys::write_program;
using velbrin::journeys::xclip_text;
using velbrin::testing_support::eventually;
using velbrin::testing_support::TempFolder;
using velbrin::theme::ThemeSlot;
