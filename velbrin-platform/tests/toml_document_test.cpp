/*
 * Tests an editor that changes single values of a TOML text while leaving the text around them as
 * it was. A document is parsed, edited through key paths or through a `TableRef` to one element of
 * an array of tables, and rendered back to text. Golden rows compare the result with fixture
 * files, and the later tables of cases hold their texts inline. Rendered edits are usually parsed
 * again, so a change that looks right but breaks the syntax fails too.
 */
#include "toml_edit/toml_document.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

namespace velbrin::toml_edit {
namespace {

// Binary mode keeps "\r\n" as stored, which byte comparisons need. A missing fixture is reported
// by name, and the test goes on with an empty text.
std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(VELBRIN_TEST_FIXTURES) + "/toml_edit/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// `ASSERT_*` cannot be used in a function that returns a value, so a failed parse is recorded and
// an empty document returned in its place.
TomlDocument parse_ok(std::string_view text) {
  auto doc = TomlDocument::parse(text);
  EXPECT_TRUE(doc.has_value()) << (doc ? "" : doc.error());
  return doc ? *doc : TomlDocument{};
}

TomlValue text(std::string s) { return TomlValue{std::move(s)}; }

// One row: the fixture to load, the edit to make, and the fixture the rendered document must
// equal.
struct GoldenCase {
  std::string input;
  std::string expected;
  std::function<void(TomlDocument&)> edit;
};

// A row is named after the fixture it must come out as ("commented.font_size.toml" is
// commented_font_size).
std::string golden_name(const GoldenCase& c) {
  // `rfind` cuts at the last ".toml", so dots earlier in the name survive to be turned into
  // underscores.
  std::string name = c.expected.substr(0, c.expected.rfind(".toml"));
  // gtest allows letters, digits and underscores in the name of a parameterized test. The cast
  // matters because `isalnum` is undefined for negative char values.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}
// Failures and test lists name the row, not its bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << golden_name(c); }

class GoldenEdit : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenEdit, OnlyTheTouchedTextChanges) {
  const auto& c = GetParam();
  TomlDocument doc = parse_ok(read_fixture(c.input));
  c.edit(doc);
  std::string rendered = doc.render();
  EXPECT_EQ(rendered, read_fixture(c.expected));
  // What the editor writes is always valid TOML.
  EXPECT_TRUE(TomlDocument::parse(rendered).has_value()) << rendered;
}

// Test names come from the expected fixture and must be unique within the suite, so an expected
// file can serve one row.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, GoldenEdit,
    ::testing::Values(
        GoldenCase{"commented.toml", "commented.font_size.toml",
                   [](TomlDocument& d) {
                     d.set({"font", "size"}, TomlValue{13.5});
                   }},
        GoldenCase{"commented.toml", "commented.language.toml",
                   [](TomlDocument& d) {
                     d.set({"ui", "language"}, text("en"));
                   }},
        GoldenCase{"commented.toml", "commented.theme.toml",
                   [](TomlDocument& d) { d.set({"theme"}, text("dracula")); }},
        GoldenCase{"commented.toml", "commented.new_table.toml",
                   [](TomlDocument& d) {
                     d.set({"shortcuts", "new_tab"}, text("Ctrl+T"));
                   }},
        GoldenCase{"commented.toml", "commented.remove_family.toml",
                   [](TomlDocument& d) {
                     // `remove` tells whether the key was there, so this also fails if the fixture
                     // loses its font.family.
                     EXPECT_TRUE(d.remove({"font", "family"}));
                   }},
        GoldenCase{"commented.toml", "commented.fallback.toml",
                   [](TomlDocument& d) {
                     // The second string contains quotes itself; the parse after rendering would
                     // catch an array in which they end the string early.
                     d.set({"font", "fallback"}, TomlValue{TomlArray{text("C"), text("D \"quoted\"")}});
                   }},
        GoldenCase{"dotted_crlf.toml", "dotted_crlf.zoom.toml",
                   [](TomlDocument& d) {
                     d.set({"ui", "zoom_level"}, TomlValue{2.0});
                   }},
        GoldenCase{"dotted_crlf.toml", "dotted_crlf.inline_size.toml",
                   [](TomlDocument& d) {
                     d.set({"font", "size"}, TomlValue{14.0});
                   }},
        GoldenCase{"dotted_crlf.toml", "dotted_crlf.inline_new.toml",
                   [](TomlDocument& d) {
                     d.set({"font", "bold_family"}, text("B"));
                   }},
        GoldenCase{"dotted_crlf.toml", "dotted_crlf.inline_remove.toml",
                   [](TomlDocument& d) {
                     EXPECT_TRUE(d.remove({"font", "family"}));
                   }},
        GoldenCase{"dotted_crlf.toml", "dotted_crlf.new_table.toml",
                   [](TomlDocument& d) {
                     d.set({"shutdown", "timeout_ms"}, TomlValue{std::int64_t{100}});
                   }},
        GoldenCase{"dotted_crlf.toml", "dotted_crlf.indent.toml",
                   [](TomlDocument& d) {
                     d.set({"remote", "status"}, TomlValue{true});
                   }},
        GoldenCase{"projects.toml", "projects.alias.toml",
                   [](TomlDocument& d) {
                     // A `TableRef` is the array's path and a zero-based index, so the key paths
                     // that follow are relative to the first `ssh_host` element.
                     TableRef host{{"ssh_host"}, 0};
                     EXPECT_TRUE(d.remove(host, {"hostname"}));
                     EXPECT_TRUE(d.remove(host, {"user"}));
                     // False here means that the element has no `port` to remove.
                     EXPECT_FALSE(d.remove(host, {"port"}));
                     d.set(host, {"id"}, text("h1"));
                     d.set(host, {"ssh_alias"}, text("box"));
                   }},
        GoldenCase{"projects.toml", "projects.append.toml",
                   [](TomlDocument& d) {
                     TableRef added = d.append_table({"project"});
                     // Index 2 shows that the fixture already holds two projects; the returned
                     // reference is what the following sets use to reach the new one.
                     EXPECT_EQ(added, (TableRef{{"project"}, 2}));
                     d.set(added, {"id"}, text("p3"));
                     d.set(added, {"name"}, text("Three"));
                   }},
        GoldenCase{"projects.toml", "projects.remove_first.toml",
                   [](TomlDocument& d) {
                     EXPECT_TRUE(d.remove_table({{"project"}, 0}));
                   }},
        GoldenCase{"projects.toml", "projects.new_hosts.toml",
                   [](TomlDocument& d) {
                     // Removing the bare name takes away the whole array, not one element, so the
                     // count drops to 0 and the append starts the array afresh.
                     EXPECT_TRUE(d.remove({"ssh_host"}));
                     EXPECT_EQ(d.table_count({"ssh_host"}), 0u);
                     d.set(d.append_table({"ssh_host"}), {"id"}, text("h9"));
                   }}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return golden_name(info.param); });

TEST(TomlDocument, UnchangedDocumentsRenderByteForByte) {
  // These texts would change if they were rebuilt from their values: a byte order mark, "#" inside
  // strings, two quotes inside a literal block, odd spacing in headers, CRLF endings, and a last
  // line without a line break.
  const std::vector<std::string> texts = {
      "",
      "\n\n",
      "# only a comment",
      "\xEF\xBB\xBFkey = 1\n",
      "a = \"\"\"\nmulti\n  line # not a comment\n\"\"\"  # a comment\nb = 2\n",
      "lit = 'C:\\path # not a comment'\nraw = '''\nx ''\n'''\n",
      "when = 1979-05-27 07:32:00Z\nday = 1979-05-27 # date\n",
      "nested = [[1, 2], [\"a\", { x = 1 }],\n  # inside\n]\n",
      "[ a . \"b c\" ]  # header comment\n\tkey\t=\t'v'\n[[ arr ]]\nx = 1\n[[arr]]\n",
      "a.b.c = 1\r\na.d = { e = [1,2], f = \"}\" }\r\n",
      "s = \"quote \\\" and \\\\ and \\u00e9\"\n\"quoted key\" = 1\n'lit key' = 2\n",
      "x = 1",
  };
  for (const auto& t : texts) {
    auto doc = TomlDocument::parse(t);
    ASSERT_TRUE(doc.has_value()) << t << ": " << doc.error();
    EXPECT_EQ(doc->render(), t);
  }
}

TEST(TomlDocument, InvalidTextFailsWithPosition) {
  auto doc = TomlDocument::parse("[ui]\nlanguage = \n");
  ASSERT_FALSE(doc.has_value());
  // The value is missing after `language =`, on the second line, and the error must name that
  // line.
  EXPECT_NE(doc.error().find("line 2"), std::string::npos) << doc.error();
  // A repeated key is refused at parsing, so an edit never has to choose between two of them.
  EXPECT_FALSE(TomlDocument::parse("a = 1\na = 2\n").has_value());
  EXPECT_FALSE(TomlDocument::parse("[x\n").has_value());
}

TEST(TomlDocument, KindsAndValues) {
  TomlDocument doc = parse_ok(
      "version = 2\n"
      "ui = { language = \"zh-CN\", inner = { deep = true } }\n"
      "font.size = 12.5\n"
      "\"quoted key\" = [1, \"two\"]\n"
      "[a.b]\n"
      "c = 1979-05-27\n"
      "[[arr]]\n"
      "id = \"first\"\n"
      "[arr.sub]\n"
      "v = 1\n"
      "[[arr]]\n"
      "id = 7\n");
  EXPECT_EQ(doc.kind({"version"}), TomlItemKind::value);
  EXPECT_EQ(doc.kind({"ui"}), TomlItemKind::inline_table);
  EXPECT_EQ(doc.kind({"ui", "inner"}), TomlItemKind::inline_table);
  EXPECT_EQ(doc.kind({"ui", "inner", "deep"}), TomlItemKind::value);
  // The dotted key `font.size` makes `font` a table although no header names it, just as `[a.b]`
  // does for `a`.
  EXPECT_EQ(doc.kind({"font"}), TomlItemKind::table);
  EXPECT_EQ(doc.kind({"a"}), TomlItemKind::table);
  EXPECT_EQ(doc.kind({"a", "b"}), TomlItemKind::table);
  EXPECT_EQ(doc.kind({"arr"}), TomlItemKind::array_of_tables);
  // `id` exists inside the elements of `arr`, but a path from the root does not look into them.
  EXPECT_EQ(doc.kind({"id"}), TomlItemKind::missing);
  // A path that continues below a plain value is missing, not an error.
  EXPECT_EQ(doc.kind({"version", "x"}), TomlItemKind::missing);

  EXPECT_EQ(doc.get({"version"}), TomlValue{std::int64_t{2}});
  EXPECT_EQ(doc.get({"ui", "language"}), text("zh-CN"));
  EXPECT_EQ(doc.get({"ui", "inner", "deep"}), TomlValue{true});
  EXPECT_EQ(doc.get({"font", "size"}), TomlValue{12.5});
  EXPECT_EQ(doc.get({"quoted key"}), (TomlValue{TomlArray{TomlValue{std::int64_t{1}}, text("two")}}));
  // A date has no type of its own here: it is present but comes back as `TomlOther`.
  EXPECT_TRUE(std::holds_alternative<TomlOther>(doc.get({"a", "b", "c"})->data));
  // `get` gives nothing for a table, so `kind` is needed to tell a table from a missing key.
  EXPECT_FALSE(doc.get({"a"}).has_value());

  EXPECT_EQ(doc.table_count({"arr"}), 2u);
  EXPECT_EQ(doc.get(TableRef{{"arr"}, 0}, {"id"}), text("first"));
  // `[arr.sub]` belongs to the nearest `[[arr]]` above it, so it is found in element 0 and missing
  // from element 1.
  EXPECT_EQ(doc.get(TableRef{{"arr"}, 0}, {"sub", "v"}), TomlValue{std::int64_t{1}});
  EXPECT_EQ(doc.kind(TableRef{{"arr"}, 0}, {"sub"}), TomlItemKind::table);
  EXPECT_EQ(doc.get(TableRef{{"arr"}, 1}, {"id"}), TomlValue{std::int64_t{7}});
  EXPECT_EQ(doc.kind(TableRef{{"arr"}, 1}, {"sub"}), TomlItemKind::missing);
  // An index past the last element reads as missing; with two elements, 2 is the first such index.
  EXPECT_EQ(doc.kind(TableRef{{"arr"}, 2}, {"id"}), TomlItemKind::missing);
}

// One edit with the complete text before and after it, so a stray blank line or a lost comment
// shows as a difference.
struct EditCase {
  std::string before;
  std::function<void(TomlDocument&)> edit;
  std::string after;
};

TEST(TomlDocument, EditsInPlace) {
  const std::vector<EditCase> cases = {
      // An empty document gets a table.
      {"",
       [](TomlDocument& d) {
         d.set({"ui", "zoom_level"}, TomlValue{1.5});
       },
       "[ui]\nzoom_level = 1.5\n"},
      // A top-level key goes above the first table, apart from it.
      {"# head\n[ui]\nx = 1\n", [](TomlDocument& d) { d.set({"theme"}, text("nord")); },
       "# head\ntheme = \"nord\"\n\n[ui]\nx = 1\n"},
      {"a = 1\n\n[ui]\n", [](TomlDocument& d) { d.set({"theme"}, text("nord")); },
       "a = 1\ntheme = \"nord\"\n\n[ui]\n"},
      // A key in a table whose header has no keys yet, and a file without a final line break.
      {"[font]",
       [](TomlDocument& d) {
         // The header ends the file without a line break, so one must be written before the key.
         d.set({"font", "size"}, TomlValue{14.0});
       },
       "[font]\nsize = 14.0\n"},
      {"[font]\n\n[ui]\n",
       [](TomlDocument& d) {
         // The key goes directly below its header, and the blank line that sets off `[ui]` stays
         // after it.
         d.set({"font", "size"}, TomlValue{14.0});
       },
       "[font]\nsize = 14.0\n\n[ui]\n"},
      // A plain value in the way becomes a table.
      {"ui = 3\n",
       [](TomlDocument& d) {
         // The old value 3 has to go, since TOML does not allow `ui` to be both a number and a
         // table.
         d.set({"ui", "language"}, text("en"));
       },
       "[ui]\nlanguage = \"en\"\n"},
      // A table replaced by a value.
      {"x = 1\n[t]\na = 1\n[t.u]\nb = 2\n", [](TomlDocument& d) { d.set({"t"}, TomlValue{false}); },
       "x = 1\nt = false\n"},
      // Removing the last key keeps the header.
      {"[font]\nbold_family = \"\"\n",
       [](TomlDocument& d) {
         EXPECT_TRUE(d.remove({"font", "bold_family"}));
       },
       "[font]\n"},
      {"[ui]\n",
       [](TomlDocument& d) {
         EXPECT_FALSE(d.remove({"font", "bold_family"}));
       },
       "[ui]\n"},
      // Inline tables: nested set, empty table, removal of the only key, value in the way.
      {"ui = { a = { b = 1 } }\n",
       [](TomlDocument& d) {
         // The new key joins the innermost braces, after a comma, and no `[ui.a]` header appears.
         d.set({"ui", "a", "c"}, text("x"));
       },
       "ui = { a = { b = 1, c = \"x\" } }\n"},
      {"ui = {}\n",
       [](TomlDocument& d) {
         d.set({"ui", "language"}, text("en"));
       },
       "ui = { language = \"en\" }\n"},
      {"ui = { language = \"en\" }\n",
       [](TomlDocument& d) {
         EXPECT_TRUE(d.remove({"ui", "language"}));
       },
       "ui = {}\n"},
      {"ui = { a = 1, b = 2, c = 3 }\n",
       [](TomlDocument& d) {
         // A separating comma leaves with the key: `a = 1, b = 2, c = 3` becomes `a = 1, c = 3`.
         EXPECT_TRUE(d.remove({"ui", "b"}));
       },
       "ui = { a = 1, c = 3 }\n"},
      {"ui = { a = 1, b = 2 }\n",
       [](TomlDocument& d) {
         // The last key has no comma after it, so the one before it must go, or the inline table
         // would end in a comma.
         EXPECT_TRUE(d.remove({"ui", "b"}));
       },
       "ui = { a = 1 }\n"},
      {"ui = { a = 1 }\n",
       [](TomlDocument& d) {
         // Inside an inline table the blocking value becomes the dotted key `a.b`, not a second
         // pair of braces.
         d.set({"ui", "a", "b"}, TomlValue{true});
       },
       "ui = { a.b = true }\n"},
      // Keys that need quoting.
      {"",
       [](TomlDocument& d) {
         // The space makes quotes necessary around the key; the empty string is still written as a
         // value, not taken as a removal.
         d.set({"shortcuts", "my key"}, text(""));
       },
       "[shortcuts]\n\"my key\" = \"\"\n"},
      // A value of another type is replaced where it stands.
      {"[ui]\nzoom_level = \"big\" # note\n",
       [](TomlDocument& d) {
         d.set({"ui", "zoom_level"}, TomlValue{-2.0});
       },
       "[ui]\nzoom_level = -2.0 # note\n"},
      // Nested standard tables are created with a dotted header.
      {"a = 1\n",
       [](TomlDocument& d) {
         // The path without its last key forms the header, so x, y, z gives `[x.y]` with `z` below
         // it and no separate `[x]`.
         d.set({"x", "y", "z"}, TomlValue{std::int64_t{-3}});
       },
       "a = 1\n\n[x.y]\nz = -3\n"},
      // A table below an array element stays inside that element.
      {"[[arr]]\nid = 1\n[[arr]]\nid = 2\n[other]\n",
       [](TomlDocument& d) {
         // `[arr.sub]` has to stand before the second `[[arr]]`. Written any later, it would
         // belong to element 1, although the edit names element 0.
         d.set(TableRef{{"arr"}, 0}, {"sub", "v"}, TomlValue{true});
       },
       "[[arr]]\nid = 1\n\n[arr.sub]\nv = true\n[[arr]]\nid = 2\n[other]\n"},
  };
  for (const auto& c : cases) {
    TomlDocument doc = parse_ok(c.before);
    c.edit(doc);
    std::string rendered = doc.render();
    EXPECT_EQ(rendered, c.after) << "from: " << c.before;
    EXPECT_TRUE(TomlDocument::parse(rendered).has_value()) << rendered;
  }
}

TEST(TomlDocument, WrittenValuesReadBack) {
  // The smallest int64 is spelled as a subtraction because 9223372036854775808 does not fit the
  // type as a literal. The long string mixes a tab, a quote, a backslash, a line break, a control
  // character and non-ASCII letters, to exercise escaping.
  const std::vector<TomlValue> values = {
      TomlValue{true},
      TomlValue{std::int64_t{-9223372036854775807 - 1}},
      TomlValue{14.0},
      TomlValue{0.1},
      TomlValue{1e300},
      TomlValue{-0.5},
      TomlValue{std::numeric_limits<double>::infinity()},
      text(""),
      text("tab\tquote\"back\\slash\nnew\x01 é 中"),
      TomlValue{TomlArray{}},
      TomlValue{TomlArray{text("A"), text("B")}},
  };
  // Each value makes the full trip of set, render, parse and get, and must come back equal and of
  // the same type.
  for (const auto& value : values) {
    TomlDocument doc;
    doc.set({"t", "k"}, value);
    auto reread = TomlDocument::parse(doc.render());
    ASSERT_TRUE(reread.has_value()) << doc.render();
    EXPECT_EQ(reread->get({"t", "k"}), value) << doc.render();
  }
  // The ".0" is what keeps the value a float: a plain 14 would read back as an integer.
  EXPECT_EQ(render_value(TomlValue{14.0}), "14.0");
  EXPECT_EQ(render_value(TomlValue{12.5}), "12.5");
  TomlDocument doc;
  // NaN is not equal to itself, so it cannot go through the equality check in the loop above.
  doc.set({"n"}, TomlValue{std::nan("")});
  auto reread = TomlDocument::parse(doc.render());
  ASSERT_TRUE(reread.has_value());
  EXPECT_TRUE(std::isnan(std::get<double>(reread->get({"n"})->data)));
}

TEST(TomlDocument, ArraysOfTables) {
  TomlDocument doc;
  EXPECT_EQ(doc.table_count({"project"}), 0u);
  doc.set({"version"}, TomlValue{std::int64_t{2}});
  // `append_table` runs first, and its result tells `set` which element receives the id.
  for (const char* id : {"a", "b", "c"}) doc.set(doc.append_table({"project"}), {"id"}, text(id));
  doc.set(doc.append_table({"ssh_host"}), {"id"}, text("h"));
  // A blank line is put before each new header, while the first key starts the text without one.
  EXPECT_EQ(doc.render(),
            "version = 2\n\n[[project]]\nid = \"a\"\n\n[[project]]\nid = \"b\"\n\n[[project]]\nid = \"c\"\n\n"
            "[[ssh_host]]\nid = \"h\"\n");
  // Indexes close up after a removal: with "b" gone from position 1, "c" moves there from 2. An
  // index past the end returns false.
  EXPECT_TRUE(doc.remove_table({{"project"}, 1}));
  EXPECT_FALSE(doc.remove_table({{"project"}, 5}));
  EXPECT_EQ(doc.table_count({"project"}), 2u);
  EXPECT_EQ(doc.get(TableRef{{"project"}, 1}, {"id"}), text("c"));
  // A new element goes after the array's last table, not at the end of the file.
  doc.set(doc.append_table({"project"}), {"id"}, text("d"));
  EXPECT_EQ(doc.get(TableRef{{"project"}, 2}, {"id"}), text("d"));
  std::string rendered = doc.render();
  // The new project must come out ahead of `[[ssh_host]]`, although that table was already the
  // last in the file.
  EXPECT_LT(rendered.find("\"d\""), rendered.find("[[ssh_host]]"));
  EXPECT_TRUE(TomlDocument::parse(rendered).has_value());
  // A value of the array's name gives way to the array.
  TomlDocument over_value = parse_ok("ssh_host = \"x\"\n[a]\nb = 1\n");
  // The string `ssh_host` at the top is dropped, since one name cannot be both a value and an
  // array; the new element is written after `[a]`.
  over_value.set(over_value.append_table({"ssh_host"}), {"id"}, text("h"));
  EXPECT_EQ(over_value.render(), "[a]\nb = 1\n\n[[ssh_host]]\nid = \"h\"\n");
  // An inline array of tables is a value, not an array of tables.
  TomlDocument inline_array = parse_ok("ssh_host = [{ id = \"x\" }]\n");
  EXPECT_EQ(inline_array.kind({"ssh_host"}), TomlItemKind::value);
  EXPECT_EQ(inline_array.table_count({"ssh_host"}), 0u);
}

}  // namespace
}  // namespace velbrin::toml_edit
