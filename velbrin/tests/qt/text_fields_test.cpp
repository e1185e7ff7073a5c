// The program's text fields inside a window host, on Qt's offscreen platform: real QLineEdit and
// QPlainTextEdit children typed into with QTest.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <optional>
#include <string>
#include <vector>

#include "app_qt/host_tree.h"
#include "app_qt/standard_text_editor.h"
#include "app_qt/standard_text_input.h"
#include "app_qt/window_host.h"
#include "element/builders.h"
#include "offscreen_application.h"

namespace velbrin::app_qt {
namespace {

using text_field::EditCommand;

// Drives the fields as an application would: key, mouse and input method events go to the real
// child widgets, their changes come back as messages, FieldsApp stores these in its state, and
// rebuild() hands the host a new tree made from that state. The widgets outlive the trees, so each
// rebuild has to bring the widget's text and the application's value together. Undo depends on
// this: an edit the application kept stays undoable, while a value it replaced empties the
// history. Tests that play a refusing owner therefore change the state between the event and the
// rebuild.
struct Msg {
  std::string kind;
  std::string text;
  // Set for "edit" messages, where the handler dereferences it; empty for the other kinds.
  std::optional<element::EditorAction> action;
};
using ui = element::Ui<Msg>;

// A small application: a name field, an optional read-only field, a notes editor and a button.
// Every message is applied to the state and the view is rebuilt, as the run loop does.
class FieldsApp {
 public:
  // The application's copy of the field's value. A test that writes it directly plays the owner
  // replacing the text, which the widget learns at the next rebuild().
  std::string name;
  bool secure = false;
  bool editable = true;
  element::EditorAction notes;
  // Grows for the life of the object and is not emptied by a rebuild, so checks look at its end or
  // at the whole sequence.
  std::vector<Msg> messages;
  std::vector<runtime::KeyPressed> passed_keys;  // what the fields let go on to the window
  // Declared last and so destroyed first, before the state that its callbacks write to through
  // this.
  WindowHost host;

  FieldsApp() {
    host.resize(400, 300);
    host.set_reporter([this](const runtime::RuntimeEvent& event, runtime::Capture) {
      if (const auto* key = std::get_if<runtime::KeyPressed>(&event)) passed_keys.push_back(*key);
    });
    host.show();
    // A widget reports hasFocus() only in an active window, so the focus checks need this.
    host.activateWindow();
    (void)QTest::qWaitForWindowActive(&host);
    rebuild();
  }

  void rebuild() {
    auto field = ui::text_input("Name", name).id("name").secure(secure);
    // The field becomes editable through its on_input handler; built without one, it is read-only.
    if (editable)
      field = std::move(field).on_input([](std::string text) { return Msg{"input", std::move(text), {}}; });
    auto editor = ui::text_editor(notes.text)
                      .selection(notes.cursor, notes.anchor)
                      .id("notes")
                      .height(80)
                      .on_edit([](element::EditorAction action) {
                        return Msg{"edit", {}, std::move(action)};
                      });
    auto view = ui::column(std::move(field).on_submit(Msg{"submit", {}, {}}), std::move(editor),
                           ui::button(ui::text("Go")).id("go").on_press(Msg{"go", {}, {}}))
                    .spacing(10)
                    .padding(10);
    // The handler changes the state as soon as a widget reports, but the view stays as it was
    // until the next rebuild().
    host.show_tree(std::make_unique<TypedHostTree<Msg>>(std::move(view), [this](Msg m) {
      if (m.kind == "input") name = m.text;
      // The action replaces the whole notes state, so text, cursor and anchor stay consistent with
      // each other.
      if (m.kind == "edit") notes = *m.action;
      // Moved from last, since the two lines above still read the message.
      messages.push_back(std::move(m));
    }));
  }

  // Looked up again on each call, so the caller gets the widget the host holds under this id now.
  StandardTextInput& input() { return *dynamic_cast<StandardTextInput*>(host.child_widget("name")); }
  StandardTextEditor& editor() { return *dynamic_cast<StandardTextEditor*>(host.child_widget("notes")); }

  void type(const QString& text) {
    // All keys arrive before the one rebuild: "abc" gives three messages but a single new tree.
    QTest::keyClicks(&input(), text);
    rebuild();
  }
  // Sends to the name field only; the editor's chords are sent with QTest directly.
  void chord(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(&input(), static_cast<Qt::Key>(key), modifiers);
    rebuild();
  }
  std::vector<std::string> inputs() const {
    std::vector<std::string> texts;
    for (const Msg& m : messages)
      if (m.kind == "input") texts.push_back(m.text);
    return texts;
  }
};

class TextFields : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }
  // Also called in the middle of a test to start over: emplace destroys the earlier application
  // and its window first. The clipboard is shared with the other tests and has to be emptied apart
  // from that.
  void SetUp() override {
    app.emplace();
    app->input().setFocus();
    QApplication::clipboard()->clear();
  }
  std::optional<FieldsApp> app;
};

TEST_F(TextFields, TypingReportsTheWholeTextAndQuickTypingUndoesInOneStep) {
  app->type("abc");
  EXPECT_EQ(app->inputs(), (std::vector<std::string>{"a", "ab", "abc"}));
  app->chord(Qt::Key_Z);
  EXPECT_EQ(app->name, "");
  EXPECT_EQ(app->input().text(), "");
  // Undo reports its result as an ordinary input message, which is how the application's value
  // follows the widget.
  EXPECT_EQ(app->inputs().back(), "");
  // Redo both ways.
  app->chord(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(app->name, "abc");
  // Undone once more, so that the second redo chord has a step to bring back.
  app->chord(Qt::Key_Z);
  app->chord(Qt::Key_Y);
  EXPECT_EQ(app->name, "abc");
}

TEST_F(TextFields, TypingThenBackspaceAreTwoStepsAndANewEditEmptiesRedo) {
  app->type("ab");
  QTest::keyClick(&app->input(), Qt::Key_Backspace);
  app->rebuild();
  EXPECT_EQ(app->name, "a");
  app->chord(Qt::Key_Z);
  EXPECT_EQ(app->name, "ab");
  // Typed onto the restored "ab". The undone Backspace was still waiting to be redone and would
  // give "a"; the new edit has to discard it.
  app->type("c");
  app->chord(Qt::Key_Y);  // nothing to redo
  EXPECT_EQ(app->name, "abc");
}

TEST_F(TextFields, AClickBetweenQuickTypingBurstsSplitsThem) {
  app->type("ab");
  // Without the click the four letters would be one burst, and the first undo would empty the
  // field.
  QTest::mouseClick(&app->input(), Qt::LeftButton);
  app->type("cd");
  app->chord(Qt::Key_Z);
  EXPECT_EQ(app->name, "ab");
  app->chord(Qt::Key_Z);
  EXPECT_EQ(app->name, "");
}

TEST_F(TextFields, ChordsMatchThePhysicalKeyOnNonLatinLayouts) {
  app->type("abc");
  // Ctrl with the key in the Z position on a Cyrillic layout (X key code 52).
  QKeyEvent press(QEvent::KeyPress, 0x042f, Qt::ControlModifier, 52, 0, 0);  // Ya
  QApplication::sendEvent(&app->input(), &press);
  app->rebuild();
  EXPECT_EQ(app->name, "");
}

// Alt with a typing key is a chord: neither field inserts it, and the window hears of it as the
// field's key. AltGr's characters come with no Alt held (on X11 Qt marks them with the group
// switch at most) and are typed.
TEST_F(TextFields, AltWithATypingKeyInsertsNothingAndGoesOnToTheWindow) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool typed;
  };
  const Case cases[] = {
      {"alt z", Qt::Key_Z, Qt::AltModifier, "z", false},
      {"alt shift z", Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier, "Z", false},
      {"alt 1", Qt::Key_1, Qt::AltModifier, "1", false},
      {"altgr q as the German layout gives it", Qt::Key_At, Qt::GroupSwitchModifier, "@", true},
      {"altgr e with nothing marked", 0x20ac, Qt::NoModifier, "\u20ac", true},
      {"plain z", Qt::Key_Z, Qt::NoModifier, "z", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (QWidget* field : {static_cast<QWidget*>(&app->input()), static_cast<QWidget*>(&app->editor())}) {
      field->setFocus();
      const QString before = field == &app->input() ? app->input().text() : app->editor().toPlainText();
      // Emptied before each press, so that a key passed on in an earlier case cannot answer for
      // this one.
      app->passed_keys.clear();
      // Built by hand so that key, modifiers and text are exactly those of the case, not ones
      // QTest derives from each other.
      QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
      QApplication::sendEvent(field, &press);
      app->rebuild();
      const QString after = field == &app->input() ? app->input().text() : app->editor().toPlainText();
      // The fields are not reset between cases: typed characters pile up, and each case is
      // measured against the text just before it.
      EXPECT_EQ(after, c.typed ? before + c.text : before) << after.toStdString();
      const bool passed = !app->passed_keys.empty() && app->passed_keys.back().from_field;
      // A press is either typed or passed on, not both: Alt+Z leaves the text alone and reaches
      // the window, the euro sign grows the text and does not.
      EXPECT_EQ(passed, !c.typed);
    }
  }
}

// A field's text with its caret written as '|'.
struct MarkedText {
  QString text;
  int caret = 0;
};

// The text must hold exactly one bar. The caret counts UTF-16 units, as Qt's positions do: in
// "x🇩🇪|" it is 5, one for the letter and four for the flag.
MarkedText marked(const QString& with_caret) {
  const auto caret = static_cast<int>(with_caret.indexOf(u'|'));
  return {QString(with_caret).remove(caret, 1), caret};
}

std::string with_caret(const QString& text, int caret) {
  return QString(text).insert(caret, u'|').toStdString();
}

// Both fields step over a whole emoji, flag or accented letter with the arrows and Delete, and
// Backspace takes an emoji whole but only the accent of a letter. A Backspace at the start of an
// editor's line still joins it to the line before.
TEST_F(TextFields, CaretKeysTakeWholeClusters) {
  struct Case {
    const char* name;
    QString before;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString after;
    QString selected;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  // A flag is two code points of two UTF-16 units each. With "👧🇩🇪|" the caret starts at 6 and one
  // Left must land on 2; stopping at 4 would split the flag.
  const Case cases[] = {
      {"backspace a family", "q👨‍👩‍👧|", Qt::Key_Backspace, none, "q|", ""},
      {"backspace a toned thumb", "a👍🏽|", Qt::Key_Backspace, none, "a|", ""},
      {"backspace a flag", "x🇩🇪|", Qt::Key_Backspace, none, "x|", ""},
      {"shift backspace a flag", "x🇩🇪|", Qt::Key_Backspace, Qt::ShiftModifier, "x|", ""},
      {"ctrl backspace a word", "ab cd|", Qt::Key_Backspace, Qt::ControlModifier, "ab |", ""},
      {"backspace a keycap", "1️⃣|", Qt::Key_Backspace, none, "|", ""},
      {"backspace an accent", "e\u0301|", Qt::Key_Backspace, none, "e|", ""},
      {"left over a flag after an emoji", "👧🇩🇪|", Qt::Key_Left, none, "👧|🇩🇪", ""},
      {"left over a flag after a family", "👨‍👧🇩🇪|", Qt::Key_Left, none, "👨‍👧|🇩🇪",
       ""},
      {"right over an emoji before a flag", "|👧🇩🇪", Qt::Key_Right, none, "👧|🇩🇪", ""},
      {"shift left over a flag after an emoji", "👧🇩🇪|", Qt::Key_Left, Qt::ShiftModifier, "👧|🇩🇪", "🇩🇪"},
      {"shift right over an emoji before a flag", "|👧🇩🇪", Qt::Key_Right, Qt::ShiftModifier, "👧|🇩🇪", "👧"},
      {"delete an emoji before a flag", "|👧🇩🇪", Qt::Key_Delete, none, "|🇩🇪", ""},
      {"backspace a flag after an emoji", "👧🇩🇪|", Qt::Key_Backspace, none, "👧|", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MarkedText before = marked(c.before);
    app->name = before.text.toStdString();
    app->rebuild();
    app->input().setFocus();
    // Placed after the rebuild, which is what puts the new value into the widget.
    app->input().setCursorPosition(before.caret);
    QTest::keyClick(&app->input(), c.key, c.modifiers);
    app->rebuild();
    EXPECT_EQ(with_caret(app->input().text(), app->input().cursorPosition()), c.after.toStdString());
    EXPECT_EQ(app->input().selectedText().toStdString(), c.selected.toStdString());
    // The application's value is checked too. For keys that only move the caret it must still be
    // the text from before.
    EXPECT_EQ(app->name, marked(c.after).text.toStdString());

    // The editor's cursor and anchor are UTF-8 byte offsets, while the caret counts UTF-16 units.
    // For "x🇩🇪|" the caret 5 becomes 9 bytes, and the leading "one\n" makes it 13. That first line
    // also shows a caret wrongly counted from its own line.
    const auto bytes = static_cast<std::size_t>(before.text.left(before.caret).toUtf8().size());
    app->notes = {element::EditorAction::Kind::select, "one\n" + before.text.toStdString(), 4 + bytes,
                  4 + bytes, 0};
    app->rebuild();
    app->editor().setFocus();
    QTest::keyClick(&app->editor(), c.key, c.modifiers);
    app->rebuild();
    const QTextCursor cursor = app->editor().textCursor();
    EXPECT_EQ(with_caret(app->editor().toPlainText(), cursor.position()), ("one\n" + c.after).toStdString());
    EXPECT_EQ(cursor.selectedText().toStdString(), c.selected.toStdString());
  }
  // Offset 4 is the start of "two", so the only thing before the caret is the line break.
  app->notes = {element::EditorAction::Kind::select, "one\ntwo", 4, 4, 0};
  app->rebuild();
  QTest::keyClick(&app->editor(), Qt::Key_Backspace);
  app->rebuild();
  EXPECT_EQ(app->notes.text, "onetwo");
}

TEST_F(TextFields, ChildWidgetKeepsIdentityCursorSelectionAndFocusAcrossRebuilds) {
  app->type("hello");
  QLineEdit* before = &app->input();
  // The count is compared as well as the pointer, since a new widget could be given the address of
  // a deleted one.
  const std::size_t created = app->host.widgets_created();
  before->setSelection(1, 3);
  app->rebuild();
  app->rebuild();
  EXPECT_EQ(&app->input(), before);
  EXPECT_EQ(app->host.widgets_created(), created);
  EXPECT_TRUE(app->input().hasFocus());
  EXPECT_EQ(app->input().selectionStart(), 1);
  EXPECT_EQ(app->input().selectedText(), "ell");
}

TEST_F(TextFields, AValueReplacedByTheApplicationRestartsTheHistory) {
  app->type("draft");
  app->name = "";  // cleared after submit
  app->rebuild();
  EXPECT_EQ(app->input().text(), "");
  // Had the old history survived, this would bring "draft" back into a field the application has
  // cleared.
  app->chord(Qt::Key_Z);
  EXPECT_EQ(app->name, "");
  EXPECT_TRUE(app->input().history().undo_entries.empty());
}

TEST_F(TextFields, AnEditTheApplicationDoesNotTakeIsUndoneInTheField) {
  app->type("ok");
  // Sent without type(), whose rebuild would accept the change. The message has already made the
  // name "ok!", and the next line takes that back before the field is told.
  QTest::keyClicks(&app->input(), "!");
  app->name = "ok";  // the owner refused the change
  app->rebuild();
  EXPECT_EQ(app->input().text(), "ok");
  // The step for the accepted "ok" goes as well: the history restarts as a whole.
  EXPECT_TRUE(app->input().history().undo_entries.empty());
}

TEST_F(TextFields, ACompositionSurvivesARebuildAndEachCommitIsAnUndoStepOfItsOwn) {
  app->type("a");
  QInputMethodEvent preedit(QStringLiteral("ka"), {});
  QApplication::sendEvent(&app->input(), &preedit);
  app->rebuild();  // no change reached the application: the composition stays open
  EXPECT_EQ(app->inputs(), (std::vector<std::string>{"a"}));
  // An empty preedit ends the composition, and the commit string in the same event inserts the
  // finished text.
  QInputMethodEvent commit(QString(), {});
  commit.setCommitString(QStringLiteral("\u304b"));
  QApplication::sendEvent(&app->input(), &commit);
  app->rebuild();
  EXPECT_EQ(app->name, "a\u304b");
  QInputMethodEvent second(QString(), {});
  second.setCommitString(QStringLiteral("\u304d"));
  QApplication::sendEvent(&app->input(), &second);
  app->rebuild();
  // The two commits follow each other without a pause, yet undo takes back only the second. Merged
  // like quick typing, they would leave "a".
  app->chord(Qt::Key_Z);
  EXPECT_EQ(app->name, "a\u304b");
}

TEST_F(TextFields, EnterSubmits) {
  app->type("x");
  QTest::keyClick(&app->input(), Qt::Key_Return);
  ASSERT_FALSE(app->messages.empty());
  EXPECT_EQ(app->messages.back().kind, "submit");
}

struct MenuCase {
  const char* name;
  bool secure;
  bool select_all;
  bool clipboard;
  // Compared as a whole with the flags the menu runner receives, in the same order.
  std::array<bool, 7> flags;
};

TEST_F(TextFields, ContextMenuEntriesFollowTheFieldsState) {
  const MenuCase cases[] = {
      {"typed, nothing selected", false, false, false, {true, false, false, false, false, false, true}},
      {"selection and clipboard", false, true, true, {true, false, true, true, true, true, true}},
      {"secret field with a selection", true, true, false, {true, false, false, false, false, true, true}},
  };
  for (const MenuCase& c : cases) {
    // Each case needs a new field and an empty clipboard, or the text and "clip" of one case would
    // reach the next.
    SetUp();
    app->secure = c.secure;
    app->rebuild();
    app->type("pass");
    if (c.select_all) app->input().selectAll();
    if (c.clipboard) QApplication::clipboard()->setText("clip");
    std::optional<EditMenuFlags> shown;
    // Stands in for the menu on screen: it keeps the flags it was given and chooses nothing, so
    // the field's text stays as it is.
    app->host.set_menu_runner([&](const EditMenuFlags& flags, QPoint) -> std::optional<EditCommand> {
      shown = flags;
      return std::nullopt;
    });
    QTest::mouseClick(&app->input(), Qt::RightButton);
    ASSERT_TRUE(shown) << c.name;
    EXPECT_EQ(*shown, c.flags) << c.name;
  }
}

TEST_F(TextFields, MenuSelectAllThenDeleteRemovesTheTextAsOneStep) {
  app->type("hello");
  // Each command takes a right click of its own. The second click must leave the selection
  // standing, or Delete would have nothing to remove.
  for (EditCommand command : {EditCommand::SelectAll, EditCommand::Delete}) {
    app->host.set_menu_runner([command](const EditMenuFlags&, QPoint) { return std::optional(command); });
    QTest::mouseClick(&app->input(), Qt::RightButton);
    app->rebuild();
  }
  EXPECT_EQ(app->name, "");
  EXPECT_EQ(app->inputs().back(), "");
  app->chord(Qt::Key_Z);
  EXPECT_EQ(app->name, "hello");
}

TEST_F(TextFields, MenuCutWritesTheClipboardAndSecretFieldsRefuseIt) {
  app->type("secret");
  app->input().selectAll();
  app->chord(Qt::Key_X);
  EXPECT_EQ(QApplication::clipboard()->text(), "secret");
  // The cut has emptied the field, so the secret part below starts without old text.
  EXPECT_EQ(app->name, "");

  app->secure = true;
  app->rebuild();
  QApplication::clipboard()->setText("before");
  app->type("pw");
  app->input().selectAll();
  app->chord(Qt::Key_X);
  // Ctrl+Insert is copy, so both ways out of a secret field are tried before the clipboard is
  // checked.
  app->chord(Qt::Key_Insert);
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  EXPECT_EQ(app->name, "pw");
  // Paste still works in a secret field.
  app->chord(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(app->name, "before");
}

TEST_F(TextFields, ReadOnlyFieldOpensNoMenuAndRightPressOutsideUnfocuses) {
  app->editable = false;
  app->rebuild();
  bool opened = false;
  app->host.set_menu_runner([&](const EditMenuFlags&, QPoint) -> std::optional<EditCommand> {
    opened = true;
    return std::nullopt;
  });
  QTest::mouseClick(&app->input(), Qt::RightButton);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(app->input().isReadOnly());

  // Made editable and focused again, so that the right press below has a focus to take away.
  app->editable = true;
  app->rebuild();
  app->input().setFocus();
  ASSERT_TRUE(app->input().hasFocus());
  // Near the bottom right corner of the 400 by 300 host, clear of both fields and the button.
  QTest::mouseClick(&app->host, Qt::RightButton, {}, QPoint(390, 290));
  EXPECT_FALSE(app->input().hasFocus());
}

TEST_F(TextFields, EditorReportsActionsAndUndoesAfterTheOwnerAppliedThem) {
  app->editor().setFocus();
  QTest::keyClicks(&app->editor(), "one two");
  // The owner's text has to match the widget's at this point for the typed step to stay undoable.
  app->rebuild();
  ASSERT_FALSE(app->messages.empty());
  EXPECT_EQ(app->notes.text, "one two");
  EXPECT_EQ(app->notes.cursor, 7u);
  QTest::keyClick(&app->editor(), Qt::Key_Z, Qt::ControlModifier);
  app->rebuild();
  EXPECT_EQ(app->notes.text, "");
  EXPECT_EQ(app->editor().toPlainText(), "");
}

TEST_F(TextFields, EditorActionsTheOwnerDropsLeaveNoUndoStep) {
  app->editor().setFocus();
  QTest::keyClicks(&app->editor(), "x");
  // The edit message has already stored "x"; resetting the state before the rebuild is how the
  // owner refuses it.
  app->notes = {};  // the owner did not take the edit
  app->rebuild();
  EXPECT_EQ(app->editor().toPlainText(), "");
  EXPECT_TRUE(app->editor().history().undo_entries.empty());
}

TEST_F(TextFields, EditorSelectionFromTheApplicationIsShown) {
  // Cursor 8 and anchor 0 span all eight letters of the word.
  app->notes = {element::EditorAction::Kind::select, "continue", 8, 0, 0};
  app->rebuild();
  EXPECT_EQ(app->editor().textCursor().selectedText(), "continue");
}

TEST_F(TextFields, EditorReportsScrollingByTheUserOnly) {
  std::string lines;
  // Far more lines than fit a height of 80, so the scroll bar has a range to move in.
  for (int i = 0; i < 60; ++i) lines += "line " + std::to_string(i) + "\n";
  app->notes = {element::EditorAction::Kind::select, lines, 0, 0, 0};
  app->rebuild();
  // Gathers from all messages so far, so its result grows through the test.
  const auto scrolls = [&] {
    std::vector<float> moved;
    for (const Msg& m : app->messages)
      if (m.action && m.action->kind == element::EditorAction::Kind::scroll)
        moved.push_back(m.action->scroll_lines);
    return moved;
  };
  EXPECT_TRUE(scrolls().empty()) << "showing the application's text is not a scroll";

  app->editor().verticalScrollBar()->setValue(5);
  app->editor().verticalScrollBar()->setValue(3);
  // Reports are distances in lines, not positions: from 0 to 5 is 5, then from 5 to 3 is -2.
  EXPECT_EQ(scrolls(), (std::vector<float>{5, -2}));
  ASSERT_TRUE(app->messages.back().action);
  EXPECT_EQ(app->messages.back().action->text, lines) << "a scroll carries the editor's text";
  app->rebuild();
  EXPECT_EQ(app->editor().verticalScrollBar()->value(), 3) << "the widget keeps its scroll position";

  // The new text fits, so the bar has to fall back from 3 to 0. That move is not the user's and
  // must not add a third report.
  app->notes = {element::EditorAction::Kind::select, "short", 0, 0, 0};
  app->rebuild();
  EXPECT_EQ(scrolls().size(), 2u) << "a text replaced by the application scrolls without a report";
}

// An editor whose height follows its text (the launch options' environment variables) shows all of
// its lines: none is scrolled out of sight behind a scroll bar.
TEST_F(TextFields, AnEditorSizedToItsTextShowsEveryLine) {
  // A host of its own, whose editor is given no height, unlike the notes editor. Messages are
  // dropped, since the text comes from the loop.
  WindowHost host;
  host.resize(400, 300);
  host.show();
  // From no line to three under one id, so the height has to follow the text as it grows from tree
  // to tree.
  for (const std::string text : {"", "ONE=1", "ONE=1\nTWO=2", "ONE=1\nTWO=2\nTHREE_3=3"}) {
    SCOPED_TRACE(text);
    auto editor = ui::text_editor(text)
                      .placeholder("KEY=VALUE per line")
                      .id("env")
                      .padding(5)
                      .on_edit([](element::EditorAction action) {
                        return Msg{"edit", {}, std::move(action)};
                      });
    host.show_tree(
        std::make_unique<TypedHostTree<Msg>>(ui::column(std::move(editor)).padding(10), [](Msg) {}));
    auto* shown = dynamic_cast<StandardTextEditor*>(host.child_widget("env"));
    ASSERT_NE(shown, nullptr);
    // Lets pending resize and layout events run, so the scroll bar's range is that of the final
    // height.
    QApplication::processEvents();
    // A maximum of 0 means there is nothing to scroll to.
    EXPECT_EQ(shown->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(shown->verticalScrollBar()->value(), 0);
  }
}

TEST_F(TextFields, ButtonPressThroughHitTesting) {
  const element::Layout& layout = app->host.current_layout();
  const element::FlatTree& flat = app->host.tree()->flat();
  std::optional<element::Rect> go;
  // The layout is indexed like the flat tree, so a node's position there also finds its bounds.
  for (std::uint32_t i = 0; i < flat.size(); ++i)
    if (flat.node(i).id == "go") go = layout[i].bounds;
  ASSERT_TRUE(go);
  // Sent to the host itself, at the middle of the button's bounds, so the host has to work out
  // which element lies there.
  QTest::mouseClick(
      &app->host, Qt::LeftButton, {},
      QPoint(static_cast<int>(go->x + go->width / 2), static_cast<int>(go->y + go->height / 2)));
  ASSERT_FALSE(app->messages.empty());
  EXPECT_EQ(app->messages.back().kind, "go");
}

}  // namespace
}  // namespace velbrin::app_qt
