#include "relay/bridge_records.h"

#include <gtest/gtest.h>

namespace velbrin::relay {
namespace {

using Code = BridgeRecordError::Code;

std::optional<std::string> text_of(const expected<void, BridgeRecordError>& r) {
  if (r) return std::nullopt;
  return r.error().text();
}

BridgeExecuteCommand command(std::string cwd, std::vector<std::string> argv) {
  return BridgeExecuteCommand{1, "req", "run", "ws", std::move(cwd), std::move(argv), 1000};
}

TEST(BridgeRecords, SafeRelativePaths) {
  for (std::string ok : {"", "src/lib", "src\\lib", "com0", "console", "a.b/c"}) {
    EXPECT_FALSE(text_of(check_execute_request(command(ok, {"ls"})))) << ok;
  }
  for (std::string bad : {"/abs", "\\abs", "a/", "a//b", ".", "..", "a/../b", "C:", "a/b:c", "dir./x", "x ",
                          "CON", "CON.txt", "Com1.log", "lpt9", "clock$", "a/nul"}) {
    EXPECT_EQ(text_of(check_execute_request(command(bad, {"ls"}))),
              "cwd_relative must be a safe relative path")
        << bad;
  }
  EXPECT_EQ(text_of(check_execute_request(command(std::string(4097, 'a'), {"ls"}))),
            "cwd_relative exceeds its protocol limit");
}

TEST(BridgeRecords, ArgvRules) {
  EXPECT_EQ(text_of(check_execute_request(command("", {}))), "argv must contain at least one argument");
  EXPECT_EQ(text_of(check_execute_request(command("", {""}))), "argv item must not be empty");
  EXPECT_FALSE(text_of(check_execute_request(command("", {"ls", ""}))));
  EXPECT_EQ(text_of(check_execute_request(command("", std::vector<std::string>(257, "a")))),
            "argv exceeds its protocol limit");
  // Items of at most 65,536 bytes whose joined length (one separator between items) is 262,143.
  const std::string item(65536, 'a');
  EXPECT_FALSE(text_of(check_execute_request(command("", {item, item, item, std::string(65532, 'b')}))));
  EXPECT_EQ(text_of(check_execute_request(command("", {item, item, item, std::string(65533, 'b')}))),
            "argv exceeds its protocol limit");
  EXPECT_EQ(text_of(check_execute_request(command("", {"ls", std::string(65537, 'a')}))),
            "argv item exceeds its protocol limit");
  auto zero_timeout = command("", {"ls"});
  zero_timeout.timeout_ms = 0;
  EXPECT_EQ(text_of(check_execute_request(zero_timeout)), "timeout_ms is outside the allowed range");
}

TEST(BridgeRecords, CapabilitySets) {
  BridgeCapability cap{"ws", BridgeLocation::Workspace, "label", {BridgeOperation::Execute}, 1000};
  EXPECT_FALSE(text_of(check_capability_set(BridgeCapabilitySet{1, 1, {}})));
  EXPECT_EQ(text_of(check_capability_set(BridgeCapabilitySet{2, 1, {}})),
            "unsupported Agent Bridge protocol version");
  EXPECT_EQ(text_of(check_capability_set(BridgeCapabilitySet{1, 0, {}})), "output sequence must be non-zero");
  EXPECT_EQ(text_of(check_capability_set(BridgeCapabilitySet{1, 1, std::vector<BridgeCapability>(65, cap)})),
            "capabilities exceeds its protocol limit");
  EXPECT_EQ(check_capability_set(BridgeCapabilitySet{1, 1, {cap, cap}}).error().code, Code::Empty);
  auto long_label = cap;
  long_label.label = std::string(256, 'l');
  EXPECT_FALSE(text_of(check_capability(long_label)));
  long_label.label.push_back('l');
  EXPECT_EQ(text_of(check_capability(long_label)), "label exceeds its protocol limit");
  auto twice = cap;
  twice.operations = {BridgeOperation::Execute, BridgeOperation::Execute};
  EXPECT_TRUE(text_of(check_capability(twice)));
}

TEST(BridgeRecords, OperationRequests) {
  BridgeOperationRequest read{1, "r", "u", "c", BridgeOperation::ReadFile, ReadFileArguments{"a.txt", 131072},
                              10};
  EXPECT_FALSE(text_of(check_operation_request(read)));
  read.arguments = ReadFileArguments{"a.txt", 131073};
  EXPECT_EQ(text_of(check_operation_request(read)), "file capability size is outside its bound");
  read.arguments = WriteFileArguments{"a.txt", Bytes(32768, 1), false};
  EXPECT_EQ(text_of(check_operation_request(read)), "capability operation and arguments do not match");
  read.operation = BridgeOperation::WriteFile;
  EXPECT_FALSE(text_of(check_operation_request(read)));
  read.arguments = WriteFileArguments{"", {}, false};
  EXPECT_EQ(text_of(check_operation_request(read)), "path_relative must not be empty");
  read.arguments = WriteFileArguments{"../x", {}, false};
  EXPECT_EQ(text_of(check_operation_request(read)), "path_relative must be a safe relative path");
  read.arguments = WriteFileArguments{std::string(4097, 'a'), {}, false};
  EXPECT_EQ(text_of(check_operation_request(read)), "path_relative exceeds its protocol limit");
}

TEST(BridgeRecords, Events) {
  BridgeCommandEvent zero{"r", "u", BridgeEventOutput{0, OutputStream::Stdout, Bytes{1}}};
  EXPECT_EQ(text_of(check_command_event(zero)), "output sequence must be non-zero");
  BridgeOperationEvent zero_report{"r", "u", BridgeOperation::Execute,
                                   BridgeEventOutput{0, OutputStream::Stdout, Bytes{1}}};
  EXPECT_EQ(text_of(check_operation_event(zero_report)), "capability operation and arguments do not match");
  BridgeCompletion none;
  EXPECT_EQ(text_of(check_command_event(BridgeCommandEvent{"r", "u", none})),
            "execution termination must include an exit code or signal");
  BridgeCompletion full;
  full.exit_code = 0;
  full.stdout_data = Bytes(100000, 'o');
  full.stderr_data = Bytes(31072, 'e');
  EXPECT_FALSE(text_of(check_command_event(BridgeCommandEvent{"r", "u", full})));
  full.stderr_data.push_back('e');
  EXPECT_EQ(text_of(check_command_event(BridgeCommandEvent{"r", "u", full})),
            "execution result output exceeds its protocol limit");
  BridgeOperationEvent mismatch{"r", "u", BridgeOperation::ReadFile,
                                BridgeOperationResult{BridgeWriteResult{1}}};
  EXPECT_EQ(text_of(check_operation_event(mismatch)), "capability operation and arguments do not match");
  BridgeOperationEvent failed{"r", "u", BridgeOperation::ReadFile,
                              BridgeEventFailed{ClientExecutorErrorKind::Internal, ""}};
  EXPECT_EQ(text_of(check_operation_event(failed)), "error message must not be empty");
  EXPECT_EQ(text_of(check_command_event(BridgeCommandEvent{"", "u", BridgeEventStarted{}})),
            "request_id must not be empty");
}

}  // namespace
}  // namespace velbrin::relay
