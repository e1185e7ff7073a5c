#pragma once

#include <string>
#include <system_error>

#include "base/expected.h"

namespace velbrin {

// Kinds of input/output failure that callers tell apart.
enum class IoErrorKind {
  not_found,
  permission_denied,
  already_exists,
  invalid_input,
  invalid_data,
  write_zero,
  interrupted,
  unsupported,
  // The other side cannot take more now; a later try may succeed.
  busy,
  other,
};

struct IoError {
  IoErrorKind kind = IoErrorKind::other;
  std::string message;

  friend bool operator==(const IoError&, const IoError&) = default;
};

// An error from an errno value, with the system's text for it.
IoError io_error_from_errno(int error_number);

// The same, with what was being done in front ("open /x/y: No such file or directory").
IoError io_error_from_errno(int error_number, std::string_view context);

IoErrorKind io_error_kind_from_errno(int error_number);

template <class T>
using IoResult = expected<T, IoError>;

}  // namespace velbrin
