#pragma once

// The icon constructors: an SVG element of a square size, tinted so that it follows the theme
// (the document drawn as a mask in the tint), except the agent marks that keep their colours.

#include <cstdint>
#include <optional>

#include "element/builders.h"
#include "icons/icon_documents.h"

namespace velbrin::icons {

using element::Color;

// Which agent an icon stands for; shell covers any other program.
enum class AgentIconKind : std::uint8_t { claude_code = 0, codex = 1, open_code = 2, shell = 3 };

inline element::SvgStyleFn icon_tint(std::optional<Color> tint) {
  return [tint](element::SvgStatus) { return element::SvgStyle{tint}; };
}

template <class Msg>
element::Element<Msg> icon(std::string_view document, std::optional<Color> tint, float size) {
  return element::Ui<Msg>::svg(element::SvgHandle{document}, size, size).style(icon_tint(tint));
}

template <class Msg>
element::Element<Msg> chevron_icon(bool up, Color colour, float size) {
  return icon<Msg>(up ? kChevronUpSvg : kChevronDownSvg, colour, size);
}

template <class Msg>
element::Element<Msg> corner_arrow_icon(Color colour, float size) {
  return icon<Msg>(kCornerArrowSvg, colour, size);
}

template <class Msg>
element::Element<Msg> share_icon(Color colour, float size) {
  return icon<Msg>(kShareSvg, colour, size);
}

template <class Msg>
element::Element<Msg> external_link_icon(Color colour, float size) {
  return icon<Msg>(kExternalLinkSvg, colour, size);
}

// Always 14 × 14, whatever the caller's scale.
template <class Msg>
element::Element<Msg> settings_icon(Color colour) {
  return icon<Msg>(kSettingsSvg, colour, 14);
}

template <class Msg>
element::Element<Msg> server_icon(Color colour, float size) {
  return icon<Msg>(kServerSvg, colour, size);
}

// The Claude Code and OpenCode marks ignore the tint and keep their own colours.
template <class Msg>
element::Element<Msg> agent_icon(AgentIconKind kind, std::optional<Color> tint, float size) {
  switch (kind) {
    case AgentIconKind::claude_code:
      return icon<Msg>(kClaudeMarkSvg, std::nullopt, size);
    case AgentIconKind::codex:
      return icon<Msg>(kCodexMarkSvg, tint, size);
    case AgentIconKind::open_code:
      return icon<Msg>(kOpenCodeMarkSvg, std::nullopt, size);
    case AgentIconKind::shell:
      break;
  }
  return icon<Msg>(kShellPromptSvg, tint, size);
}

}  // namespace velbrin::icons
