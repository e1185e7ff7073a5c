// Subscription keys: equal inputs give equal keys; a change of any field gives another key.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "agents/status/agent_status_stream.h"
#include "agents/status/claude_sessions_stream.h"
#include "agents/status/local_agent_status_stream.h"
#include "agents/status/opencode_sessions_stream.h"
#include "workspace/window_occlusion_stream.h"

namespace velbrin::agents {
namespace {

using session::AgentKind;

// Each variant differs from the base in one field; every key must be new.
template <class Input, class KeyOf>
void expect_distinct_keys(const Input& base, const std::vector<std::function<void(Input&)>>& changes,
                          KeyOf key_of) {
  // The copy lives at another address, so a key built from addresses instead of values fails here.
  EXPECT_EQ(key_of(base), key_of(Input(base)));
  // Keys gather in one set, so a variant must differ from the base and from each earlier variant.
  // In LocalTargets, for example, a session id of "s", none and an empty text need three different
  // keys.
  std::set<std::string> keys = {key_of(base)};
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // A fresh copy each time keeps the changes from adding up, so a failure points to one field.
    Input changed = base;
    changes[i](changed);
    // The index counts from 0 in the caller's list. A failure can also mean a clash with an
    // earlier variant, and the loop goes on to report the others.
    EXPECT_TRUE(keys.insert(key_of(changed)).second) << "change " << i << " keeps the key";
  }
}

TEST(StreamKeys, LocalTargets) {
  LocalStatusTarget t;
  t.cwd = "/p";
  t.session_id = "s";
  // The launch has to be set in the base, because several changes below write through it.
  t.codex_launch = CodexLaunch{"r", 5, {"a", "b"}};
  t.pid = 10;
  t.key = 3;
  t.kind = AgentKind::Codex;
  using Targets = std::vector<LocalStatusTarget>;
  // The type is named because a braced list gives the compiler nothing to deduce it from. Besides
  // the fields, the last two changes test the list itself: a repeated target and an empty list
  // must each give a new key.
  expect_distinct_keys<Targets>({t},
                                {
                                    [](Targets& v) { v[0].cwd = "/q"; },
                                    [](Targets& v) { v[0].session_id.reset(); },
                                    [](Targets& v) { v[0].session_id = ""; },
                                    [](Targets& v) { v[0].model_hint = "m"; },
                                    [](Targets& v) { v[0].codex_launch->rollout_id = "r2"; },
                                    [](Targets& v) { v[0].codex_launch->launched_at = 6; },
                                    [](Targets& v) { v[0].codex_launch->baseline_ids.insert("c"); },
                                    [](Targets& v) { v[0].codex_launch.reset(); },
                                    [](Targets& v) { v[0].pid = 11; },
                                    [](Targets& v) { v[0].pid.reset(); },
                                    [](Targets& v) { v[0].key = 4; },
                                    [](Targets& v) { v[0].kind = AgentKind::ClaudeCode; },
                                    [](Targets& v) { v[0].kind.reset(); },
                                    [](Targets& v) { v.push_back(v[0]); },
                                    [](Targets& v) { v.clear(); },
                                },
                                local_agent_status_stream_key);
}

TEST(StreamKeys, TextsCannotRunIntoEachOther) {
  LocalStatusTarget a;
  a.cwd = "/a";
  a.session_id = "b/c";
  LocalStatusTarget b;
  b.cwd = "/a/b";
  b.session_id = "c";
  // Joined with a slash, both targets would read "/a/b/c", so the key has to mark where one text
  // ends and the next begins.
  EXPECT_NE(local_agent_status_stream_key({a}), local_agent_status_stream_key({b}));
}

TEST(StreamKeys, WindowsAndClaudeSessions) {
  // The epoch belongs to the key: the same windows under epoch 6 instead of 5 are another
  // subscription.
  expect_distinct_keys<workspace::WindowOcclusionWatch>(
      {{{1, 100}, {2, 200}}, 5},
      {
          [](workspace::WindowOcclusionWatch& w) { w.windows[0].window_id = 3; },
          [](workspace::WindowOcclusionWatch& w) { w.windows[1].handle = 201; },
          [](workspace::WindowOcclusionWatch& w) { w.epoch = 6; },
          [](workspace::WindowOcclusionWatch& w) { w.windows.pop_back(); },
      },
      workspace::window_occlusion_stream_key);
  using Watches = std::vector<ClaudeSessionWatch>;
  expect_distinct_keys<Watches>({{1, 10}},
                                {
                                    [](Watches& v) { v[0].session_index = 2; },
                                    [](Watches& v) { v[0].pid = 11; },
                                    [](Watches& v) {
                                      // This entry equals the first, so a key that merged
                                      // duplicates would fail.
                                      v.push_back({1, 10});
                                    },
                                },
                                claude_sessions_stream_key);
  // With nothing to watch, both inputs are empty, so the keys can differ only if each also carries
  // something of its own kind of stream.
  EXPECT_NE(workspace::window_occlusion_stream_key({{}, 0}), claude_sessions_stream_key({}));
}

TEST(StreamKeys, RemoteTargets) {
  RemoteStatusTarget t;
  t.session_index = 1;
  t.agent = AgentKind::Codex;
  t.destination = "dev@host";
  t.port = 22;
  t.project_path = "/srv";
  t.session_id = "s";
  t.model = "m";
  // One parameter has to be present, since a change below rewrites the value of the first pair.
  // Another adds a second pair, so both the contents and the number of pairs must show in the key.
  t.parameters = {{"tool", "codex"}};
  // The optional agent and port are set in the base so that clearing them is a real change. The
  // title is left unset, and its variant fills it in.
  expect_distinct_keys<RemoteAgentWatch>(
      {{t}, 4},
      {
          [](RemoteAgentWatch& w) { w.targets[0].session_index = 2; },
          [](RemoteAgentWatch& w) { w.targets[0].agent = AgentKind::OpenCode; },
          [](RemoteAgentWatch& w) { w.targets[0].agent.reset(); },
          [](RemoteAgentWatch& w) { w.targets[0].destination = "other"; },
          [](RemoteAgentWatch& w) { w.targets[0].port = 2222; },
          [](RemoteAgentWatch& w) { w.targets[0].port.reset(); },
          [](RemoteAgentWatch& w) { w.targets[0].project_path = "/srv2"; },
          [](RemoteAgentWatch& w) { w.targets[0].session_id = "t"; },
          [](RemoteAgentWatch& w) { w.targets[0].model = "n"; },
          [](RemoteAgentWatch& w) { w.targets[0].opencode_title = "OC | x"; },
          [](RemoteAgentWatch& w) { w.targets[0].parameters[0].second = "claude"; },
          [](RemoteAgentWatch& w) { w.targets[0].parameters.emplace_back("a", "b"); },
          [](RemoteAgentWatch& w) { w.stamp = 5; },
      },
      agent_status_stream_key);
}

TEST(StreamKeys, OpenCodeTargets) {
  using Targets = std::vector<OpenCodeTarget>;
  // The launch time moves by a single millisecond, 1000 to 1001, so a key that rounded to seconds
  // would fail.
  expect_distinct_keys<Targets>({OpenCodeTarget{1, "/p", "ses_1", "OC | t", 1000}},
                                {
                                    [](Targets& v) { v[0].session_index = 2; },
                                    [](Targets& v) { v[0].directory = "/q"; },
                                    [](Targets& v) { v[0].session_id.reset(); },
                                    [](Targets& v) { v[0].title = "other"; },
                                    [](Targets& v) { v[0].launched_at_ms = 1001; },
                                },
                                opencode_sessions_stream_key);
}

}  // namespace
}  // namespace velbrin::agents
