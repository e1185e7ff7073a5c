// The command palette's row that schedules input for the focused session, over real panes.

#include <gtest/gtest.h>

#include <chrono>

#include "../scheduled_fixture.h"
#include "scheduled_input/scheduled_editor.h"

namespace velbrin::scheduled_input {
namespace {

using testing::AgentWindow;

// Rows are looked up by this exact text, so a change to the row's wording makes schedule_row
// return null and the tests fail at run time.
constexpr std::string_view kTitle = "Schedule input in current session";

// Reads app.palette without a check, so the palette must be open. The pointer refers into the
// palette's own entry list: it must not be used after a message that rebuilds the entries or
// closes the palette.
const palette::PaletteEntry* schedule_row(const app::App& app) {
  for (const palette::PaletteEntry& entry : app.palette->entries)
    if (entry.title == kTitle) return &entry;
  return nullptr;
}

// Each case gets its own window, so no pane or open palette carries over to the next.
TEST(SchedulePaletteEntry, OfferedForAFocusedAgentThatTakesInputOnly) {
  struct Case {
    const char* name;
    std::optional<session::AgentKind> agent;  // none: no pane at all
    bool shell = false;
    // Doubles as the expectation: a value means the row must exist and its subtitle starts with
    // this text, nullopt means there must be no row.
    std::optional<std::string> kind_label;
  };
  for (const Case& c : std::vector<Case>{{"claude", session::AgentKind::ClaudeCode, false, "Claude Code"},
                                         {"codex", session::AgentKind::Codex, false, "Codex"},
                                         {"shell", session::AgentKind::ClaudeCode, true, std::nullopt},
                                         {"no pane", std::nullopt, false, std::nullopt}}) {
    AgentWindow w;
    std::optional<dock::PaneId> pane;
    if (c.agent) pane = w.start_recorder("out", *c.agent);
    // The shell case starts the same recorder as the others and only changes the pane's kind, so
    // the missing row can come from nothing but that kind.
    if (c.shell) w.app.panes.find(*pane)->kind = pane_table::SessionKind::Shell;
    w.send(palette::TogglePalette{});
    ASSERT_TRUE(w.app.palette) << c.name;
    // Without a pane both sides are empty optionals, which compare equal; the palette still opens.
    EXPECT_EQ(w.app.palette->origin_pane, pane) << c.name;
    const palette::PaletteEntry* row = schedule_row(w.app);
    ASSERT_EQ(row != nullptr, c.kind_label.has_value()) << c.name;
    // A missing row was expected at this point, since the assertion above has compared it with the
    // case, so there is nothing more to read.
    if (!row) continue;
    EXPECT_EQ(row->subtitle,
              *c.kind_label + " \u00b7 " + w.folder.path().filename().string() + " \u00b7 Local")
        << c.name;
    EXPECT_EQ(row->action, palette::PaletteAction(palette::action::ScheduleInput{*pane})) << c.name;
    EXPECT_FALSE(row->secondary_action) << c.name;
    EXPECT_EQ(row->category, palette::PaletteCategory::Session) << c.name;
  }
}

TEST(SchedulePaletteEntry, ChoosingItOpensTheEditorForThatSessionAndClosesThePalette) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  w.send(palette::TogglePalette{});
  // The entries rebuilt when the prompt history arrives keep the row.
  w.send(palette::PalettePromptHistoryLoaded{
      {{.text = "an older prompt"}}, w.window, w.app.palette->generation});
  w.send(palette::PaletteQueryChanged{"schedule input"});
  ASSERT_FALSE(w.app.palette->results.empty());
  // Results hold indexes into entries, not the entries themselves, so the best match is read
  // through both lists.
  ASSERT_EQ(w.app.palette->entries[w.app.palette->results[0]].title, kTitle);

  const std::vector<runtime::TaskItem> focus = w.send(palette::RunPaletteSelection{});
  EXPECT_FALSE(w.app.palette);
  ASSERT_TRUE(w.app.scheduled_input_editor);
  EXPECT_EQ(w.app.scheduled_input_editor->window, w.window);
  EXPECT_EQ(w.app.scheduled_input_editor->pane, agent);
  EXPECT_EQ(w.app.scheduled_input_editor->instruction.text, "continue");
  // Opening the editor leaves exactly one follow-up task, the one that puts the keyboard focus in
  // the instruction field.
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(std::get<runtime::ActionItem>(focus[0]).action,
            runtime::ToolkitAction(runtime::FocusTextInput{std::string(kEditorTextId), ""}));
}

// The target is checked again when the row is run, not only when it was offered: the row is still
// in the results after the agent has ended.
TEST(SchedulePaletteEntry, ASessionThatEndedWhileThePaletteWasOpenIsReportedNotScheduled) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  w.send(palette::TogglePalette{});
  w.send(palette::PaletteQueryChanged{"schedule input"});
  ASSERT_FALSE(w.app.palette->results.empty());
  pane_table::PaneSession& session = *w.app.panes.find(agent);
  session.child->terminate(std::chrono::milliseconds(500));
  // Set by hand so that the outcome does not depend on when the watch would notice the ended
  // child.
  session.exited->store(true);  // what the exit watch records for the pane
  w.send(palette::RunPaletteSelection{});
  EXPECT_FALSE(w.app.palette);
  EXPECT_FALSE(w.app.scheduled_input_editor);
  EXPECT_EQ(w.app.status_notice->text, "this session cannot receive scheduled input");
}

}  // namespace
}  // namespace velbrin::scheduled_input
