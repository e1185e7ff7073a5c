#pragma once

// The channel manifest: {"version", "notes", "pub_date", "platforms": {key: {"url", "signature",
// "format"}}}, or the single-platform form with "url", "signature" and "format" at the top;
// "name" may stand for "version". A platform entry may also give the download's "size" and
// "sha256".

#include <string>
#include <string_view>

#include "base/expected.h"
#include "self_update/update_records.h"

namespace velbrin::self_update {

inline constexpr std::string_view kPlatformKey = "linux-x86_64";
// The one installer kind this system installs: a self-contained executable program file.
inline constexpr std::string_view kInstallableFormat = "appimage";
inline constexpr std::size_t kManifestLimit = 1u << 20;

// The release the manifest offers for `platform_key`, with its version as written.
expected<AvailableUpdate, std::string> read_release_manifest(std::string_view json,
                                                             std::string_view platform_key);

}  // namespace velbrin::self_update
