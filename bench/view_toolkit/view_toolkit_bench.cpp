// One view pass of a busy window: build the element tree (a sidebar of 50 session rows with
// icons, a tab strip, four panes with their chrome, a dialog with 10 inputs), flatten, lay out
// and reconcile it against the previous pass. Reports time and heap allocations per pass.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "element/builders.h"
#include "element/flat_tree.h"
#include "element/layout.h"
#include "element/reconcile.h"

namespace {
// Counts calls to the replaced `operator new` from any thread. It only grows, so the benchmarks
// take the difference of two loads. It is constant-initialised, which makes it usable by
// allocations that run before other static objects are built.
std::atomic<std::size_t> g_allocations{0};
}  // namespace

// The replacements pair malloc with free; g++ cannot see that across the inlined std::free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  // Relaxed order is enough because the counter guards no other data. The library's default array
  // form forwards here, so vector-like array allocations through `new[]` count too.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // `malloc(0)` may return null without having failed, while `operator new` must return a non-null
  // pointer, so a zero size asks for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Releases are not subtracted: the figure is allocations made, not blocks still alive.
void operator delete(void* p) noexcept { std::free(p); }
// The sized form must pair with the same `malloc`; `free` needs no size.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace velbrin::element;

// Shaped like an application message: a tag and a text payload.
struct BenchMsg {
  int kind = 0;
  std::string text;
};
using ui = Ui<BenchMsg>;
using E = Element<BenchMsg>;

// Static storage behind the view lets every row's icon handle be built from the same characters.
constexpr std::string_view kIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="m6 9 6 6 6-6"/></svg>)";

constexpr Color kSurface{0.12f, 0.12f, 0.13f, 1};
constexpr Color kHover{0.2f, 0.2f, 0.22f, 1};
constexpr Color kText{0.9f, 0.9f, 0.9f, 1};
constexpr Color kMuted{0.6f, 0.6f, 0.6f, 1};
constexpr Color kBorder{0.3f, 0.3f, 0.3f, 1};

// Evaluated per status, not at build time: the tree carries the closure, and the colours inside it
// are copies.
ButtonStyleFn hover_style(Color hover, Color text, float s) {
  return [hover, text, s](ButtonStatus status) {
    ButtonStyle out;
    if (status == ButtonStatus::hovered || status == ButtonStatus::pressed) out.background = hover;
    out.text_color = text;
    out.border.radius = Radius::all(4 * s);
    return out;
  };
}

// Builds the same subtree as its counterpart in busy_window.h but with `BenchMsg` made directly.
// The two are separate code, so a change in one has to be repeated in the other for their figures
// to describe the same window.
E session_row(int i, int selected) {
  E dot = ui::container(ui::text("")).width(8).height(8).style(ContainerStyle{.background = kMuted});
  E titles = ui::column(ui::text("Session " + std::to_string(i)).size(12).color(kText),
                        ui::text("~/work/project-" + std::to_string(i % 7)).size(10).color(kMuted))
                 .spacing(2)
                 .width(Length::fill());
  E row = ui::row(ui::svg(SvgHandle{kIcon}, 14, 14).style([](SvgStatus) { return SvgStyle{kText}; }),
                  std::move(titles), std::move(dot))
              .spacing(6)
              .align_y(Align::center);
  // The message is built here, on every pass, so its string belongs to the measured build cost
  // even though nothing is pressed.
  return ui::button(std::move(row))
      .width(Length::fill())
      .padding(Padding::symmetric(4, 8))
      .style(hover_style(i == selected ? kBorder : kHover, kText, 1))
      .on_press(BenchMsg{1, std::to_string(i)});
}

// One reservation holds all 50 rows, which keeps vector growth out of the allocation count.
E sidebar(int selected) {
  std::vector<E> rows;
  rows.reserve(50);
  for (int i = 0; i < 50; ++i) rows.push_back(session_row(i, selected));
  return ui::container(ui::scrollable(ui::column(std::move(rows)).spacing(2).padding(Padding{0, 4, 0, 0}))
                           .height(Length::fill()))
      .width(260)
      .height(Length::fill())
      .style(ContainerStyle{.background = kSurface});
}

E tab_strip(int active) {
  // Not reserved, so growth reallocations while the eight tabs are appended are part of the count.
  std::vector<E> tabs;
  for (int t = 0; t < 8; ++t) {
    E close = ui::button(ui::text("✕").size(10))
                  .padding(2)
                  .style(hover_style(kHover, kMuted, 1))
                  .on_press(BenchMsg{2, ""});
    tabs.push_back(
        ui::mouse_area(ui::container(ui::row(ui::text("tab " + std::to_string(t)).size(12), std::move(close))
                                         .spacing(4)
                                         .align_y(Align::center))
                           .padding(Padding::symmetric(4, 8))
                           .style(ContainerStyle{.background = t == active ? kHover : kSurface}))
            .on_press(BenchMsg{3, std::to_string(t)}));
  }
  // The strip scrolls sideways and fills the pane's width, so the eight tabs need not fit within a
  // quarter of the window.
  return ui::scrollable(ui::row(std::move(tabs)).spacing(1))
      .direction(ScrollDirection::horizontal)
      .scrollbar(Scrollbar{.width = 6, .scroller_width = 6, .margin = 0, .spacing = 1})
      .width(Length::fill());
}

// `p` becomes the terminal's id, 0 to 3 here. Equal fill portions give the four panes equal shares
// of the row.
E pane(int p, int active) {
  return ui::column(tab_strip(active),
                    ui::terminal_pane(static_cast<std::uint64_t>(p)).on_pane_event([](PaneEvent) {
                      return BenchMsg{4, ""};
                    }))
      .width(Length::fill_portion(1))
      .height(Length::fill());
}

// The draft is copied into the first input's value; the other nine stay "fixed", so one field
// varies between passes.
E dialog(const std::string& draft) {
  std::vector<E> fields;
  fields.push_back(ui::text("Connection").size(14).color(kText));
  for (int f = 0; f < 10; ++f) {
    fields.push_back(ui::row(ui::text("Field " + std::to_string(f)).size(11).width(100),
                             ui::text_input("value", f == 0 ? draft : "fixed")
                                 .size(11)
                                 .id("field-" + std::to_string(f))
                                 .on_input([f](std::string s) {
                                   // The input's index is captured by value and offsets the kind:
                                   // field 3 sends kind 13. The typed text is moved into the
                                   // message.
                                   return BenchMsg{10 + f, std::move(s)};
                                 }))
                         .spacing(8)
                         .align_y(Align::center));
  }
  fields.push_back(ui::row(ui::horizontal_space(), ui::button(ui::text("Cancel")).on_press(BenchMsg{5, ""}),
                           ui::button(ui::text("Save")).on_press(BenchMsg{6, ""}))
                       .spacing(4));
  E card = ui::container(ui::column(std::move(fields)).spacing(8))
               .width(440)
               .padding(16)
               .style(ContainerStyle{.background = kSurface, .border = {kBorder, 1, Radius::all(8)}});
  E backdrop = ui::mouse_area(ui::container(ui::space()).width(Length::fill()).height(Length::fill()))
                   .on_press(BenchMsg{7, ""});
  return ui::stack(
      std::move(backdrop),
      ui::container(ui::opaque(std::move(card))).width(Length::fill()).height(Length::fill()).center());
}

// Consecutive passes move the selected row, the first pane's active tab and the draft: pass 7
// gives row 7, tab 7, "draft 1", and pass 8 gives row 8, tab 0, "draft 2".
E window(int pass) {
  const int selected = pass % 50;
  E panes = ui::row(pane(0, pass % 8), pane(1, 0), pane(2, 0), pane(3, 0)).spacing(4).width(Length::fill());
  E body = ui::row(sidebar(selected), std::move(panes)).width(Length::fill()).height(Length::fill());
  E title = ui::row(ui::text("Velbrin").size(12), ui::horizontal_space(), ui::text("100%").size(10))
                .padding(6)
                .width(Length::fill());
  E main = ui::column(std::move(title), std::move(body)).width(Length::fill()).height(Length::fill());
  return ui::stack(std::move(main), dialog("draft " + std::to_string(pass % 3))).id("manager-setup-window-1");
}

// Keeps a tree together with what is derived from it. Members are destroyed in reverse order, so
// `flat` goes before the tree it was flattened from.
struct Pass {
  E tree;
  FlatTree flat;
  Layout lay;
};

// Call after the timing loop, when the iteration count is final. Both operands become doubles
// first, so 5 allocations over 2 iterations report 2.5 instead of 2.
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
    // The tree is local to the iteration, so its destruction is timed along with its construction.
    E tree = window(pass++);
    benchmark::DoNotOptimize(tree);
    // The node walk also runs inside the timed loop; the value kept is that of the last tree.
    nodes = detail::count_nodes(tree);
  }
  report(state, g_allocations.load() - before, nodes);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMicrosecond);

// What a host does per view pass: build, flatten, lay out, reconcile with the previous pass.
void BM_ViewPass(benchmark::State& state) {
  const FixedAdvanceMeasurer measurer;
  const ScrollLookup no_scroll;
  // Two passes used in turn: the pointers swap, so neither tree is copied and each side's
  // containers are available for reuse.
  Pass a;
  Pass b;
  Pass* previous = &a;
  Pass* current = &b;
  // Seeds the first comparison with pass 0. No layout is needed for it, since reconciling reads
  // only the flat trees.
  previous->tree = window(0);
  flatten_into(previous->tree, previous->flat);
  ReconcileDiff diff;
  int pass = 1;
  std::size_t shape_changes = 0;
  std::size_t changed = 0;
  // Read after the seed is built, so setup is not counted. The first filling of the other buffers
  // is, spread over all iterations.
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    // Assigning here discards the tree from two passes ago, so `flat` must be refilled at once,
    // before layout or reconcile reads it. `previous` stays untouched until the comparison is
    // done.
    current->tree = window(pass++);
    flatten_into(current->tree, current->flat);
    layout_into(current->flat, {1600, 1000}, measurer, no_scroll, current->lay);
    reconcile_into(previous->flat, current->flat, diff);
    shape_changes += diff.shape_changed() ? 1 : 0;
    changed += diff.changed.size();
    // The pass just built becomes the baseline: the first iteration compares pass 1 with 0, the
    // next reuses the seed's slot for pass 2 and compares it with 1.
    std::swap(previous, current);
  }
  // After the last swap `previous` is the newest pass, so the node count comes from it.
  report(state, g_allocations.load() - before, previous->flat.size());
  state.counters["changed/pass"] = static_cast<double>(changed) / static_cast<double>(state.iterations());
  // A total over the whole run, unlike `changed/pass`, which is an average.
  state.counters["shape_changes"] = static_cast<double>(shape_changes);
}
BENCHMARK(BM_ViewPass)->Unit(benchmark::kMicrosecond);

// Layout alone, the tree unchanged.
void BM_Layout(benchmark::State& state) {
  const FixedAdvanceMeasurer measurer;
  // Built once outside the loop and declared before `flat`, so it outlives the flat form made from
  // it.
  const E tree = window(0);
  const FlatTree flat = flatten(tree);
  // Declared outside the loop so that each iteration writes into the same object instead of
  // starting from an empty layout.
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
