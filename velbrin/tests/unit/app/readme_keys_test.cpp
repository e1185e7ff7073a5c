// Every key chord README.md names does what the README says, in the program's own key handling:
// a chord of the key table is bound to the action its row names, and every other chord is taken
// by the program or reaches the pane's program as the README tells. A chord the program does not
// have fails here, so the README cannot drift from the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../support/recording_pane.h"
#include "app/window_view.h"
#include "element/probe.h"
#include "pane_pointer/pointer_input.h"
#include "panes/find_bar.h"
#include "runtime/key_conversion.h"
#include "shortcuts/shortcuts.h"

namespace velbrin {
namespace {

using pane_table::SessionKind;
using test_support::ctrl_letter;
using test_support::HistoryPane;
using test_support::named_key;
using test_support::RecordingPane;

// A chord as the README writes it, and the line it stands on.
struct NamedChord {
  std::string text;
  std::string line;
};

bool starts_with_modifier(std::string_view text) {
  return text.starts_with("Ctrl+") || text.starts_with("Shift+") || text.starts_with("Alt+");
}

// Where a modifier with a plus sign stands in plain text.
bool names_a_chord(std::string_view text) {
  for (std::string_view modifier : {"Ctrl+", "Shift+", "Alt+"}) {
    for (std::size_t at = text.find(modifier); at != std::string_view::npos;
         at = text.find(modifier, at + 1)) {
      const bool word_start = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
      if (word_start) return true;
    }
  }
  return false;
}

// Every code span that is a chord. A chord outside a code span goes to `loose`: the test would
// not see its key, so it must be written as code.
std::vector<NamedChord> chords_in(const std::string& markdown, std::vector<std::string>& loose) {
  std::vector<NamedChord> chords;
  std::istringstream lines(markdown);
  bool fenced = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("```")) {
      fenced = !fenced;
      continue;
    }
    if (fenced) continue;
    std::size_t at = 0;
    for (bool code = false;; code = !code) {
      const std::size_t end = line.find('`', at);
      const std::string piece = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (code && starts_with_modifier(piece)) chords.push_back({piece, line});
      if (!code && names_a_chord(piece)) loose.push_back(line);
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  return chords;
}

std::string readme() {
  std::ifstream in(VELBRIN_README, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The key press the window reports for a chord's text: the modifiers, then a named key or the
// character on the key's cap (upper case with Shift, a control character as text with Ctrl).
runtime::KeyPressed press_of(std::string_view chord) {
  runtime::KeyPressed press;
  for (const auto& [prefix, modifier] :
       {std::pair{"Ctrl+", runtime::kCtrl}, std::pair{"Shift+", runtime::kShift},
        std::pair{"Alt+", runtime::kAlt}}) {
    if (chord.starts_with(prefix) && chord.size() > std::string_view(prefix).size()) {
      press.modifiers |= modifier;
      chord.remove_prefix(std::string_view(prefix).size());
    }
  }
  static const std::map<std::string_view, runtime::NamedKey> kNamed = {
      {"Left", runtime::NamedKey::ArrowLeft}, {"Right", runtime::NamedKey::ArrowRight},
      {"Up", runtime::NamedKey::ArrowUp},     {"Down", runtime::NamedKey::ArrowDown},
      {"PageUp", runtime::NamedKey::PageUp},  {"PageDown", runtime::NamedKey::PageDown},
      {"Home", runtime::NamedKey::Home},      {"End", runtime::NamedKey::End},
      {"Enter", runtime::NamedKey::Enter},    {"Insert", runtime::NamedKey::Insert},
  };
  if (const auto named = kNamed.find(chord); named != kNamed.end()) {
    press.key = named->second;
    return press;
  }
  std::string cap(chord);
  const bool shift = press.modifiers & runtime::kShift;
  if (cap.size() == 1 && shift) cap[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cap[0])));
  press.key = cap;
  press.text = (press.modifiers & runtime::kCtrl) && cap.size() == 1
                   ? std::string(1, static_cast<char>(cap[0] & 0x1F))
                   : cap;
  return press;
}

std::optional<shortcuts::KeyAction> action_of(const app::App& app, std::string_view chord) {
  const input::KeyPress key = runtime::to_input_key(press_of(chord));
  return shortcuts::match_shortcut(app.keybindings, key.key, key.modifiers, key.location);
}

// The second cell of a key table row: what the row says the chord does.
std::optional<std::string> table_meaning(const std::string& line) {
  if (!line.starts_with("| `")) return std::nullopt;
  const std::size_t first = line.find(" | ");
  if (first == std::string::npos) return std::nullopt;
  const std::size_t end = line.find(" |", first + 3);
  return line.substr(first + 3, end == std::string::npos ? std::string::npos : end - first - 3);
}

// A key pressed in the window, with the messages its task gives at once and its jobs' answers.
void press_and_follow(RecordingPane& pane, const runtime::KeyPressed& key) {
  std::deque<runtime::Task> pending{
      app::app_update(pane.desk.app, workspace::WindowEvent{key}, pane.desk.context)};
  while (!pending.empty()) {
    runtime::Task task = std::move(pending.front());
    pending.pop_front();
    for (runtime::TaskItem& item : task.items) {
      if (auto* ready = std::get_if<runtime::ReadyMessage>(&item))
        pending.push_back(app::app_update(pane.desk.app, std::move(ready->message), pane.desk.context));
      if (auto* job = std::get_if<runtime::BlockingJob>(&item))
        pending.push_back(app::app_update(pane.desk.app, job->run(), pane.desk.context));
    }
  }
}

// The key, then a key the program is sure to receive: when only that one arrives, the first
// reached nothing.
std::string received_after(RecordingPane& pane, const std::optional<runtime::KeyPressed>& key) {
  if (key) pane.press(*key);
  pane.press({.key = std::string("."), .text = "."});
  return pane.received(".");
}

using ChordCheck = std::function<void(std::string_view chord)>;

void reaches_the_program(std::string_view chord, const std::string& bytes, SessionKind kind) {
  RecordingPane pane(kind);
  pane.press(press_of(chord));
  EXPECT_EQ(pane.received(bytes), bytes) << chord << " does not reach the program";
}

void copies_the_selection(std::string_view chord) {
  RecordingPane pane(SessionKind::Shell, "hello", "hello");
  pane.select_on_cursor_line(0, 5);
  EXPECT_EQ(received_after(pane, press_of(chord)), ".") << chord << " reached the program";
  EXPECT_EQ(pane.clipboard.copied, "hello") << chord << " copied nothing";
}

void pastes_the_clipboard(std::string_view chord) {
  RecordingPane pane(SessionKind::Shell);
  pane.clipboard.copied = "pasted";
  pane.press(press_of(chord));
  EXPECT_EQ(pane.received("pasted"), "pasted") << chord << " does not paste";
}

void selects_everything(std::string_view chord) {
  RecordingPane pane(SessionKind::Shell, "hello", "hello");
  pane.press(press_of(chord));
  {
    std::lock_guard lock(pane.view().lock);
    EXPECT_NE(pane.view().selection_text_cache.value_or("").find("hello"), std::string::npos)
        << chord << " did not select the pane's text";
  }
  EXPECT_EQ(received_after(pane, std::nullopt), ".") << chord << " reached the program";
}

bool find_open(RecordingPane& pane) {
  std::lock_guard lock(pane.view().lock);
  return pane.view().find.has_value();
}

void opens_the_find_bar(std::string_view chord) {
  RecordingPane pane(SessionKind::Shell);
  press_and_follow(pane, press_of(chord));
  EXPECT_TRUE(find_open(pane)) << chord << " did not open the find bar";
  EXPECT_EQ(received_after(pane, std::nullopt), ".") << chord << " reached the program";
}

// The find bar's field submits with Enter for the next match and with Shift+Enter for the
// previous one; what the field lets pass never reaches the program.
void steps_back_in_the_find_bar(std::string_view chord) {
  RecordingPane pane(SessionKind::Shell);
  press_and_follow(pane, ctrl_letter('f'));
  ASSERT_TRUE(find_open(pane));
  pane.desk.app.window_states.at(runtime::WindowId{1}).window_size = {1280, 800};
  const runtime::AppElement root = app::window_view(pane.desk.app, runtime::WindowId{1});
  element::Probe<runtime::AppMessage> probe(root, {1280, 800});
  const std::optional<std::uint32_t> field = probe.find_id(std::string(panes::kFindInputId));
  ASSERT_TRUE(field.has_value());
  using Messages = std::vector<runtime::AppMessage>;
  EXPECT_EQ(probe.submit(*field, true),
            Messages{(panes::PaneTerminalEvent{runtime::terminal_event::FindPrevious{}, pane.desk.pane})});
  EXPECT_EQ(probe.submit(*field),
            Messages{(panes::PaneTerminalEvent{runtime::terminal_event::FindNext{}, pane.desk.pane})});
  runtime::KeyPressed passed = press_of(chord);
  passed.from_field = true;
  EXPECT_EQ(received_after(pane, passed), ".") << chord << " reached the program";
}

// Where the view stands after the key, from two pages back: a page back or forward, the top of
// the history, the live screen.
std::uint32_t offset_after(std::string_view chord, std::uint32_t offset, std::uint16_t rows,
                           std::uint64_t history) {
  if (chord == "Shift+PageUp") return offset + rows;
  if (chord == "Shift+PageDown") return offset - rows;
  if (chord == "Shift+Home") return static_cast<std::uint32_t>(history);
  return 0;
}

// On the normal screen the key moves the view through the history and nothing reaches the
// program; on the alternate screen the program gets the key.
void scrolls_the_history(std::string_view chord) {
  HistoryPane pane;
  const std::uint16_t rows = pane.rows();
  ASSERT_GT(pane.history(), 4u * rows);
  pane.press(named_key(runtime::NamedKey::PageUp, runtime::kShift));
  pane.press(named_key(runtime::NamedKey::PageUp, runtime::kShift));
  pane.press(press_of(chord));
  EXPECT_EQ(pane.scroll_offset(), offset_after(chord, 2u * rows, rows, pane.history()));
  EXPECT_EQ(received_after(pane, std::nullopt), ".") << chord << " reached the program";

  HistoryPane alternate("printf '\\033[?1049h'; ");
  alternate.press(press_of(chord));
  EXPECT_TRUE(testing_support::eventually([&] { return !test_support::file_text(alternate.record).empty(); }))
      << chord << " is not the program's on the alternate screen";
  EXPECT_EQ(alternate.scroll_offset(), 0u);
}

void closes_an_ended_sessions_tab(std::string_view chord) {
  RecordingPane pane(SessionKind::ClaudeCode);
  pane.desk.app.panes.find(pane.desk.pane)->end_state = vt::SessionExited{.exit_code = 0};
  press_and_follow(pane, press_of(chord));
  EXPECT_FALSE(runtime::locate_pane(pane.desk.app, pane.desk.pane).has_value())
      << chord << " left the tab open";
}

// A pane of the real screen under the pointer: 10 x 20 pixel cells from the window's corner.
std::vector<pane_pointer::PaneOutput> point(RecordingPane& pane, std::string_view chord,
                                            const pane_pointer::PointerAction& action, std::uint16_t column,
                                            std::uint16_t row) {
  const auto screen = pane.desk.session().terminal->screen();
  std::uint16_t columns = 0, rows = 0;
  {
    std::lock_guard lock(screen->mutex);
    columns = screen->screen.cols;
    rows = screen->screen.rows;
  }
  pane_pointer::PointerContext context{
      .screen = screen.get(),
      .bounds = {0, 0, columns * 10.0f, rows * 20.0f},
      .cells = {10, 20, columns, rows, 0, false},
      .modifiers = {.ctrl = chord.starts_with("Ctrl+"),
                    .shift = chord.find("Shift+") != std::string_view::npos},
      .now = pane_state::Instant{} + std::chrono::hours(1),
      .link_context = pathlink::UrlsOnlyContext{},
  };
  pane_pointer::PaneInteraction interaction;
  std::lock_guard lock(pane.view().lock);
  return pane_pointer::pane_pointer_event(
      pane.view(), interaction, context, action,
      pane_pointer::PointerPosition{column * 10.0f + 5, row * 20.0f + 10});
}

template <typename Output>
bool holds(const std::vector<pane_pointer::PaneOutput>& outputs) {
  return std::ranges::any_of(outputs,
                             [](const auto& output) { return std::holds_alternative<Output>(output); });
}

void zooms_the_font(std::string_view chord) {
  RecordingPane pane(SessionKind::Shell);
  const auto outputs = point(pane, chord, pane_pointer::pointer::Wheel{1, false}, 1, 1);
  EXPECT_TRUE(std::ranges::any_of(outputs,
                                  [](const auto& output) {
                                    const auto* zoom = std::get_if<pane_pointer::pane_output::Zoom>(&output);
                                    return zoom && zoom->steps > 0;
                                  }))
      << chord << " does not zoom";
}

void shares_the_clicked_link(std::string_view chord) {
  RecordingPane pane(SessionKind::Shell, "https://example.com/a.txt", "example.com");
  const auto at = pane.desk.find("https://example.com");
  ASSERT_TRUE(at.has_value());
  const auto outputs = point(pane, chord, pane_pointer::pointer::Pressed{pane_pointer::PointerButton::Left},
                             at->second + 3, at->first);
  EXPECT_TRUE(holds<pane_pointer::pane_output::OpenLinkWithShift>(outputs))
      << chord << " does not hand the link on";
}

// The chords the README names that are not among the fourteen actions, with what the README
// says they do.
const std::map<std::string, ChordCheck>& other_chords() {
  static const std::map<std::string, ChordCheck> kChecks = {
      {"Ctrl+Shift+C", copies_the_selection},
      {"Ctrl+Shift+V", pastes_the_clipboard},
      {"Shift+Insert", pastes_the_clipboard},
      {"Alt+Enter", [](std::string_view c) { reaches_the_program(c, "\x1b\r", SessionKind::Shell); }},
      {"Ctrl+Shift+A", selects_everything},
      {"Ctrl+C", [](std::string_view c) { reaches_the_program(c, "\x03", SessionKind::Shell); }},
      {"Ctrl+V", [](std::string_view c) { reaches_the_program(c, "\x16", SessionKind::Shell); }},
      {"Ctrl+L", [](std::string_view c) { reaches_the_program(c, "\x0c", SessionKind::Codex); }},
      {"Ctrl+F", opens_the_find_bar},
      {"Shift+Enter", steps_back_in_the_find_bar},
      {"Shift+PageUp", scrolls_the_history},
      {"Shift+PageDown", scrolls_the_history},
      {"Shift+Home", scrolls_the_history},
      {"Shift+End", scrolls_the_history},
      {"Ctrl+W", closes_an_ended_sessions_tab},
      {"Ctrl+wheel", zooms_the_font},
      {"Ctrl+Shift+click", shares_the_clicked_link},
  };
  return kChecks;
}

TEST(ReadmeKeys, EveryChordIsWrittenAsCode) {
  std::vector<std::string> loose;
  chords_in(readme(), loose);
  EXPECT_TRUE(loose.empty()) << "a chord outside a code span: " << testing::PrintToString(loose);
}

TEST(ReadmeKeys, TheKeyTableNamesEveryActionAtItsDefaultChord) {
  std::vector<std::string> loose;
  const std::vector<NamedChord> chords = chords_in(readme(), loose);
  app::App app;
  std::set<shortcuts::KeyAction> in_table;
  for (const NamedChord& chord : chords) {
    const std::optional<shortcuts::KeyAction> action = action_of(app, chord.text);
    if (!action) continue;
    // Where the table gives the chord its meaning, the meaning is the action's own.
    if (const std::optional<std::string> meaning = table_meaning(chord.line)) {
      EXPECT_TRUE(meaning->starts_with(shortcuts::key_action_label(*action)))
          << chord.text << " is \"" << shortcuts::key_action_label(*action) << "\", not \"" << *meaning
          << "\"";
      in_table.insert(*action);
    }
  }
  for (shortcuts::KeyAction action : shortcuts::kKeyActionDisplayOrder)
    EXPECT_TRUE(in_table.contains(action))
        << shortcuts::key_action_label(action) << " is missing from the key table";
}

TEST(ReadmeKeys, EveryOtherChordDoesWhatTheReadmeSays) {
  std::vector<std::string> loose;
  const std::vector<NamedChord> chords = chords_in(readme(), loose);
  ASSERT_FALSE(chords.empty());
  app::App app;
  std::set<std::string> checked;
  for (const NamedChord& chord : chords) {
    if (action_of(app, chord.text)) continue;
    const auto check = other_chords().find(chord.text);
    if (check == other_chords().end()) {
      ADD_FAILURE() << "the README names " << chord.text << ", which the program does not have:\n"
                    << chord.line;
      continue;
    }
    if (!checked.insert(chord.text).second) continue;
    SCOPED_TRACE(chord.text);
    check->second(chord.text);
  }
}

}  // namespace
}  // namespace velbrin
