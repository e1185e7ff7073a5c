// One view pass of a busy window: build the element tree (a sidebar of 50 session rows with
// icons, a tab strip, four panes with their chrome, a dialog with 10 inputs), flatten, lay out
// and reconcile it against the previous pass. Reports time and heap allocations per pass.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "busy_window.h"
#include "element/builders.h"
#include "element/flat_tree.h"
#include "element/layout.h"
#include "element/reconcile.h"

namespace {
std::atomic<std::size_t> g_allocations{0};
}  // namespace

// The replacements pair malloc with free; g++ cannot see that across the inlined std::free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace velbrin::element;

// Shaped like an application message: a tag and a text payload.
struct BenchMsg {
  int kind = 0;
  std::string text;
};
using E = Element<BenchMsg>;

E window(int pass) {
  static const auto kWindow =
      velbrin::bench::BusyWindow<BenchMsg, BenchMsg (*)(int, std::string)>([](int kind, std::string text) {
        return BenchMsg{kind, std::move(text)};
      });
  return kWindow.window(pass);
}

struct Pass {
  E tree;
  FlatTree flat;
  Layout lay;
};

void report(benchmark::State& state, std::size_t allocations, std::size_t nodes) {
  state.counters["allocs/pass"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["nodes"] = static_cast<double>(nodes);
}

void BM_Build(benchmark::State& state) {
  std::size_t nodes = 0;
  int pass = 0;
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    E tree = window(pass++);
    benchmark::DoNotOptimize(tree);
    nodes = detail::count_nodes(tree);
  }
  report(state, g_allocations.load() - before, nodes);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMicrosecond);

// What a host does per view pass: build, flatten, lay out, reconcile with the previous pass.
void BM_ViewPass(benchmark::State& state) {
  const FixedAdvanceMeasurer measurer;
  const ScrollLookup no_scroll;
  Pass a;
  Pass b;
  Pass* previous = &a;
  Pass* current = &b;
  previous->tree = window(0);
  flatten_into(previous->tree, previous->flat);
  ReconcileDiff diff;
  int pass = 1;
  std::size_t shape_changes = 0;
  std::size_t changed = 0;
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    current->tree = window(pass++);
    flatten_into(current->tree, current->flat);
    layout_into(current->flat, {1600, 1000}, measurer, no_scroll, current->lay);
    reconcile_into(previous->flat, current->flat, diff);
    shape_changes += diff.shape_changed() ? 1 : 0;
    changed += diff.changed.size();
    std::swap(previous, current);
  }
  report(state, g_allocations.load() - before, previous->flat.size());
  state.counters["changed/pass"] = static_cast<double>(changed) / static_cast<double>(state.iterations());
  state.counters["shape_changes"] = static_cast<double>(shape_changes);
}
BENCHMARK(BM_ViewPass)->Unit(benchmark::kMicrosecond);

// Layout alone, the tree unchanged.
void BM_Layout(benchmark::State& state) {
  const FixedAdvanceMeasurer measurer;
  const E tree = window(0);
  const FlatTree flat = flatten(tree);
  Layout lay;
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    layout_into(flat, {1600, 1000}, measurer, {}, lay);
    benchmark::DoNotOptimize(lay);
  }
  report(state, g_allocations.load() - before, flat.size());
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
