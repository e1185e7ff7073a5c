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
  auto exact = success_body(Value{std::string(fits, 'x')});
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->size(), kSuccessTextLimit);
  EXPECT_FALSE(success_body(Value{std::string(fits + 1, 'x')}));
}

TEST(ApiDocuments, BodiesAreCompactWithSortedMembers) {
  EXPECT_EQ(failure_body("busy"), R"({"error":"busy","ok":false})");
  SortedObject object;
  object.set("run", Value{}).set("delivery_attempted", Value{true}).set("historical", Value{false});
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

TEST(Bearer, ComparesTheWholeValue) {
  const std::string expected = "Bearer abc";
  EXPECT_TRUE(authorization_matches(std::string_view("Bearer abc"), expected));
  for (const std::string_view value : {"bearer abc", "Bearer abd", "Bearer ab", "Bearer abcd", "abc", ""}) {
    EXPECT_FALSE(authorization_matches(value, expected)) << value;
  }
  EXPECT_FALSE(authorization_matches(std::nullopt, expected));
}

}  // namespace
}  // namespace velbrin::orchestrator_web
