// The Projects panel as an element tree, built from a prepared window.

#include "app/app_state.h"
#include "app/message_families.h"
#include "project_catalog/projects_panel.h"

#include <gtest/gtest.h>

#include <deque>

#include "../../support/button_messages.h"
#include "../../support/message_printer.h"
#include "element/probe.h"
#include "project_catalog/panel_rows.h"
#include "project_catalog/sidebar.h"
#include "theme/builtin_themes.h"

namespace velbrin::project_catalog {
namespace {

namespace target = projects::catalog_target;
using element::Probe;
using Messages = std::vector<runtime::AppMessage>;
// Builds the Projects panel's element tree from state set by hand and probes its texts, positions,
// styles and the messages its buttons send. Panel holds an app with one window; show() refreshes
// the prepared project lists, builds the tree and returns a probe over it, so a change to the
// state appears only after another show(). No message is passed on to the update function: the
// tests compare what a press or an input would send. The last tests call the row helpers directly,
// without a window.
constexpr runtime::WindowId kWindow{1};

struct Panel {
  app::App app;
  // Keeps the built trees alive for as long as the Panel. A deque does not move its elements on
  // push_back, so a reference into an earlier tree stays valid after a later show().
  std::deque<runtime::AppElement> roots;

  Panel() {
    app.window_states[kWindow];
    app.main_window = kWindow;
  }
  runtime::ProjectsPanelState& state() { return app.window_states.at(kWindow).projects_panel; }
  Probe<runtime::AppMessage> show() {
    // Must run before the panel is built: the tests write to the catalog, the expanded groups and
    // the search text directly, and the lists that the panel draws are derived from them here.
    refresh_window_project_views(app, app);
    roots.push_back(projects_panel(app, app, app.window_states.at(kWindow)));
    return Probe<runtime::AppMessage>(roots.back(), {320, 2000});
  }
};

bool shows(const Probe<runtime::AppMessage>& probe, std::string_view text) {
  return !probe.find_text(text).empty();
}

// A project whose name and path are longer than the panel is wide keeps both inside its row,
// left of the row's buttons: the name on as many lines as it takes, the path on one line, cut.
TEST(ProjectsPanelView, ALongNameAndPathStayLeftOfTheRowsButtons) {
  const std::string name = "a project with a name much longer than the panel";
  const std::string path = "/home/dev/My Projects/clients northwind/archive 2026/velbrin migration/sources";
  const theme::ThemeTokens theme = theme::default_theme_colors();
  const runtime::AppMessage open = ToggleSidebarSearch{};
  // The same message serves for the four row actions, because this test presses nothing and looks
  // only at the geometry.
  const runtime::AppElement row = project_row(name, path, {open, open, open, open}, theme, 1);
  const Probe<runtime::AppMessage> probe(row, {260, 100});
  // The left edge of this glyph is taken as the start of the row's buttons, so it has to stay the
  // leftmost of them for the limit below to hold.
  const float buttons = probe.rect(probe.find_text("\u25f7").at(0)).x;
  for (const std::string& text : {name, path}) {
    const std::vector<std::uint32_t> found = probe.find_text(text);
    ASSERT_EQ(found.size(), 1u) << text;
    const element::Rect shown = probe.rect(found.front());
    EXPECT_GT(shown.width, 0) << text;
    // The text must end at least 8 short of the buttons: with the glyph at x = 180, the right edge
    // may be at most 172.
    EXPECT_LE(shown.x + shown.width, buttons - 8) << text << " runs under the buttons";
  }
  // A height of 13 is one line of the path. The name gets no such check, since it may wrap.
  EXPECT_FLOAT_EQ(probe.rect(probe.find_text(path).front()).height, 13)
      << "the path takes more than its line";
}

TEST(ProjectsPanelView, AnEmptyCatalogSaysWhetherTheSearchFoundNothing) {
  struct Case {
    bool search_visible;
    std::string search;
    std::string note;
  };
  // The note depends on the trimmed search text and not on the field being open: two blanks count
  // as no search, while "abc" gives the other note even though the catalog is just as empty.
  const std::vector<Case> cases = {
      {false, "", "No projects configured"},
      {true, "  ", "No projects configured"},
      {true, "abc", "No matching projects"},
  };
  for (const Case& c : cases) {
    Panel panel;
    panel.state().search_visible = c.search_visible;
    panel.state().search_text = c.search;
    Probe<runtime::AppMessage> probe = panel.show();
    EXPECT_TRUE(shows(probe, c.note)) << c.search;
    EXPECT_EQ(probe.find_id(kProjectSearchInputId).has_value(), c.search_visible);
    // A section without projects leaves out its heading too.
    EXPECT_FALSE(shows(probe, "LOCAL"));
  }
}

TEST(ProjectsPanelView, TheHeaderAddsProjectsAndHostsAndTheSearchFieldSendsItsText) {
  Panel panel;
  panel.state().search_visible = true;
  Probe<runtime::AppMessage> probe = panel.show();
  // The list is in tree order and holds buttons only; the open search field adds nothing to it and
  // is probed by its id below.
  EXPECT_EQ(test_support::button_messages(probe),
            (Messages{ToggleSidebarSearch{}, OpenAddProjectChooser{}, AddSshHost{}}));
  const std::optional<std::uint32_t> search = probe.find_id(kProjectSearchInputId);
  ASSERT_TRUE(search);
  EXPECT_EQ(probe.input(*search, "site"), Messages{SidebarSearchChanged{"site"}});
}

TEST(ProjectsPanelView, SectionsListProjectsAndFoldedGroupsHideTheirs) {
  Panel panel;
  panel.app.project_catalog.ssh_hosts = {
      {"h1", "Box", projects::connection::Direct{"box1", "dev", std::nullopt}}};
  // One project for each place it can land: the local section, a WSL group, the group of a known
  // host, and p4, whose host id matches no host. The last must turn into a warning line, or the
  // project would vanish from the panel without a word.
  panel.app.project_catalog.projects = {{target::Local{}, "p1", "velbrin", "/src/velbrin"},
                                        {target::Wsl{"Ubuntu"}, "p2", "kernel", "/home/me/kernel"},
                                        {target::Ssh{"h1"}, "p3", "site", "/srv/site"},
                                        {target::Ssh{"h-gone"}, "p4", "lost", "/srv/lost"}};
  Probe<runtime::AppMessage> probe = panel.show();
  for (std::string_view text : {"LOCAL", "WSL", "SSH HOSTS", "velbrin", "/src/velbrin", "Ubuntu", "Box"})
    EXPECT_TRUE(shows(probe, text)) << text;
  // Groups start folded, so their header rows show while the projects inside do not.
  EXPECT_FALSE(shows(probe, "kernel"));
  EXPECT_FALSE(shows(probe, "site"));
  EXPECT_TRUE(shows(probe, "Project 'lost' references missing SSH host 'h-gone'"));
  EXPECT_FALSE(shows(probe, "No projects configured"));

  // Local row buttons, then the WSL row and its "+", then the host row, its "+" and "···".
  EXPECT_EQ(test_support::button_messages(probe),
            (Messages{ToggleSidebarSearch{}, OpenAddProjectChooser{}, AddSshHost{}, OpenProjectRow{"p1"},
                      agents::OpenProjectSessions{"p1"}, ToggleProjectAgentMenu{"p1"}, EditProject{"p1"},
                      ToggleSidebarGroup{false, "Ubuntu"}, AddProjectForTarget{false, "Ubuntu"},
                      ToggleSidebarGroup{true, "h1"}, AddProjectForTarget{true, "h1"}, EditSshHost{"h1"}}));

  // Writes the shared set directly instead of sending a toggle. The key carries the WSL kind, so
  // the host group stays folded and "site" stays hidden.
  panel.app.project_dialogs.expanded_groups.insert({projects::ProjectGroupKind::Wsl, "Ubuntu"});
  probe = panel.show();
  EXPECT_TRUE(shows(probe, "kernel"));
  EXPECT_FALSE(shows(probe, "site"));
}

TEST(ProjectsPanelView, ProjectAndGroupRowsFillOnlyWhileHovered) {
  Panel panel;
  panel.app.project_catalog.projects = {{target::Local{}, "p1", "velbrin", "/src/velbrin"},
                                        {target::Wsl{"Ubuntu"}, "p2", "kernel", "/home/me/kernel"}};
  Probe<runtime::AppMessage> probe = panel.show();
  const element::Color hover = panel.app.theme.color(theme::ThemeSlot::hover);
  for (std::string_view text : {"velbrin", "Ubuntu"}) {
    SCOPED_TRACE(text);
    // The text sits inside the button, so the search goes to the pressable that holds it; value()
    // throws if there is none.
    const std::uint32_t row = probe.find_pressable(text).value();
    EXPECT_EQ(probe.button_style(row).background, std::nullopt);
    EXPECT_EQ(probe.button_style(row).text_color, panel.app.theme.color(theme::ThemeSlot::text_primary));
    EXPECT_EQ(probe.button_style(row).border.radius, element::Radius::all(4));
    probe.hover(row);
    EXPECT_EQ(probe.button_style(row).background, hover);
    // The second argument asks for the pressed style. The row is still hovered at this point, so
    // the press has to win over the hover fill.
    EXPECT_EQ(probe.button_style(row, true).background, std::nullopt) << "no fill while pressed";
  }
}

TEST(ProjectsPanelView, TheAgentChooserSitsUnderTheRowWithTheOpenKeyOnly) {
  Panel panel;
  // Both projects have the same name, so only the id can tell which row owns the menu.
  panel.app.project_catalog.projects = {{target::Local{}, "p1", "same", "/a"},
                                        {target::Local{}, "p2", "same", "/b"}};
  panel.state().agent_menu = "p2";
  Probe<runtime::AppMessage> probe = panel.show();
  // One match means that the chooser was not built under p1 as well.
  ASSERT_EQ(probe.find_text("Codex").size(), 1u);
  const std::optional<std::uint32_t> codex = probe.find_pressable("Codex");
  ASSERT_TRUE(codex);
  EXPECT_EQ(probe.press(*codex), (Messages{LaunchProjectAgent{"p2", session::AgentKind::Codex}}));
  // Directly under the second row.
  EXPECT_GT(probe.rect(*codex).y, probe.rect(probe.find_text("/b").front()).y);
}

TEST(ProjectsPanelView, AnExpandedHostRowSaysWhyItsLastTestFailed) {
  using S = catalog_state::HostConnectionState;
  const std::string said = "ssh: connect to host box1 port 22: Connection refused";
  struct Case {
    S state;
    bool expanded;
    bool told;
  };
  // The message is told only for an expanded row whose state is a failure. An unreachable host
  // that is folded says nothing, and neither does an expanded one that is connected or being
  // tested.
  const std::vector<Case> cases = {
      {S::Unreachable, true, true}, {S::AuthRequired, true, true}, {S::Unreachable, false, false},
      {S::Connected, true, false},  {S::Testing, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.state) << " expanded " << c.expanded);
    Panel panel;
    // With a user and no port the address reads "dev@box1"; the status line looked up further down
    // is built from exactly that.
    panel.app.project_catalog.ssh_hosts = {
        {"h1", "Box", projects::connection::Direct{"box1", "dev", std::nullopt}}};
    // The message is stored in every case, the connected one included, so its absence shows that
    // the row chose not to show it.
    panel.app.project_dialogs.host_states["h1"] = catalog_state::HostConnection{c.state, said};
    if (c.expanded) panel.app.project_dialogs.expanded_groups.insert({projects::ProjectGroupKind::Ssh, "h1"});
    Probe<runtime::AppMessage> probe = panel.show();
    const std::vector<std::uint32_t> found = probe.find_text(said);
    ASSERT_EQ(found.size(), c.told ? 1u : 0u);
    if (!c.told) continue;
    // std::get throws when the node holds something other than text props, so this also checks
    // that the match is a text node.
    EXPECT_EQ(std::get<element::TextProps>(probe.tree().node(found.front()).props).color,
              panel.app.theme.color(theme::ThemeSlot::error));
    // In the host's own row, under its status line, and it folds the row like the rest of it.
    const element::Rect status = probe.rect(probe.find_text(host_status_line({"dev@box1", c.state})).front());
    EXPECT_GT(probe.rect(found.front()).y, status.y);
    EXPECT_EQ(probe.press(found.front()), (Messages{ToggleSidebarGroup{true, "h1"}}));
  }
}

TEST(ProjectPanelRows, AHostStatusLineNamesTheStateAfterTheAddress) {
  using S = catalog_state::HostConnectionState;
  // Each case gives the state, the whole line and the tone number. An untested host shows its bare
  // address with no separator, and testing and missing authentication share tone 1.
  const std::vector<std::tuple<S, std::string, std::uint8_t>> cases = {
      {S::Untested, "box1", 5},
      {S::Testing, "box1  \u00b7  Testing", 1},
      {S::Connected, "box1  \u00b7  Connected", 0},
      {S::Unreachable, "box1  \u00b7  Unreachable", 4},
      {S::AuthRequired, "box1  \u00b7  Auth required", 1},
  };
  for (const auto& [state, line, tone] : cases) {
    EXPECT_EQ(host_status_line({"box1", state}), line);
    EXPECT_EQ(host_state_tone(state), tone);
  }
}

TEST(ProjectPanelRows, ASectionHeaderWritesItsCountInPlainDigits) {
  const theme::ThemeTokens theme = theme::default_theme_colors();
  // Zero is written out and not left blank, and 1234567 gets no separators between its digits.
  for (const auto& [count, text] :
       std::vector<std::pair<std::uint64_t, std::string>>{{0, "0"}, {1234567, "1234567"}}) {
    // The header is a named variable so that the tree outlives the probe built on it.
    const runtime::AppElement header = section_header("LOCAL", count, theme, 1);
    const Probe<runtime::AppMessage> probe(header);
    EXPECT_FALSE(probe.find_text(text).empty()) << text;
  }
}

}  // namespace
}  // namespace velbrin::project_catalog
