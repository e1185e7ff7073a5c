#pragma once

// The SVG documents of the interface's pictograms, compiled into the program.

#include <string_view>

namespace velbrin::icons {

// Stroke icons on a 24 box; their stroke colour never shows since they are always tinted.
extern const std::string_view kChevronDownSvg;
extern const std::string_view kChevronUpSvg;
extern const std::string_view kCornerArrowSvg;
extern const std::string_view kShareSvg;
extern const std::string_view kExternalLinkSvg;
extern const std::string_view kSettingsSvg;
extern const std::string_view kServerSvg;
extern const std::string_view kShellPromptSvg;
// The agent session card's marks: running time, git branch, worktree, activity.
extern const std::string_view kStopwatchSvg;
extern const std::string_view kGitBranchSvg;
extern const std::string_view kWorktreeSvg;
extern const std::string_view kPulseSvg;

// Agent marks: filled drawings.
extern const std::string_view kClaudeMarkSvg;  // keeps its own colour
extern const std::string_view kCodexMarkSvg;   // currentColor, tinted by the caller
extern const std::string_view kOpenCodeMarkSvg;

// The busy indicator's four-pointed star on a 100 box.
extern const std::string_view kBusyStarSvg;

}  // namespace velbrin::icons
