#pragma once

#include <string>
#include <vector>

namespace velbrin::os {

// Texts with the null-ended array of pointers into them that execve and posix_spawn take (an
// argument or environment list). The pointers stay valid while this lives.
class NullEndedTexts {
 public:
  explicit NullEndedTexts(std::vector<std::string> texts);
  NullEndedTexts(const NullEndedTexts&) = delete;
  NullEndedTexts& operator=(const NullEndedTexts&) = delete;
  char* const* data() const { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

}  // namespace velbrin::os
