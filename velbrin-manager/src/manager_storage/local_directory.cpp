/*
 * Ties a folder to the device and inode behind an open descriptor and to the name the kernel
 * reports for it, so that a later check can tell whether a path still leads to the same folder. A
 * claim opens the path, reads both from the descriptor, reopens the reported name to confirm the
 * object, and ends with the verification that callers can repeat later. Verification compares
 * names through the text comparison, which touches no files and can be used alone.
 */
#include "manager_storage/local_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <utf8proc.h>

#include "base/utf8.h"

namespace velbrin::manager {

namespace {

// The native path bound the names are held to, in UTF-16 units.
constexpr std::size_t kCanonicalUnits = 32'767;
// UTF-8 text never has more UTF-16 units than bytes, so a name that canonical_directory_name
// accepts (at most 32767 bytes) also fits this bound.
constexpr std::size_t kComparedUnits = 32'768;

constexpr std::string_view kObjectChanged = "local directory object or original canonical name changed";
constexpr std::string_view kVerbatim = "\\\\?\\";

IoError error_of(IoErrorKind kind, std::string_view text) { return IoError{kind, std::string(text)}; }

IoResult<UnixDirectoryObject> object_of(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(io_error_from_errno(errno, "inspect directory"));
  return UnixDirectoryObject{static_cast<std::uint64_t>(info.st_dev),
                             static_cast<std::uint64_t>(info.st_ino)};
}

// Code points of UTF-8 text, stopping once `cap` UTF-16 units are passed.
std::u32string code_points(std::string_view text, std::size_t cap, std::size_t& units) {
  std::u32string points;
  units = 0;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t offset = 0;
  // The cap is tested before each decode, so overlong text ends with `units` one or two above
  // `cap`; callers detect the overflow by that and must not use the shortened points.
  while (offset < static_cast<utf8proc_ssize_t>(text.size()) && units <= cap) {
    utf8proc_int32_t point = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes + offset, static_cast<utf8proc_ssize_t>(text.size()) - offset, &point);
    // A byte that does not decode becomes one U+FFFD and the scan moves on by one, so the loop
    // ends on malformed text too: "a", 0xFF, "b" gives three points.
    if (length <= 0) {
      point = 0xFFFD;
      offset += 1;
    } else {
      offset += length;
    }
    // Points above U+FFFF need a surrogate pair in UTF-16: U+1F600 adds two units but one point.
    units += point > 0xFFFF ? 2 : 1;
    points.push_back(static_cast<char32_t>(point));
  }
  return points;
}

bool windows_form(std::string_view name) { return name.starts_with(kVerbatim); }

}  // namespace

IoResult<os::UniqueFd> require_directory_handle(const std::filesystem::path& path) {
  // O_DIRECTORY makes the open itself fail with ENOTDIR on a plain file, which is reported below
  // as bad input, not as an I/O failure. O_CLOEXEC keeps the descriptor out of programs started
  // later.
  os::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOTDIR)
      return fail(error_of(IoErrorKind::invalid_input, "local identity requires a directory"));
    return fail(io_error_from_errno(errno, "open " + path.string()));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(io_error_from_errno(errno, "inspect " + path.string()));
  if (!S_ISDIR(info.st_mode))
    return fail(error_of(IoErrorKind::invalid_input, "local identity requires a directory"));
  return fd;
}

IoResult<std::filesystem::path> canonical_directory_name(int directory_fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(directory_fd);
  // readlink cuts a long name short without an error and adds no terminator. The spare byte shows
  // the cut: 32767 bytes pass, while 32768 means the name may be incomplete and is refused.
  std::string name(kCanonicalUnits + 1, '\0');
  const ssize_t length = ::readlink(link.c_str(), name.data(), name.size());
  if (length < 0) return fail(io_error_from_errno(errno, "name of directory"));
  if (static_cast<std::size_t>(length) > kCanonicalUnits)
    return fail(
        error_of(IoErrorKind::invalid_data, "canonical directory name exceeds the native path bound"));
  name.resize(static_cast<std::size_t>(length));
  if (!is_valid_utf8(name))
    return fail(
        error_of(IoErrorKind::invalid_data, "local canonical directory name is not representable as UTF-8"));
  return std::filesystem::path(std::move(name));
}

IoResult<LocalDirectoryClaim> claim_local_directory_identity(const std::filesystem::path& path) {
  // A relative path could lead elsewhere after a change of working directory, and the claim
  // reopens this path on verification.
  if (!path.is_absolute())
    return fail(error_of(IoErrorKind::invalid_input, "local directory path must be absolute"));
  auto first = require_directory_handle(path);
  if (!first) return fail(std::move(first.error()));
  auto object = object_of(first->get());
  if (!object) return fail(std::move(object.error()));
  auto canonical = canonical_directory_name(first->get());
  if (!canonical) return fail(std::move(canonical.error()));
  {
    // The reported name is only text, so it is opened again to prove that it leads to the object
    // already held. A folder moved or replaced in between shows up as a failed open or a different
    // inode.
    auto second = require_directory_handle(*canonical);
    if (!second) return fail(std::move(second.error()));
    auto second_object = object_of(second->get());
    if (!second_object) return fail(std::move(second_object.error()));
    if (*second_object != *object) return fail(error_of(IoErrorKind::other, kObjectChanged));
  }
  // The first descriptor moves into the claim. While it stays open the inode number cannot be
  // given to a new folder, so an equal device and inode later mean the same object.
  LocalDirectoryClaim claim{LocalDirectoryIdentity{canonical->native(), *object}, path, std::move(*first)};
  if (auto verified = verify_local_directory_identity(claim); !verified)
    return fail(std::move(verified.error()));
  return claim;
}

IoResult<void> verify_local_directory_identity(const LocalDirectoryClaim& claim) {
  auto held = object_of(claim.handle.get());
  if (!held) return fail(std::move(held.error()));
  // An identity holding another kind of object yields null here and is reported as a changed
  // object.
  const auto* claimed = std::get_if<UnixDirectoryObject>(&claim.identity.object);
  if (!claimed || *claimed != *held) return fail(error_of(IoErrorKind::other, kObjectChanged));
  auto reopened = require_directory_handle(claim.path);
  if (!reopened) return fail(std::move(reopened.error()));
  auto now = object_of(reopened->get());
  if (!now) return fail(std::move(now.error()));
  if (*now != *claimed) return fail(error_of(IoErrorKind::other, kObjectChanged));
  auto canonical = canonical_directory_name(reopened->get());
  if (!canonical) return fail(std::move(canonical.error()));
  // The object can match while its name does not: if /data/a is renamed to /data/b and the link
  // used as the path is pointed there, the inode is the same but verification fails.
  auto same = compare_claimed_directory_name(claim.identity.canonical_at_claim, canonical->native());
  if (!same) return fail(std::move(same.error()));
  if (!*same) return fail(error_of(IoErrorKind::other, kObjectChanged));
  return {};
}

IoResult<bool> compare_claimed_directory_name(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty() || a.find('\0') != std::string_view::npos ||
      b.find('\0') != std::string_view::npos)
    return fail(error_of(IoErrorKind::invalid_data, "invalid claimed directory name"));
  std::size_t units_a = 0;
  std::size_t units_b = 0;
  const std::u32string points_a = code_points(a, kComparedUnits, units_a);
  const std::u32string points_b = code_points(b, kComparedUnits, units_b);
  if (units_a > kComparedUnits || units_b > kComparedUnits)
    return fail(error_of(IoErrorKind::invalid_data, "claimed directory name exceeds the native path bound"));
  // The decoded points served only the length bound in this case. A name with the prefix never
  // equals one without it.
  if (!windows_form(a) || !windows_form(b)) return a == b;
  // Case is mapped point by point, so names with different point counts cannot match: "ß" and "ss"
  // are different here.
  if (points_a.size() != points_b.size()) return false;
  for (std::size_t i = 0; i < points_a.size(); ++i) {
    if (utf8proc_toupper(static_cast<utf8proc_int32_t>(points_a[i])) !=
        utf8proc_toupper(static_cast<utf8proc_int32_t>(points_b[i])))
      return false;
  }
  return true;
}

std::filesystem::path strip_verbatim_prefix(std::string_view bytes) {
  if (!is_valid_utf8(bytes) || !bytes.starts_with(kVerbatim))
    return std::filesystem::path(std::string(bytes));
  const std::string_view rest = bytes.substr(kVerbatim.size());
  // The network form gets its two leading backslashes back: \\?\UNC\server\share becomes
  // \\server\share, while \\?\C:\work falls through and becomes C:\work.
  if (rest.starts_with("UNC\\")) return std::filesystem::path("\\\\" + std::string(rest.substr(4)));
  return std::filesystem::path(std::string(rest));
}

}  // namespace velbrin::manager
