/*
 * Lists the desktop tools with their JSON schemas and runs one of them per request.
 * `dispatch_computer_use_request` takes the name and arguments out of the request, `run_tool`
 * picks the function by name, and that function checks its arguments before it calls the desktop.
 * An outcome is either a content object or an error text; the dispatcher wraps both in a normal
 * result, while an unknown name becomes a JSON-RPC error. The upper limits in the schemas come
 * from the same constants as the argument checks, so the two change together. No state is kept
 * here between calls.
 */
#include "computer_use/computer_use_tools.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "manager_mcp/mcp_responses.h"

namespace velbrin::computer_use {
namespace {

using json = nlohmann::json;
using ToolOutcome = expected<json, std::string>;

// Window ids are checked against this before they are cast to 32 bits, so the casts lose nothing.
constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();
// The click schema and the error text in `click` spell these names out again; a new button has to
// be added in all three places.
constexpr std::array<std::string_view, 3> kButtons = {"left", "right", "middle"};
// A click count past this is no click a user makes; the server would hang on it.
constexpr std::uint64_t kMaxClicks = 100;
// A minute: longer than any settling. The server has one worker, so a longer wait would only
// hold the scrolls behind it.
constexpr std::uint64_t kMaxWaitMs = 60'000;
// A burst of wheel notches as a hand makes one; a longer scroll is several calls.
constexpr std::int64_t kMaxScrollNotches = 100;

json integer_type() { return {{"type", "integer"}}; }
json string_type() { return {{"type", "string"}}; }

// What an agent's client may tell its user before a call: whether the tool only looks, or acts on
// whatever window has the focus.
enum class Effect : bool { looks, acts };

// The first two hints are always opposites, since a tool has exactly one effect: one that looks is
// read-only, one that acts is marked destructive.
json tool(std::string_view name, std::string_view title, Effect effect, std::string_view description,
          json properties, json required) {
  return {{"name", name},
          {"title", title},
          {"description", description},
          {"inputSchema", object_input_schema(std::move(properties), std::move(required))},
          {"annotations",
           {{"readOnlyHint", effect == Effect::looks},
            {"destructiveHint", effect == Effect::acts},
            {"openWorldHint", false}}}};
}

// The result points into `arguments` and is valid only while that object lives unchanged.
// Arguments that are not an object count as having no members. A member set to JSON null is found,
// so it is not treated as absent: an optional argument given as null is refused.
const json* member(const json& arguments, std::string_view name) {
  if (!arguments.is_object()) return nullptr;
  const auto found = arguments.find(name);
  return found == arguments.end() ? nullptr : &*found;
}

// An optional integer argument of at least `minimum`; absent gives none, anything else that the
// schema refuses gives a text naming the argument.
expected<std::optional<std::uint64_t>, std::string> bounded_arg(const json& arguments, std::string_view name,
                                                                std::uint64_t minimum,
                                                                std::uint64_t maximum) {
  const json* value = member(arguments, name);
  if (value == nullptr) return std::nullopt;
  const auto refused = [&] {
    return fail("arg '" + std::string(name) + "' must be an integer from " + std::to_string(minimum) +
                " to " + std::to_string(maximum));
  };
  // nlohmann::json stores a parsed non-negative integer as unsigned; a signed value, such as one
  // built in code from an int, takes the branch below. A number written as 2.0 is a float and is
  // refused, even though its value is whole.
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    if (number < minimum || number > maximum) return refused();
    return number;
  }
  if (value->is_number_integer() && value->get<std::int64_t>() >= 0) {
    const auto number = static_cast<std::uint64_t>(value->get<std::int64_t>());
    if (number < minimum || number > maximum) return refused();
    return number;
  }
  return refused();
}

// An absent argument and one of another type both give none, so the callers report either as
// missing.
std::optional<std::string> string_arg(const json& arguments, std::string_view name) {
  const json* value = member(arguments, name);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

json image_content(const PngBytes& png) {
  constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
  // The length macro counts a terminating NUL: 3 input bytes give 4 characters and a length of 5.
  std::string encoded(sodium_base64_ENCODED_LEN(png.size(), kVariant), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), png.data(), png.size(), kVariant);
  encoded.resize(encoded.size() - 1);  // the terminating NUL
  return {{"type", "image"}, {"data", std::move(encoded)}, {"mimeType", "image/png"}};
}

ToolOutcome ok_or(expected<void, std::string> done) {
  if (!done) return fail(done.error());
  return text_content("ok");
}

// With its default handler, dump throws on invalid UTF-8. This one writes a replacement character,
// so one odd window title does not fail the whole list.
constexpr auto kDumpReplacing = json::error_handler_t::replace;

// Written in record order, not sorted: id, title, app, x, y, width, height.
std::string window_list_text(const std::vector<WindowListEntry>& windows) {
  std::string text = "[";
  for (const WindowListEntry& window : windows) {
    // A length above 1 means a window already follows the opening bracket, so no comma is written
    // before the first.
    if (text.size() > 1) text += ',';
    text += "{\"id\":" + std::to_string(window.id);
    // Strings go through json for their quotes and escapes; a quote in a title would otherwise
    // break the list.
    text += ",\"title\":" + json(window.title).dump(-1, ' ', false, kDumpReplacing);
    text += ",\"app\":" + json(window.app).dump(-1, ' ', false, kDumpReplacing);
    text += ",\"x\":" + std::to_string(window.x) + ",\"y\":" + std::to_string(window.y);
    text +=
        ",\"width\":" + std::to_string(window.width) + ",\"height\":" + std::to_string(window.height) + "}";
  }
  return text + "]";
}

ToolOutcome screenshot(const json& arguments, DesktopOperations& desktop) {
  const auto window_id = bounded_arg(arguments, "window_id", 0, kU32Max);
  if (!window_id) return fail(window_id.error());
  // Two layers are unwrapped here: the expected says whether the argument was valid, the optional
  // inside it whether one was given. An id of 0 is a given id and asks for a window, not for the
  // monitor.
  auto png = *window_id ? desktop.capture_window_png(static_cast<std::uint32_t>(**window_id))
                        : desktop.capture_monitor_png();
  if (!png) return fail(png.error());
  return image_content(*png);
}

ToolOutcome screen_size(DesktopOperations& desktop) {
  const auto size = desktop.monitor_size();
  if (!size) return fail(size.error());
  return text_content(std::to_string(size->width) + "x" + std::to_string(size->height));
}

ToolOutcome list_windows(DesktopOperations& desktop) {
  const auto windows = desktop.list_top_level_windows();
  if (!windows) return fail(windows.error());
  return text_content(window_list_text(*windows));
}

ToolOutcome foreground_window(const json& arguments, DesktopOperations& desktop) {
  const auto id = bounded_arg(arguments, "id", 0, kU32Max);
  if (!id) return fail(id.error());
  // `bounded_arg` accepts an absent argument, so a tool that requires one has to test for it
  // itself.
  if (!*id) return fail(std::string("missing integer arg 'id'"));
  return ok_or(desktop.bring_window_to_foreground(static_cast<std::uint32_t>(**id)));
}

ToolOutcome move_mouse(const json& arguments, DesktopOperations& desktop) {
  const auto x = integer_arg(arguments, "x");
  if (!x) return fail(x.error());
  const auto y = integer_arg(arguments, "y");
  if (!y) return fail(y.error());
  return ok_or(desktop.move_cursor_to(*x, *y));
}

ToolOutcome click(const json& arguments, DesktopOperations& desktop) {
  const auto x = integer_arg(arguments, "x");
  if (!x) return fail(x.error());
  const auto y = integer_arg(arguments, "y");
  if (!y) return fail(y.error());
  std::string button = "left";
  if (const json* given = member(arguments, "button")) {
    // Names match exactly: "Left" is refused. An absent button skips this check and stays "left".
    const auto named = std::ranges::find(kButtons, given->is_string() ? given->get<std::string>() : "");
    if (named == kButtons.end()) return fail(std::string("arg 'button' must be one of left, right, middle"));
    button = *named;
  }
  const auto count = bounded_arg(arguments, "count", 1, kMaxClicks);
  if (!count) return fail(count.error());
  // The count is 1 to 100 by now, with 1 for an absent one, so the cast is exact.
  return ok_or(desktop.click_at(*x, *y, button, static_cast<std::uint32_t>(count->value_or(1))));
}

ToolOutcome scroll(const json& arguments, DesktopOperations& desktop, const std::stop_token& stop) {
  const auto dy = integer_arg(arguments, "dy");
  if (!dy) return fail(dy.error());
  // `integer_arg` alone would let the whole 32-bit range through. Both ends are allowed: -100 and
  // 100 scroll, 101 is refused.
  if (*dy < -kMaxScrollNotches || *dy > kMaxScrollNotches)
    return fail("arg 'dy' must be an integer from " + std::to_string(-kMaxScrollNotches) + " to " +
                std::to_string(kMaxScrollNotches));
  if (auto scrolled = desktop.scroll_wheel(*dy, stop); !scrolled) return fail(scrolled.error());
  // The token is asked even after a scroll that reported no error. A stop requested just after the
  // last notch therefore gives this error too.
  if (stop.stop_requested()) return fail(std::string("scroll stopped before its end"));
  return text_content("ok");
}

ToolOutcome type_text(const json& arguments, DesktopOperations& desktop) {
  const auto text = string_arg(arguments, "text");
  if (!text) return fail(std::string("missing string arg 'text'"));
  return ok_or(desktop.type_unicode_text(*text));
}

ToolOutcome key(const json& arguments, DesktopOperations& desktop) {
  const auto chord = string_arg(arguments, "chord");
  if (!chord) return fail(std::string("missing string arg 'chord'"));
  return ok_or(desktop.press_key_chord(*chord));
}

// Ends early when the call is cancelled (its answer is then not sent) or its client has gone.
ToolOutcome wait(const json& arguments, const std::stop_token& stop) {
  // The mutex guards no data; the condition variable needs a lock to wait on.
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  const auto ms = bounded_arg(arguments, "ms", 0, kMaxWaitMs);
  if (!ms) return fail(ms.error());
  if (!*ms) return fail(std::string("missing integer arg 'ms'"));
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(**ms);
  // The predicate is never true and nothing notifies the variable, so a spurious wakeup goes back
  // to waiting. Only the deadline or a stop request ends the wait.
  woken.wait_until(lock, stop, end, [] { return false; });
  // The clock tells the two endings apart: with 500 ms asked and a stop after 200 ms, `end` is
  // still ahead and the call fails. A stop that comes once the deadline has passed counts as a
  // full wait, and 0 ms succeeds at once.
  if (std::chrono::steady_clock::now() < end) return fail(std::string("wait stopped before its end"));
  return text_content("ok");
}

// None for a name that is no tool of ours.
std::optional<ToolOutcome> run_tool(const std::string& name, const json& arguments,
                                    DesktopOperations& desktop, const std::stop_token& stop) {
  // These names must match the ones in `computer_use_tools`: a tool listed there without a line
  // here is answered as unknown. The token goes only to the two tools that can last.
  if (name == "screenshot") return screenshot(arguments, desktop);
  if (name == "screen_size") return screen_size(desktop);
  if (name == "list_windows") return list_windows(desktop);
  if (name == "foreground_window") return foreground_window(arguments, desktop);
  if (name == "move_mouse") return move_mouse(arguments, desktop);
  if (name == "click") return click(arguments, desktop);
  if (name == "scroll") return scroll(arguments, desktop, stop);
  if (name == "type_text") return type_text(arguments, desktop);
  if (name == "key") return key(arguments, desktop);
  if (name == "wait") return wait(arguments, stop);
  return std::nullopt;
}

}  // namespace

// A response without a known id carries a null id, as JSON-RPC asks.
json jsonrpc_result_response(const std::optional<json>& id, json result) {
  return {{"id", id.value_or(nullptr)}, {"jsonrpc", "2.0"}, {"result", std::move(result)}};
}

json text_content(std::string_view text) { return {{"type", "text"}, {"text", text}}; }

json object_input_schema(json properties, json required) {
  return {{"type", "object"}, {"properties", std::move(properties)}, {"required", std::move(required)}};
}

json computer_use_tools() {
  // The empty object and array are made explicitly because a default json value is null, which is
  // not a valid "properties" or "required".
  const json none = json::object();
  const json nothing_required = json::array();
  const json xy = {{"x", integer_type()}, {"y", integer_type()}};
  // A copy, so that the button and count added below do not end up in the schema of move_mouse,
  // which uses `xy` too.
  json click_properties = xy;
  click_properties["button"] = {{"type", "string"}, {"enum", {"left", "right", "middle"}}};
  click_properties["count"] = {{"type", "integer"}, {"minimum", 1}, {"maximum", kMaxClicks}};
  const json window_id_type = {{"type", "integer"}, {"minimum", 0}, {"maximum", kU32Max}};
  // Copied for the same reason: the id of foreground_window is required and must not be described
  // as optional.
  json screenshot_window = window_id_type;
  screenshot_window["description"] = "Optional window id from list_windows";
  // In nlohmann::json a brace list of plain strings such as {"x", "y"} becomes an array, while a
  // list of pairs that each begin with a string becomes an object. The required lists and the
  // properties below rely on this.
  return json::array({
      tool("screenshot", "Screenshot", Effect::looks,
           "Capture the real desktop as a PNG image. Omit window_id for the whole primary monitor, or pass a "
           "window_id from list_windows for one window. Coordinates elsewhere are physical pixels matching "
           "this "
           "image.",
           {{"window_id", screenshot_window}}, nothing_required),
      tool("screen_size", "Screen size", Effect::looks,
           "Primary monitor size in physical pixels (width, height).", none, nothing_required),
      tool("list_windows", "List windows", Effect::looks,
           "List visible top-level windows with id, title, app, and physical-pixel rect.", none,
           nothing_required),
      tool("foreground_window", "Bring window to front", Effect::acts,
           "Bring a window (by list_windows id) to the foreground. REQUIRED before clicking/typing into a "
           "GPU/canvas app like velbrin, which ignores background input.",
           {{"id", window_id_type}}, {"id"}),
      tool("move_mouse", "Move mouse", Effect::acts, "Move the cursor to absolute physical pixels (x, y).",
           xy, {"x", "y"}),
      tool("click", "Click", Effect::acts,
           "Move to (x, y) then click. button: left|right|middle (default left). count: clicks (default 1, "
           "use 2 "
           "for double-click).",
           click_properties, {"x", "y"}),
      tool("scroll", "Scroll", Effect::acts, "Vertical scroll by dy notches; positive scrolls down.",
           {{"dy", {{"type", "integer"}, {"minimum", -kMaxScrollNotches}, {"maximum", kMaxScrollNotches}}}},
           {"dy"}),
      tool("type_text", "Type text", Effect::acts, "Type unicode text into the focused control.",
           {{"text", string_type()}}, {"text"}),
      tool("key", "Press key", Effect::acts,
           "Press a key chord, e.g. 'ctrl+shift+t', 'enter', 'esc', 'ctrl+a'.", {{"chord", string_type()}},
           {"chord"}),
      tool("wait", "Wait", Effect::looks, "Sleep for ms milliseconds (let the UI settle).",
           {{"ms", {{"type", "integer"}, {"minimum", 0}, {"maximum", kMaxWaitMs}}}}, {"ms"}),
  });
}

// Tells two errors apart: an argument that is absent or no integer is reported as missing, and an
// integer that does not fit 32 bits as out of range. There is no clamping.
expected<std::int32_t, std::string> integer_arg(const json& arguments, std::string_view name) {
  const json* value = member(arguments, name);
  const auto missing = [&] { return fail("missing integer arg '" + std::string(name) + "'"); };
  const auto out_of_range = [&] { return fail("arg '" + std::string(name) + "' out of i32 range"); };
  if (value == nullptr) return missing();
  std::int64_t number = 0;
  if (value->is_number_unsigned()) {
    const auto unsigned_value = value->get<std::uint64_t>();
    // Tested before the cast, which would turn such a value negative. So 3000000000 is reported as
    // out of range, but 9223372036854775808 as missing.
    if (unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return missing();
    number = static_cast<std::int64_t>(unsigned_value);
  } else if (value->is_number_integer()) {
    number = value->get<std::int64_t>();
  } else {
    return missing();
  }
  if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
    return out_of_range();
  return static_cast<std::int32_t>(number);
}

json dispatch_computer_use_request(const std::optional<json>& id, const json& request,
                                   DesktopOperations& desktop, const std::stop_token& stop) {
  std::string name;
  json arguments = json::object();
  // For a request that is not an object, this is only a placeholder; the condition below tests
  // is_object first and so never looks through it.
  const auto params = request.is_object() ? request.find("params") : request.end();
  if (request.is_object() && params != request.end() && params->is_object() && !params->empty()) {
    // A name that is absent or not a string leaves `name` empty. No tool matches that, so the call
    // ends in the unknown-tool error.
    if (const auto found = params->find("name"); found != params->end() && found->is_string())
      name = found->get<std::string>();
    // The arguments are taken in whatever type they come. If they are not an object, `member`
    // finds nothing in them: a tool with required arguments reports the first as missing, and one
    // without runs normally.
    if (const auto found = params->find("arguments"); found != params->end()) arguments = *found;
  }
  const std::optional<ToolOutcome> ran = run_tool(name, arguments, desktop, stop);
  // A name no tool has is the call's own mistake, not a tool's failure.
  if (!ran) {
    const json answered_id = id.value_or(nullptr);
    return manager::write_jsonrpc_error(&answered_id, -32602, "unknown tool: " + name);
  }
  const ToolOutcome& outcome = *ran;
  // A tool's failure is still an answered request, so its text goes into the content where the
  // agent can read it. A click without x gives the text "error: missing integer arg 'x'" with
  // isError true.
  json result = outcome ? json{{"content", json::array({*outcome})}, {"isError", false}}
                        : json{{"content", json::array({text_content("error: " + outcome.error())})},
                               {"isError", true}};
  return jsonrpc_result_response(id, std::move(result));
}

}  // namespace velbrin::computer_use
