#include "session_host/descriptor_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "base/file_read.h"
#include "os/atomic_write.h"
#include "session_host/host_token.h"
#include "session_host/loopback_socket.h"
#include "session_host/session_host.h"

namespace velbrin::session_host {
namespace {

namespace fs = std::filesystem;

// Anything larger is not a descriptor of ours.
constexpr std::size_t kDescriptorReadLimit = 65'536;
// The token is a secret: the descriptor is readable by its owner only.
constexpr mode_t kDescriptorMode = 0600;

// The descriptor file's text; none when it cannot be read, is not a regular file or is too
// large. A pipe put in its place cannot stall the caller.
std::optional<std::string> read_descriptor_text(const fs::path& path) {
  auto text = read_small_file(path, kDescriptorReadLimit);
  if (!text || !*text) return std::nullopt;
  return std::move(**text);
}

}  // namespace

std::optional<Descriptor> load_descriptor(const fs::path& path) {
  std::optional<std::string> text = read_descriptor_text(path);
  if (!text) return std::nullopt;
  auto descriptor = read_descriptor(*text);
  if (!descriptor) return std::nullopt;
  return std::move(*descriptor);
}

std::uint32_t this_process_id() { return static_cast<std::uint32_t>(::getpid()); }

expected<void, std::string> clear_old_descriptor(const fs::path& path, std::uint16_t own_port) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};  // nothing readable there
  if (std::optional<Descriptor> old = load_descriptor(path)) {
    if (old->port != own_port && loopback_port_answers(old->port, kProbeTimeout)) {
      return fail(std::string(kAnotherHostActive));
    }
  }
  std::error_code error;
  if (!fs::remove(path, error) && error) {
    return fail("stale session host descriptor cannot be removed: " + error.message());
  }
  return {};
}

expected<void, std::string> install_descriptor(const fs::path& path, const Descriptor& descriptor) {
  auto bytes = write_descriptor(descriptor);
  if (!bytes) return fail("session host descriptor failed: " + bytes.error().message);
  if (auto written = os::write_file_atomically(path, *bytes, kDescriptorMode); !written) {
    return fail("session host descriptor write failed: " + written.error().message);
  }
  return {};
}

void remove_own_descriptor(const fs::path& path, std::string_view token) {
  const std::optional<Descriptor> current = load_descriptor(path);
  if (!current || !tokens_equal(current->token, token) || current->pid != this_process_id()) return;
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace velbrin::session_host
