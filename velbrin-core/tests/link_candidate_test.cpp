/*
 * Pins down how text from a terminal line becomes a link candidate, from shape tests on a single
 * name up to a scan at a position in a line. The shape tests decide what counts as an extension, a
 * file name or a path, and parsing a token strips wrapping punctuation, splits off a line number
 * and picks a kind. The line scan takes a character index, not a byte offset, and finds the quoted
 * text or token around it. A randomized test ties the scan to the link marks, since text without a
 * mark must never give a link.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "link_printers.h"
#include "pathlink/link_candidate.h"
#include "pathlink/link_marks.h"
#include "textutil/utf32.h"

namespace velbrin::pathlink {
namespace {

// Takes the line before the kind, so the tables spell out std::nullopt where no line is expected.
LinkCandidate cand(std::string text, std::optional<std::uint32_t> line, LinkKind kind) {
  return {std::move(text), line, kind};
}

// Character index of the first occurrence of `needle` in `line`.
std::size_t char_index_of(const std::string& line, const std::string& needle) {
  // Decodes the bytes before the match and counts characters: a path after three 3-byte characters
  // and a space starts at byte 10 but at index 4. If the text is missing, the failure is recorded
  // and the result is the length of the whole line.
  const std::size_t byte = line.find(needle);
  EXPECT_NE(byte, std::string::npos) << needle;
  return textutil::decode_utf8(std::string_view(line).substr(0, byte)).size();
}

TEST(LinkShape, FileExtension) {
  for (const char* yes : {"main.rs", "a/b.tar.gz", "x.JSON5", "C:\\w\\a.log", "dir/notes_2.txt"}) {
    EXPECT_TRUE(has_file_extension(yes)) << yes;
  }
  // An extension has to be there, be short and be ASCII. "file." has nothing after the dot,
  // ".gitignore" has nothing before it, the 11 letters of "verylongext" are too many, and "dir.d/"
  // ends in a separator, so its last part is empty.
  for (const char* no :
       {"ver1.2", "1.0.0", "file.", ".gitignore", "archive.verylongext", "dir.d/", "", "a.é"}) {
    EXPECT_FALSE(has_file_extension(no)) << no;
  }
  // A dot between digits is a decimal point: sizes and durations have no extension.
  for (const char* yes : {"x264.mkv", "v2.tar.gz", "a1.b2", "sizes/3.gz"}) {
    EXPECT_TRUE(has_file_extension(yes)) << yes;
  }
  // The characters on both sides of the last dot decide: "1.2.3a" has 2 and 3 there and is
  // refused, while "sizes/3.gz" above has a letter after the dot and passes.
  for (const char* no : {"3.55G/39.3G", "39.3G", "0m2.344s", "4.0K", "1.2.3a", "mem/1.5GiB"}) {
    EXPECT_FALSE(has_file_extension(no)) << no;
  }
}

TEST(LinkShape, FileNameAndPath) {
  for (const char* yes : {"README.md", "2024.md", "notes_2.txt", "my notes.txt"}) {
    EXPECT_TRUE(looks_like_file_name(yes)) << yes;
  }
  // An extension alone is not enough here: "a(b).rs" and "key=val.x" fail for the bracket and the
  // equals sign. A space is accepted, as "my notes.txt" shows.
  for (const char* no : {"3.14", "10.5m", "a(b).rs", "key=val.x", ".bashrc", "main", "0m2.344s", "4.0K",
                         "12.5ms", "v1.2.3b"}) {
    EXPECT_FALSE(looks_like_file_name(no)) << no;
  }
  for (const char* yes : {"C:/x", "/usr", "~", "~/a", "~\\a", "a\\b", "x.rs"}) {
    EXPECT_TRUE(looks_like_path(yes)) << yes;
  }
  // A drive letter needs a separator after its colon, and a tilde has to stand alone or be
  // followed by a separator.
  for (const char* no : {"", "main", "~x", "C:"}) {
    EXPECT_FALSE(looks_like_path(no)) << no;
  }
}

TEST(LinkShape, PathLocation) {
  struct Case {
    std::string text;
    std::string path;
    std::optional<std::uint32_t> line;
  };
  // A trailing number becomes the line only if it fits 32 bits and has a path before it, so
  // 4294967295 is taken and 99999999999 stays in the path. With two numbers the first is the line
  // and the second, a column, is dropped. In "a.rs:99999999999:3" the first does not fit, so 3
  // becomes the line and the rest stays path. The colon of a drive is not taken for a location.
  const std::vector<Case> cases = {
      {"src/a.rs", "src/a.rs", std::nullopt},
      {"src/a.rs:42", "src/a.rs", 42},
      {"src/a.rs:42:7", "src/a.rs", 42},
      {"src/a.rs:007", "src/a.rs", 7},
      {"src/a.rs:0", "src/a.rs", 0},
      {"C:\\work\\a.log:12", "C:\\work\\a.log", 12},
      {"C:\\work\\a.log", "C:\\work\\a.log", std::nullopt},
      {"a.rs:", "a.rs:", std::nullopt},
      {":12", ":12", std::nullopt},
      {"a.rs:x", "a.rs:x", std::nullopt},
      {"file.rs:99999999999", "file.rs:99999999999", std::nullopt},
      {"a.rs:99999999999:3", "a.rs:99999999999", 3},
      {"a.rs:4294967295", "a.rs", 4294967295u},
  };
  for (const Case& c : cases) {
    const PathLocation location = parse_path_location(c.text);
    EXPECT_EQ(location.path, c.path) << c.text;
    EXPECT_EQ(location.line, c.line) << c.text;
  }
}

TEST(LinkParse, Tokens) {
  struct Case {
    std::string token;
    // Permissive parsing accepts a bare word such as "main" as a relative path; otherwise it gives
    // nothing.
    bool permissive;
    std::optional<LinkCandidate> expected;
  };
  const std::vector<Case> cases = {
      {"src/main.rs:42:7,", false, cand("src/main.rs", 42, LinkKind::RelativePath)},
      {"(docs/README.md).", false, cand("docs/README.md", std::nullopt, LinkKind::RelativePath)},
      {"`notes.md`", false, cand("notes.md", std::nullopt, LinkKind::FileName)},
      {"@src/app.ts", false, cand("src/app.ts", std::nullopt, LinkKind::RelativePath)},
      {"Update(src/lib.rs)", false, cand("src/lib.rs", std::nullopt, LinkKind::RelativePath)},
      {"Read(src/app.rs)", false, cand("src/app.rs", std::nullopt, LinkKind::RelativePath)},
      {"Foo.bar(x/y.rs", false, cand("x/y.rs", std::nullopt, LinkKind::RelativePath)},
      {"README.md\u5DF2\u540C\u6B65", false, cand("README.md", std::nullopt, LinkKind::FileName)},
      {"a.rs,b.rs", false, cand("a.rs", std::nullopt, LinkKind::FileName)},
      {"\uFF08src/a.rs", false, cand("src/a.rs", std::nullopt, LinkKind::RelativePath)},
      {"src/app.rs(12)", false, cand("src/app.rs", std::nullopt, LinkKind::RelativePath)},
      {"src/app.rs\uFF0812\uFF09", false, cand("src/app.rs", std::nullopt, LinkKind::RelativePath)},
      {"file.rs(12)", false, std::nullopt},
      {"https://example.com/a\uFF08note", false,
       cand("https://example.com/a", std::nullopt, LinkKind::HttpUrl)},
      {"(https://example.com/x).", false, cand("https://example.com/x", std::nullopt, LinkKind::HttpUrl)},
      {"http://h/p:12", false, cand("http://h/p:12", std::nullopt, LinkKind::HttpUrl)},
      {"file:///tmp/a.txt", false, cand("file:///tmp/a.txt", std::nullopt, LinkKind::FileUrl)},
      {"HTTP://x.y/", false, cand("HTTP://x.y/", std::nullopt, LinkKind::RelativePath)},
      {"ver1.2", false, std::nullopt},
      {"3.14", false, std::nullopt},
      {"main", false, std::nullopt},
      {".bashrc", false, std::nullopt},
      {"main", true, cand("main", std::nullopt, LinkKind::RelativePath)},
      {"~", false, cand("~", std::nullopt, LinkKind::HomePath)},
      {"~/x", false, cand("~/x", std::nullopt, LinkKind::HomePath)},
      {"~x", false, std::nullopt},
      {"C:\\work\\a.log:12", false, cand("C:\\work\\a.log", 12, LinkKind::DrivePath)},
      {"/usr/lib/x", false, cand("/usr/lib/x", std::nullopt, LinkKind::RootedPath)},
      {"file.rs:99999999999", false, std::nullopt},
      {"file.rs:99999999999", true, cand("file.rs:99999999999", std::nullopt, LinkKind::RelativePath)},
      {"  ", false, std::nullopt},
      {"))", false, std::nullopt},
      {"\u2014src/a.rs\u2014", false, cand("\u2014src/a.rs", std::nullopt, LinkKind::RelativePath)},
      {"'src/a.rs'\u2014", false, cand("src/a.rs", std::nullopt, LinkKind::RelativePath)},
      // Abbreviations closed by a full stop are words, not file names.
      {"e.g.", false, std::nullopt},
      {"(i.e.,", false, std::nullopt},
      {"a.k.a.", false, std::nullopt},
      {"e.g.", true, cand("e.g", std::nullopt, LinkKind::RelativePath)},
      {"a.c", false, cand("a.c", std::nullopt, LinkKind::FileName)},
      {"(a.c)", false, cand("a.c", std::nullopt, LinkKind::FileName)},
      {"0m2.344s", false, std::nullopt},
      // A colon that closes a location, as compilers, grep and shells print it.
      {"main.cpp:12:5:", false, cand("main.cpp", 12, LinkKind::FileName)},
      {"src/a.cpp:12:", false, cand("src/a.cpp", 12, LinkKind::RelativePath)},
      {"a.cpp:", false, cand("a.cpp", std::nullopt, LinkKind::FileName)},
      {"./script.sh:", false, cand("./script.sh", std::nullopt, LinkKind::RelativePath)},
      {"/usr/include/stdio.h:33:10:", false, cand("/usr/include/stdio.h", 33, LinkKind::RootedPath)},
      {"modified:", false, std::nullopt},
      {"12:30:45", false, std::nullopt},
      {"./src/app:", false, cand("./src/app", std::nullopt, LinkKind::RelativePath)},
      {"Note:", true, cand("Note:", std::nullopt, LinkKind::RelativePath)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_link_candidate(c.token, c.permissive), c.expected) << c.token;
  }
}

TEST(LinkScan, PositionsInLines) {
  struct Case {
    std::string line;
    std::string at;  // the scan position is the first character of this text in the line
    bool permissive;
    std::optional<LinkCandidate> expected;
  };
  // The path holds a space, so splitting at whitespace would break it; the quotes are what keep it
  // whole.
  const std::string drive_line = "cp \"C:\\Program Files\\App\\a.log\" .";
  // Quoted text is used whole when it makes a link, as for the drive path, but the position still
  // matters: in "my notes.txt" the scan gives the full name from "my" and just "notes.txt" from
  // "notes". Quoted text that is a command rather than a path, such as "ls /a /b", falls back to
  // the token under the position, here "/a". A full-width comma separates tokens, so a scan on the
  // comma itself finds nothing.
  const std::vector<Case> cases = {
      {"see src/main.rs:42:7, ok", "src", false, cand("src/main.rs", 42, LinkKind::RelativePath)},
      {"see src/main.rs:42:7, ok", ":7", false, cand("src/main.rs", 42, LinkKind::RelativePath)},
      {"see src/main.rs:42:7, ok", "see", false, std::nullopt},
      {drive_line, "Files", false, cand("C:\\Program Files\\App\\a.log", std::nullopt, LinkKind::DrivePath)},
      {drive_line, "C:", false, cand("C:\\Program Files\\App\\a.log", std::nullopt, LinkKind::DrivePath)},
      {"run \"ls /a /b\"", "/a", false, cand("/a", std::nullopt, LinkKind::RootedPath)},
      {"\"my notes.txt\"", "notes", false, cand("notes.txt", std::nullopt, LinkKind::FileName)},
      {"\"my notes.txt\"", "my", false, cand("my notes.txt", std::nullopt, LinkKind::FileName)},
      {"\u5DF2\u4FEE\u6539 src/a.rs\uFF0C\u5B8C\u6210", "src", false,
       cand("src/a.rs", std::nullopt, LinkKind::RelativePath)},
      {"a.rs\uFF0Cb.rs", "\uFF0C", false, std::nullopt},
      {"x \"a.rs\" y", "\"", false, cand("a.rs", std::nullopt, LinkKind::FileName)},
      {"open 'b c/d.md' now", "c/", false, cand("b c/d.md", std::nullopt, LinkKind::RelativePath)},
      {"word Makefile", "Make", true, cand("Makefile", std::nullopt, LinkKind::RelativePath)},
      {"word Makefile", "Make", false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scan_line_for_links(c.line, char_index_of(c.line, c.at), c.permissive), c.expected)
        << c.line << " @ " << c.at;
  }
}

TEST(LinkScan, ClampsThePositionAndHandlesEmptyLines) {
  // An empty line has no last character to clamp to, so it has to be answered before any indexing.
  EXPECT_EQ(scan_line_for_links("", 0, false), std::nullopt);
  // The line has 11 characters, so position 1000 is pulled back to 10, the last letter of the
  // path.
  EXPECT_EQ(scan_line_for_links("open a/b.rs", 1000, false),
            cand("a/b.rs", std::nullopt, LinkKind::RelativePath));
}

TEST(LinkScan, PositionsAreCharacterIndices) {
  // Six wide characters (three bytes each) before the path: a byte offset would land elsewhere.
  const std::string line = "\u6587\u4EF6\u5DF2\u7ECF\u66F4\u65B0 src/x.rs";
  // Six characters and a space come first, so the path starts at index 7 but at byte 19.
  EXPECT_EQ(scan_line_for_links(line, 7, false), cand("src/x.rs", std::nullopt, LinkKind::RelativePath));
  EXPECT_EQ(scan_line_for_links(line, 5, false), std::nullopt);
}

TEST(LinkScan, Tokens) {
  // The opening double quote is at index 2 and its partner at 6; the single quotes are at 8 and
  // 10.
  const std::u32string line = U"a \"b c\" 'd' e";
  EXPECT_EQ(quoted_token_at(line, 4), U"b c");
  EXPECT_EQ(quoted_token_at(line, 2), std::nullopt);  // on the mark itself
  EXPECT_EQ(quoted_token_at(line, 9), U"d");
  EXPECT_EQ(quoted_token_at(U"\"a\" \"b", 5), std::nullopt);  // unpaired mark ignored
  EXPECT_EQ(token_at(line, 0), U"a");
  EXPECT_EQ(token_at(line, 1), std::nullopt);
  // Quote marks do not end a plain token, so the closing mark stays attached; stripping it is left
  // to candidate parsing.
  EXPECT_EQ(token_at(line, 5), U"c\"");
  // The ideographic full stop separates tokens just as a space does.
  EXPECT_EQ(token_at(U"x\u3002y", 2), U"y");
}

// The scan of a row skips text that holds no link mark: no such text may hold a link, however its
// other characters fall (brackets, quotes, colons, numbers, full-width stops), while the same
// text with a mark in it does.
TEST(LinkScan, TextWithoutALinkMarkHoldsNoLink) {
  // Holds the characters that trimming and cutting react to, but none of the four marks. Adding a
  // mark here would break the even rounds.
  const std::u32string plain =
      U"azAZ09:,;()[]{}<>'\"`@-_=&|!?# \u3002\uFF08\uFF09\uFF0C\u2014\u5DF2\u540C\u6B65";
  const std::u32string marks = U"/\\.~";
  // A fixed seed makes each run draw the same texts, so a failure can be repeated.
  std::mt19937 random(89);
  int with_links = 0;
  for (int round = 0; round < 3000; ++round) {
    // Odd rounds mix in marks at a chance of one in four; even rounds draw from the plain set
    // alone.
    const bool marked = round % 2 == 1;
    std::u32string text;
    // The random length is drawn once, in the loop's initializer, and lies between 1 and 20
    // characters.
    for (std::size_t n = 1 + random() % 20; text.size() < n;) {
      const bool mark = marked && random() % 4 == 0;
      text += mark ? marks[random() % marks.size()] : plain[random() % plain.size()];
    }
    // Asked of the finished text rather than taken from the round, because a marked round may
    // happen to draw no mark, above all when the text is short.
    const bool holds_mark = std::any_of(text.begin(), text.end(), is_link_mark);
    const std::string line = textutil::encode_utf8(text);
    for (std::size_t at = 0; at < text.size(); ++at) {
      const bool found = scan_line_for_links(line, at, false).has_value();
      // Counts positions, not texts: a link that covers eight characters can add eight.
      with_links += found ? 1 : 0;
      if (found && !holds_mark) ADD_FAILURE() << line << " @ " << at;
    }
  }
  // Without this lower bound the test would also pass if the scan found nothing at all.
  EXPECT_GT(with_links, 1000) << "text with marks holds links";
  // Between them these tokens use all four marks, so dropping one from the set of marks cannot be
  // excused by saying it gives no links.
  for (const char* token : {"notes.md", "src/a", "a\\b", "~", "http://x"})
    EXPECT_TRUE(scan_line_for_links(token, 0, false)) << token;
}

TEST(LinkScan, DetectUrlPrefix) {
  // Leading blanks are skipped, but everything after the scheme is kept, including spaces, the
  // bracket and the full stop that token parsing would trim.
  EXPECT_EQ(detect_url_prefix("  https://x.y/a b).  "),
            cand("https://x.y/a b).", std::nullopt, LinkKind::HttpUrl));
  EXPECT_EQ(detect_url_prefix("file:///a"), cand("file:///a", std::nullopt, LinkKind::FileUrl));
  EXPECT_EQ(detect_url_prefix("HTTP://x.y/"), std::nullopt);
  // The second slash is part of the prefix, so a URL that is still incomplete is not recognised.
  EXPECT_EQ(detect_url_prefix("http:/"), std::nullopt);
  EXPECT_EQ(detect_url_prefix("ftp://x"), std::nullopt);
}

}  // namespace
}  // namespace velbrin::pathlink
