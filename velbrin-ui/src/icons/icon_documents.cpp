/*
 * Holds the SVG text of the pictograms as views over string literals, which last for the whole
 * run, so no view owns or frees anything. Each stroke icon is one literal joined at compile time
 * from the shared root macro and its own shapes, which must therefore close the svg element
 * themselves. The filled drawings after them write their own root, with their own box and fill.
 * The constructors in icon_set.h pick a document and decide whether a tint is applied.
 */
#include "icons/icon_documents.h"

namespace velbrin::icons {

// The root element the stroke icons share, with their stroke width.
#define VELBRIN_STROKE_ROOT(width)                                                                                \
  R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width=")" width \
  R"(" stroke-linecap="round" stroke-linejoin="round">)"

// After the first point the pairs are relative: (6,9), (12,15), (18,9).
const std::string_view kChevronDownSvg = VELBRIN_STROKE_ROOT("2.5") R"(<path d="m6 9 6 6 6-6"/></svg>)";

// The down chevron mirrored about y = 12, so swapping the two does not shift the icon.
const std::string_view kChevronUpSvg = VELBRIN_STROKE_ROOT("2.5") R"(<path d="m18 15-6-6-6 6"/></svg>)";

// The shaft runs down, turns through a quarter arc of radius 4 and ends at (20,15), the
// arrowhead's tip.
const std::string_view kCornerArrowSvg = VELBRIN_STROKE_ROOT(
    "2") R"(<polyline points="15 10 20 15 15 20"/><path d="M4 4v7a4 4 0 0 0 4 4h12"/></svg>)";

// The connecting lines end 3 units from the circle centres, right on the outlines: (8.6,10.5) is
// 2.6 and 1.5 away from (6,12). Moving a circle means moving its line ends too.
const std::string_view kShareSvg = VELBRIN_STROKE_ROOT(
    "2") R"(<circle cx="18" cy="5" r="3"/><circle cx="6" cy="12" r="3"/><circle cx="18" cy="19" r="3"/>)"
         R"(<line x1="8.6" y1="10.5" x2="15.4" y2="6.5"/><line x1="8.6" y1="13.5" x2="15.4" y2="17.5"/></svg>)";

// The box is left open between (11,6) and (18,13), and the arrow passes through that gap to its
// corner at (21,3).
const std::string_view kExternalLinkSvg = VELBRIN_STROKE_ROOT(
    "2") R"(<path d="M18 13v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h6"/>)"
         R"(<polyline points="15 3 21 3 21 9"/><line x1="10" y1="14" x2="21" y2="3"/></svg>)";

// Eight teeth between radius 7.6 and 10 about the centre; the round joins soften them.
const std::string_view kSettingsSvg = VELBRIN_STROKE_ROOT(
    "2") R"(<path d="M19.26 9.75 L21.87 10.41 L21.87 13.59 L19.26 14.25 L18.72 15.55 L20.11 17.85 L17.85 20.11 )"
         R"(L15.55 18.72 L14.25 19.26 L13.59 21.87 L10.41 21.87 L9.75 19.26 L8.45 18.72 L6.15 20.11 L3.89 17.85 )"
         R"(L5.28 15.55 L4.74 14.25 L2.13 13.59 L2.13 10.41 L4.74 9.75 L5.28 8.45 L3.89 6.15 L6.15 3.89 L8.45 5.28 )"
         R"(L9.75 4.74 L10.41 2.13 L13.59 2.13 L14.25 4.74 L15.55 5.28 L17.85 3.89 L20.11 6.15 L18.72 8.45Z"/>)"
         R"(<circle cx="12" cy="12" r="3"/></svg>)";

const std::string_view kServerSvg = VELBRIN_STROKE_ROOT(
    "2") R"(<rect x="2.5" y="3" width="19" height="7" rx="1.6"/><rect x="2.5" y="14" width="19" height="7" rx="1.6"/>)"
         R"(<line x1="6" y1="6.5" x2="6.01" y2="6.5"/><line x1="6" y1="17.5" x2="6.01" y2="17.5"/></svg>)";

// The bar lies at y = 18, level with the chevron's lower end.
const std::string_view kShellPromptSvg =
    VELBRIN_STROKE_ROOT("2.4") R"(<path d="M4 6 L9 12 L4 18"/><path d="M12 18 H20"/></svg>)";

// The dial is centred on (12,14), and its three ticks run from 7.2 to 5.8 units out, inside the
// rim of radius 8.
const std::string_view kStopwatchSvg = VELBRIN_STROKE_ROOT(
    "2") R"(<line x1="9.5" y1="2.6" x2="14.5" y2="2.6"/><line x1="12" y1="2.6" x2="12" y2="5.6"/>)"
         R"(<line x1="17.7" y1="8.3" x2="19.4" y2="6.6"/><circle cx="12" cy="14" r="8"/>)"
         R"(<line x1="19.2" y1="14" x2="17.8" y2="14"/><line x1="12" y1="21.2" x2="12" y2="19.8"/>)"
         R"(<line x1="4.8" y1="14" x2="6.2" y2="14"/><line x1="12" y1="14" x2="14" y2="9.8"/></svg>)";

// The lines meet the circles at their edges: the trunk stops at y = 15, the top of the lower
// circle, and the arc goes from (18,9) to (9,18).
const std::string_view kGitBranchSvg = VELBRIN_STROKE_ROOT(
    "2") R"(<line x1="6" y1="3" x2="6" y2="15"/><circle cx="18" cy="6" r="3"/><circle cx="6" cy="18" r="3"/>)"
         R"(<path d="M18 9a9 9 0 0 1-9 9"/></svg>)";

// The flattened arc, 7 wide and 2 high, joins the trunk's end at (6,13) to the rectangle's corner
// at (13,15).
const std::string_view kWorktreeSvg = VELBRIN_STROKE_ROOT(
    "2") R"(<circle cx="6" cy="5" r="2.5"/><line x1="6" y1="7.5" x2="6" y2="13"/><path d="M6 13a7 2 0 0 0 7 2"/>)"
         R"(<rect x="13" y="15" width="8" height="6" rx="1"/></svg>)";

// The vertical steps 7, -15 and 8 add up to 0, so the trace returns to its starting height of 12.
const std::string_view kPulseSvg = VELBRIN_STROKE_ROOT("2") R"(<path d="M3 12h3l3 7 5-15 3 8h4"/></svg>)";

#undef VELBRIN_STROKE_ROOT

// A twelve-rayed starburst.
const std::string_view kClaudeMarkSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#D97757"><title>Claude</title>)"
    R"(<path d="M12 1 L12.83 8.91 L17.5 2.47 L14.26 9.74 L21.53 6.5 L15.09 11.17 L23 12 L15.09 12.83 )"
    R"(L21.53 17.5 L14.26 14.26 L17.5 21.53 L12.83 15.09 L12 23 L11.17 15.09 L6.5 21.53 L9.74 14.26 )"
    R"(L2.47 17.5 L8.91 12.83 L1 12 L8.91 11.17 L2.47 6.5 L9.74 9.74 L6.5 2.47 L11.17 8.91Z"/></svg>)";

// A rounded outline with a chevron and an underline bar cut out.
const std::string_view kCodexMarkSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="1em" height="1em" )"
    R"(fill="currentColor" fill-rule="evenodd"><title>Codex</title>)"
    R"(<path d="M7 2h10a5 5 0 0 1 5 5v10a5 5 0 0 1-5 5H7a5 5 0 0 1-5-5V7a5 5 0 0 1 5-5z)"
    R"(M7.3 8.3 10.9 12l-3.6 3.7 1.4 1.4 5.1-5.1-5.1-5.1z M13 15.5h5v2h-5z"/></svg>)";

// The even-odd rule cuts the inner rectangle out of the white one, and the grey block fills that
// hole from y = 224 down, leaving 160 to 224 open. Two fills are why agent_icon passes no tint
// here: a mask would merge them into one colour.
const std::string_view kOpenCodeMarkSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512" width="512" height="512" fill="none">)"
    R"(<path d="M320 224V352H192V224H320Z" fill="#5A5858"/>)"
    R"(<path d="M384 416H128V96H384V416ZM320 160H192V352H320V160Z" fill-rule="evenodd" clip-rule="evenodd" )"
    R"(fill="white"/></svg>)";

// Tips 50 units from the centre alternate with inner corners 20 units out: 14.142 along each axis,
// hence 64.142 and 35.858.
const std::string_view kBusyStarSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
    R"(<path d="M100 50 L64.142 64.142 L50 100 L35.858 64.142 L0 50 L35.858 35.858 L50 0 L64.142 35.858 Z" )"
    R"(fill="#000"/></svg>)";

}  // namespace velbrin::icons
