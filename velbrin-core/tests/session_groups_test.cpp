/*
 * Turns the session lists of several agents into groups, locally through stub sources and remotely
 * from answers passed in, and checks which of them yield a group. A failed answer yields none and
 * is reported on stderr instead, so both tests capture stderr around the calls and search the text
 * for the message. The stub counts its list calls in an int owned by the test, which shows whether
 * a source was asked at all.
 */
#include "project_view/session_groups.h"

#include <gtest/gtest.h>

namespace velbrin::project_view {
namespace {

// A source with fixed answers, counting the lists it was asked for.
class FixedSource final : public AgentSessionSource {
 public:
  FixedSource(AgentKind kind, bool installed, SessionList answer, int* asked)
      : kind_(kind), installed_(installed), answer_(std::move(answer)), asked_(asked) {}
  bool find_cli() const override { return installed_; }
  SessionList list_sessions(std::string_view) const override {
    ++*asked_;
    return answer_;
  }
  AgentKind kind() const override { return kind_; }

 private:
  AgentKind kind_;
  bool installed_;
  SessionList answer_;
  // Borrowed, so the counter must outlive the source. As a pointer it also lets the const
  // list_sessions raise the count.
  int* asked_;
};

SessionMeta session(std::string id) {
  SessionMeta meta;
  meta.id = std::move(id);
  return meta;
}

TEST(LocalSessionGroups, SkipsMissingProgramsFailuresAndEmptyLists) {
  int asked = 0;
  std::vector<std::unique_ptr<AgentSessionSource>> sources;
  // This source does hold a session, so asking it by mistake would show up both as a second group
  // and as a third call.
  sources.push_back(std::make_unique<FixedSource>(AgentKind::ClaudeCode, false,
                                                  std::vector<SessionMeta>{session("hidden")}, &asked));
  sources.push_back(
      std::make_unique<FixedSource>(AgentKind::Codex, true, std::vector<SessionMeta>{session("c1")}, &asked));
  sources.push_back(std::make_unique<FixedSource>(
      AgentKind::OpenCode, true, fail(SessionSourceError{source_error::Parse{"locked"}}), &asked));
  testing::internal::CaptureStderr();
  const std::vector<AgentSessionGroup> groups = list_local_session_groups(sources, "/p", "proj");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(asked, 2);  // the Claude Code store is not read without its program
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0], (AgentSessionGroup{AgentKind::Codex, {session("c1")}, true, false}));
  EXPECT_NE(log.find("OpenCode reader error for proj: parse error: locked"), std::string::npos) << log;
}

TEST(RemoteSessionGroups, OneGroupPerNonEmptyAnswer) {
  std::vector<AgentSessionGroup> groups;
  testing::internal::CaptureStderr();
  add_remote_session_group(groups, AgentKind::ClaudeCode, std::vector<SessionMeta>{session("a")});
  add_remote_session_group(groups, AgentKind::Codex, fail(std::string("helper gone")));
  // A successful answer with no sessions adds no group either, which leaves the first call's group
  // alone in the list.
  add_remote_session_group(groups, AgentKind::OpenCode, std::vector<SessionMeta>{});
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].kind, AgentKind::ClaudeCode);
  EXPECT_NE(log.find("[velbrin] remote Codex: helper gone"), std::string::npos) << log;
}

}  // namespace
}  // namespace velbrin::project_view
