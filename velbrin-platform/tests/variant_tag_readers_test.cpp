/*
 * Checks how variant names in JSON become index numbers, and which error text a wrong name or type
 * gives. The first test calls two tag readers directly through a shared function pointer type; the
 * second goes through the record readers and expects the same matching there. Names match by exact
 * case, after JSON escapes have been decoded.
 */
#include <gtest/gtest.h>

#include "helper_proto/response_parser.h"
#include "projects/project_target.h"

namespace velbrin {
namespace {

using TagReader = strict_json::JsonResult<std::size_t> (*)(const strict_json::JsonNode&);

// Folds success and both kinds of failure into one string, so that a single table column can hold
// an index or an error. The "parse: " prefix tells malformed JSON from a tag the reader refused.
std::string tag_of(TagReader read, std::string_view json) {
  auto node = strict_json::parse(json);
  if (!node) return "parse: " + node.error();
  auto index = read(*node);
  return index ? std::to_string(*index) : index.error();
}

TEST(VariantTagReaders, HelperResponsesAndProjectTargetsByTheirExactNames) {
  const auto response = helper_proto::helper_response_type_from_bytes;
  const auto target = projects::project_target_kind_from_text;
  const std::string responses =
      "expected one of `hello_ok`, `sessions`, `stat`, `dir_entries`, `upload_started`, `upload_accepted`, "
      "`upload_committed`, `download_started`, `download_chunk`, `dock_stats`, `error`, `shutdown_ack`";
  const struct {
    TagReader read;
    std::string_view json;
    std::string expected;
  } cases[] = {
      {response, R"("hello_ok")", "0"},
      {response, R"("shutdown_ack")", "11"},
      {response, R"("dock_stats")", "9"},
      {response, R"("Hello_ok")", "unknown variant `Hello_ok`, " + responses},
      {response, R"("SHUTDOWN_ACK")", "unknown variant `SHUTDOWN_ACK`, " + responses},
      {response, R"("st\u0061t")", "2"},
      {response, "null", "invalid type: null, expected a string"},
      {target, R"("local")", "0"},
      {target, R"("wsl")", "1"},
      {target, R"("ssh")", "2"},
      {target, R"("Local")", "unknown variant `Local`, expected one of `local`, `wsl`, `ssh`"},
      {target, "1", "invalid type: integer `1`, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(tag_of(c.read, c.json), c.expected) << c.json;
}

TEST(VariantTagReaders, TheRecordReadersReadTheirTagsThroughThem) {
  auto response = helper_proto::parse_helper_response(R"({"type":"Shutdown_ack"})");
  ASSERT_FALSE(response);
  // A search from the end that is limited to position 0 matches only at the start, so the rest of
  // the name list may follow.
  EXPECT_EQ(response.error().rfind("unknown variant `Shutdown_ack`, expected one of `hello_ok`", 0), 0u)
      << response.error();
  auto node = strict_json::parse(R"({"target":"lo\u0063al"})");
  ASSERT_TRUE(node);
  auto place = projects::read_project_target(*node);
  ASSERT_TRUE(place) << place.error();
  EXPECT_TRUE(std::holds_alternative<projects::target::Local>(*place));
}

}  // namespace
}  // namespace velbrin
