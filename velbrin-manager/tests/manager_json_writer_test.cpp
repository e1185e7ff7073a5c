/*
 * Pins the exact bytes that the JSON writer produces and the errors it gives when its target is
 * too small. JsonWriter runs over a growing string, a capped buffer and a counter, and single
 * strings go through the same three kinds of target. The limit tests build input that ends exactly
 * at a cap and input one byte past it, then check the error text and the flag that records the
 * overflow.
 */
#include <gtest/gtest.h>

#include <string>

#include "manager_json/json_codec.h"
#include "manager_json_test_support.h"
#include "manager_records/creation_receipt.h"
#include "manager_records/run_ref.h"

namespace velbrin::manager_json {
namespace {

using testing_support::write_compact;

std::string literal(std::string_view text) {
  std::string out;
  StringSink sink(out);
  // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile in a
  // function that returns a string.
  EXPECT_TRUE(write_string_literal(sink, text));
  return out;
}

TEST(ManagerJsonWriter, StringEscapes) {
  const struct {
    std::string text;
    std::string written;
  } cases[] = {
      {"", R"("")"},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"\x7f\xc3\xa9", "\"\x7f\xc3\xa9\""},
      {"\x0b", R"("\u000b")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(literal(c.text), c.written);
    // Reading the expected text back shows that it is valid JSON for the same string, so a wrong
    // table row cannot pass just because the writer agrees with it.
    auto back = read_document<std::string>(c.written);
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(*back, c.text);
  }
}

TEST(ManagerJsonWriter, CappedBufferTakesExactlyItsLimit) {
  const manager::RunRef run{"r\t", 7, "l"};
  const std::string expected = R"({"run_id":"r\t","task_revision":7,"launch_id":"l"})";
  os::LimitedBuffer exact{.cap = expected.size()};
  ASSERT_TRUE(manager::json_write_run_ref(exact, run));
  EXPECT_EQ(exact.content, expected);
  EXPECT_FALSE(exact.overflowed);

  // With one byte too few the write fails and leaves less than the document in content, so a
  // caller has to look at the result or the flag before using the text.
  os::LimitedBuffer short_by_one{.cap = expected.size() - 1};
  auto refused = manager::json_write_run_ref(short_by_one, run);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "ledger serialization limit");
  EXPECT_TRUE(short_by_one.overflowed);
  EXPECT_LT(short_by_one.content.size(), expected.size());
}

TEST(ManagerJsonWriter, StringLiteralStopsAtTheFirstPieceThatDoesNotFit) {
  os::LimitedBuffer buffer{.cap = 5};
  // The quote and abc take 4 of the 5 bytes; the two-byte escape would end at 6. It is refused
  // whole, so no lone backslash is left behind.
  auto refused = json_write_str(buffer, "abc\"def");
  ASSERT_FALSE(refused);
  EXPECT_EQ(buffer.content, "\"abc");  // the quote and the first run; the escape did not fit
  EXPECT_TRUE(buffer.overflowed);

  // With its quotes abc needs 5 bytes against a cap of 3. This function reports the read view
  // text, not the ledger one.
  os::LimitedBuffer view{.cap = 3};
  auto view_refused = json_limited_write_str(view, "abc");
  ASSERT_FALSE(view_refused);
  EXPECT_EQ(view_refused.error().message, "read view limit");
  EXPECT_TRUE(view.overflowed);
}

TEST(ManagerJsonWriter, CountingWriterMeasuresCompactJson) {
  CountingWriter counter = read_view_counter();
  ASSERT_TRUE(count_json_string(counter, std::string("a\x01\"", 3)));
  EXPECT_EQ(counter.count, 2u + 1 + 6 + 2);

  // A result of exactly the cap passes; one byte more fails and sets the flag.
  const std::string text(kResultLimit - 2, 'x');
  CountingWriter exact = resolution_result_counter();
  EXPECT_TRUE(count_json_string(exact, text));
  EXPECT_EQ(exact.count, kResultLimit);
  EXPECT_FALSE(exact.exceeded);
  CountingWriter over = resolution_result_counter();
  auto refused = count_json_string(over, text + "y");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Manager resolution result limit");
  EXPECT_TRUE(over.exceeded);

  // The plan counter starts at 1 for the opening brace it counts itself.
  CountingWriter plan = plan_counter(1, kResultLimit);
  // 1 already counted, 2 quotes and kResultLimit - 2 letters make kResultLimit + 1, one too many.
  EXPECT_FALSE(count_json_string(plan, std::string(kResultLimit - 2, 'x')));
  EXPECT_EQ(plan.failure_text, "Manager plan size limit");
  CountingWriter outbox = outbox_counter(1, kResultLimit);
  // One letter fewer gives 1 + 2 + kResultLimit - 3, which is exactly the cap and passes.
  EXPECT_TRUE(count_json_string(outbox, std::string(kResultLimit - 3, 'x')));

  // Counting a buffered value gives the length the compact writer produces.
  auto value = parse_document(R"({"a":[1,-2,1.5,true,null,"q\"",{}],"b":false})");
  ASSERT_TRUE(value);
  CountingWriter measure = read_view_counter();
  CountingSink sink(measure);
  JsonWriter writer(sink);
  ASSERT_TRUE(writer.value(*value));
  std::string compact;
  StringSink out(compact);
  JsonWriter compact_writer(out);
  ASSERT_TRUE(compact_writer.value(*value));
  EXPECT_EQ(compact, R"({"a":[1,-2,1.5,true,null,"q\"",{}],"b":false})");
  EXPECT_EQ(measure.count, compact.size());
}

TEST(ManagerJsonWriter, ReadViewMemberCanFailAfterItsKey) {
  // The member false would end one byte past a limit of 22.
  os::LimitedBuffer view{.cap = 22};
  CappedSink sink(view, kReadViewLimit);
  JsonWriter writer(sink);
  ASSERT_TRUE(writer.begin_object());
  ASSERT_TRUE(writer.key("ok"));
  ASSERT_TRUE(writer.boolean(true));
  ASSERT_TRUE(writer.key("flag"));
  // The buffer holds 18 bytes by now and false needs 5, so 23 against 22; true would have fitted.
  // The key and its colon stay in the buffer, which is then no complete JSON.
  auto refused = writer.boolean(false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "read view limit");
  EXPECT_EQ(view.content, R"({"ok":true,"flag":)");
}

TEST(ManagerJsonWriter, PathsMustBeUnicode) {
  // The byte 0xff cannot occur in UTF-8, though a path can hold it. The write fails instead of
  // replacing the byte.
  manager::CreationSettings settings{"n", std::filesystem::path("/w/\xff"), manager::ManagerAgentKind::Codex};
  auto text = to_json_string(settings);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().message, "path contains invalid UTF-8 characters");
  settings.workspace = "/w/\xc3\xa9\\x";
  EXPECT_EQ(write_compact(settings),
            "{\"name\":\"n\",\"workspace\":\"/w/\xc3\xa9\\\\x\",\"agent\":\"Codex\"}");
}

TEST(ManagerJsonWriter, NumbersAndIndentedLayout) {
  // A whole number keeps its .0, so the text still shows a floating-point value and not an
  // integer.
  EXPECT_EQ(format_json_double(1.0), "1.0");
  EXPECT_EQ(format_json_double(0.1), "0.1");
  EXPECT_EQ(format_json_double(1e300), "1e300");
  auto value = parse_document(R"({"a":[],"b":{},"c":[1,{"d":null}]})");
  ASSERT_TRUE(value);
  std::string out;
  StringSink sink(out);
  // Indented style uses two spaces a level, but empty arrays and objects stay on one line.
  JsonWriter writer(sink, JsonStyle::indented);
  ASSERT_TRUE(writer.value(*value));
  EXPECT_EQ(out,
            "{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [\n    1,\n    {\n      \"d\": null\n    }\n  ]\n}");
}

}  // namespace
}  // namespace velbrin::manager_json
