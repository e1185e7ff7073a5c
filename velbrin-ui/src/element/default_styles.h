#pragma once

// The toolkit's own look, used where a view sets no style function: a light or a dark stock theme
// with one primary colour. The application shell picks the one that matches its own theme and
// gives it that theme's focus colour.

#include "element/style.h"

namespace velbrin::element {

struct ToolkitTheme {
  Color background;  // a disabled field
  Color field;
  Color text;
  Color muted;
  Color line;
  Color primary;
  Color strong;  // primary under the pointer
  Color focus;   // the ring around the control with the keyboard
  friend bool operator==(const ToolkitTheme&, const ToolkitTheme&) = default;
};

inline constexpr ToolkitTheme kDarkToolkitTheme{.background = {0.11f, 0.11f, 0.12f, 1},
                                                .field = {0.15f, 0.15f, 0.17f, 1},
                                                .text = {0.92f, 0.92f, 0.93f, 1},
                                                .muted = {0.55f, 0.55f, 0.58f, 1},
                                                .line = {0.32f, 0.32f, 0.35f, 1},
                                                .primary = {0.36f, 0.51f, 0.95f, 1},
                                                .strong = {0.28f, 0.42f, 0.85f, 1},
                                                .focus = {0.92f, 0.92f, 0.93f, 1}};
inline constexpr ToolkitTheme kLightToolkitTheme{.background = {0.92f, 0.92f, 0.93f, 1},
                                                 .field = {1, 1, 1, 1},
                                                 .text = {0.11f, 0.11f, 0.13f, 1},
                                                 .muted = {0.42f, 0.42f, 0.45f, 1},
                                                 .line = {0.72f, 0.72f, 0.75f, 1},
                                                 .primary = {0.22f, 0.40f, 0.88f, 1},
                                                 .strong = {0.16f, 0.32f, 0.76f, 1},
                                                 .focus = {0.11f, 0.11f, 0.13f, 1}};

ButtonStyle default_button_style(const ToolkitTheme& theme, ButtonStatus status);  // stock primary, radius 2
TextInputStyle default_text_input_style(const ToolkitTheme& theme, TextInputStatus status);
TextEditorStyle default_text_editor_style(const ToolkitTheme& theme, TextInputStatus status);
ScrollableStyle default_scrollable_style(const ToolkitTheme& theme, ScrollableStatus status);  // radius 2
SwitchStyle default_switch_style(const ToolkitTheme& theme, SwitchStatus status);
MenuStyle default_menu_style(const ToolkitTheme& theme);
ProgressBarStyle default_progress_bar_style(const ToolkitTheme& theme);
RuleStyle default_rule_style(const ToolkitTheme& theme);

}  // namespace velbrin::element
