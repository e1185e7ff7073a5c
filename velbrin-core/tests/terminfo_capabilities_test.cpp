/*
 * Feeds control sequences to a screen and compares the rows and the zero-based cursor position
 * they leave. Most cases print a character after the sequence, so a cursor in the wrong place also
 * shows up in the text. Sequences that should leave the text alone, such as those for cursor
 * visibility or printing, stand beside or between letters that must come out unchanged. The cases
 * go through the shared screen table, and the case name is what identifies a failure.
 */
#include <gtest/gtest.h>

#include "screen_case.h"

namespace velbrin::vt {
namespace {

using testing::rows_with;
using testing::ScreenCase;
using testing::ScreenTable;
using testing::text_at;

// Every string capability of the xterm-256color terminfo entry that changes what the screen
// shows, as programs send it (parameters already filled in), each case named after it.

const std::string kFullRow(80, 'x');

// The row left when 81 characters are printed with autowrap off: the last one stays in column 80
// and replaces the x there, giving 79 x and a z.
std::vector<std::string> last_column_overwritten() {
  std::string row(80, 'x');
  row.back() = 'z';
  return {row};
}

// Some results need the starting position. For cbt, column 12 goes back to the stop at column 9,
// zero-based 8, and X moves the cursor to 9. For csr, the line feed on the region's last row
// scrolls x up to row 4 and keeps the column, so y follows one blank. For smcup, the alternate
// screen starts blank but the cursor keeps column 3. Literals are split after an escape byte when
// the next character is a hex digit, such as E, c, 7 or 8, because it would otherwise become part
// of the \x escape.
INSTANTIATE_TEST_SUITE_P(
    TerminfoCapabilities, ScreenTable,
    ::testing::Values(
        ScreenCase{"cbt", "\x1b[1;12H\x1b[ZX", text_at(0, 8, "X"), 0, 9},
        ScreenCase{"civis_cnorm_cvvis", "a\x1b[?25l\x1b[?12l\x1b[?25h\x1b[?12;25hb", {"ab"}, 0, 2},
        ScreenCase{"clear", "abc\r\nxyz\x1b[H\x1b[2J", {}, 0, 0}, ScreenCase{"cr", "abc\rX", {"Xbc"}, 0, 1},
        ScreenCase{"csr", "\x1b[3;6r\x1b[6;1Hx\ny", rows_with({{4, "x"}, {5, " y"}}), 5, 2},
        ScreenCase{"cub", "abcdef\x1b[3DX", {"abcXef"}, 0, 4}, ScreenCase{"cub1", "abc\bX", {"abX"}, 0, 3},
        ScreenCase{"cud", "a\x1b[3Bb", rows_with({{0, "a"}, {3, " b"}}), 3, 2},
        ScreenCase{"cud1_ind", "a\nb", rows_with({{0, "a"}, {1, " b"}}), 1, 2},
        ScreenCase{"ind_at_the_bottom", "top\x1b[24;1H\nx", text_at(23, 0, "x"), 23, 1},
        ScreenCase{"cuf", "a\x1b[3Cb", {"a   b"}, 0, 5}, ScreenCase{"cuf1", "a\x1b[Cb", {"a b"}, 0, 3},
        ScreenCase{"cup", "\x1b[5;10HX", text_at(4, 9, "X"), 4, 10},
        ScreenCase{"cuu", "\x1b[5;1Hx\x1b[2Ay", rows_with({{2, " y"}, {4, "x"}}), 2, 2},
        ScreenCase{"cuu1", "\x1b[5;1Hx\x1b[Ay", rows_with({{3, " y"}, {4, "x"}}), 3, 2},
        ScreenCase{"dch", "abcdef\x1b[1;2H\x1b[2P", {"adef"}, 0, 1},
        ScreenCase{"dch1", "abc\x1b[1;1H\x1b[P", {"bc"}, 0, 0},
        ScreenCase{"dl", "a\r\nb\r\nc\x1b[1;1H\x1b[2M", {"c"}, 0, 0},
        ScreenCase{"dl1", "a\r\nb\x1b[1;1H\x1b[M", {"b"}, 0, 0},
        ScreenCase{"ech", "abcdef\x1b[1;2H\x1b[2X", {"a  def"}, 0, 1},
        ScreenCase{"ed", "abc\r\ndef\x1b[1;2H\x1b[J", {"a"}, 0, 1},
        ScreenCase{"el", "abcdef\x1b[1;3H\x1b[K", {"ab"}, 0, 2},
        ScreenCase{"el1", "abcdef\x1b[1;3H\x1b[1K", {"   def"}, 0, 2},
        ScreenCase{"flash", "abc\x1b[?5h\x1b[?5l", {"abc"}, 0, 3},
        ScreenCase{"home", "abc\x1b[HX", {"Xbc"}, 0, 1},
        ScreenCase{"hpa", "\x1b[10GX", text_at(0, 9, "X"), 0, 10},
        ScreenCase{"ht", "\tX", text_at(0, 8, "X"), 0, 9},
        ScreenCase{"hts", "\x1b[1;4H\x1bH\r\tX", text_at(0, 3, "X"), 0, 4},
        ScreenCase{"ich", "abc\x1b[1;2H\x1b[2@", {"a  bc"}, 0, 1},
        ScreenCase{"il", "a\r\nb\x1b[1;1H\x1b[2L", rows_with({{2, "a"}, {3, "b"}}), 0, 0},
        ScreenCase{"il1", "a\r\nb\x1b[1;1H\x1b[L", rows_with({{1, "a"}, {2, "b"}}), 0, 0},
        ScreenCase{"indn", "a\r\nb\r\nc\x1b[2S", {"c"}, 2, 1},
        ScreenCase{"is2_rs2", "\x1b[4habc\x1b[1;1H\x1b[!p\x1b[?3;4l\x1b[4l\x1b>X", {"Xbc"}, 0, 1},
        ScreenCase{"mc0_mc4_mc5", "a\x1b[i\x1b[4i\x1b[5ib", {"ab"}, 0, 2},
        ScreenCase{"meml_memu", "a\x1bl\x1bmb", {"ab"}, 0, 2}, ScreenCase{"mgc", "a\x1b[?69lb", {"ab"}, 0, 2},
        ScreenCase{"nel",
                   "ab\x1b"
                   "Ec",
                   {"ab", "c"},
                   1,
                   1},
        ScreenCase{"rc_sc",
                   "\x1b[3;4H\x1b"
                   "7\x1b[1;1H\x1b"
                   "8X",
                   text_at(2, 3, "X"), 2, 4},
        ScreenCase{"rep", "x\x1b[4b", {"xxxxx"}, 0, 5},
        ScreenCase{"ri", "\x1b[3;1H\x1bMx", text_at(1, 0, "x"), 1, 1},
        ScreenCase{"ri_at_the_top", "a\x1b[1;1H\x1bM", {"", "a"}, 0, 0},
        ScreenCase{"rin", "a\x1b[2T", rows_with({{2, "a"}}), 0, 1},
        ScreenCase{"smacs_rmacs", "\x1b(0lqk\x1b(Bq", {"\u250C\u2500\u2510q"}, 0, 4},
        ScreenCase{"sgr_with_line_drawing_then_sgr0", "\x1b(0\x1b[0;1mq\x1b(B\x1b[mq", {"\u2500q"}, 0, 2},
        ScreenCase{"setaf_setab_op", "\x1b[38;5;196m\x1b[48;5;21ma\x1b[39;49mb", {"ab"}, 0, 2},
        ScreenCase{"rmam", "\x1b[?7l" + kFullRow + "z", last_column_overwritten(), 0, 79},
        ScreenCase{"smam", "\x1b[?7l\x1b[?7h" + kFullRow + "y", rows_with({{0, kFullRow}, {1, "y"}}), 1, 1},
        ScreenCase{"smcup", "abc\x1b[?1049h\x1b[22;0;0tX", text_at(0, 3, "X"), 0, 4},
        ScreenCase{"rmcup", "abc\x1b[?1049h\x1b[22;0;0tALT\x1b[?1049l\x1b[23;0;0t", {"abc"}, 0, 3},
        ScreenCase{"smir_rmir", "abc\x1b[1;1H\x1b[4hX\x1b[4lY", {"XYbc"}, 0, 2},
        ScreenCase{"smkx_rmkx", "a\x1b[?1h\x1b=\x1b[?1l\x1b>b", {"ab"}, 0, 2},
        ScreenCase{"smm_rmm", "a\x1b[?1034h\x1b[?1034lb", {"ab"}, 0, 2},
        ScreenCase{"smglr_smglp_smgrp",
                   "abc\x1b[?69h\x1b[2;10s\x1b[?69h\x1b[5s\x1b[?69h\x1b[;10s\x1b[?69lX",
                   {"Xbc"},
                   0,
                   1},
        ScreenCase{"tbc", "\x1b[3g\tX", text_at(0, 79, "X"), 0, 79},
        ScreenCase{"vpa", "ab\x1b[5dX", rows_with({{0, "ab"}, {4, "  X"}}), 4, 3},
        ScreenCase{"rs1",
                   "abc\x1b"
                   "c\x1b]104\x07x",
                   {"x"},
                   0,
                   1},
        ScreenCase{"initc_oc",
                   "\x1b]4;1;rgb:FF/00/00\x1b\\\x1b]104\x07"
                   "ab",
                   {"ab"},
                   0,
                   2},
        ScreenCase{"u7_u9", "ab\x1b[6n\x1b[c", {"ab"}, 0, 2}),
    testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
