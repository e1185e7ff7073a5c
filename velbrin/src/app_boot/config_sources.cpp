/*
 * Loads the launch profiles and the provider settings by running first_candidate_with_entries with
 * callbacks that reload a single local record. Since the candidates share that record, a search
 * without a source returns it as the last reload left it. Failures are logged for each candidate,
 * and a closing line sums up the result. The provider loader also hands back a reason as text.
 */
#include "app_boot/config_sources.h"

#include <fmt/format.h>

#include "app_boot/candidate_files.h"
#include "base/log.h"

namespace velbrin::app_boot {

launch_profiles::LaunchProfiles load_boot_profiles(const std::vector<std::filesystem::path>& candidates) {
  launch_profiles::LaunchProfiles loaded;
  bool unreadable = false;
  const auto source = first_candidate_with_entries(
      candidates,
      [&](const std::filesystem::path& candidate, std::string_view text) {
        launch_profiles::reload_launch_profiles(loaded, text);
        // A problem of no field is one of the whole file: it is not TOML, or too deep to read.
        for (const launch_profiles::ProfileWarning& warning : loaded.warnings) {
          // A warning with a path concerns one field; it does not mark the file as unreadable and
          // is only counted in the summary at the end.
          if (!warning.path.empty()) continue;
          log::info(log::kApp, "failed to parse {}: {}", candidate.string(), warning.message);
          unreadable = true;
        }
        return loaded.profiles.size();
      },
      [&](const std::filesystem::path& candidate, const IoError& why) {
        log::info(log::kApp, "failed to read {}: {}", candidate.string(), why.message);
        unreadable = true;
      });
  if (!source) {
    if (unreadable) {
      log::info(log::kApp, "profiles.toml could not be loaded; sidebar will fall back to bare shell");
    } else {
      // Also reached when a file was read without a whole-file problem but held no profiles.
      log::info(log::kApp, "no profiles.toml found; sidebar will fall back to bare shell");
    }
    return loaded;
  }
  log::info(log::kApp, "loaded {} profile(s) from {}", loaded.profiles.size(), source->string());
  if (!loaded.warnings.empty()) {
    log::info(log::kApp, "{} parse warning(s) in {}", loaded.warnings.size(), source->string());
  }
  return loaded;
}

BootProviders load_boot_providers(const std::vector<std::filesystem::path>& candidates) {
  BootProviders loaded;
  const auto source = first_candidate_with_entries(
      candidates,
      [&](const std::filesystem::path& candidate, std::string_view text) {
        providers::reload_providers(loaded.file, text);
        if (const std::optional<std::string> reason = providers::whole_file_problem(loaded.file)) {
          log::info(log::kApp, "failed to parse {}: {}", candidate.string(), *reason);
          // The first failure is kept over later ones. This text names the file alone, while the
          // log line above has the full path.
          if (!loaded.problem)
            loaded.problem = fmt::format("{} not loaded ({}); provider settings are empty",
                                         candidate.filename().string(), *reason);
        }
        return loaded.file.providers.size();
      },
      [&](const std::filesystem::path& candidate, const IoError& why) {
        log::info(log::kApp, "failed to read {}: {}", candidate.string(), why.message);
        if (!loaded.problem)
          loaded.problem = fmt::format("{} not loaded ({}); provider settings are empty",
                                       candidate.filename().string(), why.message);
      });
  if (source) {
    log::info(log::kApp, "loaded {} provider(s) from {}", loaded.file.providers.size(), source->string());
    // Drops what an earlier candidate left behind: if the first file cannot be read and the second
    // gives three providers, no problem is returned.
    loaded.problem.reset();
  } else if (loaded.problem) {
    log::info(log::kApp, "providers.toml could not be loaded; provider settings will be empty");
  } else {
    log::info(log::kApp, "no providers.toml found; provider settings will be empty");
  }
  return loaded;
}

}  // namespace velbrin::app_boot
