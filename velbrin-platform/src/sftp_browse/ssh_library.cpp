#include "sftp_browse/ssh_library.h"

namespace velbrin::sftp_browse {

expected<const SshLibrary*, std::string> ssh_library() {
  // The ABI the headers we build against describe.
  static const expected<SshLibrary, std::string> opened =
      os::load_library<SshLibrary>("libssh.so.4", [](SshLibrary& library) {
        return std::vector<os::LibrarySymbol>{VELBRIN_SSH_FUNCTIONS(VELBRIN_LIBRARY_SYMBOL)};
      });
  if (!opened) return fail(opened.error());
  return &*opened;
}

}  // namespace velbrin::sftp_browse
