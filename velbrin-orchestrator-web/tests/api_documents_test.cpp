/*
 * Pins the exact JSON text sent back to callers and the rule for matching an authorization value.
 * Values are built first, then wrapped by success_body, which yields nothing when the result is
 * too long, so the tests dereference it only where the text is short. Log tails are also read
 * member by member, because their content is too large to spell out.
 */
#include <gtest/gtest.h>

#include "orchestrator_web/api_documents.h"
#include "orchestrator_web/bearer.h"
#include "orchestrator_web/response_values.h"

namespace velbrin::orchestrator_web {
namespace {

using manager_json::Value;

TEST(ApiDocuments, SuccessTextIsBoundedAtTwoMebibytes) {
  // {"data":"<text>","ok":true} has 21 bytes around the text.
  const std::size_t fits = kSuccessTextLimit - 21;
  // The limit covers the whole document, wrapper included; one byte more gives no body at all, not
  // a shortened one.
  auto exact = success_body(Value{std::string(fits, 'x')});
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->size(), kSuccessTextLimit);
  EXPECT_FALSE(success_body(Value{std::string(fits + 1, 'x')}));
}

TEST(ApiDocuments, BodiesAreCompactWithSortedMembers) {
  EXPECT_EQ(failure_body("busy"), R"({"error":"busy","ok":false})");
  SortedObject object;
  object.set("run", Value{}).set("delivery_attempted", Value{true}).set("historical", Value{false});
  // Setting "run" again replaces the null instead of adding a second member. The number is the
  // largest 64-bit unsigned value, which must be printed digit for digit.
  object.set("run", Value{std::uint64_t{18446744073709551615u}});
  EXPECT_EQ(
      *success_body(object.take()),
      R"({"data":{"delivery_attempted":true,"historical":false,"run":18446744073709551615},"ok":true})");
}

TEST(ApiDocuments, PagingCursorForms) {
  EXPECT_EQ(*success_body(paging_cursor_value(std::nullopt)), R"({"data":null,"ok":true})");
  EXPECT_EQ(*success_body(paging_cursor_value(manager::read_cursor::AfterId{"g2"})),
            R"({"data":{"after_id":"g2"},"ok":true})");
  EXPECT_EQ(*success_body(paging_cursor_value(manager::read_cursor::AfterSequence{7})),
            R"({"data":{"after_sequence":7},"ok":true})");
}

TEST(ApiDocuments, ExecutionLogTail) {
  const std::string accent = "\xC3\xA9";
  EXPECT_EQ(*success_body(execution_log_value("ok")),
            R"({"data":{"text":"ok","truncated":false},"ok":true})");
  const std::string whole(524'288, 'x');
  const auto whole_value = execution_log_value(whole);
  EXPECT_EQ(std::get<std::string>(whole_value.object()->at(0).second.data), whole);
  // The cut falls on the accent's second byte: the tail starts after it.
  const auto cut = execution_log_value("ab" + accent + std::string(524'287, 'y'));
  // The input has 524,291 bytes, so the last 524,288 start at offset 3, inside the accent at
  // offsets 2 and 3. Dropping that stray byte leaves 524,287.
  EXPECT_EQ(std::get<std::string>(cut.object()->at(0).second.data), std::string(524'287, 'y'));
  EXPECT_EQ(cut.object()->at(1).second, Value{true});
  // Here the input has 524,289 bytes and the tail starts at offset 1, the accent's first byte, so
  // the character stays whole.
  const auto on_boundary = execution_log_value("a" + accent + std::string(524'286, 'y'));
  EXPECT_EQ(std::get<std::string>(on_boundary.object()->at(0).second.data),
            accent + std::string(524'286, 'y'));
}

TEST(Bearer, ComparesTheWholeValueWithTheSchemeInAnyCase) {
  const std::string expected = "Bearer abc";
  for (const std::string_view value : {"Bearer abc", "bearer abc", "BEARER abc", "bEaReR abc"}) {
    EXPECT_TRUE(authorization_matches(value, expected)) << value;
  }
  // Several of these have the same ten bytes in length as the expected value, so length alone
  // cannot decide. Only the scheme's letters ignore case; the single space and the token must
  // match exactly.
  for (const std::string_view value : {"Bearer ABC", "Bearer abd", "Bearer ab", "Bearer abcd", "abc", "",
                                       "Bearer\tabc", "BearerXabc", "Bearex abc", "Bearer  ab"}) {
    EXPECT_FALSE(authorization_matches(value, expected)) << value;
  }
  EXPECT_FALSE(authorization_matches(std::nullopt, expected));
}

}  // namespace
}  // namespace velbrin::orchestrator_web
