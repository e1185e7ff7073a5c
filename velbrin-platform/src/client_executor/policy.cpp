/*
 * Turns a JSON policy document into typed command or file rules and decides whether a rule set is
 * acceptable. Both readers share one template that checks size, syntax and the two-key shape, then
 * pass the result to the matching validator, which can equally be called on a policy built in
 * memory. The validators judge a rule by building a bridge request from it and handing that to the
 * relay's own request check. They also refuse duplicates and measure the policy as it would be
 * written out.
 */
#include "client_executor/policy.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "strict_json/strict_json.h"

namespace velbrin::client_executor {

using namespace strict_json;

namespace {

// Largest max_bytes a write rule may have; a read rule may go up to kPolicyDocumentLimit, four
// times as much.
constexpr std::uint64_t kWriteContentLimit = 32768;

ClientExecutorError invalid() { return PolicyInvalid{}; }

// The cast relies on both enums numbering their operations alike, so an enumerator added or moved
// in one must be matched in the other.
relay::BridgeOperation to_wire(executor_rules::CapabilityOperation operation) {
  return static_cast<relay::BridgeOperation>(operation);
}

// The enumerator's value is the index, so the names must stay in the enum's order.
std::string_view operation_name(executor_rules::CapabilityOperation operation) {
  static constexpr std::string_view kNames[] = {"execute", "read_file", "write_file"};
  return kNames[static_cast<std::size_t>(operation)];
}

// Reads {version, <list_name>} with the rule reader; both object and array forms.
template <class Policy, class ReadRules>
expected<Policy, ClientExecutorError> read_policy(std::string_view document, std::string_view list_name,
                                                  ReadRules read_rules) {
  // Checked before parsing, so an oversized document is refused without the cost of a parse.
  if (document.size() > kPolicyDocumentLimit) return fail(invalid());
  auto root = parse(document);
  if (!root) return fail(invalid());
  const RecordShape shape{{"version", list_name}, true, 2, 2};
  auto record = Record::read(*root, shape, "policy");
  if (!record) return fail(invalid());
  auto version = record->get("version", read_u16);
  auto rules = record->get(list_name, read_rules);
  if (!version || !rules) return fail(invalid());
  return Policy{*version, std::move(*rules)};
}

// Measures compact JSON generated from the policy, not the text it came from, so a policy built in
// memory meets the same limit as one read from a document.
bool within_document_limit(const nlohmann::ordered_json& json) {
  return json.dump().size() <= kPolicyDocumentLimit;
}

nlohmann::ordered_json command_policy_json(const ClientExecutorPolicy& policy) {
  nlohmann::ordered_json commands = nlohmann::ordered_json::array();
  for (const auto& rule : policy.commands) {
    commands.push_back({{"capability_id", rule.capability_id},
                        {"argv", rule.argv},
                        {"cwd_relative", rule.cwd_relative},
                        {"max_timeout_ms", rule.max_timeout_ms}});
  }
  return {{"version", policy.version}, {"commands", std::move(commands)}};
}

nlohmann::ordered_json file_policy_json(const ClientExecutorFilePolicy& policy) {
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const auto& rule : policy.files) {
    files.push_back({{"capability_id", rule.capability_id},
                     {"operation", operation_name(rule.operation)},
                     {"path_relative", rule.path_relative},
                     {"max_bytes", rule.max_bytes},
                     {"allow_overwrite", rule.allow_overwrite},
                     {"max_timeout_ms", rule.max_timeout_ms}});
  }
  return {{"version", policy.version}, {"files", std::move(files)}};
}

// Components are compared whole: "a/../b" is refused, while "a/..b" passes. Wildcards are refused
// because a rule names one path, not a pattern.
bool plain_relative_path(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  // The explicit length 3 keeps the leading NUL in the search set; without it the literal would
  // end at once and nothing would be searched for.
  if (path.find_first_of(std::string_view("\0*?", 3)) != std::string_view::npos) return false;
  std::size_t start = 0;
  for (;;) {
    auto end = path.find('/', start);
    if (path.substr(start, end == std::string_view::npos ? end : end - start) == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool file_rule_valid(const ClientExecutorFileRule& rule) {
  using Op = executor_rules::CapabilityOperation;
  if (rule.operation == Op::Execute || rule.capability_id.empty()) return false;
  if (!plain_relative_path(rule.path_relative)) return false;
  if (rule.max_timeout_ms == 0 || rule.max_bytes == 0 || rule.max_bytes > kPolicyDocumentLimit) return false;
  relay::BridgeOperationRequest request{
      1, "file-policy", "file-policy", rule.capability_id, to_wire(rule.operation), {}, rule.max_timeout_ms};
  if (rule.operation == Op::ReadFile) {
    request.arguments = relay::ReadFileArguments{rule.path_relative, rule.max_bytes};
  } else {
    // Stands for the largest write the rule permits. The cap bounds the allocation: a rule with
    // max_bytes 131072 gets 32768 bytes here.
    relay::Bytes content(static_cast<std::size_t>(std::min(rule.max_bytes, kWriteContentLimit)));
    request.arguments =
        relay::WriteFileArguments{rule.path_relative, std::move(content), rule.allow_overwrite};
  }
  if (!relay::check_operation_request(request)) return false;
  // Needed because the sample content was capped: a write rule of 40000 bytes is checked with only
  // 32768, so its real limit has to be tested separately.
  return rule.operation != Op::WriteFile || rule.max_bytes <= kWriteContentLimit;
}

}  // namespace

expected<void, ClientExecutorError> validate_command_policy(const ClientExecutorPolicy& policy) {
  // The version must be exactly 1, while an empty rule list is accepted here.
  if (policy.version != 1 || policy.commands.size() > kPolicyRuleLimit) return fail(invalid());
  for (std::size_t i = 0; i < policy.commands.size(); ++i) {
    const auto& rule = policy.commands[i];
    relay::BridgeExecuteCommand request{
        1, "policy", "policy", rule.capability_id, rule.cwd_relative, rule.argv, rule.max_timeout_ms};
    if (!relay::check_execute_request(request)) return fail(invalid());
    // Looks only at earlier rules, so each pair is compared once, at most 8128 times for 128
    // rules. The timeout is not part of the key: two rules that differ only in it are duplicates.
    for (std::size_t j = 0; j < i; ++j) {
      const auto& other = policy.commands[j];
      if (std::tie(other.capability_id, other.cwd_relative, other.argv) ==
          std::tie(rule.capability_id, rule.cwd_relative, rule.argv))
        return fail(invalid());
    }
  }
  if (!within_document_limit(command_policy_json(policy))) return fail(invalid());
  return {};
}

expected<void, ClientExecutorError> validate_file_policy(const ClientExecutorFilePolicy& policy) {
  if (policy.version != 1 || policy.files.size() > kPolicyRuleLimit) return fail(invalid());
  for (std::size_t i = 0; i < policy.files.size(); ++i) {
    const auto& rule = policy.files[i];
    if (!file_rule_valid(rule)) return fail(invalid());
    // Limits and allow_overwrite are left out of the key, so the same read cannot be listed twice
    // with different max_bytes. A read and a write of one path can stand side by side.
    for (std::size_t j = 0; j < i; ++j) {
      const auto& other = policy.files[j];
      if (std::tie(other.capability_id, other.operation, other.path_relative) ==
          std::tie(rule.capability_id, rule.operation, rule.path_relative))
        return fail(invalid());
    }
  }
  if (!within_document_limit(file_policy_json(policy))) return fail(invalid());
  return {};
}

// A policy that was read but fails validation is not handed out, so a caller holding a value need
// not validate it again.
expected<ClientExecutorPolicy, ClientExecutorError> read_command_policy(std::string_view document) {
  auto policy = read_policy<ClientExecutorPolicy>(document, "commands", executor_rules::read_command_rules);
  if (!policy) return policy;
  if (auto valid = validate_command_policy(*policy); !valid) return fail(valid.error());
  return policy;
}

expected<ClientExecutorFilePolicy, ClientExecutorError> read_file_policy(std::string_view document) {
  auto policy = read_policy<ClientExecutorFilePolicy>(document, "files", executor_rules::read_file_rules);
  if (!policy) return policy;
  if (auto valid = validate_file_policy(*policy); !valid) return fail(valid.error());
  return policy;
}

}  // namespace velbrin::client_executor
