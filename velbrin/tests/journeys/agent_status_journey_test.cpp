// A user runs Codex in a project with the Agent Dock shown. Its card shows the busy line Codex
// draws on its screen, and the launch is kept for resume once the watch has found the session.
// When the user types /new, Codex goes on in a new conversation: the pane follows it, and the card
// shows the new conversation's thread name. Two Codex sessions in one folder each keep the card of
// their own conversation.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

constexpr std::string_view kFirst = "0199aaaa-0000-7000-8000-00000000000a";
constexpr std::string_view kSecond = "0199aaaa-0000-7000-8000-00000000000b";
// The second conversation's name, wide enough to show plainly on the card.
constexpr std::string_view kSecondName = "WWWWWWWWWWWWWWWWWWWWWWWW";

// One local project whose last launch was with Codex, so clicking its row starts Codex again.
const std::map<std::string, std::string> kCodexProject = notes_last_started_with("codex");

// A stand-in for Codex: it starts a rollout in CODEX_HOME as Codex does and keeps writing to it,
// draws its busy line ("Working" in magenta) above its prompt, and starts a second, named
// conversation with a rollout of its own when it reads the line /new. @FIRST@, @SECOND@, @NAME@
// and @TYPED@ stand for the two sessions' ids, the second one's name and the file of read lines.
constexpr std::string_view kCodexStandIn = R"sh(#!/bin/sh
day="$CODEX_HOME/sessions/2026/12/19"
mkdir -p "$day"
now() { date -u +%Y-%m-%dT%H:%M:%S.%3NZ; }
start() {
  file="$day/rollout-2026-12-19T00-00-00-$1.jsonl"
  t=$(now)
  printf '{"timestamp":"%s","type":"session_meta","payload":{"id":"%s","timestamp":"%s","cwd":"/tmp","originator":"codex_cli_rs","cli_version":"0.0.0","source":"cli"}}\n' "$t" "$1" "$t" > "$file"
  printf '%s' "$file" > "$CODEX_HOME/current"
}
start @FIRST@
(while :; do
  printf '{"timestamp":"%s","type":"event_msg","payload":{"type":"agent_reasoning","text":"thinking"}}\n' "$(now)" >> "$(cat "$CODEX_HOME/current")"
  sleep 0.3
done) &
printf '\033[38;2;255;0;255mWorking\033[0m (12s \302\267 esc to interrupt)\r\n\r\n\342\200\272 '
while IFS= read -r line; do
  printf '%s\n' "$line" >> '@TYPED@'
  if [ "$line" = /new ]; then
    printf '{"id":"%s","thread_name":"%s"}\n' @SECOND@ @NAME@ >> "$CODEX_HOME/session_index.jsonl"
    start @SECOND@
  fi
done
)sh";

// Writes `script` as `program` with every mark replaced by its value.
void write_filled(const std::filesystem::path& program, std::string script,
                  std::initializer_list<std::pair<std::string_view, std::string>> fills) {
  for (const auto& [mark, value] : fills) {
    for (std::size_t at = script.find(mark); at != std::string::npos;
         at = script.find(mark, at + value.size()))
      script.replace(at, mark.size(), value);
  }
  write_program(program, script);
}

void write_codex_stand_in(const std::filesystem::path& program, const std::filesystem::path& typed) {
  write_filled(program, std::string(kCodexStandIn),
               {{"@FIRST@", std::string(kFirst)},
                {"@SECOND@", std::string(kSecond)},
                {"@NAME@", std::string(kSecondName)},
                {"@TYPED@", typed.string()}});
}

// The side panel, left of the dock and below the title bar.
constexpr Rect kSidePanel{0, 28, velbrin::journeys::kViewStripWidth + 290, 900};

TEST(AgentStatusJourney, ACodexCardShowsItsBusyLineAndFollowsTheConversationANewCommandStarts) {
  TempFolder scratch;
  const auto bin = scratch.path() / "bin";
  const auto codex_home = scratch.path() / "codex";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(codex_home);
  const auto typed = scratch.path() / "typed";
  write_codex_stand_in(bin / "codex", typed);
  Journey journey(
      JourneyOptions{.config_files = kCodexProject,
                     .environment = {{"PATH", search_path_with(bin)}, {"CODEX_HOME", codex_home.string()}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 1; }));

  journey.click(velbrin::journeys::kViewStripWidth + 90, 196);  // the project's row in the Projects view
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(codex_home / "current"); }, kHangDeadline))
      << "no Codex pane started\n"
      << journey.log();
  journey.settled_shot();
  journey.click(velbrin::journeys::kViewButtonX, velbrin::journeys::kAgentDockButtonY);

  // The busy line is drawn on the card in the colour its first character has on the screen.
  EXPECT_TRUE(
      eventually([&] { return count_near(journey.shot(), kSidePanel, 255, 0, 255, 40) > 20; }, kHangDeadline))
      << "no busy line on the card\n"
      << journey.log();
  journey.shot("codex-busy-card");

  const auto recent = journey.config_folder() / "recent_sessions.json";
  ASSERT_TRUE(eventually([&] { return file_bytes(recent).find(kFirst) != std::string::npos; }, kHangDeadline))
      << "the launch was not kept once its session was found: " << file_bytes(recent) << "\n"
      << journey.log();

  const Rgb secondary = rgb_of(velbrin::theme::builtin_theme(velbrin::theme::BuiltinTheme::dark_plus)
                                   .color(velbrin::theme::ThemeSlot::text_secondary));
  const auto name_ink = [&] {
    return count_near(journey.shot(), kSidePanel, static_cast<unsigned char>(secondary.r),
                      static_cast<unsigned char>(secondary.g), static_cast<unsigned char>(secondary.b), 24);
  };
  const int before = name_ink();

  journey.click(700, 400);  // keys go to the Codex pane
  journey.type("/new\n");
  ASSERT_TRUE(eventually([&] { return file_bytes(typed) == "/new\n"; }, kHangDeadline))
      << "Codex read \"" << escaped(file_bytes(typed)) << "\"";
  EXPECT_TRUE(eventually([&] { return name_ink() > before + 60; }, kHangDeadline))
      << "the card does not show the new conversation (" << name_ink() << " against " << before << ")\n"
      << journey.log();
  journey.shot("codex-new-conversation");
}

// A stand-in for Codex that names its conversation: the first one started begins its rollout only
// after a while, so the second one's rollout is the newest in the folder when the first one looks.
constexpr std::string_view kNamedCodexStandIn = R"sh(#!/bin/sh
n=$(( $(cat '@COUNT@' 2>/dev/null || echo 0) + 1 ))
printf '%s' "$n" > '@COUNT@'
if [ "$n" = 1 ]; then id=@FIRST@; name="First conversation"; else id=@SECOND@; name="Second conversation"; fi
printf '\342\200\272 '
[ "$n" = 1 ] && sleep 6
day="$CODEX_HOME/sessions/2026/12/19"
mkdir -p "$day"
file="$day/rollout-2026-12-19T00-00-0$n-$id.jsonl"
t=$(date -u +%Y-%m-%dT%H:%M:%S.%3NZ)
printf '{"id":"%s","thread_name":"%s"}\n' "$id" "$name" >> "$CODEX_HOME/session_index.jsonl"
printf '{"timestamp":"%s","type":"session_meta","payload":{"id":"%s","timestamp":"%s","cwd":"/tmp","originator":"codex_cli_rs","cli_version":"0.0.0","source":"cli"}}\n' "$t" "$id" "$t" > "$file"
while :; do
  printf '{"timestamp":"%s","type":"event_msg","payload":{"type":"agent_reasoning","text":"thinking"}}\n' "$(date -u +%Y-%m-%dT%H:%M:%S.%3NZ)" >> "$file"
  sleep 0.3
done
)sh";

TEST(AgentStatusJourney, TwoCodexSessionsInOneFolderEachKeepTheirOwnConversationsCard) {
  TempFolder scratch;
  const auto bin = scratch.path() / "bin";
  const auto codex_home = scratch.path() / "codex";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(codex_home);
  const auto count = scratch.path() / "launches";
  write_filled(
      bin / "codex", std::string(kNamedCodexStandIn),
      {{"@FIRST@", std::string(kFirst)}, {"@SECOND@", std::string(kSecond)}, {"@COUNT@", count.string()}});
  Journey journey(
      JourneyOptions{.config_files = kCodexProject,
                     .environment = {{"PATH", search_path_with(bin)}, {"CODEX_HOME", codex_home.string()}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 1; }));

  for (const char* launched : {"1", "2"}) {
    journey.settled_shot();
    journey.click(velbrin::journeys::kViewStripWidth + 90, 196);  // the project's row starts Codex again
    ASSERT_TRUE(eventually([&] { return file_bytes(count) == launched; }, kHangDeadline))
        << "Codex was not started a " << launched << ". time\n"
        << journey.log();
  }
  journey.settled_shot();
  journey.click(velbrin::journeys::kViewButtonX, velbrin::journeys::kAgentDockButtonY);

  // Each card is read on its own: the first launch's card, on top, names the first conversation.
  const auto card = [](int index) { return Rect{kViewStripWidth + 6, 142 + index * 83, 268, 62}; };
  std::string first, second;
  EXPECT_TRUE(eventually(
      [&] {
        const Shot shot = journey.shot();
        first = read_text(shot, card(0));
        second = read_text(shot, card(1));
        return says(first, "First conversation") && says(second, "Second conversation");
      },
      kHangDeadline))
      << "the first card reads:\n"
      << first << "\nthe second card reads:\n"
      << second << "\n"
      << journey.log();
  journey.shot("codex-two-cards");
}

}  // namespace
