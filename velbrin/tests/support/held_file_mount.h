#pragma once

// A folder whose file "slow.txt" cannot be read until the test lets it: a small file system in
// user space, served on a thread of the test over /dev/fuse. The first read of slow.txt is held
// until release() is called or "fast.txt" beside it has been read and closed; every other
// request is answered at once. Mounting needs the right to mount (the tests run as root).

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace velbrin::test_support {

class HeldFileMount {
 public:
  static constexpr std::string_view kSlowContent = "held";
  static constexpr std::string_view kFastContent = "quick";

  explicit HeldFileMount(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    fuse_ = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (fuse_ < 0 || wake_ < 0) {
      failure_ = fmt::format("/dev/fuse: {}", std::strerror(errno));
      return;
    }
    const std::string options =
        fmt::format("fd={},rootmode=40000,user_id={},group_id={}", fuse_, ::getuid(), ::getgid());
    if (::mount("velbrin-held", folder_.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      failure_ = fmt::format("mount: {}", std::strerror(errno));
      return;
    }
    mounted_ = true;
    server_ = std::thread([this] { serve(); });
  }

  ~HeldFileMount() {
    release();
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    stop_ = true;
    wake();
    if (server_.joinable()) server_.join();
    if (fuse_ >= 0) ::close(fuse_);
    if (wake_ >= 0) ::close(wake_);
  }
  HeldFileMount(const HeldFileMount&) = delete;
  HeldFileMount& operator=(const HeldFileMount&) = delete;

  // Why the folder could not be mounted; none once it is.
  const std::optional<std::string>& failure() const { return failure_; }

  // True once a read of slow.txt is being held.
  bool wait_until_held(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, wait, [&] { return held_.has_value(); });
  }

  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    wake();
  }

 private:
  static constexpr std::uint64_t kRoot = FUSE_ROOT_ID;
  static constexpr std::uint64_t kSlow = 2;
  static constexpr std::uint64_t kFast = 3;

  struct HeldRead {
    std::uint64_t unique = 0;
    fuse_read_in read{};
  };

  void wake() {
    if (wake_ < 0) return;
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
  }

  static std::string_view content_of(std::uint64_t node) {
    return node == kSlow ? kSlowContent : kFastContent;
  }

  static fuse_attr attributes(std::uint64_t node) {
    fuse_attr attr{};
    attr.ino = node;
    if (node == kRoot) {
      attr.mode = S_IFDIR | 0755;
      attr.nlink = 2;
    } else {
      attr.mode = S_IFREG | 0644;
      attr.nlink = 1;
      attr.size = content_of(node).size();
    }
    attr.uid = ::getuid();
    attr.gid = ::getgid();
    attr.blksize = 4096;
    return attr;
  }

  void reply(std::uint64_t unique, int error, const void* body = nullptr, std::size_t size = 0) {
    fuse_out_header header{};
    header.len = static_cast<std::uint32_t>(sizeof header + size);
    header.error = -error;
    header.unique = unique;
    std::vector<char> out(sizeof header + size);
    std::memcpy(out.data(), &header, sizeof header);
    if (size > 0) std::memcpy(out.data() + sizeof header, body, size);
    (void)!::write(fuse_, out.data(), out.size());
  }

  template <class T>
  void reply_with(std::uint64_t unique, const T& body) {
    reply(unique, 0, &body, sizeof body);
  }

  void answer_read(std::uint64_t unique, std::uint64_t node, const fuse_read_in& read) {
    const std::string_view content = content_of(node);
    const std::size_t from = std::min<std::size_t>(read.offset, content.size());
    const std::size_t count = std::min<std::size_t>(read.size, content.size() - from);
    reply(unique, 0, content.data() + from, count);
  }

  // Answers the held read once it may go.
  void release_if_due() {
    std::optional<HeldRead> due;
    {
      std::lock_guard lock(mutex_);
      if (!held_ || held_->unique == 0 || !(released_ || fast_read_)) return;
      due = held_;
      held_->unique = 0;  // answered; still counts as having been held
    }
    answer_read(due->unique, kSlow, due->read);
  }

  template <class T>
  static T body_as(const char* body) {
    T value{};
    std::memcpy(&value, body, sizeof value);
    return value;
  }

  void handle(const fuse_in_header& in, const char* body) {
    switch (in.opcode) {
      case FUSE_INIT: {
        const auto init = body_as<fuse_init_in>(body);
        fuse_init_out out{};
        out.major = FUSE_KERNEL_VERSION;
        out.minor = std::min<std::uint32_t>(init.minor, FUSE_KERNEL_MINOR_VERSION);
        out.max_readahead = init.max_readahead;
        out.max_write = 65536;
        out.time_gran = 1;
        return reply_with(in.unique, out);
      }
      case FUSE_LOOKUP: {
        const std::string_view name(body);
        const std::uint64_t node = name == "slow.txt" ? kSlow : name == "fast.txt" ? kFast : 0;
        if (in.nodeid != kRoot || node == 0) return reply(in.unique, ENOENT);
        fuse_entry_out out{};
        out.nodeid = node;
        out.attr = attributes(node);
        return reply_with(in.unique, out);
      }
      case FUSE_GETATTR: {
        fuse_attr_out out{};
        out.attr = attributes(in.nodeid);
        return reply_with(in.unique, out);
      }
      case FUSE_OPEN: {
        fuse_open_out out{};
        out.fh = in.nodeid;
        out.open_flags = FOPEN_DIRECT_IO;
        return reply_with(in.unique, out);
      }
      case FUSE_READ: {
        const auto read = body_as<fuse_read_in>(body);
        if (in.nodeid == kSlow && read.offset == 0) {
          std::lock_guard lock(mutex_);
          if (!held_) {
            held_ = HeldRead{in.unique, read};
            changed_.notify_all();
            return;
          }
        }
        return answer_read(in.unique, in.nodeid, read);
      }
      case FUSE_RELEASE: {
        if (in.nodeid == kFast) {
          std::lock_guard lock(mutex_);
          fast_read_ = true;
        }
        return reply(in.unique, 0);
      }
      case FUSE_FLUSH:
      case FUSE_DESTROY:
        return reply(in.unique, 0);
      case FUSE_FORGET:
      case FUSE_BATCH_FORGET:
      case FUSE_INTERRUPT:
        return;
      default:
        return reply(in.unique, ENOSYS);
    }
  }

  void serve() {
    std::vector<char> buffer(65536 + 4096 + FUSE_MIN_READ_BUFFER);
    while (!stop_) {
      release_if_due();
      pollfd ready[2] = {{fuse_, POLLIN, 0}, {wake_, POLLIN, 0}};
      if (::poll(ready, 2, -1) < 0 && errno != EINTR) return;
      if (ready[1].revents & POLLIN) {
        std::uint64_t count = 0;
        (void)!::read(wake_, &count, sizeof count);
      }
      if (!(ready[0].revents & (POLLIN | POLLERR | POLLHUP))) continue;
      const ssize_t got = ::read(fuse_, buffer.data(), buffer.size());
      if (got < 0 && (errno == EINTR || errno == ENOENT || errno == EAGAIN)) continue;
      if (got < static_cast<ssize_t>(sizeof(fuse_in_header))) return;  // unmounted
      fuse_in_header in{};
      std::memcpy(&in, buffer.data(), sizeof in);
      handle(in, buffer.data() + sizeof in);
    }
  }

  std::filesystem::path folder_;
  int fuse_ = -1;
  int wake_ = -1;
  bool mounted_ = false;
  std::optional<std::string> failure_;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<HeldRead> held_;
  bool released_ = false;
  bool fast_read_ = false;
  std::thread server_;
};

}  // namespace velbrin::test_support
