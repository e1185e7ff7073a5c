#include "session_probe/probe_request.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include <fmt/format.h>

namespace velbrin::session_probe {
namespace {

namespace fs = std::filesystem;

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// A text with a NUL would name a different file to the system than the one checked here.
bool is_absolute_path_of(std::string_view text, fs::file_type wanted) {
  if (has_nul(text)) return false;
  const fs::path path(text);
  if (!path.is_absolute()) return false;
  std::error_code error;
  return fs::status(path, error).type() == wanted;
}

expected<std::vector<std::string>, std::string> read_args(const Value& request) {
  std::vector<std::string> args;
  const Value* member = request_member(request, "args");
  if (member == nullptr) return args;
  const auto* items = member->array();
  if (items == nullptr) return fail(std::string("args must be an array of strings"));
  for (const Value& item : *items) {
    const auto* text = std::get_if<std::string>(&item.data);
    if (text == nullptr || has_nul(*text)) return fail(std::string("args must contain strings without NUL"));
    args.push_back(*text);
  }
  return args;
}

expected<os::EnvironmentMap, std::string> read_env(const Value& request) {
  os::EnvironmentMap env;
  const Value* member = request_member(request, "env");
  if (member == nullptr) return env;
  const auto* members = member->object();
  if (members == nullptr) return fail(std::string("env must be an object of string values"));
  // Names in ascending byte order, a repeated name keeping its last value.
  std::map<std::string_view, const Value*> sorted;
  for (const auto& [name, value] : *members) sorted[name] = &value;
  for (const auto& [name, value] : sorted) {
    const auto* text = std::get_if<std::string>(&value->data);
    if (text == nullptr) return fail(std::string("env must contain only string values"));
    if (name.empty() || name.find('=') != std::string_view::npos || has_nul(name) || has_nul(*text)) {
      return fail(std::string("invalid environment key or value"));
    }
    env.emplace(std::string(name), *text);
  }
  return env;
}

}  // namespace

const Value* request_member(const Value& request, std::string_view name) {
  const auto* members = request.object();
  if (members == nullptr) return nullptr;
  const auto found =
      std::find_if(members->rbegin(), members->rend(),
                   [name](const manager_json::ValueMember& member) { return member.first == name; });
  return found == members->rend() ? nullptr : &found->second;
}

expected<std::string, std::string> required_string_field(const Value& request, std::string_view name) {
  const Value* member = request_member(request, name);
  const auto* text = member == nullptr ? nullptr : std::get_if<std::string>(&member->data);
  if (text == nullptr) return fail(fmt::format("{} must be a string", name));
  return *text;
}

expected<bool, std::string> optional_bool_field(const Value& request, std::string_view name, bool fallback) {
  const Value* member = request_member(request, name);
  if (member == nullptr) return fallback;
  const auto* flag = std::get_if<bool>(&member->data);
  if (flag == nullptr) return fail(fmt::format("{} must be a boolean", name));
  return *flag;
}

expected<std::uint16_t, std::string> optional_u16_field(const Value& request, std::string_view name,
                                                        std::uint16_t fallback, std::uint16_t max) {
  const Value* member = request_member(request, name);
  if (member == nullptr) return fallback;
  const auto* number = std::get_if<std::uint64_t>(&member->data);
  if (number == nullptr || *number < 1 || *number > max) {
    return fail(fmt::format("{} must be an integer in 1..={}", name, max));
  }
  return static_cast<std::uint16_t>(*number);
}

bool is_valid_session_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxSessionNameBytes) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
}

expected<ProbeRequest, std::string> parse_probe_request(const Value& request) {
  ProbeRequest parsed;
  auto program = required_string_field(request, "program");
  if (!program) return fail(std::move(program.error()));
  auto cwd = required_string_field(request, "cwd");
  if (!cwd) return fail(std::move(cwd.error()));
  if (!is_absolute_path_of(*program, fs::file_type::regular)) {
    return fail(std::string("program must be an absolute path to an existing executable file"));
  }
  if (!is_absolute_path_of(*cwd, fs::file_type::directory)) {
    return fail(std::string("cwd must be an absolute path to an existing directory"));
  }
  parsed.program = std::move(*program);
  parsed.cwd = std::move(*cwd);
  auto args = read_args(request);
  if (!args) return fail(std::move(args.error()));
  parsed.args = std::move(*args);
  auto env = read_env(request);
  if (!env) return fail(std::move(env.error()));
  parsed.env = std::move(*env);
  auto cols = optional_u16_field(request, "cols", kDefaultColumns, kMaxColumns);
  if (!cols) return fail(std::move(cols.error()));
  auto rows = optional_u16_field(request, "rows", kDefaultRows, kMaxRows);
  if (!rows) return fail(std::move(rows.error()));
  auto normalize_tabs = optional_bool_field(request, "normalize_tabs", true);
  if (!normalize_tabs) return fail(std::move(normalize_tabs.error()));
  parsed.cols = *cols;
  parsed.rows = *rows;
  parsed.normalize_tabs = *normalize_tabs;
  return parsed;
}

}  // namespace velbrin::session_probe
