/*
 * Builds small JSON policies and checks what read_ssh_policy makes of them. One helper wraps a
 * target list in a document, another renders a single target, and a third reduces the result to
 * its error text. The fault test runs a table of documents through these helpers and compares
 * exact messages, while the second test reads two good targets and follows them into capabilities
 * and SSH locations.
 */
#include <gtest/gtest.h>

#include "client_executor/ssh_policy.h"

namespace velbrin::client_executor {
namespace {

// Both arguments are pasted in as raw JSON. The version is unquoted, so "1.0" reaches the reader
// as the number 1.0, and targets must already be a comma-separated list.
std::string policy(const std::string& targets, const std::string& version = "1") {
  return R"({"version":)" + version + R"(,"targets":[)" + targets + "]}";
}

// Text in extra lands right after cwd, so it has to begin with its own comma. The spaces in " ci "
// are deliberate: a later check needs them.
std::string target(const std::string& extra = "", const std::string& host = "build.example") {
  return R"({"capability_id":" ci ","label":"CI box","host":")" + host + R"(","cwd":"/srv/app")" + extra +
         "}";
}

// An accepted policy gives an empty string, so a fault that goes unnoticed shows up as a mismatch
// with the message in the table.
std::string failure_of(const std::string& document) {
  auto read = read_ssh_policy(document);
  return read ? std::string() : read.error();
}

TEST(SshPolicy, Faults) {
  std::string many;
  // Every entry is valid, so the number of targets is all that can be refused.
  for (int i = 0; i < 65; ++i) many += (i ? "," : "") + target();
  // Some rows hold two faults and so pin the order of the checks. Host "h h" without a cwd reports
  // cwd, so missing fields are found before the host's form is judged; a numeric user without a
  // cwd reports the user. Numbers must be written as integers: 1.0 and 22.0 fail. One bad entry
  // after a good target refuses the whole policy.
  const std::pair<std::string, std::string> cases[] = {
      {"{", "invalid Agent Bridge SSH policy JSON"},
      {"[]", "Agent Bridge SSH policy must be an object"},
      {R"({"extra":1})", "Agent Bridge SSH policy contains an unknown field"},
      {R"({})", "Agent Bridge SSH policy has an unsupported version"},
      {policy(target(), "1.0"), "Agent Bridge SSH policy has an unsupported version"},
      {policy(target(), "2"), "Agent Bridge SSH policy has an unsupported version"},
      {R"({"version":1,"targets":{}})", "Agent Bridge SSH policy targets must be an array"},
      {policy(""), "Agent Bridge SSH policy has an invalid target count"},
      {policy(many), "Agent Bridge SSH policy has an invalid target count"},
      {policy("1"), "Agent Bridge SSH policy target must be an object"},
      {policy(target(R"(,"shell":"x")")), "Agent Bridge SSH policy contains an unknown field"},
      {policy(target(R"(,"user":"")")), "Agent Bridge SSH policy contains an invalid user"},
      {policy(target(R"(,"user":"a b")")), "Agent Bridge SSH policy contains an invalid user"},
      {policy(target("", "me@build")), "Agent Bridge SSH policy contains an invalid host"},
      {policy(target("", " build")), "Agent Bridge SSH policy contains an invalid host"},
      {policy(target("", "bu\\u0000ild")), "Agent Bridge SSH policy field host is invalid"},
      {policy(target(R"(,"port":0)")), "Agent Bridge SSH policy contains an invalid port"},
      {policy(target(R"(,"port":65536)")), "Agent Bridge SSH policy contains an invalid port"},
      {policy(target(R"(,"port":22.0)")), "Agent Bridge SSH policy contains an invalid port"},
      {policy(target(R"(,"port":"22")")), "Agent Bridge SSH policy contains an invalid port"},
      {policy(R"({"capability_id":"a","label":"b","host":"h h"})"),
       "Agent Bridge SSH policy field cwd is invalid"},
      {policy(R"({"capability_id":"a","label":"b","host":"h","user":5})"),
       "Agent Bridge SSH policy contains an invalid user"},
      {policy(target() + ",2"), "Agent Bridge SSH policy target must be an object"},
  };
  for (const auto& [document, failure] : cases) EXPECT_EQ(failure_of(document), failure) << document;
}

TEST(SshPolicy, TargetsBecomeSshCapabilities) {
  // The user is trimmed, a null user counts as none, and 65535 is the highest port accepted, since
  // 65536 fails above.
  auto read = read_ssh_policy(
      policy(target(R"(,"user":"  deploy ","port":65535)") + "," + target(R"(,"user":null)")));
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read->size(), 2u);
  const auto& first = read->at(0);
  // Unlike the user, the id keeps its surrounding spaces.
  EXPECT_EQ(first.capability.capability_id, " ci ");
  EXPECT_EQ(first.capability.label, "CI box");
  // The JSON names neither a timeout nor operations, so both values come from the reader.
  EXPECT_EQ(first.capability.max_timeout_ms, 300000u);
  EXPECT_EQ(first.capability.operations, std::vector{relay::BridgeOperation::Execute});
  const auto& place = std::get<SshLocation>(first.location);
  EXPECT_EQ(place.target.destination, "deploy@build.example");
  EXPECT_EQ(place.target.port, 65535);
  EXPECT_EQ(place.directory, "/srv/app");
  // With no user the destination is the bare host, without an "@".
  EXPECT_EQ(std::get<SshLocation>(read->at(1).location).target.destination, "build.example");
}

}  // namespace
}  // namespace velbrin::client_executor
