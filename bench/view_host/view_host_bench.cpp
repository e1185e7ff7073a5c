// One view pass of a busy window through the Qt host, on Qt's offscreen platform: the host takes
// the rebuilt tree, matches it with the previous one, lays it out with Qt's font metrics and
// pushes what changed to its Qt children. Reports the time per pass and the Qt widgets created per
// pass (none once the window is up: consecutive passes keep the tree's shape). Painting is measured
// on its own.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <string>

#include "../view_toolkit/busy_window.h"
#include "app_qt/host_tree.h"
#include "app_qt/window_host.h"

namespace {

using velbrin::app_qt::TypedHostTree;
using velbrin::app_qt::WindowHost;

struct BenchMsg {
  int kind = 0;
  std::string text;
};
using E = velbrin::element::Element<BenchMsg>;

E window(int pass) {
  static const auto kWindow =
      velbrin::bench::BusyWindow<BenchMsg, BenchMsg (*)(int, std::string)>([](int kind, std::string text) {
        return BenchMsg{kind, std::move(text)};
      });
  return kWindow.window(pass);
}

QApplication& application() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "view_host_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

void show(WindowHost& host, int pass) {
  host.show_tree(std::make_unique<TypedHostTree<BenchMsg>>(window(pass), [](BenchMsg) {}));
}

void BM_HostPass(benchmark::State& state) {
  application();
  WindowHost host;
  host.resize(1280, 800);
  host.show();
  show(host, 0);
  int pass = 1;
  const std::size_t created = host.widgets_created();
  for (auto _ : state) show(host, pass++);
  state.counters["widgets/pass"] = benchmark::Counter(static_cast<double>(host.widgets_created() - created) /
                                                      static_cast<double>(state.iterations()));
  state.counters["nodes"] = static_cast<double>(host.tree()->flat().size());
}
BENCHMARK(BM_HostPass)->Unit(benchmark::kMicrosecond);

void BM_HostPaint(benchmark::State& state) {
  application();
  WindowHost host;
  host.resize(1280, 800);
  host.show();
  show(host, 0);
  QImage frame(host.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&frame);
    host.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  }
}
BENCHMARK(BM_HostPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
