#include "os/null_ended_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velbrin::os {
namespace {

TEST(NullEndedTexts, PointsAtEveryTextInOrderThenNull) {
  // A text too long for the string's own buffer and an empty one keep their places too.
  const std::vector<std::string> texts{"PATH=/usr/bin", "", std::string(100, 'x')};
  const NullEndedTexts array(texts);
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(std::string(array.data()[i]), texts[i]) << i;
  EXPECT_EQ(array.data()[texts.size()], nullptr);
}

TEST(NullEndedTexts, NoTextsIsTheNullAlone) {
  const NullEndedTexts array({});
  EXPECT_EQ(array.data()[0], nullptr);
}

}  // namespace
}  // namespace velbrin::os
