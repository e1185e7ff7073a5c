// Per-view-pass work: exact translation lookups (hits and misses), the pattern translation of
// built texts, and matching a key press against the shortcuts.
#include <benchmark/benchmark.h>

#include "shortcuts/shortcuts.h"
#include "ui_text/dynamic_translation.h"
#include "ui_text/translation_table.h"

namespace {

using namespace velbrin;

void BM_TranslateHit(benchmark::State& state) {
  auto entries = ui_text::translation_entries();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui_text::translate_ui_text(entries[i].english));
    i = (i + 1) % entries.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateHit);

void BM_TranslateMiss(benchmark::State& state) {
  const std::string_view texts[] = {"cancel", "Connect to build-box", "3 agents · 1 running", "x"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui_text::translate_ui_text(texts[i]));
    i = (i + 1) % std::size(texts);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateMiss);

void BM_DynamicTranslation(benchmark::State& state) {
  const std::string texts[] = {"Live Share · 2 active / 3 connected", "3 agents · 1 running · 2 done",
                               "Last connected 5m ago", "Nothing matches here"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui_text::translate_dynamic_ui_text(texts[i]));
    i = (i + 1) % std::size(texts);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DynamicTranslation);

void BM_MatchShortcut(benchmark::State& state) {
  const auto bindings = shortcuts::default_keybindings();
  const input::LogicalKey key = input::CharacterKey{"a"};
  const input::Modifiers none{};
  for (auto _ : state) {
    // A plain letter: every action is tested and none matches, the common case while typing.
    benchmark::DoNotOptimize(shortcuts::match_shortcut(bindings, key, none, input::KeyLocation::standard));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchShortcut);

}  // namespace

BENCHMARK_MAIN();
