/*
 * Speaks the kernel's FUSE protocol directly over /dev/fuse: the constructor opens the device,
 * mounts it on the folder and starts a thread in Server::serve(), which takes one request at a
 * time and passes it to handle(). A read to be held is recorded instead of answered, so the thread
 * stays free for other requests. The test's thread and the serving thread share that record and
 * the release flag under one mutex, and an eventfd gets the serving thread out of poll(). Without
 * a successful mount there is no Server, and waiting or releasing does nothing.
 */
#include "held_file_mount.h"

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
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace velbrin::test_support {
namespace {

constexpr std::uint64_t kRoot = FUSE_ROOT_ID;
constexpr std::uint64_t kSlow = 2;
constexpr std::uint64_t kFast = 3;

std::string_view content_of(std::uint64_t node) { return node == kSlow ? "held" : "quick"; }

fuse_attr attributes(std::uint64_t node) {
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

template <class T>
T body_as(const char* body) {
  T value{};
  std::memcpy(&value, body, sizeof value);
  return value;
}

}  // namespace

struct HeldFileMount::Server {
  Server(int fuse, int wake) : fuse(fuse), wake_fd(wake) {}
  ~Server() {
    ::close(fuse);
    ::close(wake_fd);
  }

  void wake() {
    const std::uint64_t one = 1;
    (void)!::write(wake_fd, &one, sizeof one);
  }

  void reply(std::uint64_t unique, int error, const void* body = nullptr, std::size_t size = 0) {
    fuse_out_header header{};
    header.len = static_cast<std::uint32_t>(sizeof header + size);
    header.error = -error;
    header.unique = unique;
    // The device takes one whole reply per write, so header and body are joined first.
    std::vector<char> out(sizeof header + size);
    std::memcpy(out.data(), &header, sizeof header);
    if (size > 0) std::memcpy(out.data() + sizeof header, body, size);
    (void)!::write(fuse, out.data(), out.size());
  }

  template <class T>
  void reply_with(std::uint64_t unique, const T& body) {
    reply(unique, 0, &body, sizeof body);
  }

  void answer_read(std::uint64_t unique, std::uint64_t node, const fuse_read_in& read) {
    const std::string_view content = content_of(node);
    // An offset at or past the end gives an empty reply, which means end of file: for "held",
    // offset 4 gives count 0, while offset 0 with size 4096 gives count 4.
    const std::size_t from = std::min<std::size_t>(read.offset, content.size());
    const std::size_t count = std::min<std::size_t>(read.size, content.size() - from);
    reply(unique, 0, content.data() + from, count);
  }

  // Answers the held read once it may go.
  void release_if_due() {
    std::optional<HeldRead> due;
    {
      std::lock_guard lock(mutex);
      if (!held || held->unique == 0 || !(released || fast_read)) return;
      due = held;
      held->unique = 0;  // answered; still counts as having been held
    }
    answer_read(due->unique, kSlow, due->read);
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
        // Reads bypass the page cache, so a read reaches this server instead of being met from
        // cached data.
        out.open_flags = FOPEN_DIRECT_IO;
        return reply_with(in.unique, out);
      }
      case FUSE_READ: {
        const auto read = body_as<fuse_read_in>(body);
        // Only the first read at offset 0 is held; a later one is answered at once, even while the
        // first still waits.
        if (in.nodeid == kSlow && read.offset == 0) {
          std::lock_guard lock(mutex);
          if (!held) {
            held = HeldRead{in.unique, read};
            changed.notify_all();
            return;
          }
        }
        return answer_read(in.unique, in.nodeid, read);
      }
      case FUSE_RELEASE: {
        // No wake is needed: this runs on the serving thread, whose next pass calls
        // release_if_due().
        if (in.nodeid == kFast) {
          std::lock_guard lock(mutex);
          fast_read = true;
        }
        return reply(in.unique, 0);
      }
      case FUSE_FLUSH:
      case FUSE_DESTROY:
        return reply(in.unique, 0);
      case FUSE_INTERRUPT: {
        // A reader that is killed waits for its read to be answered: the held read fails then,
        // as a file system that honours interrupts lets it.
        const auto interrupt = body_as<fuse_interrupt_in>(body);
        {
          std::lock_guard lock(mutex);
          // Interrupts for other requests, or for a held read already answered, are dropped;
          // zeroing unique keeps release_if_due() from answering the same read twice.
          if (!held || held->unique != interrupt.unique) return;
          held->unique = 0;
        }
        return reply(interrupt.unique, EINTR);
      }
      case FUSE_FORGET:
      case FUSE_BATCH_FORGET:
        return;
      default:
        return reply(in.unique, ENOSYS);
    }
  }

  void serve() {
    // The kernel refuses a read into a buffer too small for the largest write it may send, here
    // the 65536 bytes granted as max_write plus headers.
    std::vector<char> buffer(65536 + 4096 + FUSE_MIN_READ_BUFFER);
    while (!stop) {
      release_if_due();
      pollfd ready[2] = {{fuse, POLLIN, 0}, {wake_fd, POLLIN, 0}};
      if (::poll(ready, 2, -1) < 0 && errno != EINTR) return;
      // Reading resets the eventfd's counter; left set, it would make poll() return at once on
      // every pass.
      if (ready[1].revents & POLLIN) {
        std::uint64_t count = 0;
        (void)!::read(wake_fd, &count, sizeof count);
      }
      if (!(ready[0].revents & (POLLIN | POLLERR | POLLHUP))) continue;
      const ssize_t got = ::read(fuse, buffer.data(), buffer.size());
      if (got < 0 && (errno == EINTR || errno == ENOENT || errno == EAGAIN)) continue;
      if (got < static_cast<ssize_t>(sizeof(fuse_in_header))) return;  // unmounted
      fuse_in_header in{};
      std::memcpy(&in, buffer.data(), sizeof in);
      handle(in, buffer.data() + sizeof in);
    }
  }

  struct HeldRead {
    std::uint64_t unique = 0;
    fuse_read_in read{};
  };

  const int fuse;
  const int wake_fd;
  std::atomic<bool> stop = false;
  // Guards held, released and fast_read; stop is atomic because it is set without this lock.
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<HeldRead> held;
  bool released = false;
  bool fast_read = false;
  std::thread thread;
};

HeldFileMount::HeldFileMount(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) {
    failure_ = fmt::format("/dev/fuse: {}", std::strerror(errno));
    return;
  }
  const int wake = ::eventfd(0, EFD_CLOEXEC);
  if (wake < 0) {
    failure_ = fmt::format("eventfd: {}", std::strerror(errno));
    ::close(fuse);
    return;
  }
  // From here the Server owns both descriptors, so a failed mount closes them when it goes out of
  // scope.
  auto server = std::make_unique<Server>(fuse, wake);
  const std::string options =
      fmt::format("fd={},rootmode=40000,user_id={},group_id={}", fuse, ::getuid(), ::getgid());
  if (::mount("velbrin-held", folder_.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    failure_ = fmt::format("mount: {}", std::strerror(errno));
    return;
  }
  // mount() returns without waiting for the FUSE_INIT answer, so the thread may start after it.
  // The raw pointer stays valid because the destructor joins the thread before server_ is freed.
  server->thread = std::thread([served = server.get()] { served->serve(); });
  server_ = std::move(server);
}

HeldFileMount::~HeldFileMount() {
  if (!server_) return;
  release();
  ::umount2(folder_.c_str(), MNT_DETACH);
  // stop must be set before the wake: the other way round, the thread could consume the wake, find
  // stop still false and sleep in poll() again.
  server_->stop = true;
  server_->wake();
  server_->thread.join();
}

// Stays true after the read has been answered, since held is never emptied.
bool HeldFileMount::wait_until_held(std::chrono::milliseconds wait) {
  if (!server_) return false;
  std::unique_lock lock(server_->mutex);
  return server_->changed.wait_for(lock, wait, [&] { return server_->held.has_value(); });
}

void HeldFileMount::release() {
  if (!server_) return;
  {
    std::lock_guard lock(server_->mutex);
    // Stays set, so a first read that comes after release() is recorded and then answered on the
    // next pass.
    server_->released = true;
  }
  server_->wake();
}

}  // namespace velbrin::test_support
