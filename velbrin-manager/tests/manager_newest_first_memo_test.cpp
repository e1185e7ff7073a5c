/*
 * Exercises a bounded memo whose entries are looked up and replaced through a caller's predicate
 * on the key. The helpers narrow that predicate to equality with one key, while the last test
 * passes wider predicates directly to show search order and the lifetime of found values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "manager_storage/newest_first_memo.h"

namespace velbrin::manager {
namespace {

using Memo = NewestFirstMemo<int, std::string>;

std::string found(const Memo& memo, int key) {
  const auto value = memo.find([key](int kept) { return kept == key; });
  return value ? *value : "<none>";
}

void keep(Memo& memo, int key, std::string value) {
  memo.keep(key, std::make_shared<const std::string>(std::move(value)),
            [key](int kept) { return kept == key; });
}

TEST(NewestFirstMemo, TheOldestGoesWhenFull) {
  Memo memo(2);
  keep(memo, 1, "one");
  keep(memo, 2, "two");
  keep(memo, 3, "three");
  EXPECT_EQ(found(memo, 1), "<none>");
  EXPECT_EQ(found(memo, 2), "two");
  EXPECT_EQ(found(memo, 3), "three");
}

TEST(NewestFirstMemo, AReplacedValueTakesItsPlaceAtTheFront) {
  Memo memo(2);
  keep(memo, 1, "one");
  keep(memo, 2, "two");
  keep(memo, 1, "one again");  // replaces 1 instead of pushing 2 out
  EXPECT_EQ(found(memo, 1), "one again");
  EXPECT_EQ(found(memo, 2), "two");
  keep(memo, 3, "three");  // 2 is now the oldest
  EXPECT_EQ(found(memo, 2), "<none>");
  EXPECT_EQ(found(memo, 1), "one again");
}

TEST(NewestFirstMemo, TheNewestMatchIsFoundAndOutlivesTheList) {
  Memo memo(4);
  keep(memo, 10, "ten");
  keep(memo, 11, "eleven");
  const auto odd = memo.find([](int kept) { return kept % 2 == 1; });
  // Both keys match here, so the result shows the search order: 11 was kept after 10 and is met
  // first.
  const auto any = memo.find([](int) { return true; });
  ASSERT_TRUE(odd && any);
  EXPECT_EQ(*any, "eleven");
  // Everything dropped by one wider replacement: what a reader holds stays valid.
  memo.keep(12, std::make_shared<const std::string>("twelve"), [](int) { return true; });
  EXPECT_EQ(found(memo, 11), "<none>");
  EXPECT_EQ(*odd, "eleven");
}

}  // namespace
}  // namespace velbrin::manager
