/*
 * Runs the VT parser with a Recorder in place of a screen, which turns callbacks into short text
 * so that a test compares one string. The table checks single inputs in one piece; the tests after
 * it cut the same kind of input at various places, copy the state between parsers, or write
 * impossible values into the state. Between calls the parser must carry an unfinished sequence and
 * an unfinished character, and most of these tests rest on that.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "vt/parser.h"

namespace velbrin::vt {
namespace {

// Writes every callback as a short line so that tests compare one text.
struct Recorder {
  // A pointer, because the parser holds its own Recorder by value and the test reads the text from
  // outside. The string must outlive the parser.
  std::string* log;
  void print(std::uint32_t ch) {
    *log +=
        ch < 0x80 && ch >= 0x20 ? fmt::format("{:c}", static_cast<char>(ch)) : fmt::format("<U+{:04X}>", ch);
  }
  void execute(std::uint8_t byte) { *log += fmt::format("[x{:02X}]", byte); }
  void csi_dispatch(std::uint8_t final_byte, std::span<const std::uint16_t> params, SubParamMask sub_params,
                    std::span<const std::uint8_t> intermediates) {
    // The mask tells for a parameter whether a colon came before it, so 38:2::1 is written as
    // 38:2:0:1, with the omitted value as 0. An empty list leaves two blanks in a row in the
    // expected texts.
    std::string list;
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (i > 0) list += is_sub_param(sub_params, i) ? ":" : ",";
      list += std::to_string(params[i]);
    }
    *log += fmt::format("[CSI {} {} '{}']", static_cast<char>(final_byte), list,
                        std::string(intermediates.begin(), intermediates.end()));
  }
  void esc_dispatch(std::uint8_t final_byte, std::span<const std::uint8_t> intermediates) {
    *log += fmt::format("[ESC {} '{}']", static_cast<char>(final_byte),
                        std::string(intermediates.begin(), intermediates.end()));
  }
  void osc_dispatch(std::string_view text, bool bel) {
    *log += fmt::format("[OSC {} {}]", text, bel ? "BEL" : "ST");
  }
};

// Starts from a new parser, so nothing left unfinished by another input can leak in. Whatever is
// still incomplete at the end of the bytes leaves no trace in the log.
std::string parse(std::string_view bytes) {
  std::string log;
  VtParser<Recorder> parser(Recorder{&log});
  parser.advance(bytes);
  return log;
}

struct ParseCase {
  std::string name;
  std::string input;
  std::string expected;
};
// Failures and test lists name the row, not its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParserTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserTable, DispatchesAsExpected) { EXPECT_EQ(parse(GetParam().input), GetParam().expected); }

// Well over the 4096 bytes the parser keeps of an OSC text, as the last test shows. Such a command
// is dropped whole, not cut short.
const std::string kLongOsc = "\x1b]0;" + std::string(5000, 'x') + "\x07";

// Limits show up as values: 999999 becomes 65535, a seventeenth parameter and a third intermediate
// are dropped, and the sequence is still dispatched. A private marker such as ? arrives with the
// intermediates. ESC leaves a half-read character alone, so E2 82, a whole CSI and then AC still
// make the euro sign, while SUB clears it and the byte after it is broken by itself. Some literals
// are split because a following letter such as A would be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ParserTable,
    ::testing::Values(
        ParseCase{"plain_text", "ab\r\n", "ab[x0D][x0A]"},
        ParseCase{"rgb_sgr", "\x1b[38;2;255;0;0m", "[CSI m 38,2,255,0,0 '']"},
        ParseCase{"private_mode", "\x1b[?25l", "[CSI l 25 '?']"},
        ParseCase{"saturating_param", "\x1b[999999A", "[CSI A 65535 '']"},
        ParseCase{"seventeen_params", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17m",
                  "[CSI m 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16 '']"},
        ParseCase{"marker_after_param_ignored", "\x1b[1;?5hX", "X"},
        ParseCase{"bel_inside_csi",
                  "\x1b[1\x07"
                  "A",
                  "[x07][CSI A 1 '']"},
        ParseCase{"bel_inside_escape_sequence",
                  "\x1b\x07"
                  "7",
                  "[x07][ESC 7 '']"},
        ParseCase{"del_inside_csi", "\x1b[1\x7f;2H", "[CSI H 1,2 '']"},
        ParseCase{"can_abandons_osc", "\x1b]0;ti\x18tle", "tle"},
        ParseCase{"esc_other_drops_osc_and_starts_a_sequence", "\x1b]0;a\x1b[my", "[CSI m  '']y"},
        ParseCase{"long_osc_dropped_then_next_works", kLongOsc + "\x1b]2;ok\x1b\\", "[OSC 2;ok ST]"},
        ParseCase{"euro", "\xE2\x82\xAC", "<U+20AC>"},
        ParseCase{"truncated_then_letter",
                  "\xE2\x82"
                  "A",
                  "<U+FFFD>A"},
        ParseCase{"lone_continuation", "\x80", "<U+FFFD>"},
        ParseCase{"surrogate", "\xED\xA0\x80", "<U+FFFD><U+FFFD><U+FFFD>"},
        ParseCase{"overlong_nul_not_decoded", "\xC0\x80", "<U+FFFD><U+FFFD>"},
        ParseCase{"c1_control_not_printed", "\xC2\x9Bm", "m"},
        ParseCase{"invalid_lead",
                  "\xF8"
                  "a",
                  "<U+FFFD>a"},
        ParseCase{"control_breaks_sequence", "\xE2\x82\r", "<U+FFFD>[x0D]"},
        ParseCase{"empty_csi", "\x1b[m", "[CSI m  '']"},
        ParseCase{"semicolon_only", "\x1b[;m", "[CSI m 0,0 '']"},
        ParseCase{"colon_marks_sub_parameters", "\x1b[38:2::1:2:3;4:3m", "[CSI m 38:2:0:1:2:3,4:3 '']"},
        ParseCase{"leading_colon", "\x1b[:1m", "[CSI m 0:1 '']"},
        ParseCase{"space_intermediate", "\x1b[2 q", "[CSI q 2 ' ']"},
        ParseCase{"three_intermediates_keep_two", "\x1b[1 !\"p", "[CSI p 1 ' !']"},
        ParseCase{"esc_intermediate", "\x1b(0", "[ESC 0 '(']"},
        ParseCase{"esc_hash_eight", "\x1b#8", "[ESC 8 '#']"},
        ParseCase{"dcs_dropped", "\x1bPq#0;2;0;0;0\x1b\\x", "x"},
        ParseCase{"apc_dropped_at_bel", "\x1b_Ga=T\x07x", "x"},
        ParseCase{"osc_bel", "\x1b]0;hi\x07", "[OSC 0;hi BEL]"},
        ParseCase{"osc_lossy",
                  "\x1b]0;a\xFF"
                  "b\x07",
                  "[OSC 0;a\xEF\xBF\xBD"
                  "b BEL]"},
        ParseCase{"csi_ignore_until_final",
                  "\x1b[1\x80"
                  "2;3mZ",
                  "Z"},
        ParseCase{"esc_interrupts_utf8_without_reset", "\xE2\x82\x1b[m\xAC", "[CSI m  '']<U+20AC>"},
        ParseCase{"sub_resets_decoder", "\xE2\x1a\x82", "<U+FFFD>"}),
    [](const auto& info) { return info.param.name; });

TEST(VtParser, ParserStateSurvivesChunkBoundaries) {
  const std::string input =
      "a\x1b[38;5;1mb\xE2\x82\xAC\x1b]0;t\x07"
      "c";
  const std::string whole = parse(input);
  std::string log;
  VtParser<Recorder> parser(Recorder{&log});
  // The input holds a CSI, a three-byte character and an OSC, so single bytes cut through the
  // middle of all three.
  for (char c : input) parser.advance(std::string_view(&c, 1));
  EXPECT_EQ(log, whole);
}

// Views of one buffer cut at every byte: the bytes after the cut are there in memory, yet a
// character the cut falls inside waits for the next part, and one the part ends with is printed
// with the part, as one byte at a time has them.
TEST(VtParser, CharactersAtTheEndOfTheInputAreReadFromItAlone) {
  // "text é€😀 ok é, a joiner, 👩 and שׁ", written as bytes so that no editor encodes it twice.
  const std::string input =
      "text \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 ok e\xCC\x81\xE2\x80\x8D\xF0\x9F\x91\xA9 "
      "\xD7\xA9\xD7\x81";
  const std::string whole = parse(input);
  // Both ends are included, so the first or the second part is empty once.
  for (std::size_t cut = 0; cut <= input.size(); ++cut) {
    SCOPED_TRACE(::testing::Message() << "cut at " << cut);
    std::string log;
    VtParser<Recorder> parser(Recorder{&log});
    std::string stepped;
    VtParser<Recorder> one_by_one(Recorder{&stepped});
    for (const char c : input.substr(0, cut)) one_by_one.advance(std::string_view(&c, 1));
    parser.advance(std::string_view(input).substr(0, cut));
    // Compared before the second part is fed. A character held back although it was complete, or
    // one finished with bytes from beyond the cut, would differ here, even if the final text came
    // out the same.
    EXPECT_EQ(log, stepped);
    parser.advance(std::string_view(input).substr(cut));
    EXPECT_EQ(log, whole);
  }
}

TEST(VtParser, CopiedStateContinuesASequenceCutInTheMiddle) {
  std::string first;
  VtParser<Recorder> parser(Recorder{&first});
  parser.advance(std::string_view("\x1b[12;3"));
  std::string second;
  VtParser<Recorder> restored(Recorder{&second});
  // Copies the parsing state but not the callbacks, so the new parser writes to its own log. The
  // cut falls inside a number: 3 was read before it and 4 after it, and together they must give
  // 34.
  restored.parser_state() = parser.parser_state();
  restored.advance(std::string_view("4H"));
  EXPECT_EQ(second, "[CSI H 12,34 '']");
}

TEST(VtParser, LossyUtf8ReplacesEachBrokenSequence) {
  // The bracket after C3 cannot continue it, so it is kept after one replacement. The two bytes E2
  // 82 belong to one character that was cut short and share a single replacement.
  const std::string bytes = "ok\xC3(\xE2\x82\xF0\x9F\x99\x82";
  EXPECT_EQ(lossy_utf8(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
            "ok\xEF\xBF\xBD(\xEF\xBF\xBD\xF0\x9F\x99\x82");
}

}  // namespace
}  // namespace velbrin::vt

namespace velbrin::vt {
namespace {

// The state can be copied in from elsewhere, as above, so counts beyond the fixed buffers must be
// cut down before they are used as lengths.
TEST(VtParser, OutOfRangeRestoredStateIsClamped) {
  std::string log;
  VtParser<Recorder> parser(Recorder{&log});
  parser.state = ParserState::CsiParam;
  parser.param_count = 200;
  parser.intermediate_count = 9;
  parser.param_value = 1'000'000;
  parser.param_has_digits = true;
  parser.utf8_pending = 7;
  parser.advance(std::string_view("m"));
  // The count 200 becomes 16 and the 9 intermediates become 2. With the parameter list full, the
  // pending value of 1000000 has no place to go. The zero bytes need the counted constructor, as a
  // plain literal would end at the first.
  EXPECT_EQ(log, "[CSI m 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 '" + std::string(2, '\0') + "']");
  log.clear();
  parser.state = ParserState::OscString;
  // The length 60000 is cut to 4096. The log adds five characters before the text and five after
  // it, hence the 10 below.
  parser.osc_len = 60000;
  parser.advance(std::string_view("\x07"));
  EXPECT_EQ(log.size(), 4096u + 10u);  // "[OSC " + 4096 zero bytes + " BEL]"
}

}  // namespace
}  // namespace velbrin::vt
