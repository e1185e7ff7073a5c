#pragma once

// Colours of the live share join and share dialogs, taken from the active theme.

#include <cstdint>

#include "theme/tokens.h"

namespace velbrin::ui_text {

struct LiveShareDialogStyle {
  theme::ThemeColor panel;
  theme::ThemeColor border;
  theme::ThemeColor text;
  theme::ThemeColor backdrop;  // laid over the window behind the dialog
  friend bool operator==(const LiveShareDialogStyle&, const LiveShareDialogStyle&) = default;
};

inline constexpr float kJoinBackdropAlpha = 0.45f;
inline constexpr float kShareHighlightAlpha = 0.13f;

// The join dialog dims the window behind it with the base background at 0.45.
LiveShareDialogStyle live_share_join_style(const theme::ThemeTokens& tokens);

// The share dialog marks itself with one theme colour, chosen by slot index: its border, and a
// faint (0.13) tint of it behind the dialog. An index past the last slot means the accent.
LiveShareDialogStyle live_share_share_style(const theme::ThemeTokens& tokens, std::uint8_t slot);

}  // namespace velbrin::ui_text
