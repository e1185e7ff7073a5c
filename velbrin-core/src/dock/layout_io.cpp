/*
 * Writes a dock tree as layout text and reads such text back into a LayoutNode. Reading runs in
 * stages: find_tree_line picks the line out of a file, tokenize_layout cuts it into tokens, and a
 * recursive-descent parser walks them, with one position and one node count shared by every level.
 * Quoted strings stay raw in the tokens until the parser unquotes them, so quoting, tokenizing and
 * unquoting must agree on the backslash rule. Panes are launched during the walk, before the rest
 * of the text has been checked.
 */
#include "dock/layout_io.h"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/debug_literal.h"
#include "base/unicode_text.h"

namespace velbrin::dock {
namespace {

constexpr std::string_view kTabPrefix = "t:";
constexpr std::string_view kActivePrefix = "active=";
// Atoms that a group accepts and skips: they launch nothing and count toward no limit. Without
// this list they would fail the parse as unknown view tokens.
constexpr std::string_view kLegacyPanelTokens[] = {"p:agentdock", "p:providers", "p:sessions"};

std::string token_debug(const LayoutToken& token) {
  switch (token.kind) {
    case LayoutToken::Kind::Open:
      return "Open";
    case LayoutToken::Kind::Close:
      return "Close";
    case LayoutToken::Kind::Atom:
      break;
  }
  return "Atom(" + debug_literal(token.text) + ")";
}

std::string found_debug(const std::vector<LayoutToken>& tokens, std::size_t position) {
  if (position >= tokens.size()) return "None";
  return "Some(" + token_debug(tokens[position]) + ")";
}

// False past the end, so the parser's loops stop when the tokens run out and the next expect_token
// reports it.
bool is_kind(const std::vector<LayoutToken>& tokens, std::size_t position, LayoutToken::Kind kind) {
  return position < tokens.size() && tokens[position].kind == kind;
}

// One parse: the launcher, the bounds and what has been used of them so far.
class LayoutParser {
 public:
  // Keeps references, so the arguments must outlive the parser. The position is the caller's own
  // variable and moves as tokens are consumed.
  LayoutParser(const std::vector<LayoutToken>& tokens, std::size_t& position, const ProfileLauncher& launch,
               const LayoutLimits& limits)
      : tokens_(tokens), position_(position), launch_(launch), limits_(limits) {}

  // Depth is 1 at the outermost node and is checked first, which bounds the recursion between
  // node() and split(). With a max_depth of 2, a split of groups is read, but a group two splits
  // down fails at depth 3.
  expected<LayoutNode, std::string> node(std::size_t depth) {
    if (depth > limits_.max_depth)
      return fail(fmt::format("layout nested deeper than {} levels", limits_.max_depth));
    if (auto counted = count_node(); !counted) return fail(counted.error());
    if (auto open = expect_token(tokens_, position_, open_token()); !open) return fail(open.error());
    auto head = expect_atom(tokens_, position_);
    if (!head) return fail(head.error());
    if (*head == "split") return split(depth);
    if (*head == "tabs") return tabs();
    return fail(fmt::format("unknown node head {}", *head));
  }

 private:
  // Splits and groups are counted in node(), tabs in tabs(). A row of two groups with one tab each
  // uses 1 + 2 + 2 = 5.
  expected<void, std::string> count_node() {
    if (++nodes_ > limits_.max_nodes)
      return fail(fmt::format("layout has more than {} nodes", limits_.max_nodes));
    return {};
  }

  expected<LayoutNode, std::string> split(std::size_t depth) {
    auto axis_text = expect_atom(tokens_, position_);
    if (!axis_text) return fail(axis_text.error());
    LayoutNode::Split split;
    if (*axis_text == "row") {
      split.axis = SplitAxis::Row;
    } else if (*axis_text == "col") {
      split.axis = SplitAxis::Col;
    } else {
      return fail(fmt::format("bad axis {}", *axis_text));
    }
    // Each child is a weight and a node in parentheses of their own, as in (0.5000 (tabs
    // active=0)). The node consumes its own closing token, so the one read inside the loop is the
    // wrapper's. A split with no child is accepted; build_dock_tree makes an empty group of it.
    while (is_kind(tokens_, position_, LayoutToken::Kind::Open)) {
      ++position_;
      auto weight_text = expect_atom(tokens_, position_);
      if (!weight_text) return fail(weight_text.error());
      const std::optional<float> weight = read_layout_float(*weight_text);
      if (!weight) return fail(fmt::format("bad weight {}", *weight_text));
      auto child = node(depth + 1);
      if (!child) return fail(child.error());
      if (auto close = expect_token(tokens_, position_, close_token()); !close) return fail(close.error());
      split.children.push_back(LayoutNode::Child{*weight, std::move(*child)});
    }
    if (auto close = expect_token(tokens_, position_, close_token()); !close) return fail(close.error());
    return LayoutNode{std::move(split)};
  }

  expected<LayoutNode, std::string> tabs() {
    auto active_text = expect_atom(tokens_, position_);
    if (!active_text) return fail(active_text.error());
    if (!active_text->starts_with(kActivePrefix))
      return fail(fmt::format("expected active=, got {}", *active_text));
    const std::optional<std::uint64_t> active =
        read_layout_index(std::string_view(*active_text).substr(kActivePrefix.size()));
    if (!active) return fail(fmt::format("bad active index {}", *active_text));

    LayoutNode::Tabs group;
    // Kept as read, even beyond the last tab; place() clamps it once the number of panes is known.
    group.active = static_cast<std::size_t>(*active);
    while (is_kind(tokens_, position_, LayoutToken::Kind::Atom)) {
      const std::string& atom = tokens_[position_++].text;
      if (std::find(std::begin(kLegacyPanelTokens), std::end(kLegacyPanelTokens), atom) !=
          std::end(kLegacyPanelTokens)) {
        continue;
      }
      if (!atom.starts_with(kTabPrefix)) return fail(fmt::format("unknown view token {}", atom));
      const std::optional<std::string> profile =
          unquote_layout_string(std::string_view(atom).substr(kTabPrefix.size()));
      if (!profile) return fail(fmt::format("bad terminal token {}", atom));
      // Counted before the launch, so the tab that goes over max_nodes fails without starting a
      // pane.
      if (auto counted = count_node(); !counted) return fail(counted.error());
      // A profile the launcher does not know drops the tab and lets the parse go on.
      if (const std::optional<PaneId> pane = launch_(*profile)) group.panes.push_back(*pane);
    }
    if (auto close = expect_token(tokens_, position_, close_token()); !close) return fail(close.error());
    return LayoutNode{std::move(group)};
  }

  const std::vector<LayoutToken>& tokens_;
  std::size_t& position_;
  const ProfileLauncher& launch_;
  const LayoutLimits& limits_;
  std::size_t nodes_ = 0;
};

}  // namespace

// Escapes just the quote and the backslash, the two characters with a meaning inside quotes.
// Spaces and parentheses go out unchanged because the tokenizer does not split on them there.
std::string quote_layout_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::optional<std::string> unquote_layout_string(std::string_view text) {
  // The size test keeps a lone quote, which is both first and last character, from passing as a
  // pair; the length 1 - 2 below would wrap.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  const std::string_view inner = text.substr(1, text.size() - 2);
  std::string out;
  out.reserve(inner.size());
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\\') {
      // A backslash with nothing after it is dropped; any other makes the next character literal,
      // so \n gives a plain n.
      if (++i == inner.size()) break;
    }
    out.push_back(inner[i]);
  }
  return out;
}

// An atom ends at white space or a parenthesis outside quotes, not at a quote, so (tabs active=0
// t:"a b") yields Open, three atoms and Close.
std::vector<LayoutToken> tokenize_layout(std::string_view text) {
  std::vector<LayoutToken> tokens;
  std::string pending;
  bool in_quotes = false;
  bool escaped = false;
  const auto end_atom = [&] {
    if (!pending.empty()) tokens.push_back(atom_token(std::exchange(pending, {})));
  };
  std::size_t index = 0;
  while (index < text.size()) {
    const std::size_t start = index;
    const char32_t c = next_utf8_character(text, index);
    const std::string_view bytes = text.substr(start, index - start);
    if (in_quotes) {
      pending.append(bytes);
      if (escaped) {
        escaped = false;
      } else if (c == U'\\') {
        escaped = true;
      } else if (c == U'"') {
        in_quotes = false;
      }
    } else if (c == U'(') {
      end_atom();
      tokens.push_back(open_token());
    } else if (c == U')') {
      end_atom();
      tokens.push_back(close_token());
    } else if (is_unicode_white_space(c)) {
      end_atom();
    } else {
      if (c == U'"') in_quotes = true;
      pending.append(bytes);
    }
  }
  end_atom();
  return tokens;
}

// A group with no tab to print still appears as "(tabs active=...)", so the shape of the tree is
// kept. If a free slot throws deep in the recursion, the text written so far stays in `out`.
void print_layout_tree(std::string& out, const DockTree& tree, NodeId node,
                       const PaneProfileLookup& profile_of) {
  const DockSlot& slot = tree.slots.at(node.value);
  if (!slot) throw DockInvariantError("node id refers to a tombstone slot");
  if (const auto* tabs = std::get_if<Tabs>(&slot->node)) {
    out += fmt::format("(tabs active={}", tabs->active);
    for (const PaneId pane : tabs->panes) {
      const std::string_view profile = profile_of(pane);
      if (profile.empty()) continue;
      out += " t:";
      out += quote_layout_string(profile);
    }
    out += ')';
    return;
  }
  const auto& split = std::get<Split>(slot->node);
  out += split.axis == SplitAxis::Row ? "(split row" : "(split col";
  for (std::size_t i = 0; i < split.children.size(); ++i) {
    out += " (";
    out += format_layout_weight(i < split.weights.size() ? split.weights[i] : 1.0f);
    out += ' ';
    print_layout_tree(out, tree, split.children[i], profile_of);
    out += ')';
  }
  out += ')';
}

// On a mismatch the position stays put. An empty text, for example, fails in node() with "expected
// Open at token 0, found None".
expected<void, std::string> expect_token(const std::vector<LayoutToken>& tokens, std::size_t& position,
                                         const LayoutToken& expected_token) {
  if (position < tokens.size() && tokens[position] == expected_token) {
    ++position;
    return {};
  }
  return fail(fmt::format("expected {} at token {}, found {}", token_debug(expected_token), position,
                          found_debug(tokens, position)));
}

expected<std::string, std::string> expect_atom(const std::vector<LayoutToken>& tokens,
                                               std::size_t& position) {
  if (is_kind(tokens, position, LayoutToken::Kind::Atom)) return tokens[position++].text;
  return fail(fmt::format("expected atom at token {}, found {}", position, found_debug(tokens, position)));
}

expected<LayoutNode, std::string> parse_layout_tree(const std::vector<LayoutToken>& tokens,
                                                    std::size_t& position, const ProfileLauncher& launch,
                                                    const LayoutLimits& limits) {
  return LayoutParser(tokens, position, launch, limits).node(1);
}

expected<LayoutNode, std::string> read_layout_text(std::string_view text, const ProfileLauncher& launch,
                                                   const LayoutLimits& limits) {
  const std::vector<LayoutToken> tokens = tokenize_layout(text);
  std::size_t position = 0;
  auto node = parse_layout_tree(tokens, position, launch, limits);
  if (!node) return node;
  // For "(tabs active=0) x" the tree takes 4 of the 5 tokens and the text is refused, although
  // panes of an otherwise good tree have been launched by then.
  if (position != tokens.size()) {
    return fail(fmt::format("trailing tokens after tree (consumed {} of {})", position, tokens.size()));
  }
  return node;
}

// Trimming comes before the prefix test, so an indented line matches, while a line of just "tree"
// loses its trailing space and is passed over. The last line is examined even without a newline.
std::optional<std::string> find_tree_line(std::string_view text) {
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    line = trim_unicode_white_space(line.substr(0, line.find('#')));
    if (line.starts_with("tree ")) return std::string(trim_unicode_white_space(line.substr(5)));
    if (end == std::string_view::npos) return std::nullopt;
    text.remove_prefix(end + 1);
  }
}

std::optional<float> read_layout_float(std::string_view text) {
  // from_chars takes no "+" and would read "nan(...)"; the file's syntax has the one and not the other.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  if (text.empty() || text.front() == '+' || text.find('(') != std::string_view::npos) return std::nullopt;
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Tested before the error code, so trailing characters refuse even a number that is out of
  // range: 1e99x gives none, while 1e99 goes on.
  if (end != text.data() + text.size()) return std::nullopt;
  // Out of range still reads, rounded to infinity or zero as a correctly rounded read would.
  if (error == std::errc::result_out_of_range) {
    long double wide = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), wide).ec == std::errc{}) {
      return static_cast<float>(wide);
    }
    // When the wider type cannot hold the number either, the sign of the exponent decides: 1e-5000
    // gives 0 and 1e5000 infinity, with a leading minus carried over.
    const bool negative = text.front() == '-';
    const std::size_t exponent = text.find_first_of("eE");
    const bool tiny = exponent != std::string_view::npos && text.substr(exponent + 1).starts_with('-');
    const float magnitude = tiny ? 0.0f : std::numeric_limits<float>::infinity();
    return negative ? -magnitude : magnitude;
  }
  if (error != std::errc{}) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> read_layout_index(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // A digit must come first, which turns away an empty text, a lone "+" and "-1". The checks below
  // refuse "12x" and values over 64 bits.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// read_layout_float accepts the fixed "NaN" spelling. Other values are rounded on the way out: two
// thirds is written 0.6667 and reads back as that.
std::string format_layout_weight(float weight) {
  if (std::isnan(weight)) return "NaN";
  return fmt::format("{:.4f}", weight);
}

}  // namespace velbrin::dock
