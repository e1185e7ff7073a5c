#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "bridge_launch/approved_command.h"
#include "bridge_launch/bridge_launch.h"

namespace velbrin::bridge_launch {
namespace {

namespace fs = std::filesystem;

const fs::path kExecutable = "/bin/sh";

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BridgeLaunch, ConfigFileInPrivateFolder) {
  agent_launch::LaunchCommand command{"claude", {"--model", "x"}};
  fs::path folder;
  {
    auto launch =
        launch_bridge_agent(command, McpConfigStyle::ConfigFile, kExecutable, " 127.0.0.1:9 ", "s3cret");
    ASSERT_TRUE(launch) << launch.error().text;
    folder = *launch->folder();
    EXPECT_TRUE(folder.filename().string().starts_with("velbrin-agent-bridge-"));
    EXPECT_EQ(folder.filename().string().size(), std::string("velbrin-agent-bridge-").size() + 6);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(command.args.size(), 4u);
    EXPECT_EQ(command.args[2], "--mcp-config");
    EXPECT_EQ(command.args[3], (folder / "mcp.json").string());
    std::string exe = fs::canonical(kExecutable).string();
    EXPECT_EQ(read_all(folder / "mcp.json"),
              "{\n  \"mcpServers\": {\n    \"velbrin-agent-bridge\": {\n      \"args\": [\n"
              "        \"--agent-bridge-attach\"\n      ],\n      \"command\": \"" +
                  exe + "\",\n      \"type\": \"stdio\"\n    }\n  }\n}");
    EXPECT_EQ(read_all(folder / "mcp.json").find("s3cret"), std::string::npos);
    EXPECT_EQ(command.env.at("VELBRIN_AGENT_BRIDGE_ENDPOINT"), " 127.0.0.1:9 ");
    EXPECT_EQ(command.env.at("VELBRIN_AGENT_BRIDGE_TOKEN"), "s3cret");
  }
  EXPECT_FALSE(fs::exists(folder));
}

TEST(BridgeLaunch, OverridesAreAppendedInOrder) {
  agent_launch::LaunchCommand command{"codex", {}};
  auto launch = launch_bridge_agent(command, McpConfigStyle::Overrides, kExecutable, "e", "t");
  ASSERT_TRUE(launch);
  EXPECT_FALSE(launch->folder());
  std::string exe = fs::canonical(kExecutable).string();
  EXPECT_EQ(command.args, (std::vector<std::string>{
                              "-c", "mcp_servers.velbrin-agent-bridge.command=\"" + exe + "\"", "-c",
                              "mcp_servers.velbrin-agent-bridge.args=[\"--agent-bridge-attach\"]", "-c",
                              "mcp_servers.velbrin-agent-bridge.env_vars=[\"VELBRIN_AGENT_BRIDGE_ENDPOINT\","
                              "\"VELBRIN_AGENT_BRIDGE_TOKEN\"]"}));
}

TEST(BridgeLaunch, Refusals) {
  struct Case {
    McpConfigStyle style;
    std::vector<std::string> args;
    fs::path exe;
    std::string endpoint, secret, failure;
  };
  const std::string present = "Agent Bridge provider MCP configuration is already present";
  const Case cases[] = {
      {McpConfigStyle::ConfigFile, {"--mcp-config=x.json"}, kExecutable, "e", "t", present},
      {McpConfigStyle::ConfigFile, {"--strict-mcp-config"}, kExecutable, "e", "t", present},
      {McpConfigStyle::ConfigFile, {"--mcp-configuration"}, kExecutable, "e", "t", ""},
      {McpConfigStyle::Overrides,
       {"-c", "mcp_servers.velbrin-agent-bridge.env_vars=[]"},
       kExecutable,
       "e",
       "t",
       present},
      {McpConfigStyle::Overrides,
       {"-c", "mcp_servers.velbrin-agent-bridge.cwd=\"/x\""},
       kExecutable,
       "e",
       "t",
       ""},
      {McpConfigStyle::Overrides,
       {},
       kExecutable,
       "  ",
       "t",
       "Agent Bridge attachment endpoint and token are required"},
      {McpConfigStyle::Overrides,
       {},
       kExecutable,
       "e",
       "",
       "Agent Bridge attachment endpoint and token are required"},
      {McpConfigStyle::Overrides,
       {},
       "bin/sh",
       "e",
       "t",
       "Agent Bridge Velbrin executable must be an absolute existing file"},
      {McpConfigStyle::Overrides,
       {},
       "/",
       "e",
       "t",
       "Agent Bridge Velbrin executable must be an absolute existing file"},
  };
  for (const auto& c : cases) {
    agent_launch::LaunchCommand command{"agent", c.args};
    auto launch = launch_bridge_agent(command, c.style, c.exe, c.endpoint, c.secret);
    EXPECT_EQ(launch ? std::string() : launch.error().text, c.failure)
        << (c.args.empty() ? "" : c.args.back());
    if (!launch) {
      EXPECT_EQ(command.args, c.args);
      EXPECT_TRUE(command.env.empty());
    }
  }
}

TEST(BridgeLaunch, TomlBasicString) {
  EXPECT_EQ(toml_basic_string("C:\\tools\\velbrin.exe"), "\"C:\\\\tools\\\\velbrin.exe\"");
  EXPECT_EQ(toml_basic_string("a\"b\t\x01\xc2\x85z"), "\"a\\\"b\\t\\u0001\\u0085z\"");
}

TEST(ApprovedCommand, Splitting) {
  struct Case {
    std::string text;
    std::vector<std::string> args;
    std::string failure;
  };
  const Case cases[] = {
      {"git status --short", {"git", "status", "--short"}, ""},
      {"echo \"a b\"", {"echo", "a b"}, ""},
      {"say 'he said \"hi\"'", {"say", "he said \"hi\""}, ""},
      {"a\"\"b", {"ab"}, ""},
      {"\"\"", {""}, ""},
      {"   ", {}, ""},
      {"a\tb \"c\td\"", {"a", "b", "c\td"}, ""},
      {"a\\\"b c\"", {"a\\b c"}, ""},
      {"echo \a", {}, "Command contains a control character."},
      {"echo \"abc", {}, "Command has an unterminated quote."},
      {std::string(65537, 'a'), {}, "Command line is too long (maximum 64 KiB)."},
      {std::string(16384, 'a'), {std::string(16384, 'a')}, ""},
      {std::string(16385, 'a'), {}, "Command argument is too long (maximum 16 KiB)."},
  };
  for (const auto& c : cases) {
    auto parsed = parse_approved_command(c.text);
    EXPECT_EQ(parsed ? std::string() : parsed.error(), c.failure) << c.text.substr(0, 40);
    if (parsed) {
      EXPECT_EQ(*parsed, c.args) << c.text.substr(0, 40);
    }
  }
  std::string many;
  for (int i = 0; i < 128; ++i) many += "a ";
  EXPECT_EQ(parse_approved_command(many)->size(), 128u);
  EXPECT_EQ(parse_approved_command(many + "b").error(), "Command has too many arguments (maximum 128).");
}

}  // namespace
}  // namespace velbrin::bridge_launch
