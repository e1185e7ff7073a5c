/*
 * Holds the workspace's icons as complete SVG documents in string constants, so no icon file is
 * read at run time. Apart from the logo they are black outlines without fill, which leaves the
 * final colour to the style of the element that draws them. Caption glyphs use a 40 by 28 area,
 * the size of a caption button, and the panel and view icons a 24 by 24 one.
 */
#include "workspace/view_icons.h"

namespace velbrin::workspace {

// The logo has its own black and white, and the title bar draws it without a tint.
const std::string_view kLogoSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256">)"
    R"(<rect x="16" y="16" width="224" height="224" rx="48" fill="#000"/>)"
    R"(<path d="M72 92 L120 128 L72 164" fill="none" stroke="#fff" stroke-width="20" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(<path d="M136 172 H188" stroke="#fff" stroke-width="20" stroke-linecap="round"/></svg>)";

const std::string_view kPanelToggleSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<rect x="3" y="4" width="18" height="16" rx="2"/><path d="M9 4 V20"/></svg>)";

// The keys are strokes 0.01 long; the round caps make them visible, as dots 2 wide.
const std::string_view kKeyboardSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<rect x="2" y="6" width="20" height="12" rx="2"/>)"
    R"(<path d="M6 10 H6.01 M10 10 H10.01 M14 10 H14.01 M18 10 H18.01 M8 14 H16"/></svg>)";

// A stroke 1 wide centred on y 14.5 covers 14 to 15 exactly, so it stays sharp when unscaled. The
// other glyphs' straight lines lie on halves for the same reason.
const std::string_view kMinimizeGlyphSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 28" fill="none" stroke="#000" stroke-width="1">)"
    R"(<path d="M15 14.5 H25"/></svg>)";

const std::string_view kMaximizeGlyphSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 28" fill="none" stroke="#000" stroke-width="1">)"
    R"(<rect x="15.5" y="9.5" width="9" height="9"/></svg>)";

// Only the part of the rear square that the front one leaves uncovered is drawn. Together they
// span the same 10 by 10 as the maximize square.
const std::string_view kRestoreGlyphSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 28" fill="none" stroke="#000" stroke-width="1">)"
    R"(<rect x="15.5" y="11.5" width="7" height="7"/><path d="M17.5 11.5 V9.5 H24.5 V16.5 H22.5"/></svg>)";

const std::string_view kCloseGlyphSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 28" fill="none" stroke="#000" stroke-width="1">)"
    R"(<path d="M16 10 L24 18 M24 10 L16 18"/></svg>)";

// The side panel's view icons share their root: unfilled, round caps and joins.
#define VELBRIN_VIEW_ICON(body)                                                               \
  R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" )" \
  R"(stroke-width="1.7" stroke-linecap="round" stroke-linejoin="round">)" body "</svg>"

// The body must be string literals with no comma between them, since a comma would start a second
// macro argument.
const std::string_view kProjectsViewSvg =
    VELBRIN_VIEW_ICON(R"(<path d="M6 4.5h8l4 4v11H6z"/><path d="M14 4.5v4h4"/><path d="M8.75 12h6.5"/>)"
                      R"(<path d="M8.75 15.25h5"/>)");

const std::string_view kAgentDockViewSvg = VELBRIN_VIEW_ICON(
    R"(<path d="M12 5.25V3.5"/>)"
    R"(<path d="M7.25 8.5h9.5A2.25 2.25 0 0 1 19 10.75v5A2.25 2.25 0 0 1 16.75 18h-9.5)"
    R"(A2.25 2.25 0 0 1 5 15.75v-5A2.25 2.25 0 0 1 7.25 8.5z"/>)"
    R"(<path d="M8.5 18v2"/><path d="M15.5 18v2"/><path d="M9.25 13h.01"/><path d="M14.75 13h.01"/>)");

// The connectors meet the boxes at their middles: x 12 above, 5.5 and 18.5 below.
const std::string_view kOrchestratorsViewSvg =
    VELBRIN_VIEW_ICON(R"(<rect x="8" y="3.5" width="8" height="5" rx="1.5"/>)"
                      R"(<rect x="2.5" y="16" width="6" height="4.5" rx="1.25"/>)"
                      R"(<rect x="15.5" y="16" width="6" height="4.5" rx="1.25"/>)"
                      R"(<path d="M12 8.5v4M5.5 16v-3.5h13V16"/>)");

#undef VELBRIN_VIEW_ICON

}  // namespace velbrin::workspace
