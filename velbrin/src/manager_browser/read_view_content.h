#pragma once

// What the side panel draws of one loaded read view: navigation rows, headed text blocks and, for
// the overview, the Orchestrator's name. The view's data is read strictly: a missing or mistyped
// member fails the whole view and nothing partial is returned.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "manager_browser/browser_views_and_loads.h"
#include "manager_json/json_value.h"

namespace velbrin::manager_browser {

struct BrowserRow {
  std::string title;
  std::string subtitle;
  BrowserView target;
  friend bool operator==(const BrowserRow&, const BrowserRow&) = default;
};

enum class DetailBlockKind : std::uint8_t {
  Summary = 0,
  Objective = 1,
  Scope = 2,
  Acceptance = 3,
  StoredInput = 4,
  StoredReport = 5,
  Dependencies = 6,
  LinkedProjects = 7,
  NativeSession = 8,
  MessageBody = 9,
  StoredState = 10,
};

// The heading the panel shows above a block of this kind (English; translated when drawn).
std::string_view detail_block_heading(DetailBlockKind kind);

struct DetailBlock {
  std::string text;  // lines joined by one line feed
  DetailBlockKind kind = DetailBlockKind::Summary;
  friend bool operator==(const DetailBlock&, const DetailBlock&) = default;
};

struct BrowserViewData {
  std::vector<BrowserRow> rows;
  std::vector<DetailBlock> blocks;
  std::optional<std::string> manager_name;  // the overview's only
  friend bool operator==(const BrowserViewData&, const BrowserViewData&) = default;
};

// Project names by project identifier, as the project catalog gives them.
using ProjectNames = std::map<std::string, std::string, std::less<>>;

// ViewTooLarge for a list of more than 32 items, RecordsDamaged for data of any other shape than
// the view's. Linked projects are shown by their names; a project the catalog lacks, by its
// identifier.
expected<BrowserViewData, BrowserStatus> build_browser_view_data(const BrowserView& view,
                                                                 const manager_json::Value& data,
                                                                 const ProjectNames& project_names = {});

}  // namespace velbrin::manager_browser
