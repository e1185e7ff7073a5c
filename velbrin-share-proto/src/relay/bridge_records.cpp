#include "relay/bridge_records.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include <fmt/format.h>

namespace velbrin::relay {
namespace {

using Code = BridgeRecordError::Code;
using Check = expected<void, BridgeRecordError>;

constexpr std::size_t kIdLimit = 128;
constexpr std::size_t kPathLimit = 4096;
constexpr std::uint64_t kMaxTimeoutMs = 3'600'000;
constexpr std::size_t kMaxArgv = 256;
constexpr std::size_t kMaxArgvItem = 65536;
constexpr std::size_t kMaxArgvJoined = 262'143;
constexpr std::size_t kMaxOutputChunk = 65536;
constexpr std::size_t kMaxResultOutput = 131'072;
constexpr std::uint64_t kMaxReadBytes = 131'072;
constexpr std::uint64_t kMaxWriteBytes = 32'768;
constexpr std::size_t kMaxMessage = 4096;
constexpr std::size_t kMaxCapabilities = 64;

Check refuse(Code code, std::string_view field = {}) { return fail(BridgeRecordError{code, field}); }

Check check_field(std::string_view text, std::size_t limit, std::string_view field) {
  if (text.empty()) return refuse(Code::Empty, field);
  if (text.size() > limit || text.find('\0') != std::string_view::npos)
    return refuse(Code::ExceedsLimit, field);
  return {};
}

bool equals_ignore_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool reserved_device_stem(std::string_view component) {
  const std::string_view stem = component.substr(0, component.find('.'));
  static constexpr std::array<std::string_view, 5> kNames{"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  for (auto name : kNames) {
    if (equals_ignore_case(stem, name)) return true;
  }
  if (stem.size() == 4 &&
      (equals_ignore_case(stem.substr(0, 3), "COM") || equals_ignore_case(stem.substr(0, 3), "LPT"))) {
    return stem[3] >= '1' && stem[3] <= '9';
  }
  return false;
}

// A safe relative path; the empty text passes (callers that need a path test that first). A
// failure names the field the path came in.
Check check_safe_path(std::string_view path, std::string_view field) {
  if (path.size() > kPathLimit || path.find('\0') != std::string_view::npos) {
    return refuse(Code::ExceedsLimit, field);
  }
  if (path.empty()) return {};
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find_first_of("/\\", start);
    const std::string_view component =
        path.substr(start, end == std::string_view::npos ? path.npos : end - start);
    if (component.empty() || component == "." || component == ".." ||
        component.find(':') != std::string_view::npos || component.back() == ' ' || component.back() == '.' ||
        reserved_device_stem(component)) {
      return refuse(Code::UnsafePath, field);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {};
}

Check check_timeout(std::uint64_t timeout_ms) {
  if (timeout_ms < 1 || timeout_ms > kMaxTimeoutMs) return refuse(Code::TimeoutOutOfRange);
  return {};
}

Check check_argv(const std::vector<std::string>& argv) {
  if (argv.empty()) return refuse(Code::NoArguments);
  if (argv.size() > kMaxArgv) return refuse(Code::ExceedsLimit, "argv");
  std::size_t joined = 0;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& item = argv[i];
    if (i == 0 && item.empty()) return refuse(Code::Empty, "argv item");
    if (item.size() > kMaxArgvItem || item.find('\0') != std::string::npos) {
      return refuse(Code::ExceedsLimit, "argv item");
    }
    joined += item.size() + (i > 0 ? 1 : 0);
  }
  if (joined > kMaxArgvJoined) return refuse(Code::ExceedsLimit, "argv");
  return {};
}

Check check_ids(std::string_view request_id, std::string_view run_id) {
  if (auto ok = check_field(request_id, kIdLimit, "request_id"); !ok) return ok;
  return check_field(run_id, kIdLimit, "run_id");
}

Check check_output(const BridgeEventOutput& output) {
  if (output.output_seq == 0) return refuse(Code::ZeroSequence);
  if (output.data.empty()) return refuse(Code::EmptyOutput);
  if (output.data.size() > kMaxOutputChunk) return refuse(Code::ExceedsLimit, "output chunk");
  return {};
}

Check check_completion(const BridgeCompletion& completion) {
  if (!completion.exit_code && !completion.signal) return refuse(Code::NoTermination);
  if (completion.signal) {
    if (auto ok = check_field(*completion.signal, kIdLimit, "signal"); !ok) return ok;
  }
  if (completion.stdout_data.size() + completion.stderr_data.size() > kMaxResultOutput) {
    return refuse(Code::ExceedsLimit, "execution result output");
  }
  return {};
}

Check check_failed(const BridgeEventFailed& failed) {
  return check_field(failed.message, kMaxMessage, "error message");
}

Check check_execute_arguments(std::string_view cwd_relative, const std::vector<std::string>& argv) {
  if (auto ok = check_safe_path(cwd_relative, "cwd_relative"); !ok) return ok;
  return check_argv(argv);
}

Check check_file_path(std::string_view path) {
  if (path.empty()) return refuse(Code::Empty, "path_relative");
  return check_safe_path(path, "path_relative");
}

}  // namespace

std::string BridgeRecordError::text() const {
  switch (code) {
    case Code::UnsupportedVersion:
      return "unsupported Agent Bridge protocol version";
    case Code::Empty:
      return fmt::format("{} must not be empty", field);
    case Code::ExceedsLimit:
      return fmt::format("{} exceeds its protocol limit", field);
    case Code::UnsafePath:
      return fmt::format("{} must be a safe relative path", field);
    case Code::NoArguments:
      return "argv must contain at least one argument";
    case Code::TimeoutOutOfRange:
      return "timeout_ms is outside the allowed range";
    case Code::EmptyOutput:
      return "output event bytes must not be empty";
    case Code::ZeroSequence:
      return "output sequence must be non-zero";
    case Code::NoTermination:
      return "execution termination must include an exit code or signal";
    case Code::OperationMismatch:
      return "capability operation and arguments do not match";
    case Code::FileSizeOutOfBound:
      return "file capability size is outside its bound";
  }
  return "invalid Agent Bridge record";
}

bool check_text_limit(std::string_view text, std::size_t limit) {
  return !text.empty() && text.size() <= limit && text.find('\0') == std::string_view::npos;
}

expected<void, BridgeRecordError> check_capability(const BridgeCapability& capability) {
  if (auto ok = check_field(capability.capability_id, kIdLimit, "capability_id"); !ok) return ok;
  if (auto ok = check_field(capability.label, 256, "label"); !ok) return ok;
  if (capability.operations.empty()) return refuse(Code::Empty, "operations");
  if (capability.operations.size() > 3) return refuse(Code::ExceedsLimit, "operations");
  for (std::size_t i = 0; i < capability.operations.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (capability.operations[i] == capability.operations[j])
        return refuse(Code::Empty, "duplicate operation");
    }
  }
  return check_timeout(capability.max_timeout_ms);
}

expected<void, BridgeRecordError> check_capability_set(const BridgeCapabilitySet& set) {
  if (set.protocol_version != 1) return refuse(Code::UnsupportedVersion);
  if (set.capability_seq == 0) return refuse(Code::ZeroSequence);
  if (set.capabilities.size() > kMaxCapabilities) return refuse(Code::ExceedsLimit, "capabilities");
  for (const auto& capability : set.capabilities) {
    if (auto ok = check_capability(capability); !ok) return ok;
  }
  std::unordered_set<std::string_view> ids;
  for (const auto& capability : set.capabilities) {
    if (!ids.insert(capability.capability_id).second) return refuse(Code::Empty, "duplicate capability_id");
  }
  return {};
}

expected<void, BridgeRecordError> check_execute_request(const BridgeExecuteCommand& request) {
  if (request.protocol_version != 1) return refuse(Code::UnsupportedVersion);
  if (auto ok = check_ids(request.request_id, request.run_id); !ok) return ok;
  if (auto ok = check_field(request.capability_id, kIdLimit, "capability_id"); !ok) return ok;
  if (auto ok = check_execute_arguments(request.cwd_relative, request.argv); !ok) return ok;
  return check_timeout(request.timeout_ms);
}

expected<void, BridgeRecordError> check_cancel_call(const BridgeCancelCall& cancel) {
  return check_ids(cancel.request_id, cancel.run_id);
}

expected<void, BridgeRecordError> check_operation_request(const BridgeOperationRequest& request) {
  if (request.protocol_version != 1) return refuse(Code::UnsupportedVersion);
  if (auto ok = check_ids(request.request_id, request.run_id); !ok) return ok;
  if (auto ok = check_field(request.capability_id, kIdLimit, "capability_id"); !ok) return ok;
  if (auto ok = check_timeout(request.timeout_ms); !ok) return ok;
  if (static_cast<std::size_t>(request.operation) != request.arguments.index()) {
    return refuse(Code::OperationMismatch);
  }
  if (const auto* execute = std::get_if<ExecuteArguments>(&request.arguments)) {
    return check_execute_arguments(execute->cwd_relative, execute->argv);
  }
  if (const auto* read = std::get_if<ReadFileArguments>(&request.arguments)) {
    if (auto ok = check_file_path(read->path_relative); !ok) return ok;
    if (read->max_bytes < 1 || read->max_bytes > kMaxReadBytes) return refuse(Code::FileSizeOutOfBound);
    return {};
  }
  const auto& write = std::get<WriteFileArguments>(request.arguments);
  if (auto ok = check_file_path(write.path_relative); !ok) return ok;
  if (write.content.size() > kMaxWriteBytes) return refuse(Code::FileSizeOutOfBound);
  return {};
}

expected<void, BridgeRecordError> check_command_event(const BridgeCommandEvent& event) {
  if (auto ok = check_ids(event.request_id, event.run_id); !ok) return ok;
  return std::visit(
      [](const auto& body) -> Check {
        using T = std::decay_t<decltype(body)>;
        if constexpr (std::is_same_v<T, BridgeEventOutput>) return check_output(body);
        if constexpr (std::is_same_v<T, BridgeCompletion>) return check_completion(body);
        if constexpr (std::is_same_v<T, BridgeEventFailed>) return check_failed(body);
        return {};
      },
      event.body);
}

expected<void, BridgeRecordError> check_operation_event(const BridgeOperationEvent& event) {
  if (auto ok = check_ids(event.request_id, event.run_id); !ok) return ok;
  return std::visit(
      [&](const auto& body) -> Check {
        using T = std::decay_t<decltype(body)>;
        if constexpr (std::is_same_v<T, BridgeEventOutput>) {
          if (event.operation != BridgeOperation::Execute || body.output_seq == 0) {
            return refuse(Code::OperationMismatch);
          }
          return check_output(body);
        } else if constexpr (std::is_same_v<T, BridgeOperationResult>) {
          if (const auto* completion = std::get_if<BridgeCompletion>(&body)) {
            if (auto ok = check_completion(*completion); !ok) return ok;
          } else if (const auto* read = std::get_if<BridgeReadResult>(&body)) {
            if (read->content.size() > kMaxReadBytes) return refuse(Code::FileSizeOutOfBound);
          } else if (std::get<BridgeWriteResult>(body).written_len > kMaxWriteBytes) {
            return refuse(Code::FileSizeOutOfBound);
          }
          if (body.index() != static_cast<std::size_t>(event.operation))
            return refuse(Code::OperationMismatch);
          return {};
        } else if constexpr (std::is_same_v<T, BridgeEventFailed>) {
          return check_failed(body);
        } else {
          return {};
        }
      },
      event.body);
}

}  // namespace velbrin::relay
