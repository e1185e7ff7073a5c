#pragma once

// The layout text of a saved dock tree: "(split row (1.0000 (tabs active=0 t:\"a\")) ...)".
// The printer writes a tree's shape with the launch profile of every tab; the reader turns the
// text back into a LayoutNode, starting one pane per tab through the caller's launcher as it
// meets the tab. The text comes from a file on disk, so the reader is bounded in nesting depth
// and node count and never trusts a number it reads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "dock/tree.h"

namespace velbrin::dock {

struct LayoutToken {
  enum class Kind : std::uint8_t { Open, Close, Atom };
  Kind kind = Kind::Atom;
  std::string text;  // the atom's characters; empty for Open and Close
  friend bool operator==(const LayoutToken&, const LayoutToken&) = default;
};

inline LayoutToken open_token() { return {LayoutToken::Kind::Open, {}}; }
inline LayoutToken close_token() { return {LayoutToken::Kind::Close, {}}; }
inline LayoutToken atom_token(std::string text) { return {LayoutToken::Kind::Atom, std::move(text)}; }

// Bounds of one layout text. Every split, group and tab counts as a node; each tab starts a
// terminal, so the count also bounds the sessions one file can start.
struct LayoutLimits {
  std::size_t max_depth = 64;
  std::size_t max_nodes = 1024;
};

// Starts a pane for a launch profile identifier; none when no profile has that identifier.
using ProfileLauncher = std::function<std::optional<PaneId>(std::string_view profile_id)>;
// The launch profile a pane was started from; empty for a free slot or a pane without one.
using PaneProfileLookup = std::function<std::string_view(PaneId)>;

std::string quote_layout_string(std::string_view text);
std::optional<std::string> unquote_layout_string(std::string_view text);

// Never fails: an unclosed quote swallows the rest of the text into one atom.
std::vector<LayoutToken> tokenize_layout(std::string_view text);

// Appends the text of `node` and everything below it; tabs without a profile are left out.
void print_layout_tree(std::string& out, const DockTree& tree, NodeId node,
                       const PaneProfileLookup& profile_of);

// "expected {} at token {}, found {}" when the token at `position` differs; advances past it.
expected<void, std::string> expect_token(const std::vector<LayoutToken>& tokens, std::size_t& position,
                                         const LayoutToken& expected_token);
// The atom at `position` (advancing past it), else "expected atom at token {}, found {}".
expected<std::string, std::string> expect_atom(const std::vector<LayoutToken>& tokens, std::size_t& position);

// Reads one node from `position`, leaving `position` after its closing parenthesis. Panes started
// before an error stay started; the caller decides what to do with them.
expected<LayoutNode, std::string> parse_layout_tree(const std::vector<LayoutToken>& tokens,
                                                    std::size_t& position, const ProfileLauncher& launch,
                                                    const LayoutLimits& limits = {});

// One whole layout text: one node and nothing after it.
expected<LayoutNode, std::string> read_layout_text(std::string_view text, const ProfileLauncher& launch,
                                                   const LayoutLimits& limits = {});

// The rest of the first line that begins with "tree " (after cutting a "#" comment and trimming).
std::optional<std::string> find_tree_line(std::string_view text);

// Number syntax of the file: a 32-bit float in decimal syntax (or inf, infinity, nan in any case).
std::optional<float> read_layout_float(std::string_view text);
// An unsigned 64-bit decimal integer with an optional leading "+".
std::optional<std::uint64_t> read_layout_index(std::string_view text);
// Four decimals, correctly rounded; "NaN" for not-a-number.
std::string format_layout_weight(float weight);

}  // namespace velbrin::dock
