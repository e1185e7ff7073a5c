#include "os/null_ended_texts.h"

#include <utility>

namespace velbrin::os {

NullEndedTexts::NullEndedTexts(std::vector<std::string> texts) : texts_(std::move(texts)) {
  pointers_.reserve(texts_.size() + 1);
  for (std::string& text : texts_) pointers_.push_back(text.data());
  pointers_.push_back(nullptr);
}

}  // namespace velbrin::os
