// The window host on Qt's offscreen platform: pointer events through hit-testing, cursor shapes,
// scrolling, tooltips, pick lists, key capture and child identity across rebuilds.

#include "app_qt/window_host.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QChildEvent>
#include <QComboBox>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTest>
#include <QWheelEvent>

#include "app_qt/host_tree.h"
#include "app_qt/qt_text.h"
#include "element/builders.h"
#include "element/default_styles.h"
#include "offscreen_application.h"
#include "shortcuts/shortcuts.h"

namespace velbrin::app_qt {
namespace {

using element::Color;
using element::Length;
using ui = element::Ui<std::string>;
using Element = element::Element<std::string>;

class Host : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }

  Host() {
    host.resize(400, 300);
    host.set_reporter([this](const runtime::RuntimeEvent& event, runtime::Capture capture) {
      if (const auto* key = std::get_if<runtime::KeyPressed>(&event)) {
        key_captures.push_back(capture);
        keys.push_back(*key);
      }
      if (std::holds_alternative<runtime::ButtonPressed>(event)) press_captures.push_back(capture);
      if (std::holds_alternative<runtime::ButtonReleased>(event)) ++releases;
      if (std::holds_alternative<runtime::WheelScrolled>(event)) wheel_captures.push_back(capture);
      if (const auto* moved = std::get_if<runtime::CursorMoved>(&event)) pointer = moved->position;
    });
    host.show();
    host.activateWindow();
    (void)QTest::qWaitForWindowActive(&host);
  }

  void show(Element root) {
    host.show_tree(std::make_unique<TypedHostTree<std::string>>(
        std::move(root), [this](std::string m) { messages.push_back(m); }));
  }
  std::uint32_t find(std::string_view id) const {
    const element::FlatTree& flat = host.tree()->flat();
    for (std::uint32_t i = 0; i < flat.size(); ++i)
      if (flat.node(i).id == id) return i;
    return element::kNoNode;
  }
  // Pixels of the tests' magenta tooltip tip in the window's top-left corner.
  int tip_pixels() {
    const QImage shot = host.grab().toImage();
    int count = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x)
        if (shot.pixelColor(x, y) == QColor(255, 0, 255)) ++count;
    return count;
  }
  QPoint centre(std::string_view id) const {
    const element::Rect r = host.current_layout()[find(id)].bounds;
    return QPoint(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
  }

  WindowHost host;
  std::vector<std::string> messages;
  std::vector<runtime::Capture> key_captures;
  std::vector<runtime::KeyPressed> keys;
  std::vector<runtime::Capture> press_captures;
  int releases = 0;
  std::vector<runtime::Capture> wheel_captures;
  std::optional<element::Point> pointer;  // the last pointer move reported
};

element::ContainerStyle filled(Color c) {
  element::ContainerStyle style;
  style.background = c;
  return style;
}

TEST_F(Host, CursorShapeFollowsTheNodeUnderThePointer) {
  show(ui::row(ui::mouse_area(ui::space(Length::fixed(50), Length::fixed(50)))
                   .interaction(element::CursorShape::resize_horizontal)
                   .on_press("grip")
                   .id("grip"),
               ui::space(Length::fixed(50), Length::fixed(50)).id("blank")));
  QTest::mouseMove(&host, centre("grip"));
  EXPECT_EQ(host.cursor().shape(), Qt::SizeHorCursor);
  QTest::mouseMove(&host, centre("blank"));
  EXPECT_EQ(host.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Host, InnermostPressableTakesThePressAndDoubleClicksHaveTheirOwnMessage) {
  show(ui::mouse_area(ui::column(ui::button(ui::text("close")).on_press("close").id("close"),
                                 ui::space(Length::fixed(100), Length::fixed(40)).id("bar")))
           .on_press("drag")
           .on_double_click("maximize"));
  QTest::mouseClick(&host, Qt::LeftButton, {}, centre("close"));
  QTest::mouseClick(&host, Qt::LeftButton, {}, centre("bar"));
  // Qt hands a double click's second press to the widget only as the double click: it presses
  // first, and adds the double click's message where a node has one.
  QTest::mouseDClick(&host, Qt::LeftButton, {}, centre("bar"));
  QTest::mouseDClick(&host, Qt::LeftButton, {}, centre("close"));
  EXPECT_EQ(messages, (std::vector<std::string>{"close", "drag", "drag", "maximize", "close"}));
}

Element long_list() {
  std::vector<Element> rows;
  for (int k = 0; k < 30; ++k) rows.push_back(ui::text("row " + std::to_string(k)).size(16).height(20));
  return ui::scrollable(ui::column(std::move(rows)).width(Length::fill())).height(100).width(200).id("list");
}

TEST_F(Host, WheelScrollsTheScrollableUnderThePointerAndTheOffsetSurvivesARebuild) {
  show(long_list());
  const QPoint at = centre("list");
  QWheelEvent wheel(QPointF(at), host.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&host, &wheel);
  const float scrolled = host.current_layout()[find("list")].scroll.y;
  EXPECT_GT(scrolled, 0);
  show(long_list());
  EXPECT_EQ(host.current_layout()[find("list")].scroll.y, scrolled);
  EXPECT_TRUE(host.scroll_to("list", {0, 0}));
  EXPECT_EQ(host.current_layout()[find("list")].scroll.y, 0);
  EXPECT_TRUE(host.snap_to("list", {0, 1}));
  const element::NodeLayout& list = host.current_layout()[find("list")];
  EXPECT_FLOAT_EQ(list.scroll.y, list.content.height - list.viewport.height);
  EXPECT_FALSE(host.snap_to("missing", {0, 1}));
}

TEST_F(Host, DraggingTheScrollerScrollsAndAPressOnTheRailJumps) {
  show(long_list());
  const element::NodeLayout& list = host.current_layout()[find("list")];
  const element::Rect b = list.bounds;
  const int rail_x = static_cast<int>(b.x + b.width - 5);  // the 10 wide bar at the right edge
  QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(rail_x, static_cast<int>(b.y + 2)));
  // A move with the left button held (QTest's own move would let the button go).
  const auto drag_to = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), host.mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&host, &move);
  };
  drag_to(QPoint(rail_x, static_cast<int>(b.y + 12)));
  const float dragged = host.current_layout()[find("list")].scroll.y;
  EXPECT_GT(dragged, 0);
  QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(rail_x, static_cast<int>(b.y + 12)));
  QTest::mouseMove(&host, QPoint(rail_x, static_cast<int>(b.y + 50)));
  EXPECT_EQ(host.current_layout()[find("list")].scroll.y, dragged);  // released: no longer follows
  QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(rail_x, static_cast<int>(b.y + b.height - 1)));
  const element::NodeLayout& after = host.current_layout()[find("list")];
  EXPECT_FLOAT_EQ(after.scroll.y, after.content.height - after.viewport.height);
  EXPECT_TRUE(messages.empty());  // the bar took the presses
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The darkest and lightest grey in a rectangle of a picture.
std::pair<int, int> grey_range(const QImage& shot, const element::Rect& r) {
  int darkest = 255, lightest = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      const int grey = qGray(shot.pixel(x, y));
      darkest = std::min(darkest, grey);
      lightest = std::max(lightest, grey);
    }
  }
  return {darkest, lightest};
}

TEST_F(Host, NodesWithoutAStyleTakeTheStockLookOfTheThemeTheShellChose) {
  const auto tree = [] {
    return ui::container(ui::column(ui::text("Caption").size(24).id("caption"),
                                    ui::text_input("", "").width(Length::fixed(200)).id("field"))
                             .spacing(8))
        .width(Length::fill())
        .height(Length::fill())
        .style(filled(Color{0.99f, 0.96f, 0.89f, 1}));  // a light theme's surface
  };
  host.set_toolkit_theme(element::kLightToolkitTheme);
  show(tree());
  const auto caption = host.current_layout()[find("caption")].bounds;
  const auto field = host.current_layout()[find("field")].bounds;
  QImage shot = host.grab().toImage();
  EXPECT_LT(grey_range(shot, caption).first, 90) << "the caption is not drawn dark on the light surface";
  EXPECT_GT(qGray(shot.pixel(static_cast<int>(field.x + field.width - 6),
                             static_cast<int>(field.y + field.height / 2))),
            200)
      << "the field is not light";

  host.set_toolkit_theme(element::kDarkToolkitTheme);
  show(tree());
  shot = host.grab().toImage();
  EXPECT_LT(qGray(shot.pixel(static_cast<int>(field.x + field.width - 6),
                             static_cast<int>(field.y + field.height / 2))),
            80)
      << "the field does not follow the dark look";
}

TEST_F(Host, ANewTreeRepaintsOnlyWhenItsPictureChanged) {
  // The colour sits in a style function, which the tree's own comparison cannot see.
  const auto view = [](Color colour) {
    return ui::container(ui::button(ui::space(Length::fixed(80), Length::fixed(40)))
                             .style([colour](element::ButtonStatus) {
                               return element::ButtonStyle{.background = colour};
                             })
                             .on_press("pressed")
                             .id("swatch"))
        .width(Length::fill())
        .height(Length::fill());
  };
  const Color red{1, 0, 0, 1};
  show(view(red));
  QTest::qWait(20);
  PaintCounter counter(host);
  show(view(red));
  show(view(red));
  QTest::qWait(20);
  EXPECT_EQ(counter.paints, 0) << "the same picture is not painted again";
  show(view({0, 0, 1, 1}));
  QTest::qWait(20);
  EXPECT_GE(counter.paints, 1);
  EXPECT_EQ(host.grab().toImage().pixelColor(centre("swatch")), QColor(0, 0, 255));
  // The pointer's hover looks are state of the host's own: they repaint without a new tree.
  const int before_hover = counter.paints;
  QTest::mouseMove(&host, centre("swatch"));
  QTest::qWait(20);
  EXPECT_GT(counter.paints, before_hover);
}

TEST_F(Host, TooltipTipIsPaintedOnlyWhileItsAnchorIsHovered) {
  const auto view = [] {
    return ui::column(
        ui::tooltip(
            ui::container(ui::space(Length::fixed(40), Length::fixed(40))).id("anchor"),
            ui::container(ui::space(Length::fixed(60), Length::fixed(20))).style(filled({1, 0, 1, 1})),
            element::TooltipPosition::bottom, 5),
        ui::space(Length::fixed(40), Length::fixed(100)).id("away"));
  };
  show(view());
  QTest::mouseMove(&host, centre("away"));
  EXPECT_EQ(tip_pixels(), 0);
  QTest::mouseMove(&host, centre("anchor"));
  EXPECT_GT(tip_pixels(), 60 * 20 / 2);
}

TEST_F(Host, APressHandlerFindsThePointerAtThePressAfterTheWindowMovedUnderAStillPointer) {
  // What a press's handler reads as the pointer's place, as a title bar's drag measures from it.
  std::vector<std::optional<element::Point>> seen;
  host.show_tree(std::make_unique<TypedHostTree<std::string>>(
      ui::mouse_area(ui::space(Length::fixed(300), Length::fixed(40))).on_press("title").id("title"),
      [&](std::string) { seen.push_back(pointer); }));
  const auto press = [&](QPointF at) {
    QMouseEvent event(QEvent::MouseButtonPress, at, host.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&host, &event);
    QTest::mouseRelease(&host, Qt::LeftButton, {}, at.toPoint());
  };
  QTest::mouseMove(&host, QPoint(50, 20));
  press(QPointF(50, 20));
  // The window moved under the pointer (a maximize): the next press comes with no move before it.
  press(QPointF(170, 30));
  EXPECT_EQ(seen,
            (std::vector<std::optional<element::Point>>{element::Point{50, 20}, element::Point{170, 30}}));
}

// A magenta tip under an anchor, a field beneath it and a place away from both.
Element tip_above_a_field() {
  return ui::column(
      ui::tooltip(ui::container(ui::space(Length::fixed(40), Length::fixed(40))).id("anchor"),
                  ui::container(ui::space(Length::fixed(60), Length::fixed(20))).style(filled({1, 0, 1, 1})),
                  element::TooltipPosition::bottom, 5),
      ui::text_input("", "").id("field").on_input([](std::string text) { return text; }),
      ui::space(Length::fixed(40), Length::fixed(100)).id("away"));
}

TEST_F(Host, AKeyTypedInAFieldHidesTheTipAtThePointerUntilThePointerLeavesItsAnchor) {
  show(tip_above_a_field());
  ASSERT_TRUE(host.focus_widget("field"));
  QTest::mouseMove(&host, centre("anchor"));
  ASSERT_GT(tip_pixels(), 60 * 20 / 2);
  QTest::keyClick(host.child_widget("field"), Qt::Key_A);
  EXPECT_EQ(tip_pixels(), 0) << "the tip stayed over what the key changed";
  QTest::mouseMove(&host, centre("anchor") + QPoint(1, 1));
  EXPECT_EQ(tip_pixels(), 0) << "a move inside the anchor brought the tip back";
  QTest::mouseMove(&host, centre("away"));
  QTest::mouseMove(&host, centre("anchor"));
  EXPECT_GT(tip_pixels(), 60 * 20 / 2) << "the tip did not come back once the pointer left and returned";
}

TEST_F(Host, AModifierPressedAloneLeavesTheTipAtThePointer) {
  show(tip_above_a_field());
  ASSERT_TRUE(host.focus_widget("field"));
  // From elsewhere: the test before may have left the pointer on the anchor, where a move is none.
  QTest::mouseMove(&host, centre("away"));
  QTest::mouseMove(&host, centre("anchor"));
  ASSERT_GT(tip_pixels(), 60 * 20 / 2);
  const std::pair<Qt::Key, const char*> modifiers[] = {
      {Qt::Key_Shift, "Shift"},
      {Qt::Key_Control, "Ctrl"},
      {Qt::Key_Alt, "Alt"},
      {Qt::Key_AltGr, "AltGr"},
      {Qt::Key_Meta, "the logo key"},
      {Qt::Key_Super_L, "Super"},
      {Qt::Key_Mode_switch, "Mode_switch"},
      {Qt::Key_CapsLock, "Caps Lock"},
      {Qt::Key_NumLock, "Num Lock"},
  };
  for (const auto& [key, name] : modifiers) {
    QTest::sendKeyEvent(QTest::Click, host.child_widget("field"), key, QString(), Qt::NoModifier);
    EXPECT_GT(tip_pixels(), 60 * 20 / 2) << name << " alone hid the tip";
  }
  // Held with a letter, a modifier types: the tip goes.
  QTest::keyClick(host.child_widget("field"), Qt::Key_A, Qt::ShiftModifier);
  EXPECT_EQ(tip_pixels(), 0) << "Shift+A left the tip";
}

// A close question another window draws takes the keys from the field holding them, and gives them
// back, its text left unselected, once no window asks any more.
TEST_F(Host, AQuestionOfAnotherWindowTakesTheKeysFromTheFieldAndGivesThemBack) {
  show(ui::column(ui::text_input("", "typed").id("field").on_input([](std::string text) { return text; })));
  ASSERT_TRUE(host.focus_widget("field"));
  auto* field = static_cast<QLineEdit*>(host.child_widget("field"));
  field->deselect();
  host.set_keys_asked_elsewhere(true);
  EXPECT_NE(host.window()->focusWidget(), field) << "the field kept the keys";
  QTest::keyClick(host.window()->windowHandle(), Qt::Key_X);
  EXPECT_EQ(field->text(), "typed") << "a key went into the field";
  // A new tree while the question asks leaves the keys where they are.
  show(ui::column(ui::text_input("", "typed").id("field").on_input([](std::string text) { return text; })));
  EXPECT_NE(host.window()->focusWidget(), field);
  host.set_keys_asked_elsewhere(false);
  EXPECT_EQ(host.window()->focusWidget(), field) << "the field did not get the keys back";
  EXPECT_FALSE(field->hasSelectedText());
}

// The window's own dialog covers the field, and one of its buttons wears the ring when another
// window asks: once the question goes the ring is the dialog's again, and once the dialog goes the
// field has the keys.
TEST_F(Host, AFieldCoveredByADialogGetsTheKeysBackAfterAQuestionOfAnotherWindowAndTheDialogGo) {
  const auto window = [](bool with_dialog) {
    Element beneath =
        ui::column(ui::text_input("", "typed").id("field").on_input([](std::string t) { return t; }));
    if (!with_dialog) return ui::stack(std::move(beneath));
    return ui::stack(
        std::move(beneath),
        ui::stack(
            ui::mouse_area(ui::space(Length::fill(), Length::fill())).on_press(std::string("dismiss")),
            ui::container(ui::button(ui::text("ok")).on_press(std::string("ok")).id("ok")).padding(20)));
  };
  show(window(false));
  ASSERT_TRUE(host.focus_widget("field"));
  QWidget* field = host.child_widget("field");
  show(window(true));
  ASSERT_NE(host.window()->focusWidget(), field) << "the dialog left the keys to the field";
  host.cycle_focus(true);
  const auto pressed_by_space = [&] {
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    messages.clear();
    return host.focused_control_key(space) && messages == std::vector<std::string>{"ok"};
  };
  ASSERT_TRUE(pressed_by_space()) << "Tab put no ring on the dialog's button";
  host.set_keys_asked_elsewhere(true);
  EXPECT_FALSE(pressed_by_space()) << "the button kept the keys under the question";
  host.set_keys_asked_elsewhere(false);
  EXPECT_TRUE(pressed_by_space()) << "the ring did not come back to the dialog's button";
  show(window(false));
  EXPECT_EQ(host.window()->focusWidget(), field) << "the field did not get the keys back";
}

// Text an input method commits (a dead key's or a compose sequence's) right behind a key the field
// let pass waits with the keys, in the order it came, and follows them to what holds the keyboard.
TEST_F(Host, AnInputMethodsTextWaitsWithTheKeysInTheOrderItCame) {
  const auto field = [](const char* id) {
    return ui::text_input("", "").id(id).on_input([](std::string t) { return t; });
  };
  show(ui::column(field("first"), field("second")));
  ASSERT_TRUE(host.focus_widget("first"));
  auto* first = static_cast<QLineEdit*>(host.child_widget("first"));
  auto* second = static_cast<QLineEdit*>(host.child_widget("second"));
  host.hold_keys();
  QTest::keyClick(first, Qt::Key_A);
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("\u00e9"));
  QCoreApplication::sendEvent(first, &composed);
  QTest::keyClick(first, Qt::Key_B);
  EXPECT_EQ(first->text(), "") << "what was held reached the field it was typed in";
  ASSERT_TRUE(host.focus_widget("second"));
  host.release_held_keys();
  EXPECT_EQ(second->text(), QStringLiteral("a\u00e9b"));
  EXPECT_EQ(first->text(), "");
}

TEST_F(Host, PickListOpensItsChoicesAndReportsTheChosenOne) {
  show(ui::pick_list({"Light", "Dark"}, 0)
           .on_select([](std::size_t k) { return "chose " + std::to_string(k); })
           .on_option_hovered([](std::size_t k) { return "over " + std::to_string(k); })
           .on_close("closed")
           .id("theme"));
  QTest::mouseClick(&host, Qt::LeftButton, {}, centre("theme"));
  auto* menu = host.findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_TRUE(menu->actions()[0]->isChecked());
  EXPECT_EQ(menu->palette().color(QPalette::Highlight),
            qt_color(element::default_menu_style(element::kDarkToolkitTheme).selected_background));
  menu->actions()[1]->hover();
  menu->actions()[1]->trigger();
  menu->close();
  EXPECT_EQ(messages, (std::vector<std::string>{"over 1", "chose 1", "closed"}));
}

// What the style paints of the open list, not only the palette handed to it: its panel, rows and
// check boxes come from roles the palette must all fill.
TEST_F(Host, PickListMenuIsPaintedInItsMenuStyleWithNoLightDefaultLeft) {
  const element::MenuStyle dark{.background = element::Color{0.15f, 0.15f, 0.18f, 1},
                                .border = {element::Color{0.3f, 0.3f, 0.3f, 1}, 1, element::Radius::all(4)},
                                .text = element::Color{0.9f, 0.9f, 0.9f, 1},
                                .selected_text = element::Color{1, 1, 1, 1},
                                .selected_background = element::Color{0.2f, 0.3f, 0.6f, 1}};
  for (const element::MenuStyle& style : {dark, element::default_menu_style(element::kDarkToolkitTheme)}) {
    show(ui::pick_list({"Dark+", "Light+", "One Dark"}, 1)
             .on_select([](std::size_t k) { return "chose " + std::to_string(k); })
             .style(style)
             .width(200)
             .id("theme"));
    QTest::mouseClick(&host, Qt::LeftButton, {}, centre("theme"));
    auto* menu = host.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    const QImage shot = menu->grab().toImage();
    const QColor background = qt_color(style.background);
    const QColor text = qt_color(style.text);
    const auto near = [](QColor a, QColor b, int tolerance) {
      return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
             std::abs(a.blue() - b.blue()) <= tolerance;
    };
    int white = 0, panel = 0, lettering = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor p = shot.pixelColor(x, y);
        if (near(p, Qt::white, 10)) ++white;
        if (near(p, background, 24)) ++panel;
        if (near(p, text, 24)) ++lettering;
      }
    const int area = shot.width() * shot.height();
    EXPECT_EQ(white, 0) << "white pixels in a menu on " << background.name().toStdString();
    EXPECT_GT(panel, area / 2);
    EXPECT_GT(lettering, 20) << "no option text in the menu's text colour";
    menu->close();
    delete menu;
  }
}

TEST_F(Host, SearchableDropDownReportsItsQueryAndTheApplicationFiltersTheOptions) {
  const std::vector<std::string> fonts = {"Mono", "Sans", "Serif"};
  std::string query;
  const auto view = [&] {
    std::vector<std::string> shown;
    for (const std::string& f : fonts)
      if (f.starts_with(query)) shown.push_back(f);
    return ui::combo_box(shown, query, "Mono")
        .on_input([](std::string q) { return "query " + q; })
        .on_select([](std::size_t k) { return "pick " + std::to_string(k); })
        .on_option_hovered([](std::size_t k) { return "over " + std::to_string(k); })
        .on_close("closed")
        .width(200)
        .id("font");
  };
  show(view());
  auto* field = dynamic_cast<QComboBox*>(host.child_widget("font"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->count(), 3);
  EXPECT_EQ(field->lineEdit()->placeholderText(), "Mono");  // the selection while the query is empty
  field->lineEdit()->setFocus();
  QTest::keyClicks(field->lineEdit(), "Se");
  EXPECT_EQ(messages.back(), "query Se");
  EXPECT_EQ(key_captures,
            (std::vector<runtime::Capture>{runtime::Capture::Captured, runtime::Capture::Captured}));
  query = "Se";
  show(view());
  EXPECT_EQ(host.child_widget("font"), field);
  EXPECT_EQ(field->count(), 1);  // only "Serif" starts with the query
  EXPECT_EQ(field->currentText(), "Se");
  Q_EMIT field->highlighted(0);
  Q_EMIT field->activated(0);
  field->hidePopup();
  EXPECT_EQ(std::vector<std::string>(messages.end() - 3, messages.end()),
            (std::vector<std::string>{"over 0", "pick 0", "closed"}));
}

// The query line steps over a flag after an emoji, and Backspace takes the flag whole. The keys go
// to the box, which has the focus in a window and hands them to its line past any filter on it.
TEST_F(Host, SearchableDropDownQueryStepsOverWholeEmoji) {
  show(ui::combo_box({"Mono"}, "\U0001F467\U0001F1E9\U0001F1EA", "Mono")
           .on_input([](std::string q) { return "query " + q; })
           .id("font"));
  auto* field = dynamic_cast<QComboBox*>(host.child_widget("font"));
  ASSERT_NE(field, nullptr);
  field->setFocus();
  field->lineEdit()->end(false);
  QTest::keyClick(field, Qt::Key_Left);
  QTest::keyClicks(field, "z");
  EXPECT_EQ(messages.back(), "query \U0001F467z\U0001F1E9\U0001F1EA");
  field->lineEdit()->end(false);
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ(messages.back(), "query \U0001F467z");
}

TEST_F(Host, SearchableDropDownListIsDrawnInItsMenuStyleNotTheFieldsClearBase) {
  const element::MenuStyle style{.background = element::Color{0.1f, 0.2f, 0.3f, 1},
                                 .border = {element::Color{0.9f, 0.1f, 0.1f, 1}, 1, element::Radius::all(4)},
                                 .text = element::Color{0.8f, 0.8f, 0.8f, 1},
                                 .selected_text = element::Color{1, 1, 1, 1},
                                 .selected_background = element::Color{0.2f, 0.6f, 0.2f, 1}};
  const auto view = [](std::optional<element::MenuStyle> menu) {
    Element box = ui::combo_box({"Mono", "Sans"}, "", "Mono").width(200).id("font");
    return menu ? std::move(box).style(*menu) : std::move(box);
  };
  struct Case {
    const char* name;
    std::optional<element::MenuStyle> given;
    element::MenuStyle drawn;
  };
  for (const Case& c : {Case{"the view's style", style, style},
                        Case{"no style: the toolkit's", std::nullopt,
                             element::default_menu_style(element::kDarkToolkitTheme)}}) {
    show(view(c.given));
    auto* field = dynamic_cast<QComboBox*>(host.child_widget("font"));
    ASSERT_NE(field, nullptr) << c.name;
    const QPalette palette = field->view()->palette();
    EXPECT_EQ(palette.color(QPalette::Base), qt_color(c.drawn.background)) << c.name;
    EXPECT_EQ(palette.color(QPalette::Text), qt_color(c.drawn.text)) << c.name;
    EXPECT_EQ(palette.color(QPalette::Highlight), qt_color(c.drawn.selected_background)) << c.name;
    EXPECT_EQ(palette.color(QPalette::HighlightedText), qt_color(c.drawn.selected_text)) << c.name;
    EXPECT_EQ(palette.color(QPalette::WindowText), qt_color(c.drawn.border.color)) << c.name;
    const auto* frame = qobject_cast<const QFrame*>(field->view());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->lineWidth(), 1) << c.name;
    // The field itself keeps its clear base: the host paints its box.
    EXPECT_EQ(field->palette().color(QPalette::Base).alpha(), 0) << c.name;
  }
}

Element form(bool with_notice) {
  std::vector<Element> items;
  if (with_notice) items.push_back(ui::text("Saved"));
  items.push_back(ui::text_input("Name", "").on_input([](std::string t) { return "name " + t; }));
  items.push_back(ui::text_input("Host", "").id("host").on_input([](std::string t) { return "host " + t; }));
  return ui::column(std::move(items)).spacing(4);
}

// Every resize event each widget made under the host receives, from the moment it is made.
class ChildResizes : public QObject {
 public:
  explicit ChildResizes(QWidget& host) : host_(host) { host.installEventFilter(this); }
  std::map<const QObject*, std::vector<QSize>> sizes;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &host_ && event->type() == QEvent::ChildAdded) {
      static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    } else if (watched != &host_ && event->type() == QEvent::Resize) {
      sizes[watched].push_back(static_cast<QResizeEvent*>(event)->size());
    }
    return false;
  }

 private:
  QWidget& host_;
};

TEST_F(Host, ANewChildIsSizedOnlyAtItsPlace) {
  ChildResizes resizes(host);
  show(ui::column(ui::text("Above"),
                  ui::text_input("Name", "").id("name").on_input([](std::string t) { return t; })));
  QWidget* field = host.child_widget("name");
  ASSERT_NE(field, nullptr);
  QApplication::processEvents();
  ASSERT_TRUE(field->isVisible());
  // Never at the size Qt gives a new child before the host places it: a pane would pass that
  // size on to its terminal.
  EXPECT_EQ(resizes.sizes[field], std::vector<QSize>{field->size()});
}

TEST_F(Host, ChildrenAreKeptWhileTheirNodesMatchAndDroppedWhenTheyLeave) {
  show(form(false));
  const std::size_t created = host.widgets_created();
  EXPECT_EQ(created, 2u);
  QWidget* host_field = host.child_widget("host");
  show(form(false));
  show(form(true));  // a text added above: both fields still match
  EXPECT_EQ(host.widgets_created(), created);
  EXPECT_EQ(host.child_widget("host"), host_field);
  show(ui::column(ui::text("gone")));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(host.child_widget("host"), nullptr);
  EXPECT_EQ(host.findChildren<QLineEdit*>().size(), 0);
}

TEST_F(Host, FocusByIdIsScopedToAContainer) {
  const auto pane = [](const char* scope) {
    return ui::container(ui::text_input("", "").id("search").on_input([](std::string t) { return t; }))
        .id(scope);
  };
  show(ui::column(pane("win-1"), pane("win-2")));
  const QList<QLineEdit*> fields = host.findChildren<QLineEdit*>();
  ASSERT_EQ(fields.size(), 2);
  EXPECT_TRUE(host.focus_widget("search", "win-2"));
  QLineEdit* focused = fields[0]->hasFocus() ? fields[0] : fields[1];
  QLineEdit* other = focused == fields[0] ? fields[1] : fields[0];
  ASSERT_TRUE(focused->hasFocus());
  EXPECT_FALSE(other->hasFocus());
  EXPECT_GT(focused->y(), other->y());  // the field inside "win-2", the lower container
  EXPECT_FALSE(host.focus_widget("search", "win-3"));
}

TEST_F(Host, TheFocusedFieldOfAContainerIsReportedAndTheContainerTakesTheFocusBack) {
  const auto field = [](const char* id) {
    return ui::text_input("", "").id(id).on_input([](std::string t) { return t; });
  };
  show(ui::column(ui::container(ui::column(field("name"), field("folder"))).id("form"), field("outside")));
  EXPECT_EQ(host.focused_widget_within("form"), std::nullopt);
  ASSERT_TRUE(host.focus_widget("folder"));
  EXPECT_EQ(host.focused_widget_within("form"), "folder");
  EXPECT_EQ(host.focused_widget_within("elsewhere"), std::nullopt);
  EXPECT_TRUE(host.focus_container("form"));
  EXPECT_EQ(host.focused_widget_within("form"), std::nullopt);
  ASSERT_TRUE(host.focus_widget("outside"));
  EXPECT_EQ(host.focused_widget_within("form"), std::nullopt);  // focus outside the container
  EXPECT_FALSE(host.focus_container("missing"));
}

TEST_F(Host, TheKeysTakenToAContainerLeaveNoRingOnABarOverAnotherPane) {
  // A bar laid over a pane (a stack's second layer, no backdrop), as the find bar is.
  const auto panes = [] {
    return ui::row(
        ui::container(ui::text("left")).id("left-pane").width(Length::fixed(150)),
        ui::stack(ui::container(ui::text("right")).id("right-pane").width(Length::fill()),
                  ui::row(ui::text_input("Find", "").id("find").on_input([](std::string t) { return t; }),
                          ui::button(ui::text("next")).on_press(std::string("next")).id("next"))));
  };
  show(panes());
  ASSERT_TRUE(host.focus_widget("find"));
  host.cycle_focus(true);  // Tab from the bar's field to its button
  ASSERT_TRUE(host.control_has_focus()) << "no ring on the bar's button";
  ASSERT_TRUE(host.focus_container("left-pane"));  // what a focus move to the left pane asks for
  show(panes());
  EXPECT_FALSE(host.control_has_focus()) << "the right pane's bar button keeps the ring and the keys";
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  messages.clear();
  EXPECT_FALSE(host.focused_control_key(space) && messages == std::vector<std::string>{"next"})
      << "Space pressed the bar's button of the pane left behind";
}

TEST_F(Host, EveryPressIsReportedOnceWithWhetherAWidgetTookIt) {
  show(ui::column(form(false), ui::space(Length::fixed(100), Length::fixed(100)).id("blank")));
  QTest::mouseClick(host.child_widget("host"), Qt::LeftButton);
  QTest::mouseClick(&host, Qt::LeftButton, {}, centre("blank"));
  EXPECT_EQ(press_captures,
            (std::vector<runtime::Capture>{runtime::Capture::Captured, runtime::Capture::Ignored}));
  EXPECT_EQ(releases, 2);
  EXPECT_FALSE(host.child_widget("host")->hasFocus());  // the press beside the field ended its focus
}

TEST_F(Host, WheelOverAFieldIsReportedOnceAsCaptured) {
  show(ui::column(form(false), long_list()));
  const auto roll = [&](QWidget* target, QPoint at) {
    QWheelEvent wheel(QPointF(at), target->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  };
  roll(host.child_widget("host"), QPoint(5, 5));  // a line edit passes the wheel on
  roll(&host, centre("list"));
  EXPECT_EQ(wheel_captures,
            (std::vector<runtime::Capture>{runtime::Capture::Captured, runtime::Capture::Captured}));
}

TEST_F(Host, FocusedFieldCapturesTypedKeysButLeavesTabToTheApplication) {
  show(form(false));
  QWidget* field = host.child_widget("host");
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A);
  ASSERT_EQ(key_captures.size(), 1u);
  EXPECT_EQ(key_captures[0], runtime::Capture::Captured);
  // Tab goes on to the application once, marked as one the field let pass.
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_TRUE(field->hasFocus());  // Qt's own focus chain does not move it
  ASSERT_EQ(key_captures.size(), 2u);
  EXPECT_EQ(key_captures[1], runtime::Capture::Ignored);
  EXPECT_EQ(keys[1].key, runtime::LogicalKey(runtime::NamedKey::Tab));
  EXPECT_TRUE(keys[1].from_field);
  EXPECT_EQ(messages, (std::vector<std::string>{"host a"}));
  // Escape is the field's too: it leaves the field and is reported captured, so dialogs close on it.
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(key_captures,
            (std::vector<runtime::Capture>{runtime::Capture::Captured, runtime::Capture::Ignored,
                                           runtime::Capture::Captured}));
  // Without a focused field the host leaves keys to its window.
  QTest::keyClick(&host, Qt::Key_Tab);
  EXPECT_EQ(key_captures.size(), 3u);
}

// A dialog over the window whose list (100 high) holds ten buttons 30 high with a field in the
// middle of them: most of it lies below the list's view.
Element dialog_with_a_long_list() {
  std::vector<Element> items;
  for (int k = 0; k < 10; ++k) {
    if (k == 5)
      items.push_back(ui::text_input("Note", "").id("note").on_input([](std::string t) { return t; }));
    const std::string name = "b" + std::to_string(k);
    items.push_back(ui::button(ui::text(name)).on_press(name).height(30).id(name));
  }
  Element list = ui::scrollable(ui::column(std::move(items)).spacing(4)).height(100).width(200).id("list");
  return ui::stack(
      ui::container(ui::text("the window")).width(Length::fill()).height(Length::fill()),
      ui::stack(ui::mouse_area(ui::space(Length::fill(), Length::fill())).on_press(std::string("dismiss")),
                ui::container(std::move(list)).padding(20)));
}

// Tab walks down the list and Shift+Tab back up: whatever it reaches is scrolled into the list's
// view, and Space presses the button it reached.
TEST_F(Host, TabScrollsWhatItReachesIntoViewBothWays) {
  show(dialog_with_a_long_list());
  const std::vector<std::string> order = {"b0", "b1", "b2", "b3", "b4", "note", "b5", "b6", "b7", "b8", "b9"};
  const auto in_view = [&](const std::string& id) -> ::testing::AssertionResult {
    const element::NodeLayout& list = host.current_layout()[find("list")];
    const element::Rect shown = host.current_layout()[find(id)].bounds;
    if (shown.y >= list.bounds.y && shown.y + shown.height <= list.bounds.y + list.viewport.height)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << id << " spans " << shown.y << ".." << shown.y + shown.height << " outside the list's view "
           << list.bounds.y << ".." << list.bounds.y + list.viewport.height;
  };
  const auto pressed_by_space = [&]() -> std::string {
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    messages.clear();
    return host.focused_control_key(space) && messages.size() == 1 ? messages[0] : std::string();
  };
  const auto check_reached = [&](const std::string& id) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(in_view(id));
    if (id == "note") {
      QWidget* field = host.child_widget("note");
      ASSERT_NE(field, nullptr);
      EXPECT_TRUE(field->hasFocus());
      // The field's own widget moved with the list (the host draws at scale 1 here).
      const element::NodeLayout& list = host.current_layout()[find("list")];
      EXPECT_GE(field->geometry().top(), list.bounds.y);
      EXPECT_LE(field->geometry().top() + field->geometry().height(), list.bounds.y + list.viewport.height);
    } else {
      EXPECT_EQ(pressed_by_space(), id);
    }
  };
  for (const std::string& id : order) {
    host.cycle_focus(true);
    check_reached(id);
  }
  EXPECT_GT(host.current_layout()[find("list")].scroll.y, 0);
  for (auto id = order.rbegin() + 1; id != order.rend(); ++id) {
    host.cycle_focus(false);
    check_reached(*id);
  }
  EXPECT_EQ(host.current_layout()[find("list")].scroll.y, 0) << "back at the first button";
}

// A line's leave chord, like Escape, takes the keyboard out of it at once (the overlay the chord
// closes must not get the keys typed after it); it still goes on to the application as the
// line's key. Other chords, and lines without one, keep the keyboard.
TEST_F(Host, ALinesLeaveChordTakesTheKeyboardOutOfItAndGoesOnAsItsKey) {
  const shortcuts::KeyChord palette{.key = "P", .ctrl = true, .shift = true};
  struct Case {
    const char* name;
    std::optional<shortcuts::KeyChord> leave;
    Qt::KeyboardModifiers modifiers;
    bool leaves;
  };
  const Case cases[] = {
      {"its chord", palette, Qt::ControlModifier | Qt::ShiftModifier, true},
      {"the letter without Shift", palette, Qt::ControlModifier, false},
      {"a line without a leave chord", std::nullopt, Qt::ControlModifier | Qt::ShiftModifier, false},
  };
  const auto typed = [](std::string text) { return text; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keys.clear();
    show(ui::text_input("Search", "").id("search").leave_on(c.leave).on_input(typed));
    QWidget* field = host.child_widget("search");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_P, c.modifiers);
    EXPECT_EQ(field->hasFocus(), !c.leaves);
    // The modifiers' own presses come first; the letter's is the last one reported.
    ASSERT_FALSE(keys.empty());
    EXPECT_TRUE(keys.back().from_field);
  }
}

TEST_F(Host, EnterInAFieldSubmitsShiftEnterItsOwnMessageAndBothGoOnAsTheFieldsKeys) {
  show(ui::column(ui::text_input("Find", "").id("find").on_submit("next").on_shift_submit("previous"),
                  ui::text_input("Name", "").id("name").on_submit("save")));
  QWidget* find = host.child_widget("find");
  find->setFocus();
  QTest::keyClick(find, Qt::Key_Return);
  QTest::keyClick(find, Qt::Key_Return, Qt::ShiftModifier);
  QWidget* name = host.child_widget("name");
  name->setFocus();
  QTest::keyClick(name, Qt::Key_Return, Qt::ShiftModifier);  // no message of its own for Shift+Enter
  EXPECT_EQ(messages, (std::vector<std::string>{"next", "previous", "save"}));
  std::vector<bool> passed;
  for (const runtime::KeyPressed& key : keys)
    if (key.key == runtime::LogicalKey(runtime::NamedKey::Enter)) passed.push_back(key.from_field);
  EXPECT_EQ(passed, (std::vector<bool>{true, true, true}));
}

TEST_F(Host, ATracedRootWritesOneNumberedLineBeforeAndAfterWithItsWindowCursorAndBounds) {
  show(ui::input_traced(ui::mouse_area(ui::space(Length::fill(), Length::fill()))
                            .interaction(element::CursorShape::pointer)
                            .id("area"),
                        7));
  QTest::mouseMove(&host, centre("area"));
  int delivered = 0;
  ::testing::internal::CaptureStderr();
  host.trace_input(runtime::ButtonPressed{runtime::kLeftButton}, runtime::Capture::Captured,
                   [&] { ++delivered; });
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(delivered, 1);
  // Two lines, "[isolated-gui-ui] seq=N elapsed_us=… phase=…", with one N.
  const std::size_t break_at = written.find('\n');
  ASSERT_NE(break_at, std::string::npos) << written;
  const std::string before = written.substr(0, break_at);
  const std::string after = written.substr(break_at + 1);
  const auto seq_of = [](const std::string& line) { return line.substr(0, line.find(" elapsed_us=")); };
  EXPECT_EQ(seq_of(before).rfind("[isolated-gui-ui] seq=", 0), 0u) << written;
  EXPECT_EQ(seq_of(before), seq_of(after)) << written;
  const std::string rest =
      " window=Id(7) event=3 final_cursor=Some(Point { x: 200, y: 150 }) "
      "bounds=Rectangle { x: 0, y: 0, width: 400, height: 300 } captured=";
  EXPECT_NE(before.find("phase=before" + rest + "false"), std::string::npos) << written;
  EXPECT_NE(after.find("phase=after" + rest + "true\n"), std::string::npos) << written;

  show(ui::container(ui::text("plain")));
  ::testing::internal::CaptureStderr();
  host.trace_input(runtime::ButtonPressed{runtime::kLeftButton}, runtime::Capture::Captured,
                   [&] { ++delivered; });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(delivered, 2);
}

}  // namespace
}  // namespace velbrin::app_qt
