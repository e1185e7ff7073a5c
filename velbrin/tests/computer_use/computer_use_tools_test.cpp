/*
 * Checks the tools below the server loop: requests go straight to dispatch_computer_use_request on
 * the test's own thread, and the reply comes back as JSON. call() builds the request, call_tool()
 * fills in a name and arguments, and text_of() takes the text out of the reply. RecordingDesktop
 * notes what was asked of it, so a case can check the answer and also that a refused argument did
 * not reach the desktop. Two kinds of failure are kept apart: bad arguments and desktop failures
 * are results with isError true, while an unknown tool is a JSON-RPC error.
 */
#include "computer_use/computer_use_tools.h"

#include <gtest/gtest.h>

#include <map>

#include "recording_desktop.h"

namespace velbrin::computer_use {
namespace {

using json = nlohmann::json;
using test::RecordingDesktop;

// Null params leave the member out, which is how a request without params is made. The id travels
// beside the request and not in it; std::nullopt means that there is none.
json call(RecordingDesktop& desktop, const json& params, std::optional<json> id = json(7)) {
  json request = {{"jsonrpc", "2.0"}, {"method", "tools/call"}};
  if (!params.is_null()) request["params"] = params;
  return dispatch_computer_use_request(id, request, desktop);
}

// The arguments may be any JSON value, so tests can also pass a text or an array where an object
// is expected.
json call_tool(RecordingDesktop& desktop, std::string_view name, json arguments) {
  return call(desktop, {{"name", name}, {"arguments", std::move(arguments)}});
}

// Use it only on a reply that has a result: reading a missing key of a const json with [] is not
// allowed. An item without text, such as an image, gives an empty string.
std::string text_of(const json& response) { return response["result"]["content"][0].value("text", ""); }

TEST(ComputerUseTools, CatalogueListsTheTenToolsInOrderWithTheirSchemas) {
  const json tools = computer_use_tools();
  std::vector<std::string> names;
  for (const json& tool : tools) names.push_back(tool["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"screenshot", "screen_size", "list_windows", "foreground_window",
                                             "move_mouse", "click", "scroll", "type_text", "key", "wait"}));
  // The positions used from here on rest on the order just checked: 5 is click, 3
  // foreground_window, 1 screen_size, 9 wait and 6 scroll. dump() sorts object keys, but arrays
  // such as the button names keep their order.
  EXPECT_EQ(
      tools[5]["inputSchema"].dump(),
      R"({"properties":{"button":{"enum":["left","right","middle"],"type":"string"},)"
      R"("count":{"maximum":100,"minimum":1,"type":"integer"},"x":{"type":"integer"},"y":{"type":"integer"}},)"
      R"("required":["x","y"],"type":"object"})");
  EXPECT_EQ(tools[3]["inputSchema"]["required"].dump(), R"(["id"])");
  // A tool without arguments still states empty properties and an empty required list.
  EXPECT_EQ(tools[1]["inputSchema"].dump(), R"({"properties":{},"required":[],"type":"object"})");
  EXPECT_EQ(tools[9]["description"], "Sleep for ms milliseconds (let the UI settle).");
  EXPECT_EQ(tools[6]["inputSchema"]["properties"]["dy"].dump(),
            R"({"maximum":100,"minimum":-100,"type":"integer"})");
  EXPECT_EQ(tools[9]["inputSchema"]["properties"]["ms"].dump(),
            R"({"maximum":60000,"minimum":0,"type":"integer"})");
}

// A client tells its user before a call whether the tool only looks or acts on the desktop.
TEST(ComputerUseTools, EachToolHasATitleAndSaysWhetherItActs) {
  // True marks a tool that acts. Both hints are derived from this one value, so they must be
  // opposites for every tool.
  const std::map<std::string, bool> acts = {
      {"screenshot", false}, {"screen_size", false}, {"list_windows", false}, {"foreground_window", true},
      {"move_mouse", true},  {"click", true},        {"scroll", true},        {"type_text", true},
      {"key", true},         {"wait", false}};
  for (const json& tool : computer_use_tools()) {
    const std::string name = tool["name"];
    // A tool added to the catalogue but not to the table stops the test here, before at() would
    // throw. A tool gone from the catalogue is caught by the catalogue test and not by this loop.
    ASSERT_TRUE(acts.contains(name)) << name;
    EXPECT_FALSE(tool["title"].get<std::string>().empty()) << name;
    EXPECT_EQ(tool["annotations"]["readOnlyHint"], !acts.at(name)) << name;
    EXPECT_EQ(tool["annotations"]["destructiveHint"], acts.at(name)) << name;
  }
}

TEST(ComputerUseTools, ResultIsWrittenWithSortedKeysAndTheIdAsItCame) {
  RecordingDesktop desktop;
  EXPECT_EQ(
      call(desktop, {{"name", "wait"}, {"arguments", {{"ms", 0}}}}, json("seven")).dump(),
      R"({"id":"seven","jsonrpc":"2.0","result":{"content":[{"text":"ok","type":"text"}],"isError":false}})");
  // Without an id the reply still has the member, set to null.
  EXPECT_TRUE(call(desktop, {{"name", "wait"}, {"arguments", {{"ms", 0}}}}, std::nullopt)["id"].is_null());
}

// A call naming no tool of ours is an invalid call, answered as a JSON-RPC error.
TEST(ComputerUseTools, MissingOrUnknownToolNamesAreInvalidParams) {
  RecordingDesktop desktop;
  // Builds the complete expected reply, so the comparison also proves that it has no result
  // member.
  const auto invalid = [](std::string_view name) {
    return json{{"error", {{"code", -32602}, {"message", "unknown tool: " + std::string(name)}}},
                {"id", 7},
                {"jsonrpc", "2.0"}};
  };
  // No params, empty params, params that are no object and a name that is no text are treated
  // alike, as an empty tool name.
  for (const json& params : {json(), json::object(), json(3), json({{"name", 5}})})
    EXPECT_EQ(call(desktop, params), invalid("")) << params;
  // Tool names are matched with their case, so "Wait" is not wait.
  EXPECT_EQ(call_tool(desktop, "Wait", json::object()), invalid("Wait"));
  EXPECT_EQ(call_tool(desktop, "drag", {{"x", 1}}), invalid("drag"));
  EXPECT_TRUE(desktop.calls.empty());
}

TEST(ComputerUseTools, ArgumentsAreReadAsEachToolSays) {
  struct Case {
    std::string tool;
    json arguments;
    std::string text;
    std::string call;  // empty: the desktop is not asked
  };
  // Numbers are judged by JSON type first, then by range. 5.0 is refused although it is whole,
  // because it is stored as a floating-point number. 3000000000 is an integer but exceeds
  // 2147483647, so it is out of range. 9223372036854775808 is one more than a signed 64-bit
  // integer holds and counts as no integer. When x and y are both wrong, x is reported. A click
  // without button and count is recorded as "left 1".
  const std::vector<Case> cases = {
      {"click", {{"x", 1.5}, {"y", 2}}, "error: missing integer arg 'x'", ""},
      {"click", {{"x", 5.0}, {"y", 2}}, "error: missing integer arg 'x'", ""},
      {"click", {{"x", 3000000000LL}, {"y", 2}}, "error: arg 'x' out of i32 range", ""},
      {"click", {{"x", -2147483649LL}, {"y", 2}}, "error: arg 'x' out of i32 range", ""},
      {"click", {{"x", 9223372036854775808ULL}, {"y", 2}}, "error: missing integer arg 'x'", ""},
      {"click", {{"x", "1"}, {"y", "2"}}, "error: missing integer arg 'x'", ""},
      {"click", {{"x", 10}}, "error: missing integer arg 'y'", ""},
      {"click", {{"x", -20}, {"y", 2147483647}}, "ok", "click -20 2147483647 left 1"},
      {"click",
       {{"x", 1}, {"y", 2}, {"button", "nope"}},
       "error: arg 'button' must be one of left, right, middle",
       ""},
      {"click",
       {{"x", 1}, {"y", 2}, {"button", "Right"}},
       "error: arg 'button' must be one of left, right, middle",
       ""},
      {"click",
       {{"x", 1}, {"y", 2}, {"button", 1}},
       "error: arg 'button' must be one of left, right, middle",
       ""},
      {"click",
       {{"x", 1}, {"y", 2}, {"count", 0}},
       "error: arg 'count' must be an integer from 1 to 100",
       ""},
      {"click",
       {{"x", 1}, {"y", 2}, {"count", "2"}},
       "error: arg 'count' must be an integer from 1 to 100",
       ""},
      {"click",
       {{"x", 1}, {"y", 2}, {"count", 101}},
       "error: arg 'count' must be an integer from 1 to 100",
       ""},
      {"click", {{"x", 1}, {"y", 2}, {"count", 100}, {"button", "right"}}, "ok", "click 1 2 right 100"},
      {"click", {{"x", 1}, {"y", 2}, {"count", 2}, {"button", "middle"}}, "ok", "click 1 2 middle 2"},
      {"move_mouse", "x=1", "error: missing integer arg 'x'", ""},
      {"move_mouse", {{"x", -5}, {"y", 6}}, "ok", "move -5 6"},
      {"scroll", {{"dy", -3}}, "ok", "scroll -3"},
      {"scroll", json::object(), "error: missing integer arg 'dy'", ""},
      {"scroll", {{"dy", 2000000000}}, "error: arg 'dy' must be an integer from -100 to 100", ""},
      {"scroll", {{"dy", -101}}, "error: arg 'dy' must be an integer from -100 to 100", ""},
      {"scroll", {{"dy", 100}}, "ok", "scroll 100"},
      {"scroll", {{"dy", -100}}, "ok", "scroll -100"},
      {"type_text", {{"text", " a b "}}, "ok", "type  a b "},
      {"type_text", {{"text", 5}}, "error: missing string arg 'text'", ""},
      {"key", json::array(), "error: missing string arg 'chord'", ""},
      {"key", {{"chord", "ctrl+a"}}, "ok", "key ctrl+a"},
      {"foreground_window", {{"id", -1}}, "error: arg 'id' must be an integer from 0 to 4294967295", ""},
      {"foreground_window",
       {{"id", 4294967296ULL}},
       "error: arg 'id' must be an integer from 0 to 4294967295",
       ""},
      {"foreground_window", json::object(), "error: missing integer arg 'id'", ""},
      {"foreground_window", {{"id", 4294967295ULL}}, "ok", "foreground 4294967295"},
      {"wait", "soon", "error: missing integer arg 'ms'", ""},
      {"wait", json::object(), "error: missing integer arg 'ms'", ""},
      {"wait", {{"ms", -4}}, "error: arg 'ms' must be an integer from 0 to 60000", ""},
      {"wait", {{"ms", 1.5}}, "error: arg 'ms' must be an integer from 0 to 60000", ""},
      {"wait", {{"ms", 60001}}, "error: arg 'ms' must be an integer from 0 to 60000", ""},
      {"wait", {{"ms", 0}}, "ok", ""},
      {"screen_size", json::object(), "1280x800", "monitor_size"},
  };
  for (const Case& c : cases) {
    // A new desktop per case, so calls holds what this case alone asked for.
    RecordingDesktop desktop;
    const json response = call_tool(desktop, c.tool, c.arguments);
    EXPECT_EQ(text_of(response), c.text) << c.tool << " " << c.arguments;
    // The flag must agree with the text: it is true exactly when the expected text starts with
    // "error: ".
    EXPECT_EQ(response["result"]["isError"].get<bool>(), c.text.starts_with("error: ")) << c.arguments;
    // An empty expected call has to become an empty list; a list holding one empty string would
    // not match a desktop left alone.
    EXPECT_EQ(desktop.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
        << c.tool << " " << c.arguments;
  }
}

TEST(ComputerUseTools, ScreenshotCapturesAWindowOrTheMonitor) {
  struct Case {
    json arguments;
    std::string call;
  };
  // Leaving window_id out selects the monitor, and giving it selects that window.
  const std::vector<Case> cases = {
      {json::object(), "capture_monitor"},
      {{{"window_id", 4194305}}, "capture_window 4194305"},
  };
  for (const Case& c : cases) {
    RecordingDesktop desktop;
    const json response = call_tool(desktop, "screenshot", c.arguments);
    EXPECT_EQ(desktop.calls, std::vector<std::string>{c.call}) << c.arguments;
    EXPECT_EQ(response["result"]["content"][0].dump(),
              R"({"data":"iVBORw==","mimeType":"image/png","type":"image"})");
  }
  // A window id the schema refuses is never read as "the whole screen".
  for (const json& window_id : {json("abc"), json(-1), json(2.5), json(4294967296ULL), json(nullptr)}) {
    // Null counts as a value that was given, so it is refused and not taken as left out.
    // 4294967296 is one more than the largest id accepted.
    RecordingDesktop desktop;
    const json response = call_tool(desktop, "screenshot", {{"window_id", window_id}});
    EXPECT_EQ(text_of(response), "error: arg 'window_id' must be an integer from 0 to 4294967295")
        << window_id;
    EXPECT_TRUE(response["result"]["isError"].get<bool>());
    EXPECT_TRUE(desktop.calls.empty()) << window_id;
  }
}

TEST(ComputerUseTools, DesktopFailuresTravelInsideTheResultUnchanged) {
  RecordingDesktop desktop;
  // Makes the capture fail with this text; the tool puts "error: " in front and changes nothing
  // else.
  desktop.failure = "window 123 not found";
  const json response = call_tool(desktop, "screenshot", {{"window_id", 123}});
  EXPECT_EQ(text_of(response), "error: window 123 not found");
  EXPECT_TRUE(response["result"]["isError"].get<bool>());
  // The call itself was served, so there is no JSON-RPC error member; the failure shows in the
  // result alone.
  EXPECT_FALSE(response.contains("error"));
}

TEST(ComputerUseTools, WindowListKeepsRecordOrderAndEscapesTexts) {
  RecordingDesktop desktop;
  EXPECT_EQ(text_of(call_tool(desktop, "list_windows", json::object())), "[]");
  // The entries are filled as title, app, id, x, y, width and height, while the text puts id
  // first. Unlike the replies around it, this text does not sort its keys, so the comparison fixes
  // their order as well. Empty titles and app names are kept as empty strings.
  desktop.windows = {{"a \"b\"", "xterm", 4194305, -8, 20, 640, 480}, {"", "", 7, 0, 0, 1, 1}};
  EXPECT_EQ(text_of(call_tool(desktop, "list_windows", json::object())),
            R"([{"id":4194305,"title":"a \"b\"","app":"xterm","x":-8,"y":20,"width":640,"height":480},)"
            R"({"id":7,"title":"","app":"","x":0,"y":0,"width":1,"height":1}])");
}

}  // namespace
}  // namespace velbrin::computer_use
