/*
 * Pins down what the strict JSON reader accepts and the exact wording of its errors. Texts go
 * through `parse`, the typed readers then take single nodes, and `Record::read` checks an object
 * or array against a shape before its fields are fetched.
 */
#include <gtest/gtest.h>

#include "strict_json/strict_json.h"

namespace velbrin::strict_json {
namespace {

TEST(StrictJson, RefusesWhatTheStoresNeverWrite) {
  for (const char* text : {"\xEF\xBB\xBF[]", "[] x", "[1,]", "", "{\"a\":1,}", "[\"\xC3\"]", "nul"}) {
    EXPECT_FALSE(parse(text)) << text;
  }
  EXPECT_TRUE(parse(" \n[]\t "));
  // One bracket more than `kMaxDepth` is refused and exactly `kMaxDepth` is accepted, so the limit
  // is inclusive.
  std::string deep(kMaxDepth + 1, '[');
  deep += std::string(kMaxDepth + 1, ']');
  auto too_deep = parse(deep);
  ASSERT_FALSE(too_deep);
  EXPECT_EQ(too_deep.error(), "recursion limit exceeded");
  std::string ok(kMaxDepth, '[');
  ok += std::string(kMaxDepth, ']');
  EXPECT_TRUE(parse(ok));
}

TEST(StrictJson, NumbersAndTypes) {
  // The numbers sit on type edges: 18446744073709551615 is the largest u64, the next is one too
  // many, and 9223372036854775808 is one past the largest i64. 1e3 is whole but written as a
  // float, so it is no integer.
  auto node = parse("[5, -5, 1.5, 1e3, 18446744073709551615, 18446744073709551616, 9223372036854775808, -0]");
  ASSERT_TRUE(node);
  const auto& a = *node->array();
  EXPECT_EQ(read_u64(a[0]).value(), 5u);
  EXPECT_EQ(read_i64(a[1]).value(), -5);
  EXPECT_EQ(read_u64(a[1]).error(), "invalid value: integer `-5`, expected u64");
  EXPECT_FALSE(read_i64(a[2]));
  EXPECT_FALSE(read_u64(a[3]));
  EXPECT_EQ(read_u64(a[4]).value(), 18446744073709551615u);
  EXPECT_FALSE(read_u64(a[5]));
  EXPECT_FALSE(read_i64(a[6]));
  EXPECT_EQ(read_u64(a[7]).value(), 0u);
  EXPECT_EQ(read_u16(a[0]).value(), 5u);
  auto big = parse("65536");
  EXPECT_EQ(read_u16(*big).error(), "invalid value: integer `65536`, expected u16");
  auto null = parse("null");
  EXPECT_EQ(read_string(*null).error(), "invalid type: null, expected a string");
}

TEST(StrictJson, RecordMembers) {
  // Here unknown names are skipped, even repeated ones like `x`, but a repeated known name is an
  // error. The two numbers bound the length when the record comes as an array.
  const RecordShape shape{{"a", "b"}, false, 1, 2};
  auto duplicate = parse(R"({"a": 1, "x": 0, "a": 2})");
  EXPECT_EQ(Record::read(*duplicate, shape, "struct T").error(), "duplicate field `a`");
  auto unknown_skipped = parse(R"({"x": 0, "b": "t", "x": 1})");
  auto record = Record::read(*unknown_skipped, shape, "struct T");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->required("a").error(), "missing field `a`");
  EXPECT_EQ(record->get("b", read_string).value(), "t");

  const RecordShape strict{{"a", "b"}, true};
  EXPECT_EQ(Record::read(*unknown_skipped, strict, "struct T").error(),
            "unknown field `x`, expected one of `a`, `b`");

  // Array elements stand for the fields by position, so "one" is `a`, and the absent second
  // element leaves `b` unfound.
  auto as_array = parse(R"(["one"])");
  auto from_array = Record::read(*as_array, shape, "struct T");
  ASSERT_TRUE(from_array);
  EXPECT_EQ(from_array->get("a", read_string).value(), "one");
  EXPECT_EQ(from_array->find("b"), nullptr);
  auto too_long = parse(R"([1, 2, 3])");
  EXPECT_EQ(Record::read(*too_long, shape, "struct T").error(),
            "invalid length 3, expected 1 to 2 elements in struct T");
  // The strict shape gives no lengths, and the array form is refused.
  EXPECT_FALSE(Record::read(*too_long, strict, "struct T"));
}

}  // namespace
}  // namespace velbrin::strict_json
