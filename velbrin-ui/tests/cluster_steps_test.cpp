/*
 * Runs caret_step over short UTF-16 lines and checks where the caret lands and what a deletion
 * leaves. In the table, line() splits a marked string into text and caret, after() applies the
 * step, and the result is compared with the expected line, which PrintTo spells out in hex on a
 * mismatch. Offsets count UTF-16 units, so a flag takes four. The last test calls caret_step
 * directly on a line built to exceed the cluster limit.
 */
#include "text_field/cluster_steps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "vt/clusters.h"

namespace velbrin::text_field {
namespace {

// A line with its caret written as '|'.
struct Line {
  std::u16string text;
  std::size_t caret = 0;
  friend bool operator==(const Line&, const Line&) = default;
};

// The string must hold a '|': without one, find gives npos and erase throws. For "ce|" the result
// is the text "ce" with the caret at 2.
Line line(std::u16string_view marked) {
  const std::size_t caret = marked.find(u'|');
  std::u16string text(marked);
  text.erase(caret, 1);
  return {text, caret};
}

// What a key leaves of the line: the caret moved, and for the deletions the text it passed gone.
Line after(const Line& before, CaretStep step) {
  const std::size_t to = caret_step(before.text, before.caret, step);
  if (step == CaretStep::Back || step == CaretStep::Forward) return {before.text, to};
  // Backspace yields a target before the caret and Delete one after it, so min and max cover both.
  // For a flag after x, the caret is 5 and the target 1: four units go and the caret rests at 1.
  // At either end of the line the target equals the caret and nothing is erased.
  const std::size_t from = std::min(to, before.caret);
  std::u16string text = before.text;
  text.erase(from, std::max(to, before.caret) - from);
  return {text, from};
}

// The units as hex, with the caret, for a failure one can read.
void PrintTo(const Line& l, std::ostream* os) {
  std::string out;
  // Runs one past the last unit so that a caret at the end is printed too; the break comes before
  // that position is read as text.
  for (std::size_t i = 0; i <= l.text.size(); ++i) {
    if (i == l.caret) out += " |";
    if (i == l.text.size()) break;
    // A space, four hex digits and the terminator need six bytes, and a UTF-16 unit never takes
    // more than four digits.
    char unit[8];
    std::snprintf(unit, sizeof unit, " %04X", static_cast<unsigned>(l.text[i]));
    out += unit;
  }
  *os << out;
}

struct StepCase {
  const char* name;
  std::u16string_view before;
  CaretStep step;
  std::u16string_view expected;
};

TEST(ClusterSteps, KeysTakeWholeClusters) {
  using enum CaretStep;
  // Backspace differs from the other keys on accents: it removes the mark alone and keeps the e,
  // while Back, Forward and Delete treat letter and accent as one. From inside a flag, Back goes
  // to its start and Forward to its end. In a run of flags the indicators pair up from the start
  // of the run, so Backspace removes the last pair only.
  const StepCase cases[] = {
      {"backspace a family", u"q👨‍👩‍👧|", Backspace, u"q|"},
      {"backspace a toned thumb", u"a👍🏽|", Backspace, u"a|"},
      {"backspace a flag", u"x🇩🇪|", Backspace, u"x|"},
      {"backspace the second of two flags", u"🇫🇷🇩🇪|", Backspace, u"🇫🇷|"},
      {"backspace a keycap", u"1️⃣|", Backspace, u"|"},
      {"backspace a keycap without its selector", u"#⃣|", Backspace, u"|"},
      {"backspace a heart in emoji form", u"b❤️|", Backspace, u"b|"},
      {"backspace an accent only", u"ce\u0301|", Backspace, u"ce|"},
      {"backspace a letter", u"ab|", Backspace, u"a|"},
      {"backspace a letter outside the basic plane", u"a𝐀|", Backspace, u"a|"},
      {"backspace at the start", u"|ab", Backspace, u"|ab"},
      {"backspace a flag after an emoji", u"👧🇩🇪|", Backspace, u"👧|"},
      {"backspace an emoji before a flag", u"👧|🇩🇪", Backspace, u"|🇩🇪"},
      {"left over a flag after an emoji", u"👧🇩🇪|", Back, u"👧|🇩🇪"},
      {"left over a flag after a family", u"👨‍👧🇩🇪|", Back, u"👨‍👧|🇩🇪"},
      {"left over an emoji before a flag", u"👧|🇩🇪", Back, u"|👧🇩🇪"},
      {"left over a flag after a letter", u"a🇩🇪|", Back, u"a|🇩🇪"},
      {"left over a toned thumb", u"👍🏽|", Back, u"|👍🏽"},
      {"left over an accented letter", u"ae\u0301|", Back, u"a|e\u0301"},
      {"left at the start", u"|a", Back, u"|a"},
      {"right over an emoji before a flag", u"|👧🇩🇪", Forward, u"👧|🇩🇪"},
      {"right over a flag after an emoji", u"👧|🇩🇪", Forward, u"👧🇩🇪|"},
      {"right over a family", u"|👨‍👩‍👧z", Forward, u"👨‍👩‍👧|z"},
      {"right over an accented letter", u"|e\u0301a", Forward, u"e\u0301|a"},
      {"right at the end", u"a|", Forward, u"a|"},
      {"left from inside a flag", u"👧🇩|🇪", Back, u"👧|🇩🇪"},
      {"right from inside a flag", u"👧🇩|🇪", Forward, u"👧🇩🇪|"},
      {"delete an emoji before a flag", u"|👧🇩🇪", Delete, u"|🇩🇪"},
      {"delete a flag after an emoji", u"👧|🇩🇪", Delete, u"👧|"},
      {"delete an accented letter", u"|e\u0301a", Delete, u"|a"},
      {"delete at the end", u"a|", Delete, u"a|"},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(after(line(c.before), c.step), line(c.expected)) << c.name;
  }
}

// A cluster holds no more code points than a terminal cell keeps: after that many, the next mark
// starts a cluster of its own.
TEST(ClusterSteps, AClusterEndsWhereACellWouldCutIt) {
  // Each of these code points is one UTF-16 unit, so the limit in code points can be compared with
  // an offset directly.
  const std::u16string marks(vt::kMaxClusterPoints + 8, u'\u0301');
  const Line long_line{u"a" + marks, marks.size() + 1};
  // The a and the first marks fill one cluster up to the limit, which leaves nine marks for the
  // next. Back from the end must stop where those nine begin, the same boundary that Forward
  // reaches from 0.
  EXPECT_EQ(caret_step(long_line.text, long_line.caret, CaretStep::Back), vt::kMaxClusterPoints);
  EXPECT_EQ(caret_step(long_line.text, 0, CaretStep::Forward), vt::kMaxClusterPoints);
}

}  // namespace
}  // namespace velbrin::text_field
