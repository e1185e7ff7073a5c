#include "computer_use/computer_use_tools.h"

#include <chrono>
#include <limits>
#include <optional>
#include <thread>

#include <sodium.h>

namespace velbrin::computer_use {
namespace {

using nlohmann::json;
constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

json integer_schema() { return {{"type", "integer"}}; }
json string_schema() { return {{"type", "string"}}; }

json tool(std::string_view name, std::string_view description, json properties, json required) {
  return {{"name", name},
          {"description", description},
          {"inputSchema", object_input_schema(std::move(properties), std::move(required))}};
}

const json* member(const json& arguments, std::string_view name) {
  if (!arguments.is_object()) return nullptr;
  auto found = arguments.find(name);
  return found == arguments.end() ? nullptr : &*found;
}

// Only a non-negative integer counts; anything else is absent.
std::optional<std::uint64_t> unsigned_arg(const json& arguments, std::string_view name) {
  const json* value = member(arguments, name);
  if (!value || !value->is_number_unsigned()) return std::nullopt;
  return value->get<std::uint64_t>();
}

std::optional<std::string> string_arg(const json& arguments, std::string_view name) {
  const json* value = member(arguments, name);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

json windows_text(const std::vector<WindowInfo>& windows) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& window : windows)
    list.push_back({{"id", window.id},
                    {"title", window.title},
                    {"app", window.app},
                    {"x", window.x},
                    {"y", window.y},
                    {"width", window.width},
                    {"height", window.height}});
  return text_content(list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string standard_base64(const std::vector<std::uint8_t>& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

json image_content(const std::vector<std::uint8_t>& png) {
  return {{"type", "image"}, {"data", standard_base64(png)}, {"mimeType", "image/png"}};
}

using ToolResult = expected<json, std::string>;

ToolResult ok_or(expected<void, std::string> done) {
  if (!done) return fail(done.error());
  return text_content("ok");
}

ToolResult run_tool(DesktopOperations& desktop, const std::string& name, const json& arguments) {
  if (name == "screenshot") {
    auto window = unsigned_arg(arguments, "window_id");
    if (window && *window > kU32Max) return fail(std::string("window_id out of range"));
    auto png = window ? desktop.capture_window_png(static_cast<std::uint32_t>(*window))
                      : desktop.capture_monitor_png();
    if (!png) return fail(png.error());
    return image_content(*png);
  }
  if (name == "screen_size") {
    auto size = desktop.monitor_size();
    if (!size) return fail(size.error());
    return text_content(std::to_string(size->width) + "x" + std::to_string(size->height));
  }
  if (name == "list_windows") {
    auto windows = desktop.list_top_level_windows();
    if (!windows) return fail(windows.error());
    return windows_text(*windows);
  }
  if (name == "foreground_window") {
    auto id = unsigned_arg(arguments, "id");
    if (!id) return fail(std::string("missing integer arg 'id'"));
    if (*id > kU32Max) return fail(std::string("id out of range"));
    return ok_or(desktop.bring_window_to_foreground(static_cast<std::uint32_t>(*id)));
  }
  if (name == "move_mouse") {
    auto x = integer_arg(arguments, "x");
    if (!x) return fail(x.error());
    auto y = integer_arg(arguments, "y");
    if (!y) return fail(y.error());
    return ok_or(desktop.move_cursor_to(*x, *y));
  }
  if (name == "click") {
    const std::string button = string_arg(arguments, "button").value_or("left");
    const auto count = unsigned_arg(arguments, "count").value_or(1);
    auto x = integer_arg(arguments, "x");
    if (!x) return fail(x.error());
    auto y = integer_arg(arguments, "y");
    if (!y) return fail(y.error());
    return ok_or(desktop.click_at(*x, *y, button, count > kU32Max ? 1 : static_cast<std::uint32_t>(count)));
  }
  if (name == "scroll") {
    auto dy = integer_arg(arguments, "dy");
    if (!dy) return fail(dy.error());
    return ok_or(desktop.scroll_wheel(*dy));
  }
  if (name == "type_text") {
    auto text = string_arg(arguments, "text");
    if (!text) return fail(std::string("missing string arg 'text'"));
    return ok_or(desktop.type_unicode_text(*text));
  }
  if (name == "key") {
    auto chord = string_arg(arguments, "chord");
    if (!chord) return fail(std::string("missing string arg 'chord'"));
    return ok_or(desktop.press_key_chord(*chord));
  }
  if (name == "wait") {
    std::this_thread::sleep_for(std::chrono::milliseconds(unsigned_arg(arguments, "ms").value_or(0)));
    return text_content("ok");
  }
  return fail("unknown tool: " + name);
}

}  // namespace

json object_input_schema(json properties, json required) {
  return {{"type", "object"}, {"properties", std::move(properties)}, {"required", std::move(required)}};
}

json text_content(std::string text) { return {{"type", "text"}, {"text", std::move(text)}}; }

json jsonrpc_result_response(const json* id, json result) {
  return {{"id", id ? *id : json(nullptr)}, {"jsonrpc", "2.0"}, {"result", std::move(result)}};
}

expected<std::int32_t, std::string> integer_arg(const json& arguments, std::string_view name) {
  const json* value = member(arguments, name);
  const std::string text(name);
  if (!value || !(value->is_number_integer())) return fail("missing integer arg '" + text + "'");
  std::int64_t number = 0;
  if (value->is_number_unsigned()) {
    const auto raw = value->get<std::uint64_t>();
    if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return fail("missing integer arg '" + text + "'");
    number = static_cast<std::int64_t>(raw);
  } else {
    number = value->get<std::int64_t>();
  }
  if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
    return fail("arg '" + text + "' out of i32 range");
  return static_cast<std::int32_t>(number);
}

json computer_use_tools() {
  const json none = json::object();
  const json no_names = json::array();
  const json xy = {{"x", integer_schema()}, {"y", integer_schema()}};
  json click_properties = xy;
  click_properties["button"] = {{"type", "string"}, {"enum", {"left", "right", "middle"}}};
  click_properties["count"] = {{"type", "integer"}, {"minimum", 1}};
  return json::array({
      tool("screenshot",
           "Capture the real desktop as a PNG image. Omit window_id for the whole primary monitor, or pass a "
           "window_id from list_windows for one window. Coordinates elsewhere are physical pixels matching "
           "this "
           "image.",
           {{"window_id", {{"type", "integer"}, {"description", "Optional window id from list_windows"}}}},
           no_names),
      tool("screen_size", "Primary monitor size in physical pixels (width, height).", none, no_names),
      tool("list_windows", "List visible top-level windows with id, title, app, and physical-pixel rect.",
           none, no_names),
      tool("foreground_window",
           "Bring a window (by list_windows id) to the foreground. REQUIRED before clicking/typing into a "
           "GPU/canvas app like velbrin, which ignores background input.",
           {{"id", integer_schema()}}, {"id"}),
      tool("move_mouse", "Move the cursor to absolute physical pixels (x, y).", xy, {"x", "y"}),
      tool("click",
           "Move to (x, y) then click. button: left|right|middle (default left). count: clicks (default 1, "
           "use 2 "
           "for double-click).",
           click_properties, {"x", "y"}),
      tool("scroll", "Vertical scroll by dy notches; positive scrolls down.", {{"dy", integer_schema()}},
           {"dy"}),
      tool("type_text", "Type unicode text into the focused control.", {{"text", string_schema()}}, {"text"}),
      tool("key", "Press a key chord, e.g. 'ctrl+shift+t', 'enter', 'esc', 'ctrl+a'.",
           {{"chord", string_schema()}}, {"chord"}),
      tool("wait", "Sleep for ms milliseconds (let the UI settle).",
           {{"ms", {{"type", "integer"}, {"minimum", 0}}}}, {"ms"}),
  });
}

json dispatch_computer_use_request(DesktopOperations& desktop, const json* id, const json& request) {
  std::string name;
  json arguments = json::object();
  if (auto params = request.find("params");
      params != request.end() && params->is_object() && !params->empty()) {
    if (auto found = params->find("name"); found != params->end() && found->is_string())
      name = found->get<std::string>();
    if (auto found = params->find("arguments"); found != params->end()) arguments = *found;
  }
  auto result = run_tool(desktop, name, arguments);
  if (result) return jsonrpc_result_response(id, {{"content", json::array({*result})}, {"isError", false}});
  return jsonrpc_result_response(
      id, {{"content", json::array({text_content("error: " + result.error())})}, {"isError", true}});
}

}  // namespace velbrin::computer_use
