/*
 * Rebuilds the line typed into a Codex pane from the bytes written to it and, when those bytes
 * start a new conversation, detaches the pane from the old one. `observe_codex_typed_input` drives
 * the rest: it feeds the pane's tracker, then on a reset updates the watch record and clears the
 * session reference in the pane's status. The tracker lives in `AgentsState` between calls, so a
 * command typed one key per write is still recognised.
 */
#include "agent_state/codex_conversation_reset.h"

#include <array>
#include <charconv>
#include <set>
#include <vector>

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "pane_table/agent_session_id.h"

namespace velbrin::agent_state {
namespace {

constexpr char kEscape = 0x1B;
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// Succeeds only when the whole text is one number that fits the type: empty text, "12x" and 70000
// for a 16-bit field all fail.
template <class Number>
bool parse_field(std::string_view text, Number& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// The character of a win32-input-mode key press, none when the record does not parse (zero when
// it parses but adds nothing). Fields: virtual key, scan code, character, key down, control
// state, repeat count.
std::optional<char32_t> key_record_character(std::string_view record) {
  std::array<std::string_view, 6> fields;
  std::size_t count = 0;
  while (true) {
    const std::size_t end = record.find(';');
    // Checked before the store, so a seventh field cannot write past the array; too few fields are
    // caught after the loop.
    if (count == fields.size()) return std::nullopt;
    fields[count++] = record.substr(0, end);
    if (end == std::string_view::npos) break;
    record.remove_prefix(end + 1);
  }
  if (count != fields.size()) return std::nullopt;
  std::uint16_t virtual_key = 0, scan_code = 0, repeat = 0;
  std::uint32_t character = 0, control_state = 0;
  std::uint8_t key_down = 0;
  if (!parse_field(fields[0], virtual_key) || !parse_field(fields[1], scan_code) ||
      !parse_field(fields[2], character) || !parse_field(fields[3], key_down) ||
      !parse_field(fields[4], control_state) || !parse_field(fields[5], repeat))
    return std::nullopt;
  // A key release gives zero rather than none, so the caller consumes the whole record without
  // typing anything: "65;30;97;1;0;1" yields 'a', the same record with 0 as its fourth field
  // yields zero.
  if (key_down != 1) return U'\0';
  return static_cast<char32_t>(character);
}

// A record's character field can hold any 32-bit number, so surrogates and values past U+10FFFF
// are filtered out before UTF-8 encoding.
bool is_scalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Pops continuation bytes (10xxxxxx) first, then the lead byte, so a backspace over C3 A9 removes
// both bytes. An empty line stays empty.
void remove_last_character(std::string& line) {
  while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) line.pop_back();
  if (!line.empty()) line.pop_back();
}

// The bytes an escape sequence at `at` takes when it is not a key record.
std::size_t skipped_escape(std::string_view bytes, std::size_t at) {
  if (at + 1 >= bytes.size()) return 1;
  // ESC O and the one byte after it, cut short when the input ends sooner.
  if (bytes[at + 1] == 'O') return std::min<std::size_t>(3, bytes.size() - at);
  if (bytes[at + 1] != '[') return 2;
  for (std::size_t end = at + 2; end < bytes.size(); ++end) {
    const auto byte = static_cast<unsigned char>(bytes[end]);
    // The first byte from 0x40 to 0x7E ends the sequence and belongs to it, so ESC [ A takes 3
    // bytes.
    if (byte >= 0x40 && byte <= 0x7E) return end + 1 - at;
  }
  // With no final byte the rest is consumed, which keeps the parameters out of the typed line.
  return bytes.size() - at;
}

std::vector<std::string> white_space_tokens(std::string_view line) {
  std::vector<std::string> tokens;
  std::string token;
  for (std::size_t at = 0; at < line.size();) {
    // Decoding moves `at` past the character, so its start is kept to copy the original bytes into
    // the token.
    const std::size_t start = at;
    if (is_unicode_white_space(next_utf8_character(line, at))) {
      if (!token.empty()) tokens.push_back(std::exchange(token, {}));
    } else {
      token.append(line.substr(start, at - start));
    }
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  return tokens;
}

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

// Case and surrounding white space do not matter. A single token may shorten "/clear" down to
// "/cl", but "/c" is too short and "/clearx" is no prefix of it; "/new" must be complete.
bool is_codex_reset_line(std::string_view line) {
  std::vector<std::string> tokens = white_space_tokens(line);
  for (std::string& token : tokens) token = ascii_lower(std::move(token));
  if (tokens.size() == 1) {
    const std::string_view clear = "/clear";
    const std::string& token = tokens.front();
    return token == "/new" || (token.size() >= 3 && clear.starts_with(token));
  }
  return tokens.size() == 2 && tokens[0] == "/context" && tokens[1] == "clear";
}

bool track_codex_line(CodexLineTracker& tracker, std::string_view bytes) {
  bool reset = false;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::string_view rest = bytes.substr(at);
    if (rest.starts_with(kPasteStart) || rest.starts_with(kPasteEnd)) {
      tracker.in_paste = rest.starts_with(kPasteStart);
      // Both markers are 6 bytes long, so one length serves for either.
      at += kPasteStart.size();
      continue;
    }
    const auto byte = static_cast<unsigned char>(bytes[at]);
    // Ctrl+L resets at once, without a submitted line; whatever was typed so far is dropped.
    if (byte == 0x0C && !tracker.in_paste) {
      tracker.line.clear();
      reset = true;
    } else if (byte == 0x03 || byte == 0x15) {
      tracker.line.clear();
    } else if (byte == 0x08 || byte == 0x7F) {
      remove_last_character(tracker.line);
    } else if ((byte == 0x0A || byte == 0x0D) && !tracker.in_paste) {
      // The line is judged before it is cleared, and the `|| reset` keeps a reset found earlier in
      // the same bytes.
      reset = is_codex_reset_line(tracker.line) || reset;
      tracker.line.clear();
    } else if (byte == kEscape) {
      if (rest.size() >= 3 && rest[1] == '[') {
        // The '_' found may lie beyond this sequence. The text before it then fails to parse as a
        // record and the sequence is skipped by its own length: in ESC [ A _ three bytes go and
        // '_' is typed.
        if (const std::size_t end = rest.find('_', 2); end != std::string_view::npos) {
          if (const auto c = key_record_character(rest.substr(2, end - 2))) {
            if (*c != 0 && is_scalar(*c)) append_utf8(tracker.line, *c);
            at += end + 1;
            continue;
          }
        }
      }
      at += skipped_escape(bytes, at);
      continue;
    } else if (byte < 0x80) {
      tracker.line.push_back(static_cast<char>(byte));
    }
    ++at;
  }
  return reset;
}

void reset_codex_binding(CodexBinding& binding, const std::optional<std::string>& current_id,
                         std::int64_t now) {
  std::set<std::string>& baseline = binding.launch.baseline_ids;
  if (current_id) baseline.insert(*current_id);
  // The exchange also empties the field it reads. The candidate is consulted only when nothing is
  // bound: with A bound and B waiting, A is carried over and becomes the new candidate.
  std::optional<std::string> carried = std::exchange(binding.bound_id, std::nullopt);
  if (!carried) carried = std::exchange(binding.candidate_id, std::nullopt);
  // The carried id joins the baseline although it stays the candidate, so the old conversation
  // counts as one that existed before the reset.
  if (carried && !carried->empty()) baseline.insert(*carried);
  if (const std::optional<std::string> seen = std::exchange(binding.seen_id, std::nullopt);
      seen && !seen->empty())
    baseline.insert(*seen);
  binding.launch.launched_at = now;
  binding.candidate_id = std::move(carried);
  binding.pending = true;
  binding.prefer_bound = true;
}

void observe_codex_typed_input(AgentsState& agents, const runtime::PanesState& panes, dock::PaneId pane,
                               std::string_view bytes, std::int64_t now) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (session == nullptr || session->kind != pane_table::SessionKind::Codex) return;
  const std::optional<std::string> current_id = pane_table::pane_agent_session_id(*session, std::nullopt);
  // Creates an empty tracker on the pane's first write.
  CodexLineTracker& tracker = agents.codex_line_trackers[pane];
  // Ordinary typing ends here, having changed only the tracker.
  if (bytes.empty() || !track_codex_line(tracker, bytes)) return;
  // A pane without a watch record skips this step but still loses its session reference below.
  if (const auto binding = agents.codex_watch_table.find(pane); binding != agents.codex_watch_table.end())
    reset_codex_binding(binding->second, current_id, now);
  // The old conversation's rollout no longer names the pane's session.
  if (const auto status = agents.pane_status.find(pane); status != agents.pane_status.end())
    status->second.session_ref.reset();
}

}  // namespace velbrin::agent_state
