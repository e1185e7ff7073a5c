/*
 * Works out two figures: the tokens a session has in use, taken from transcript lines, and the
 * window size, taken from the model name alone. The tail functions join them and give nothing when
 * no usage is found, so a result never carries a window without a used count. Window sizing tries
 * a size written in the name first, then known family words, then a default.
 */
#include "project_view/claude_code/claude_context.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "project_view/file_windows.h"
#include "project_view/transcript_text.h"

namespace velbrin::project_view {
namespace {

constexpr std::uint64_t kLargeWindow = 1'000'000;
constexpr std::uint64_t kDefaultWindow = 200'000;

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_number_char(char c) { return is_digit(c) || c == ',' || c == '.' || c == '_'; }
bool is_open(char c) { return c == '[' || c == '('; }
bool is_close(char c) { return c == ']' || c == ')'; }

// Drops the separators, then requires the whole remainder to parse: "1,500" gives 1500, while
// "1.2.3" fails because parsing stops at the second dot. Empty and zero values are refused too.
std::optional<double> positive_number(std::string_view run) {
  std::string digits;
  for (char c : run) {
    if (c != ',' && c != '_') digits.push_back(c);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || !(value > 0)) return std::nullopt;
  return value;
}

std::uint64_t rounded_tokens(double value) {
  const double rounded = std::round(value);
  // The constant is 2 to the power 64. Casting a double that large to a 64-bit integer is
  // undefined, so it is capped before the cast.
  if (rounded >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(rounded);
}

// Looks for a unit letter, then walks back over the number before it. For "[1m]" the run is "1",
// the brackets touch both ends, and the result is 1,000,000. A letter without a usable number,
// such as the "m" of a word, is passed over and the search goes on. Expects lowered text.
std::optional<std::uint64_t> size_search(std::string_view text, bool bracketed) {
  for (std::size_t unit = 0; unit < text.size(); ++unit) {
    if (text[unit] != 'm' && text[unit] != 'k') continue;
    std::size_t begin = unit;
    while (begin > 0 && is_number_char(text[begin - 1])) --begin;
    if (begin == unit) continue;
    if (bracketed &&
        (begin == 0 || !is_open(text[begin - 1]) || unit + 1 >= text.size() || !is_close(text[unit + 1])))
      continue;
    const std::optional<double> number = positive_number(text.substr(begin, unit - begin));
    if (!number) continue;
    return rounded_tokens(*number * (text[unit] == 'k' ? 1e3 : 1e6));
  }
  return std::nullopt;
}

// Compares whole pieces between non-alphanumeric characters, so "sonnet-5-5" matches but
// "sonnet-5-50" does not. The loop runs one step past the end to store the last piece.
bool has_sonnet_5_5(std::string_view lowered) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= lowered.size(); ++at) {
    if (at == lowered.size() || !is_alnum(lowered[at])) {
      pieces.push_back(lowered.substr(start, at - start));
      start = at + 1;
    }
  }
  for (std::size_t i = 0; i + 2 < pieces.size(); ++i) {
    if (pieces[i] == "sonnet" && pieces[i + 1] == "5" && pieces[i + 2] == "5") return true;
  }
  return false;
}

}  // namespace

std::optional<std::uint64_t> claude_last_context_used(std::string_view text) {
  const std::vector<std::string_view> lines = text_lines(text);
  // Goes from the last line upwards, so the newest usable figures win. Lines whose total is zero
  // are skipped: 2,000 input, 30,000 cache read and 0 cache creation tokens give 32,000.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->find("\"usage\"") == std::string_view::npos) continue;
    bool any = false;
    std::uint64_t total = 0;
    for (std::string_view key : {"input_tokens", "cache_read_input_tokens", "cache_creation_input_tokens"}) {
      if (const std::optional<std::uint64_t> value = json_u64_field(*line, key)) {
        any = true;
        total = *value > std::numeric_limits<std::uint64_t>::max() - total
                    ? std::numeric_limits<std::uint64_t>::max()
                    : total + *value;
      }
    }
    if (any && total != 0) return total;
  }
  return std::nullopt;
}

std::optional<ContextTokens> claude_tail_context_tokens(const std::filesystem::path& transcript,
                                                        std::string_view model) {
  TailWindows tail(transcript);
  return claude_tail_context_tokens(tail, model);
}

std::optional<ContextTokens> claude_tail_context_tokens(TailWindows& transcript, std::string_view model) {
  const std::optional<std::uint64_t> used = transcript.first(kStandardTailWindows, claude_last_context_used);
  if (!used) return std::nullopt;
  return ContextTokens{*used, claude_context_window_tokens(model)};
}

std::uint64_t claude_context_window_tokens(std::string_view model) {
  if (const std::optional<std::uint64_t> size = explicit_context_tokens(model)) return *size;
  const std::string lowered = ascii_lower(model);
  for (std::string_view family : {"opus", "fable", "mythos"}) {
    if (lowered.find(family) != std::string::npos) return kLargeWindow;
  }
  return has_sonnet_5_5(lowered) ? kLargeWindow : kDefaultWindow;
}

std::optional<std::uint64_t> explicit_context_tokens(std::string_view model) {
  const std::string lowered = ascii_lower(model);
  // A bracketed size is accepted anywhere in the name. A bare one such as "200k" counts only when
  // the name also says "context", so that other numbers followed by k or m are not taken for a
  // window.
  if (const std::optional<std::uint64_t> size = size_search(lowered, true)) return size;
  if (lowered.find("context") != std::string::npos) return size_search(lowered, false);
  return std::nullopt;
}

}  // namespace velbrin::project_view
