#pragma once

// The window frame's own pictograms as SVG documents, compiled into the program. All are drawn
// tinted, so their stroke colour never shows.

#include <string_view>

namespace velbrin::workspace {

extern const std::string_view kLogoSvg;         // 256 box
extern const std::string_view kPanelToggleSvg;  // 24 box, stroke 2
extern const std::string_view kKeyboardSvg;     // 24 box, stroke 2

// The side panel's views, 24 box, stroke 1.7: a page, a robot head, a box over two boxes.
extern const std::string_view kProjectsViewSvg;
extern const std::string_view kAgentDockViewSvg;
extern const std::string_view kOrchestratorsViewSvg;

// Window controls on a 40 × 28 box, stroke 1.
extern const std::string_view kMinimizeGlyphSvg;
extern const std::string_view kMaximizeGlyphSvg;
extern const std::string_view kRestoreGlyphSvg;
extern const std::string_view kCloseGlyphSvg;

}  // namespace velbrin::workspace
