// A window host on a private X server: a small tree is painted into a real window and the
// screen's pixels are read back at the rectangles layout gave.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app_qt/host_tree.h"
#include "app_qt/pane_surface.h"
#include "app_qt/window_host.h"
#include "element/builders.h"
#include "private_x_application.h"
#include "testing/eventually.h"

namespace velbrin::app_qt {
namespace {

using element::Color;
using element::ContainerStyle;
using ui = element::Ui<int>;

constexpr float kScale = 1.5f;      // the interface scale: every logical length is drawn 1.5 times
constexpr float kMonitorScale = 2;  // the screen's device pixel ratio, on top
constexpr float kPixels = kScale * kMonitorScale;  // device pixels per logical unit

constexpr std::string_view kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><path d="M1 1H9V9H1Z" fill="#000"/></svg>)";

ContainerStyle filled(Color c) {
  ContainerStyle style;
  style.background = c;
  return style;
}

element::TextInputStyle field_style(element::TextInputStatus status) {
  element::TextInputStyle style;
  style.background = {1, 1, 1, 1};
  style.value = {0, 0, 0, 1};
  const bool focused = status.kind == element::TextInputStatus::Kind::focused;
  style.border = {focused ? Color{0, 1, 1, 1} : Color{0.5f, 0.5f, 0.5f, 1}, 3, element::Radius::all(0)};
  return style;
}

element::SvgStyle orange(element::SvgStatus) { return {Color{1, 0.5f, 0, 1}}; }

class HostScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(start_private_x_application()) << "Xvfb did not start"; }
};

QColor pixel_at(const QImage& shot, float x, float y) {
  return shot.pixelColor(static_cast<int>(x * kPixels), static_cast<int>(y * kPixels));
}

bool near(const QColor& c, int r, int g, int b) {
  return std::abs(c.red() - r) <= 8 && std::abs(c.green() - g) <= 8 && std::abs(c.blue() - b) <= 8;
}

TEST_F(HostScreenshot, PaintsContainersTextIconAndAFocusedInputAtTheirRectangles) {
  // Logical layout (before the 1.5 scale): a 300 x 200 white window; a row of three 60 x 40 colour
  // blocks at the top-left; a text below; a 20 x 20 tinted icon; a focused input at the bottom.
  auto blocks = ui::row(ui::container(ui::space()).width(60).height(40).style(filled({1, 0, 0, 1})),
                        ui::container(ui::space()).width(60).height(40).style(filled({0, 1, 0, 1})),
                        ui::container(ui::space()).width(60).height(40).style(filled({0, 0, 1, 1})));
  auto view = ui::container(
                  ui::column(std::move(blocks), ui::text("WWWWWW").size(20).color({0, 0, 0, 1}).id("label"),
                             ui::svg(element::SvgHandle{kSquare}, 20, 20).style(element::SvgStyleFn(&orange)),
                             ui::text_input("", "typed")
                                 .id("field")
                                 .width(200)
                                 .padding(6)
                                 .on_input([](std::string) { return 1; })
                                 .style(element::TextInputStyleFn(&field_style))))
                  .width(element::Length::fill())
                  .height(element::Length::fill())
                  .style(filled({1, 1, 1, 1}));
  WindowHost host;
  host.set_scale(kScale);
  host.resize(static_cast<int>(300 * kScale), static_cast<int>(200 * kScale));
  host.show_tree(std::make_unique<TypedHostTree<int>>(std::move(view), [](int) {}));
  host.show();
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  ASSERT_TRUE(host.focus_widget("field"));
  QTest::qWait(200);
  QApplication::processEvents();

  const QImage shot = host.screen()->grabWindow(host.winId()).toImage();
  ASSERT_EQ(host.devicePixelRatioF(), kMonitorScale);
  ASSERT_GE(shot.width(), static_cast<int>(300 * kPixels));
  if (const char* keep = std::getenv("VELBRIN_KEEP_SCREENSHOT")) shot.save(QString::fromUtf8(keep));

  // Colour blocks: the centre of each, and the border between them.
  EXPECT_TRUE(near(pixel_at(shot, 30, 20), 255, 0, 0));
  EXPECT_TRUE(near(pixel_at(shot, 90, 20), 0, 255, 0));
  EXPECT_TRUE(near(pixel_at(shot, 150, 20), 0, 0, 255));
  EXPECT_TRUE(near(pixel_at(shot, 190, 20), 255, 255, 255));

  const element::Layout& layout = host.current_layout();
  const element::FlatTree& flat = host.tree()->flat();
  auto rect_of = [&](element::Role role, std::string_view id = {}) {
    for (std::uint32_t i = 0; i < flat.size(); ++i)
      if (flat.node(i).role == role && (id.empty() || flat.node(i).id == id)) return layout[i].bounds;
    return element::Rect{};
  };

  // The text: dark glyph pixels inside its box, white right of it.
  const element::Rect label = rect_of(element::Role::text, "label");
  ASSERT_GT(label.width, 0);
  int dark = 0;
  for (int x = static_cast<int>(label.x * kPixels); x < static_cast<int>((label.x + label.width) * kPixels);
       ++x)
    for (int y = static_cast<int>(label.y * kPixels);
         y < static_cast<int>((label.y + label.height) * kPixels); ++y)
      if (shot.pixelColor(x, y).lightness() < 80) ++dark;
  EXPECT_GT(dark, 50);
  EXPECT_TRUE(near(pixel_at(shot, label.x + label.width + 10, label.y + label.height / 2), 255, 255, 255));

  // The icon: the square's centre in the tint colour, its transparent margin white.
  const element::Rect icon = rect_of(element::Role::svg);
  EXPECT_TRUE(near(pixel_at(shot, icon.x + 10, icon.y + 10), 255, 128, 0));
  EXPECT_TRUE(near(pixel_at(shot, icon.x + 0.5f, icon.y + 0.5f), 255, 255, 255));

  // The focused input: its border in the focus colour, its typed text drawn by the real QLineEdit.
  const element::Rect field = rect_of(element::Role::text_input, "field");
  EXPECT_TRUE(near(pixel_at(shot, field.x + 1, field.y + field.height / 2), 0, 255, 255));
  auto* line_edit = dynamic_cast<QLineEdit*>(host.child_widget("field"));
  ASSERT_NE(line_edit, nullptr);
  EXPECT_TRUE(line_edit->hasFocus());
  int text_pixels = 0;
  for (int x = static_cast<int>((field.x + 8) * kPixels); x < static_cast<int>((field.x + 60) * kPixels); ++x)
    for (int y = static_cast<int>((field.y + 6) * kPixels);
         y < static_cast<int>((field.y + field.height - 6) * kPixels); ++y)
      if (shot.pixelColor(x, y).lightness() < 100) ++text_pixels;
  EXPECT_GT(text_pixels, 20);
}

TEST_F(HostScreenshot, TerminalPaneIsAChildWidgetAtItsRectangleReportingPhysicalPixels) {
  using pane_ui = element::Ui<element::Size>;
  const auto view = [] {
    return pane_ui::column(pane_ui::space(element::Length::fixed(100), element::Length::fixed(20)),
                           pane_ui::terminal_pane(7).width(120).height(80).id("pane").on_pane_event(
                               [](element::PaneEvent event) {
                                 const auto* resized = std::get_if<element::PaneResized>(&event);
                                 return resized ? resized->pixels : element::Size{-1, -1};
                               }));
  };
  WindowHost host;
  host.set_scale(kScale);
  host.resize(300, 200);
  element::Size reported;
  const auto keep = [&](element::Size pixels) {
    if (pixels.width >= 0) reported = pixels;
  };
  host.show_tree(std::make_unique<TypedHostTree<element::Size>>(view(), keep));
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  QTest::qWait(100);
  QWidget* pane = host.child_widget("pane");
  ASSERT_NE(dynamic_cast<PaneSurface*>(pane), nullptr);
  EXPECT_EQ(pane->geometry(), QRect(0, 30, 180, 120));  // logical (0, 20, 120, 80) at 1.5
  EXPECT_EQ(reported, (element::Size{360, 240}));       // and the screen's 2 on top
  const std::size_t created = host.widgets_created();
  host.show_tree(std::make_unique<TypedHostTree<element::Size>>(view(), keep));
  EXPECT_EQ(host.child_widget("pane"), pane);
  EXPECT_EQ(host.widgets_created(), created);
  // The cleared surface shows on screen where the pane lies.
  const QImage shot = host.screen()->grabWindow(host.winId()).toImage();
  EXPECT_EQ(pixel_at(shot, 60, 60), QColor(0, 0, 0));
}

// While the window has a size the tree was not made for (the application has not yet answered
// the resize), the pane passes through sizes its program must not be told; the tree made for the
// new size tells the one the pane ends at.
TEST_F(HostScreenshot, APaneLaidOutByATreeOfTheWindowsOldSizeTellsItsSizeWithTheTreeOfTheNewOne) {
  using pane_ui = element::Ui<element::Size>;
  const auto view = [] {
    return pane_ui::row(
        pane_ui::space(element::Length::fixed(50), element::Length::fixed(20)),
        pane_ui::terminal_pane(7).height(80).id("pane").on_pane_event([](element::PaneEvent event) {
          const auto* resized = std::get_if<element::PaneResized>(&event);
          return resized ? resized->pixels : element::Size{-1, -1};
        }));
  };
  const auto logical = [](int width, int height) {
    return element::Size{static_cast<float>(width) / kScale, static_cast<float>(height) / kScale};
  };
  WindowHost host;
  host.set_scale(kScale);
  host.resize(300, 200);
  std::vector<element::Size> reported;
  const auto keep = [&](element::Size pixels) {
    if (pixels.width >= 0) reported.push_back(pixels);
  };
  host.show_tree(std::make_unique<TypedHostTree<element::Size>>(view(), keep), logical(300, 200));
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  const auto settled = [&](const std::function<bool()>& done) {
    return testing_support::eventually(
        [&] {
          QCoreApplication::processEvents();
          return done();
        },
        testing_support::kHangDeadline);
  };
  ASSERT_TRUE(settled([&] { return !reported.empty(); }));
  EXPECT_EQ(reported.back(), (element::Size{(300 - 75) * kMonitorScale, 240}));
  QWidget* pane = host.child_widget("pane");
  ASSERT_NE(pane, nullptr);

  const std::size_t before = reported.size();
  host.resize(240, 200);
  ASSERT_TRUE(settled([&] { return pane->width() == 240 - 75; })) << "the host was not laid out again";
  EXPECT_EQ(reported.size(), before) << "told " << reported.back().width << " before the new tree";

  host.show_tree(std::make_unique<TypedHostTree<element::Size>>(view(), keep), logical(240, 200));
  ASSERT_EQ(reported.size(), before + 1);
  EXPECT_EQ(reported.back(), (element::Size{(240 - 75) * kMonitorScale, 240}));
}

}  // namespace
}  // namespace velbrin::app_qt
