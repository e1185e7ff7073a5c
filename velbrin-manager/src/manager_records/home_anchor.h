#pragma once

#include <string_view>

#include "manager_records/creation_receipt.h"
#include "manager_records/home_location.h"

namespace velbrin::manager {

// manager-registration.json: which Manager lives in a workspace and how it was created.
struct HomeAnchor {
  HomeLocation location;
  CreationReceipt creation;

  friend bool operator==(const HomeAnchor&, const HomeAnchor&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::HomeAnchor);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

// A whole registration file: the anchor, then only white space.
manager_json::ReadResult<HomeAnchor> read_home_anchor(std::string_view bytes);

}  // namespace velbrin::manager
