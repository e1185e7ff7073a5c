#include <gtest/gtest.h>

#include "pane_pointer/pane_links.h"
#include "pane_state/selection_text.h"
#include "screen_fixture.h"

namespace velbrin::pane_pointer {
namespace {

using pathlink::LinkContext;

const LinkContext kLocal = pathlink::LocalContext{"/work"};
constexpr pathlink::LinkContextKind kLocalKind = pathlink::LinkContextKind::local;

// "url <text>", "path <path>", "unresolved <text>", or "none"; "(dir)" marks a directory-only link.
std::string link_text(const std::optional<TerminalLink>& link) {
  if (!link) return "none";
  std::string text;
  if (const auto* url = std::get_if<pathlink::Url>(&link->target)) text = "url " + url->url;
  if (const auto* local = std::get_if<pathlink::LocalPath>(&link->target))
    text = "path " + local->path.string();
  if (const auto* unresolved = std::get_if<pathlink::Unresolved>(&link->target)) {
    text = "unresolved " + unresolved->candidate.text;
  }
  return link->directory_only ? text + " (dir)" : text;
}

TEST(PaneLinks, LinkAtCellTable) {
  testing_screen::ScreenFixture fixture(30, 4);
  fixture.feed("see https://example.com/a now\r\n");
  fixture.feed("edit src/main.rs:12 ok\r\n");
  fixture.feed("\x1b]8;;id=1\x01https://docs.example.org/p\x1b\\click here\x1b]8;;\x1b\\ Makefile");
  struct Case {
    std::uint16_t row, column;
    bool resolve;
    std::optional<LinkContext> context;
    std::string expected;
  };
  const Case cases[] = {
      {0, 10, true, kLocal, "url https://example.com/a"},
      {0, 1, false, kLocal, "none"},
      {0, 1, true, kLocal, "path /work/see (dir)"},  // the permissive fallback, kept only for a folder
      {0, 10, true, std::nullopt, "none"},
      {1, 8, false, kLocal, "path /work/src/main.rs"},
      {1, 8, false, pathlink::UrlsOnlyContext{}, "none"},
      {1, 8, false, pathlink::DeferredContext{}, "unresolved src/main.rs"},
      {2, 3, false, kLocal, "url https://docs.example.org/p"},  // the hyperlink, not the text
      {2, 13, false, kLocal, "none"},                           // a bare word needs the fallback
      {2, 13, true, kLocal, "path /work/Makefile (dir)"},
      {2, 13, true, pathlink::UrlsOnlyContext{}, "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(link_text(link_at_cell(c.context, fixture.screen(), 0, c.row, c.column, c.resolve)), c.expected)
        << c.row << "," << c.column << " resolve " << c.resolve;
  }
}

// A path with a combining mark is found with its mark, and a cluster before a link leaves the
// link's columns where they show.
TEST(PaneLinks, ClustersStayInLinkText) {
  testing_screen::ScreenFixture fixture(40, 2);
  fixture.feed("\U0001F468\u200D\U0001F469 caf\u0065\u0301/menu.txt https://example.com/x");
  EXPECT_EQ(link_text(link_at_cell(kLocal, fixture.screen(), 0, 0, 5, false)),
            "path /work/cafe\u0301/menu.txt");
  EXPECT_EQ(link_text(link_at_cell(kLocal, fixture.screen(), 0, 0, 20, false)), "url https://example.com/x");
  EXPECT_EQ(link_text(link_at_cell(kLocal, fixture.screen(), 0, 0, 18, false)), "none");
}

TEST(PaneLinks, LinksFollowSoftWrapsAndTheScrollOffset) {
  testing_screen::ScreenFixture fixture(12, 3);
  fixture.feed("https://example.com/long/path");  // wraps over three rows
  EXPECT_EQ(link_text(link_at_cell(kLocal, fixture.screen(), 0, 2, 1, false)),
            "url https://example.com/long/path");
  fixture.feed("\r\nnext\r\nrow");  // the first row goes into the history
  ASSERT_EQ(pane_state::active_scrollback_length(fixture.screen()), 2u);
  // The top row continues a line that began in the history.
  EXPECT_EQ(link_text(link_at_cell(kLocal, fixture.screen(), 0, 0, 1, false)),
            "url https://example.com/long/path");
  EXPECT_EQ(link_text(link_at_cell(kLocal, fixture.screen(), 0, 1, 1, false)), "none");
  EXPECT_EQ(link_text(link_at_cell(kLocal, fixture.screen(), 2, 1, 1, false)),
            "url https://example.com/long/path");
}

TEST(PaneLinks, SpacedPathsBecomeCandidates) {
  testing_screen::ScreenFixture fixture(40, 2);
  fixture.feed("cd /tmp/My Folder now");
  const auto link = link_at_cell(kLocal, fixture.screen(), 0, 0, 12, true);
  ASSERT_TRUE(link);
  // The strict scan finds no link on "Folder"; the longest spaced path leads, directory-only.
  EXPECT_EQ(link_text(link), "path /tmp/My Folder now (dir)");
  std::vector<std::string> candidates;
  for (const auto& candidate : link->candidates)
    candidates.push_back(link_text(TerminalLink{candidate, {}, false}));
  EXPECT_EQ(candidates, (std::vector<std::string>{"path /tmp/My Folder now", "path /tmp/My Folder"}));
}

// A relative link carries the file name and text to search for; absolute paths and URLs carry none.
TEST(PaneLinks, RelativeLinksCarryTheirSearch) {
  testing_screen::ScreenFixture fixture(40, 3);
  fixture.feed("edit src/app/main.rs:12 ok\r\n");
  fixture.feed("see /etc/hosts and notes.md\r\n");
  fixture.feed("https://example.com/a.md");
  using Search = std::optional<std::pair<std::string, std::string>>;
  struct Case {
    std::uint16_t row, column;
    Search search;
  };
  const Case cases[] = {
      {0, 8, Search({"main.rs", "src/app/main.rs"})},
      {1, 6, std::nullopt},
      {1, 22, Search({"notes.md", "notes.md"})},
      {2, 4, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto link = link_at_cell(kLocal, fixture.screen(), 0, c.row, c.column, false);
    ASSERT_TRUE(link) << c.row << "," << c.column;
    EXPECT_EQ(link->search, c.search) << c.row << "," << c.column;
  }
}

std::string spans_text(const std::vector<cell_frame::LinkSpan>& spans) {
  std::string text;
  for (const auto& span : spans) {
    text += std::to_string(span.row) + ":" + std::to_string(span.start_column) + "-" +
            std::to_string(span.end_column) + " ";
  }
  return text;
}

TEST(PaneLinks, VisibleLinksTable) {
  struct Case {
    const char* output;
    LinkContext context;
    const char* spans;
  };
  const Case cases[] = {
      // Directories without a line are not underlined; files and URLs are.
      {"see https://a.io/x and src/app.tsx:3 or src/dir", kLocal, "0:4-18 0:23-34 "},
      {"see https://a.io/x and src/app.tsx:3 or src/dir", pathlink::UrlsOnlyContext{}, "0:4-18 "},
      // Wide characters take two columns.
      {"\xe6\x97\xa5\xe6\x9c\xac https://a.io/x", kLocal, "0:5-19 "},
      // A full-width colon ends a token like a space.
      {"\xe6\x96\x87\xe4\xbb\xb6\xef\xbc\x9asrc/a.rs", kLocal, "0:6-14 "},
      // A hyperlink covers its cells; the text under it is not scanned again.
      {"\x1b]8;;https://h.io/\x1b\\b.txt\x1b]8;;\x1b\\ c.md", kLocal, "0:0-5 0:6-10 "},
      {"\x1b]8;;not a url\x1b\\b.txt\x1b]8;;\x1b\\", kLocal, "0:0-5 "},
      {"say 'notes.md' twice", kLocal, "0:5-13 "},
      // Blanks a hyperlink covers at the row's end are underlined with it; a path may end the row.
      {"\x1b]8;;https://h.io/\x1b\\go  \x1b]8;;\x1b\\", kLocal, "0:0-4 "},
      {"\x1b[53Gnotes.md", kLocal, "0:52-60 "},
      // A link whose only slash a combining mark joined into one cell.
      {"a/\xcc\x81"
       "b:12 here",
       kLocal, "0:0-3 "},
      // Quoted text without a link, then a link.
      {"'a b' c.md", kLocal, "0:6-10 "},
  };
  for (const Case& c : cases) {
    testing_screen::ScreenFixture fixture(60, 2);
    fixture.feed(c.output);
    EXPECT_EQ(spans_text(visible_links(fixture.screen(), 0, pathlink::link_context_kind(c.context))), c.spans)
        << testing::PrintToString(std::string(c.output));
  }

  testing_screen::ScreenFixture scrolled(20, 2);
  scrolled.feed("https://a.io/x\r\none\r\ntwo");
  EXPECT_EQ(spans_text(visible_links(scrolled.screen(), 0, kLocalKind)), "");
  EXPECT_EQ(spans_text(visible_links(scrolled.screen(), 1, kLocalKind)), "0:0-14 ");
}

// The texts under the underlines of row 0, each followed by '|'.
std::string underlined_texts(vt::TerminalScreen& screen, const std::vector<cell_frame::LinkSpan>& spans) {
  std::vector<vt::Cell> scratch;
  const std::span<const vt::Cell> cells = pane_state::row_cells_at(screen, 0, scratch);
  std::string text;
  for (const auto& span : spans) {
    for (std::size_t c = span.start_column; c < span.end_column && c < cells.size(); ++c)
      text.push_back(static_cast<char>(cells[c].ch));
    text += "|";
  }
  return text;
}

TEST(PaneLinks, EverydayOutputIsUnderlinedOnlyWhereItNamesAFileOrUrl) {
  struct Case {
    const char* output;
    const char* underlined;
  };
  const Case cases[] = {
      {"Use a count prefix, e.g. 5j, or i.e. the same.", ""},
      {"Mem[||||||||||||||       3.55G/39.3G]", ""},
      {"real\t0m2.344s", ""},
      {"-rw-r--r-- 1 dev dev 4.0K Dec 19 15:19 main.cpp", "main.cpp|"},
      {"drwxr-xr-x 2 dev dev 4096 Dec 19 15:19 build", ""},
      {"\tmodified:   src/app/main.cpp", "src/app/main.cpp|"},
      {"  (use \"git add <file>...\" to update what will be committed)", ""},
      {"src/main.cpp:12:5: error: 'x' was not declared", "src/main.cpp|"},
      {"main.cpp: In function 'int main()':", "main.cpp|"},
      {"grep: see https://example.com/docs/a?b=1.", "https://example.com/docs/a?b=1|"},
      {"bash: ./script.sh: Permission denied", "./script.sh|"},
      {"cd ~/x/y && vi ~/notes.md", "~/notes.md|"},
      {"gcc 12.2.0 (Debian 12.2.0-14), v1.2.3, python3.11", ""},
      {"at 12:30:45 took 1.5s, wrote 4.0K and 12.3MB", ""},
  };
  for (const Case& c : cases) {
    testing_screen::ScreenFixture fixture(80, 2);
    fixture.feed(c.output);
    EXPECT_EQ(underlined_texts(fixture.screen(), visible_links(fixture.screen(), 0, kLocalKind)),
              c.underlined)
        << c.output;
  }
}

}  // namespace
}  // namespace velbrin::pane_pointer
