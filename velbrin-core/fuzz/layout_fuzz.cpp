// Reads arbitrary bytes as a workbench file: every center line is read as a layout with a launcher
// that starts a pane for any profile, the tree is built and printed again, and the printed text
// must read back to the same text. Whatever the bytes, nothing crashes and the bounds hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dock/layout_io.h"
#include "dock/workbench_text.h"

namespace {

using namespace velbrin::dock;

struct Profiles {
  std::vector<std::string> of_pane;
  ProfileLauncher launcher() {
    return [this](std::string_view id) -> std::optional<PaneId> {
      // Identifiers the file cannot carry back (empty, a comment mark, a line end) start nothing.
      if (id.empty() || id.find_first_of("#\n") != std::string_view::npos) return std::nullopt;
      of_pane.emplace_back(id);
      return PaneId{of_pane.size() - 1};
    };
  }
  PaneProfileLookup lookup() const {
    return [this](PaneId pane) -> std::string_view { return of_pane.at(pane.value); };
  }
};

std::string printed(const DockTree& tree, const Profiles& profiles) {
  std::string out;
  print_layout_tree(out, tree, tree.root, profiles.lookup());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxWorkbenchBytes) return 0;
  const WorkbenchLines lines =
      read_workbench_lines(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)requested_sidebar(lines);
  for (const WorkbenchRegion& region : lines.regions) {
    const std::optional<std::string> text = region_layout_text(region.value);
    if (!text) continue;
    Profiles profiles;
    auto layout = read_layout_text(*text, profiles.launcher());
    if (!layout) continue;
    if (profiles.of_pane.size() > LayoutLimits{}.max_nodes) std::abort();
    const std::string first = printed(build_dock_tree(std::move(*layout)), profiles);
    Profiles again;
    auto reread = read_layout_text(first, again.launcher());
    if (!reread) std::abort();
    if (printed(build_dock_tree(std::move(*reread)), again) != first) std::abort();
  }
  return 0;
}
