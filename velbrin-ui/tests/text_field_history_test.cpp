/*
 * Checks the undo and redo history of a text field, both through direct calls to record_text_edit
 * and through apply_text_input, which uses a pending edit to tell the user's typing from text set
 * elsewhere. Edits of the same kind that follow each other closely share one undo step. Times are
 * passed in by the tests, so no test waits on a real clock.
 */
#include "text_field/text_field_history.h"

#include <gtest/gtest.h>

namespace velbrin::text_field {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kTyping = 1;
const Instant kStart{};

TEST(TextFieldHistory, QuickTypingIsOneUndoStep) {
  TextFieldHistory history;
  record_text_edit(history, "a", kTyping, kStart);
  record_text_edit(history, "ab", kTyping, kStart + 500ms);
  // This edit comes 1000ms after the first but 500ms after the one before. It still merges, while
  // the 800ms gaps in the next test do not, so the gap is counted from the latest edit.
  record_text_edit(history, "abc", kTyping, kStart + 1000ms);
  EXPECT_EQ(undo_text_edit(history), "");
  EXPECT_EQ(undo_text_edit(history), std::nullopt);
}

TEST(TextFieldHistory, SlowTypingIsOneStepPerEdit) {
  TextFieldHistory history;
  record_text_edit(history, "a", kTyping, kStart);
  record_text_edit(history, "ab", kTyping, kStart + 800ms);
  record_text_edit(history, "abc", kTyping, kStart + 1600ms);
  EXPECT_EQ(undo_text_edit(history), "ab");
  EXPECT_EQ(undo_text_edit(history), "a");
  EXPECT_EQ(undo_text_edit(history), "");
}

TEST(TextFieldHistory, MergingNeedsTheSameKindAndNeverAppliesToPastes) {
  TextFieldHistory history;
  record_text_edit(history, "x", kUnmergedEditKind, kStart);
  record_text_edit(history, "xy", kUnmergedEditKind, kStart + 1ms);
  // A typing edit does not join the unmerged one before it, and kind 2 does not join typing,
  // although the times are 1ms apart.
  record_text_edit(history, "xyz", kTyping, kStart + 2ms);
  record_text_edit(history, "xyz!", 2, kStart + 3ms);
  EXPECT_EQ(undo_text_edit(history), "xyz");
  EXPECT_EQ(undo_text_edit(history), "xy");
  EXPECT_EQ(undo_text_edit(history), "x");
  EXPECT_EQ(undo_text_edit(history), "");
}

TEST(TextFieldHistory, AClockGoingBackwardsStillMerges) {
  TextFieldHistory history;
  // The second edit is stamped one second before the first; a negative gap counts as a short one.
  record_text_edit(history, "a", kTyping, kStart + 1s);
  record_text_edit(history, "ab", kTyping, kStart);
  EXPECT_EQ(undo_text_edit(history), "");
}

TEST(TextFieldHistory, OnlyTheLastHundredValuesAreKept) {
  TextFieldHistory history;
  // The field goes through 102 values, from the empty start to "101". Keeping 100 undo entries
  // leaves "1" as the oldest one to return to.
  for (int edit = 1; edit <= 101; ++edit) {
    record_text_edit(history, std::to_string(edit), kUnmergedEditKind, kStart + edit * 1s);
  }
  int undone = 0;
  std::string last;
  // The loop ends on nullopt, not on an empty string, so a kept empty start value would still be
  // counted.
  while (auto value = undo_text_edit(history)) {
    last = *value;
    ++undone;
  }
  EXPECT_EQ(undone, 100);
  EXPECT_EQ(last, "1") << "the empty start value was dropped";
}

TEST(TextFieldHistory, RedoRestoresAndANewEditClearsIt) {
  TextFieldHistory history;
  record_text_edit(history, "one", kUnmergedEditKind, kStart);
  record_text_edit(history, "two", kUnmergedEditKind, kStart + 1ms);
  EXPECT_EQ(undo_text_edit(history), "one");
  EXPECT_EQ(redo_text_edit(history), "two");
  EXPECT_EQ(redo_text_edit(history), std::nullopt);
  EXPECT_EQ(undo_text_edit(history), "one");
  // The new edit starts from "one", so "two" can no longer be reached by redo and undo returns to
  // "one".
  record_text_edit(history, "three", kTyping, kStart + 2ms);
  EXPECT_EQ(redo_text_edit(history), std::nullopt);
  EXPECT_EQ(undo_text_edit(history), "one");
}

TEST(TextFieldHistory, AnEditRightAfterAnUndoDoesNotMergeWithIt) {
  TextFieldHistory history;
  record_text_edit(history, "a", kTyping, kStart);
  record_text_edit(history, "b", kTyping, kStart + 5s);
  EXPECT_EQ(undo_text_edit(history), "a");
  // The edit is 1ms after the last recorded one and of the same kind, yet the undo in between
  // makes it a step of its own.
  record_text_edit(history, "ac", kTyping, kStart + 5s + 1ms);
  EXPECT_EQ(undo_text_edit(history), "a");
}

TEST(TextFieldHistory, EqualTextChangesNothing) {
  TextFieldHistory history;
  // A new history holds the empty string, so this edit changes nothing and must not start a merge
  // window either.
  record_text_edit(history, "", kTyping, kStart);
  EXPECT_TRUE(history.undo_entries.empty());
  EXPECT_FALSE(history.last_edit_at.has_value());
}

TEST(TextFieldHistory, TextSetFromOutsideForgetsTheHistory) {
  TextFieldHistory history;
  record_text_edit(history, "typed", kTyping, kStart);
  apply_text_input(history, "loaded");  // no pending edit: set from outside
  EXPECT_EQ(history.value, "loaded");
  EXPECT_EQ(undo_text_edit(history), std::nullopt);
}

TEST(TextFieldHistory, ApplyingTheAnswerToAPendingEditRecordsIt) {
  TextFieldHistory history;
  // A pending edit carries the value it was made against, its kind and its time. It is recorded
  // only if that value still matches the field, and it is used up by the next input.
  history.pending_edit = PendingTextEdit{"", kTyping, kStart};
  apply_text_input(history, "h");
  history.pending_edit = PendingTextEdit{"h", kTyping, kStart + 100ms};
  apply_text_input(history, "hi");
  EXPECT_FALSE(history.pending_edit.has_value());
  EXPECT_EQ(history.value, "hi");
  // The two answers are 100ms apart and of one kind, so they merge and a single undo goes back to
  // the empty start.
  EXPECT_EQ(undo_text_edit(history), "");

  // A pending edit made against another value is not this change.
  history.pending_edit = PendingTextEdit{"stale", kTyping, kStart + 200ms};
  // The field is empty after the undo, not "stale", so the text counts as set from outside and the
  // history is dropped.
  apply_text_input(history, "fresh");
  EXPECT_EQ(history.value, "fresh");
  EXPECT_EQ(undo_text_edit(history), std::nullopt);
}

}  // namespace
}  // namespace velbrin::text_field
