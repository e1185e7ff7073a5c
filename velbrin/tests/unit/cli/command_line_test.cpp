#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/usage_text.h"

namespace velbrin::cli {
namespace {

using Args = std::vector<std::string>;

const std::string kIsolatedUsage = "expected only --isolated-gui-root <new absolute directory>";
const std::string kCollectionUsage =
    "expected --manager-collect-receipts --manager-registry <absolute existing directory> --manager-id "
    "<Manager "
    "ID> --manager-run-id <original Run ID>";
const std::string kManagerUsage =
    "expected exactly one of --manager-read-mcp or --manager-planning-mcp, with --manager-registry <absolute "
    "existing directory> --manager-id <Manager ID>";
const std::string kExecutorUsage =
    "expected --agent-bridge-executor <invite|-> [--agent-bridge-workspace <absolute directory> | "
    "--agent-bridge-ssh-policy <absolute JSON file>] --agent-bridge-command-policy <absolute JSON file> (use "
    "--agent-bridge-loopback only for a loopback ws:// Broker)";
const std::string kBridgeUsage =
    "expected --agent-bridge-mcp <broker-url> or --agent-bridge-mcp --broker-url <broker-url> (use "
    "--agent-bridge-loopback only for a loopback ws:// Broker)";

struct ErrorCase {
  Args args;
  std::string_view tag;
  std::string text;
};

const std::string kId = "manager-abcdefghi";

TEST(CommandLine, ArgumentErrorsCarryTheModeTagAndExactText) {
  const std::string invite_8193(8193, 'a');
  const std::string run_id_513(513, 'r');
  const std::vector<ErrorCase> cases = {
      {{"--isolated-gui-root"}, kIsolatedGuiTag, kIsolatedUsage},
      {{"--isolated-gui-root=/tmp/x"}, kIsolatedGuiTag, kIsolatedUsage},
      {{"--isolated-gui-root", "/tmp/x", "extra"}, kIsolatedGuiTag, kIsolatedUsage},
      {{"--computer-use-mcp", "--isolated-gui"}, kIsolatedGuiTag, kIsolatedUsage},
      {{"--isolated-gui-root", "relative/root"},
       kIsolatedGuiTag,
       "isolated GUI root must be a new absolute directory"},
      {{"--manager-collect-receipts", "--manager-read-mcp"}, kCollectionTag, kCollectionUsage},
      {{"--manager-collect-receipts", "--manager-collect-receipts"}, kCollectionTag, kCollectionUsage},
      {{"--manager-collect-receipts", "--manager-registry", "rel"},
       kCollectionTag,
       "collection registry must be absolute"},
      {{"--manager-collect-receipts", "--manager-id", "manager-"}, kCollectionTag, "invalid Manager ID"},
      {{"--manager-collect-receipts", "--manager-id", "manager-ABCDEFGHI"},
       kCollectionTag,
       "invalid Manager ID"},
      {{"--manager-collect-receipts", "--manager-id", "manager-" + std::string(121, 'a')},
       kCollectionTag,
       "invalid Manager ID"},
      {{"--manager-collect-receipts", "--manager-id", "manager-\xff\xfe"}, kCollectionTag, kCollectionUsage},
      {{"--manager-run-id", run_id_513}, kCollectionTag, "invalid or oversized original Run ID"},
      {{"--manager-run-id", "   "}, kCollectionTag, "invalid or oversized original Run ID"},
      {{"--manager-run-id", std::string("a\0b", 3)}, kCollectionTag, "invalid or oversized original Run ID"},
      {{"--manager-collect-receipts", "--manager-registry", "/r", "--manager-id", kId},
       kCollectionTag,
       kCollectionUsage},
      {{"--manager-collect-receipts", "--manager-registry"}, kCollectionTag, kCollectionUsage},
      {{"--manager-registry", "/r", "--manager-id", kId}, kManagerMcpTag, kManagerUsage},
      {{"--manager-read-mcp", "--manager-planning-mcp", "--manager-registry", "/r", "--manager-id", kId},
       kManagerMcpTag,
       kManagerUsage},
      {{"--manager-read-mcp", "--manager-registry=/r", "--manager-id", kId}, kManagerMcpTag, kManagerUsage},
      {{"--manager-planning"}, kManagerMcpTag, kManagerUsage},
      {{"--manager-read-mcp", "--manager-registry", "r"},
       kManagerMcpTag,
       "Manager registry must be an absolute existing directory"},
      {{"--manager-read-mcp", "--manager-id", "Manager-abc"}, kManagerMcpTag, "invalid Manager ID"},
      {{"--agent-bridge-attach", "x"}, kBridgeMcpTag, kBridgeUsage},
      {{"--agent-bridge-loopback"}, kBridgeMcpTag, kBridgeUsage},
      {{"--broker-url", "wss://relay.example"}, kBridgeMcpTag, kBridgeUsage},
      {{"--broker-url=wss://relay.example"}, kBridgeMcpTag, kBridgeUsage},
      {{"wss://relay.example", "--agent-bridge-mcp"}, kBridgeMcpTag, kBridgeUsage},
      {{"--agent-bridge-mcp", "wss://a.example", "wss://b.example"}, kBridgeMcpTag, kBridgeUsage},
      {{"--agent-bridge-mcp"}, kBridgeMcpTag, kBridgeUsage},
      {{"--agent-bridge-mcp", "ws://127.0.0.1:9000"},
       kBridgeMcpTag,
       "invalid Agent Bridge broker URL: broker URL violates the transport policy"},
      {{"--agent-bridge-mcp", "ws://10.0.0.1", "--agent-bridge-loopback"},
       kBridgeMcpTag,
       "invalid Agent Bridge broker URL: broker URL violates the transport policy"},
      {{"--agent-bridge-mcp", "wss://user@relay.example"},
       kBridgeMcpTag,
       "invalid Agent Bridge broker URL: invite contains an invalid broker URL"},
      {{"--agent-bridge-mcp", "wss://relay.example/#frag"},
       kBridgeMcpTag,
       "invalid Agent Bridge broker URL: invite contains an invalid broker URL"},
      {{"--agent-bridge-mcp", "https://relay.example"},
       kBridgeMcpTag,
       "invalid Agent Bridge broker URL: invite contains an invalid broker URL"},
      {{"--agent-bridge-mcp=wss://relay.example"}, kBridgeMcpTag, kBridgeUsage},
      {{"--agent-bridge-executor", invite_8193}, kExecutorTag, "Agent Bridge invite is empty or too long"},
      {{"--agent-bridge-executor", "   "}, kExecutorTag, "Agent Bridge invite is empty or too long"},
      {{"--agent-bridge-executor", "inv", "--agent-bridge-command-policy", "/c.json"},
       kExecutorTag,
       kExecutorUsage},
      {{"--agent-bridge-executor", "inv", "--agent-bridge-workspace", "/w"}, kExecutorTag, kExecutorUsage},
      {{"--agent-bridge-executor", "inv", "--agent-bridge-workspace", "/w", "--agent-bridge-command-policy",
        "c.json"},
       kExecutorTag,
       "Agent Bridge command policy must be an absolute JSON file"},
      {{"--agent-bridge-workspace", "w"},
       kExecutorTag,
       "Agent Bridge workspace must be an absolute directory"},
      {{"--agent-bridge-ssh-policy", "s"},
       kExecutorTag,
       "Agent Bridge SSH policy must be an absolute JSON file"},
      {{"--agent-bridge-file-policy", "f"},
       kExecutorTag,
       "Agent Bridge file policy must be an absolute JSON file"},
      {{"--agent-bridge-executor", "inv", "--agent-bridge-mcp"}, kExecutorTag, kExecutorUsage},
      {{"--agent-bridge-executor=inv"}, kExecutorTag, kExecutorUsage},
      {{"--agent-bridge-workspace-x"}, kExecutorTag, kExecutorUsage},
  };
  for (const ErrorCase& c : cases) {
    const auto parsed = parse_command_line(c.args);
    ASSERT_FALSE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed.error().tag, c.tag) << c.text;
    EXPECT_EQ(parsed.error().text, c.text);
  }
}

TEST(CommandLine, ModesAreSelectedInOrder) {
  const std::string invite_8192(8192, 'a');
  const std::string run_id_512(512, 'r');
  struct ModeCase {
    Args args;
    RunMode mode;
  };
  const std::vector<ModeCase> cases = {
      {{}, GuiMode{}},
      {{"plain-word", "--unknown"}, GuiMode{}},
      {{"--isolated-gui-root", "/tmp/root"}, GuiMode{"/tmp/root"}},
      {{"--manager-run-id", run_id_512, "--manager-registry", "/reg", "--manager-id", kId,
        "--manager-collect-receipts"},
       ReceiptCollectionArgs{"/reg", kId, run_id_512}},
      {{"--manager-collect-receipts", "--manager-registry", "/reg", "--manager-id", kId, "--manager-run-id",
        " r "},
       ReceiptCollectionArgs{"/reg", kId, " r "}},
      {{"--manager-id", kId, "--manager-planning-mcp", "--manager-registry", "/reg"},
       ManagerMcpArgs{"/reg", kId, ManagerMcpKind::Planning}},
      {{"--agent-bridge-attach"}, AgentBridgeAttachMode{}},
      {{"--agent-bridge-executor", "-", "--agent-bridge-ssh-policy", "/s.json",
        "--agent-bridge-command-policy", "/c.json"},
       AgentBridgeExecutorArgs{"/c.json", InviteStandardInput{}, std::nullopt, std::nullopt, "/s.json",
                               false}},
      {{"--agent-bridge-executor", "--agent-bridge-loopback", "--agent-bridge-workspace", "/w",
        "--agent-bridge-command-policy", "/c.json", "--agent-bridge-file-policy", "/f.json"},
       AgentBridgeExecutorArgs{"/c.json", InviteText{"--agent-bridge-loopback"}, "/w", "/f.json",
                               std::nullopt, false}},
      {{"--agent-bridge-executor", invite_8192 + "", "--agent-bridge-workspace", "/w",
        "--agent-bridge-command-policy", "/c.json", "--agent-bridge-loopback"},
       AgentBridgeExecutorArgs{"/c.json", InviteText{invite_8192}, "/w", std::nullopt, std::nullopt, true}},
      {{"--agent-bridge-executor", " inv ", "--agent-bridge-workspace", "/w", "--agent-bridge-command-policy",
        "/c.json"},
       AgentBridgeExecutorArgs{"/c.json", InviteText{" inv "}, "/w", std::nullopt, std::nullopt, false}},
      {{"--agent-bridge-mcp", "wss://relay.example/room"},
       AgentBridgeMcpArgs{"wss://relay.example/room", false}},
      {{"--broker-url", "  wss://relay.example  ", "--agent-bridge-mcp"},
       AgentBridgeMcpArgs{"wss://relay.example/", false}},
      {{"--agent-bridge-mcp", "ws://127.0.0.1:9000", "--agent-bridge-loopback"},
       AgentBridgeMcpArgs{"ws://127.0.0.1:9000/", true}},
      {{"--agent-bridge-loopback", "--agent-bridge-mcp", "ws://LOCALHOST:1"},
       AgentBridgeMcpArgs{"ws://localhost:1/", true}},
      {{"--agent-bridge-mcp", "--agent-bridge-loopback", "ws://[::1]:80/"},
       AgentBridgeMcpArgs{"ws://[::1]/", true}},
      {{"--computer-use-mcp", "--manager-session-probe"}, SessionProbeMode{}},
      {{"--computer-use-mcp", "anything"}, ComputerUseMcpMode{}},
      {{"--help"}, HelpMode{}},
      {{"--version"}, VersionMode{}},
      {{"--version", "plain-word", "--help"}, HelpMode{}},
      {{"--help", "--computer-use-mcp"}, ComputerUseMcpMode{}},
  };
  // A broker URL is kept in its parsed, serialized form (lower-case host, default port dropped).
  for (const ModeCase& c : cases) {
    const auto parsed = parse_command_line(c.args);
    ASSERT_TRUE(parsed.has_value()) << (c.args.empty() ? "" : c.args[0]) << ": " << parsed.error().text;
    EXPECT_EQ(*parsed, c.mode) << (c.args.empty() ? "" : c.args[0]);
  }
}

// Each mode's arguments read in --help as its usage error gives them, line breaks aside, and no
// line break falls inside a placeholder.
TEST(CommandLine, HelpShowsEachModesArgumentsAsItsUsageErrorDoes) {
  std::istringstream lines(usage_text());
  for (std::string line; std::getline(lines, line);)
    EXPECT_LE(std::ranges::count(line, '<'), std::ranges::count(line, '>')) << line;
  std::string help;
  for (const char c : usage_text()) {
    if (c != '\n' && c != ' ') {
      help.push_back(c);
    } else if (!help.empty() && help.back() != ' ') {
      help.push_back(' ');
    }
  }
  for (const Args& args : std::vector<Args>{{"--isolated-gui-root"},
                                            {"--manager-read-mcp"},
                                            {"--manager-collect-receipts"},
                                            {"--agent-bridge-executor"},
                                            {"--agent-bridge-mcp"}}) {
    const auto parsed = parse_command_line(args);
    ASSERT_FALSE(parsed.has_value()) << args[0];
    const std::string& usage = parsed.error().text;
    const std::string form = usage.substr(usage.find("--"));
    EXPECT_NE(help.find(" " + form + " "), std::string::npos) << form;
  }
}

TEST(CommandLine, ErrorLineIsTaggedOnce) {
  EXPECT_EQ(argument_error_line({kIsolatedGuiTag, "boom"}), "[isolated-gui] boom");
}

}  // namespace
}  // namespace velbrin::cli
