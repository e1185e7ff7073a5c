/*
 * Turns the TLS module embedded in the program into a callable function pointer. The bytes are
 * copied to an in-memory file, loaded through its /proc path and searched for the entry name. Each
 * step that fails returns its own message, and the outcome is kept for the life of the process.
 */
#include "net/tls_module.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>

#include <fmt/format.h>

#include "tls_module/embedded_tls_module.h"

namespace velbrin::net {
namespace {

// The module's bytes go into an anonymous file, which the loader maps like any library file.
expected<TlsConnectEntry, std::string> load_tls_module() {
  const std::span<const unsigned char> bytes = tls_module::embedded_tls_module();
  const int file = ::memfd_create("velbrin-tls", MFD_CLOEXEC);
  if (file < 0) return fail(fmt::format("the TLS module has no file to load from (errno {})", errno));
  std::size_t written = 0;
  // write may take only part of the bytes, so the loop goes on from where it stopped.
  while (written < bytes.size()) {
    const ssize_t wrote = ::write(file, bytes.data() + written, bytes.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of zero bytes sets no errno, so ENOSPC stands in. The value is saved first because
      // close may change errno.
      const int error = wrote < 0 ? errno : ENOSPC;
      ::close(file);
      return fail(fmt::format("the TLS module could not be written out (errno {})", error));
    }
    written += static_cast<std::size_t>(wrote);
  }
  // The mapping outlives the descriptor, which can therefore be closed at once. RTLD_NOW makes
  // unresolved symbols fail here and not in a later call.
  void* handle = ::dlopen(fmt::format("/proc/self/fd/{}", file).c_str(), RTLD_NOW | RTLD_LOCAL);
  ::close(file);
  if (!handle) return fail(fmt::format("the TLS module did not load: {}", ::dlerror()));
  void* entry = ::dlsym(handle, kTlsConnectEntry);
  if (!entry) return fail(fmt::format("the TLS module has no {}", kTlsConnectEntry));
  return reinterpret_cast<TlsConnectEntry>(entry);
}

}  // namespace

expected<TlsConnectEntry, std::string> tls_connect_entry() {
  // A static local is initialised once even with several threads calling. A failure is kept too,
  // so loading is not tried again.
  static const expected<TlsConnectEntry, std::string> loaded = load_tls_module();
  return loaded;
}

}  // namespace velbrin::net
