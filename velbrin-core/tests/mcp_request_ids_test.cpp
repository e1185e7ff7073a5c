// The request ids a session remembers, and the id read from a frame too long to keep.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "agent_bridge_mcp/frame_id_scan.h"
#include "base/request_id_window.h"

namespace velbrin::agent_bridge_mcp {
namespace {

TEST(RequestIdWindow, RefusesIdsInFlightOrRecentAndForgetsTheOldest) {
  RequestIdWindow window(2);
  struct Step {
    char action;  // b: begin, f: finish, g: forget (a refused request)
    std::string key;
    bool accepted;  // for a begin
  };
  const std::vector<Step> steps = {
      {'b', "a", true},  {'b', "a", false},  // in flight
      {'f', "a", true},  {'b', "a", false},  // recent
      {'b', "b", true},  {'f', "b", true},  {'b', "c", true},  {'b', "c", false},
      {'f', "c", true},                                         // "a" leaves the window of two
      {'b', "b", false}, {'b', "a", true},  {'f', "zz", true},  // finishing a stranger changes nothing
      {'b', "c", false}, {'b', "d", true},  {'g', "d", true},  {'b', "d", true},  // a refused id is free
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    if (step.action == 'b') {
      EXPECT_EQ(window.begin(step.key), step.accepted) << "step " << i << " " << step.key;
    } else if (step.action == 'f') {
      window.finish(step.key);
    } else {
      window.forget(step.key);
    }
  }
  EXPECT_TRUE(window.in_flight("a"));
}

TEST(RequestIdWindow, AnIdInFlightIsNeverForgotten) {
  RequestIdWindow window(1);
  ASSERT_TRUE(window.begin("long"));
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(window.begin(std::to_string(i)));
    window.finish(std::to_string(i));
  }
  EXPECT_FALSE(window.begin("long"));
}

TEST(FrameIdScanner, FindsTheTopLevelIdWhereverItStands) {
  struct Case {
    std::string text;
    std::optional<nlohmann::json> id;
  };
  const std::vector<Case> cases = {
      {R"({"jsonrpc":"2.0","id":7,"method":"x"})", 7},
      {R"({"id":"a b","method":"x"})", "a b"},
      {R"({"method":"x","params":{"text":"long"},"id":-3})", -3},
      {R"(  { "id" : "sp" , "m":1})", "sp"},
      {R"({"params":{"id":1},"x":[{"id":2}]})", std::nullopt},  // nested ids are not the request's
      {R"({"params":"\"id\":5"})", std::nullopt},               // nor an id inside a text
      {R"({"i\u0064":9})", std::nullopt},                       // nor an escaped member name
      {R"({"id":{"x":1},"method":"m"})", nlohmann::json({{"x", 1}})},
      {R"({"id":"a\"b","m":1})", "a\"b"},
      {R"([{"id":1}])", std::nullopt},
      {R"("id")", std::nullopt},
      {R"({"id":1.5})", 1.5},
      {R"({"ids":4,"idx":{"id":3}})", std::nullopt},
      {R"({"jsonrpc":"2.0","id":12)", std::nullopt},  // the id never ends
      {R"({"id":")" + std::string(2000, 'x') + R"("})", std::nullopt},
  };
  for (const Case& c : cases) {
    // Fed whole and byte by byte: the answer does not depend on how the bytes arrive.
    FrameIdScanner whole;
    whole.feed(c.text);
    EXPECT_EQ(whole.id(), c.id) << c.text;
    FrameIdScanner bytes;
    for (const char byte : c.text) bytes.feed(std::string_view(&byte, 1));
    EXPECT_EQ(bytes.id(), c.id) << c.text;
  }
}

}  // namespace
}  // namespace velbrin::agent_bridge_mcp
