#pragma once

// A folder whose file "slow.txt" cannot be read until the test lets it: a small file system in
// user space, served on a thread of the test over /dev/fuse. The first read of slow.txt is held
// until release() is called, "fast.txt" beside it has been read and closed, or its reader is
// killed; every other request is answered at once. slow.txt holds "held", fast.txt "quick".
// Mounting needs the right to mount (the tests run as root).

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace velbrin::test_support {

class HeldFileMount {
 public:
  explicit HeldFileMount(std::filesystem::path folder);
  // Lets a held read go, then unmounts.
  ~HeldFileMount();
  HeldFileMount(const HeldFileMount&) = delete;
  HeldFileMount& operator=(const HeldFileMount&) = delete;

  // Why the folder could not be mounted; none once it is.
  const std::optional<std::string>& failure() const { return failure_; }

  // True once a read of slow.txt is being held.
  bool wait_until_held(std::chrono::milliseconds wait);
  void release();

  struct Server;

 private:
  std::filesystem::path folder_;
  std::optional<std::string> failure_;
  std::unique_ptr<Server> server_;  // none when the folder could not be mounted
};

}  // namespace velbrin::test_support
