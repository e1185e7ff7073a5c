#include "executor_rules/executor_rules.h"

namespace velbrin::executor_rules {
using namespace strict_json;

namespace {

JsonResult<std::vector<std::string>> read_strings(const JsonNode& node) {
  const auto* array = node.array();
  if (!array) return fail(invalid_type(node, "a sequence"));
  std::vector<std::string> out;
  for (const auto& element : *array) {
    auto text = read_string(element);
    if (!text) return fail(text.error());
    out.push_back(std::move(*text));
  }
  return out;
}

JsonResult<CapabilityOperation> read_operation(const JsonNode& node) {
  auto index = read_variant_name(node, {"execute", "read_file", "write_file"});
  if (!index) return fail(index.error());
  return static_cast<CapabilityOperation>(*index);
}

// Reads a present member into `out`; a missing one is left for the missing-member pass.
template <class T, class Read>
expected<void, JsonError> take(const Record& record, std::string_view field, T& out, Read read) {
  const JsonNode* node = record.find(field);
  if (!node) return {};
  auto value = read(*node);
  if (!value) return fail(value.error());
  out = std::move(*value);
  return {};
}

expected<void, JsonError> require(const Record& record, std::initializer_list<std::string_view> fields) {
  for (auto field : fields) {
    if (auto found = record.required(field); !found) return fail(found.error());
  }
  return {};
}

template <class Rule, class ReadRule>
JsonResult<std::vector<Rule>> read_rules(const JsonNode& node, ReadRule read_rule) {
  const auto* array = node.array();
  if (!array) return fail(invalid_type(node, "a sequence"));
  std::vector<Rule> rules;
  for (const auto& element : *array) {
    auto rule = read_rule(element);
    if (!rule) return fail(rule.error());
    rules.push_back(std::move(*rule));
  }
  return rules;
}

JsonResult<ClientExecutorCommandRule> read_command_rule(const JsonNode& node) {
  static const RecordShape shape{{"capability_id", "argv", "cwd_relative", "max_timeout_ms"}, true, 0, 4};
  auto record = Record::read(node, shape, "struct ClientExecutorCommandRule");
  if (!record) return fail(record.error());
  ClientExecutorCommandRule rule;
  for (auto step : {take(*record, "capability_id", rule.capability_id, read_string),
                    take(*record, "argv", rule.argv, read_strings),
                    take(*record, "cwd_relative", rule.cwd_relative, read_string),
                    take(*record, "max_timeout_ms", rule.max_timeout_ms, read_u64),
                    require(*record, {"argv", "max_timeout_ms"})}) {
    if (!step) return fail(step.error());
  }
  return rule;
}

JsonResult<ClientExecutorFileRule> read_file_rule(const JsonNode& node) {
  static const RecordShape shape{
      {"capability_id", "operation", "path_relative", "max_bytes", "allow_overwrite", "max_timeout_ms"},
      true,
      0,
      6};
  auto record = Record::read(node, shape, "struct ClientExecutorFileRule");
  if (!record) return fail(record.error());
  ClientExecutorFileRule rule;
  for (auto step :
       {take(*record, "capability_id", rule.capability_id, read_string),
        take(*record, "operation", rule.operation, read_operation),
        take(*record, "path_relative", rule.path_relative, read_string),
        take(*record, "max_bytes", rule.max_bytes, read_u64),
        take(*record, "allow_overwrite", rule.allow_overwrite, read_bool),
        take(*record, "max_timeout_ms", rule.max_timeout_ms, read_u64),
        require(*record, {"capability_id", "operation", "path_relative", "max_bytes", "max_timeout_ms"})}) {
    if (!step) return fail(step.error());
  }
  return rule;
}

}  // namespace

JsonResult<std::vector<ClientExecutorCommandRule>> read_command_rules(const JsonNode& node) {
  return read_rules<ClientExecutorCommandRule>(node, read_command_rule);
}

JsonResult<std::vector<ClientExecutorFileRule>> read_file_rules(const JsonNode& node) {
  return read_rules<ClientExecutorFileRule>(node, read_file_rule);
}

}  // namespace velbrin::executor_rules
