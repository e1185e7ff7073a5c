/*
 * Turns an SSH policy in JSON into client targets, answering a fault with a sentence that says
 * what is wrong. read_ssh_policy checks the outer object and its version, then has read_ssh_target
 * build one target from each array element. The first element that fails ends the read, and the
 * targets built before it are dropped, so a caller gets the full list or none.
 */
#include "client_executor/ssh_policy.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/unicode_text.h"
#include "client_executor/capability_builders.h"

namespace velbrin::client_executor {

namespace {

constexpr std::size_t kTargetLimit = 64;

// The argument must already be known to be an object: on an array, items() would give the indexes
// as names. Both callers test that first.
expected<void, std::string> check_ssh_policy_keys(const nlohmann::json& object,
                                                  std::initializer_list<std::string_view> allowed) {
  for (const auto& [name, value] : object.items()) {
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
      return fail(std::string("Agent Bridge SSH policy contains an unknown field"));
  }
  return {};
}

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Goes by whole UTF-8 characters, with next_utf8_character moving the index on, so spaces outside
// ASCII such as U+00A0 are found too.
bool has_white_space(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (is_unicode_white_space(next_utf8_character(text, i))) return true;
  }
  return false;
}

// Missing, null, non-string, blank and NUL-bearing values share one message. Trimming only decides
// whether anything is left; the text is returned with its outer white space intact.
expected<std::string, std::string> read_required_ssh_text(const nlohmann::json& target,
                                                          std::string_view name) {
  auto member = target.find(name);
  if (member != target.end() && member->is_string()) {
    const auto& text = member->get_ref<const std::string&>();
    if (!trim_unicode_white_space(text).empty() && !has_nul(text)) return text;
  }
  return fail("Agent Bridge SSH policy field " + std::string(name) + " is invalid");
}

}  // namespace

expected<ClientTarget, std::string> read_ssh_target(const nlohmann::json& element) {
  if (!element.is_object()) return fail(std::string("Agent Bridge SSH policy target must be an object"));
  if (auto ok = check_ssh_policy_keys(element, {"capability_id", "label", "host", "user", "cwd", "port"});
      !ok)
    return fail(ok.error());
  // When several fields are wrong, the order of these checks decides which message the caller
  // sees.
  auto capability_id = read_required_ssh_text(element, "capability_id");
  if (!capability_id) return fail(capability_id.error());
  auto label = read_required_ssh_text(element, "label");
  if (!label) return fail(label.error());
  auto host = read_required_ssh_text(element, "host");
  if (!host) return fail(host.error());

  const std::string bad_user = "Agent Bridge SSH policy contains an invalid user";
  std::optional<std::string> user;
  // Absent and null both mean no user, but a blank string is an error. Unlike the required fields,
  // the user is stored trimmed.
  if (auto member = element.find("user"); member != element.end() && !member->is_null()) {
    if (!member->is_string()) return fail(bad_user);
    const auto& text = member->get_ref<const std::string&>();
    auto trimmed = trim_unicode_white_space(text);
    if (trimmed.empty() || has_nul(text)) return fail(bad_user);
    user = std::string(trimmed);
  }
  auto cwd = read_required_ssh_text(element, "cwd");
  if (!cwd) return fail(cwd.error());
  // The host was returned untrimmed, so white space at its ends fails here as well. With '@'
  // barred from both host and user, the joined destination holds at most one and can be split in
  // only one way.
  if (has_white_space(*host) || has_nul(*host) || host->find('@') != std::string::npos)
    return fail(std::string("Agent Bridge SSH policy contains an invalid host"));
  if (user && (has_white_space(*user) || user->find('@') != std::string::npos)) return fail(bad_user);

  std::optional<std::uint16_t> port;
  if (auto member = element.find("port"); member != element.end() && !member->is_null()) {
    // is_number_unsigned is false for -1, 22.0 and "22", so get sees only unsigned integers. The
    // range 1 to 65535 then makes the narrowing cast lossless.
    if (!member->is_number_unsigned() || member->get<std::uint64_t>() == 0 ||
        member->get<std::uint64_t>() > 65535)
      return fail(std::string("Agent Bridge SSH policy contains an invalid port"));
    port = static_cast<std::uint16_t>(member->get<std::uint64_t>());
  }
  SshLocation place{{user ? *user + "@" + *host : *host, port, false, {}, {}}, std::move(*cwd)};
  auto target = ssh_target_capability(std::move(place));
  // The id and label from the policy replace whatever the builder put there.
  target.capability.capability_id = std::move(*capability_id);
  target.capability.label = std::move(*label);
  return target;
}

expected<std::vector<ClientTarget>, std::string> read_ssh_policy(std::string_view bytes) {
  // The last argument turns exceptions off, so malformed JSON comes back as a discarded value.
  auto document = nlohmann::json::parse(bytes, nullptr, false);
  if (document.is_discarded()) return fail(std::string("invalid Agent Bridge SSH policy JSON"));
  if (!document.is_object()) return fail(std::string("Agent Bridge SSH policy must be an object"));
  if (auto ok = check_ssh_policy_keys(document, {"version", "targets"}); !ok) return fail(ok.error());
  auto version = document.find("version");
  // The version has to be written as an unsigned integer: 1.0 is refused just as 2 is.
  if (version == document.end() || !version->is_number_unsigned() || version->get<std::uint64_t>() != 1)
    return fail(std::string("Agent Bridge SSH policy has an unsupported version"));
  auto targets = document.find("targets");
  if (targets == document.end() || !targets->is_array())
    return fail(std::string("Agent Bridge SSH policy targets must be an array"));
  if (targets->empty() || targets->size() > kTargetLimit)
    return fail(std::string("Agent Bridge SSH policy has an invalid target count"));
  std::vector<ClientTarget> out;
  for (const auto& element : *targets) {
    auto target = read_ssh_target(element);
    if (!target) return fail(target.error());
    out.push_back(std::move(*target));
  }
  return out;
}

}  // namespace velbrin::client_executor
