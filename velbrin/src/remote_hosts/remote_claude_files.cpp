/*
 * Runs a listing script for each place through the supplied runner and splits its output into a
 * set of names. A failed place is skipped without ending the round, and results are keyed by
 * folder alone, so equal folders on different hosts share one entry.
 */
#include "remote_hosts/remote_claude_files.h"

#include <set>

#include "base/utf8.h"
#include "remote/claude_project_folder.h"
#include "remote/probe_timeout.h"
#include "remote/status_script.h"
#include "textutil/utf32.h"

namespace velbrin::remote_hosts {

std::string claude_files_script(const std::string& folder) {
  // The quotes keep a path with spaces in one piece, and error text is discarded because the
  // caller goes by the exit status.
  return remote::claude_project_folder_assignment(folder, "project") + " ls -1 \"$project\" 2>/dev/null";
}

RemoteTranscriptListing remote_claude_session_files(const std::vector<RemotePlace>& places,
                                                    const ScriptRunner& run) {
  RemoteTranscriptListing listing;
  for (const RemotePlace& place : places) {
    if (place.folder.empty()) continue;
    const IoResult<os::CommandOutput> output =
        run(place.destination, place.port, claude_files_script(place.folder));
    if (!output || !output->success) continue;
    std::set<std::string> names;
    const std::string text = utf8_lossy(output->stdout_bytes);
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      // The last name counts even without a closing newline; "a\n\nb" gives a and b, as blank
      // lines are dropped below.
      if (end == std::string::npos) end = text.size();
      const std::string_view name =
          textutil::trim_ascii_white_space(std::string_view(text).substr(start, end - start));
      if (!name.empty()) names.emplace(name);
      start = end + 1;
    }
    // Reached only after a successful run, so a later failure for the same folder leaves the
    // earlier names in place.
    listing.insert_or_assign(place.folder, std::move(names));
  }
  return listing;
}

ScriptRunner process_script_runner() {
  return [](const std::string& destination, std::optional<std::uint16_t> port, const std::string& script) {
    return remote::run_ssh_script(destination, port, script, remote::remote_probe_timeout());
  };
}

}  // namespace velbrin::remote_hosts
