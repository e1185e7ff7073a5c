/*
 * Turns the typed SSH destination into a filtered alias list with one selected entry, and turns
 * that entry or the typed text into a host whose home folder is listed. ssh_alias_selection holds
 * an index into ssh_aliases, while the screen shows rows in filter_ssh_aliases order, which is
 * recomputed when needed instead of stored. Changing the text or the aliases first selects the top
 * match and then refreshes the error, because the error depends on the selection. Connecting
 * prefers a shown selection to the typed text and updates the picker's fields before
 * browse_from_home starts the listing.
 */
#include "project_catalog/location_picker/ssh_step.h"

#include <algorithm>
#include <utility>

#include "base/unicode_text.h"
#include "project_catalog/location_picker/listing.h"
#include "project_catalog/location_picker/open.h"
#include "projects/text_rules.h"
#include "relay/secure_memory.h"
#include "ssh_config/ssh_destination.h"

namespace velbrin::project_catalog {
namespace {

// False once the folder browser is open, so moving the selection there cannot change the alias
// whose folders are listed.
bool on_ssh_target_step(const catalog_state::ProjectCatalogState& catalog) {
  return catalog.location_picker && !catalog.location_picker->browsing &&
         catalog.location_picker->target == catalog_state::LocationTargetKind::Ssh;
}

// y is relative: 0 the top, 1 the bottom of the list.
runtime::Task scroll_alias_list(float y) {
  return runtime::action_task(runtime::SnapTo{kPickerSshAliasList, {0, y}});
}

// Converts the stored alias index to a row: with shown {4, 1, 7}, selection 1 is row 1 and
// selection 7 is row 2. A selected alias that the filter hides gives none.
std::optional<std::size_t> position_of_selection(const catalog_state::LocationPicker& picker,
                                                 const std::vector<std::size_t>& shown) {
  if (!picker.ssh_alias_selection) return std::nullopt;
  const auto found = std::ranges::find(shown, *picker.ssh_alias_selection);
  if (found == shown.end()) return std::nullopt;
  return static_cast<std::size_t>(found - shown.begin());
}

void select_first_shown(catalog_state::LocationPicker& picker) {
  const std::vector<std::size_t> shown = filter_ssh_aliases(picker);
  picker.ssh_alias_selection = shown.empty() ? std::nullopt : std::optional<std::size_t>(shown.front());
}

// Only a typed destination that nothing selected stands for is checked.
void refresh_destination_error(catalog_state::LocationPicker& picker) {
  picker.destination_error.reset();
  if (picker.ssh_alias_selection || trim_unicode_white_space(picker.ssh_destination).empty()) return;
  auto parsed = ssh_config::parse_ssh_destination(picker.ssh_destination);
  if (!parsed) picker.destination_error = std::move(parsed.error());
}

// The declaration order is the display order, since filter_ssh_aliases sorts by comparing these
// values.
enum class Rank { Exact, Prefix, Contains };

// The query must already be lower case. Only the alias name can be Exact; a host name equal to the
// query counts as Prefix.
std::optional<Rank> rank_of(const catalog_state::SshAlias& alias, const std::string& query) {
  // Blank text ranks all aliases alike, so the stable sort leaves them in their loaded order.
  if (query.empty()) return Rank::Exact;
  const std::string name = projects::lowercase(alias.name);
  if (name == query) return Rank::Exact;
  const std::string fields[] = {name, projects::lowercase(alias.host_name.value_or("")),
                                projects::lowercase(alias.user.value_or(""))};
  if (std::ranges::any_of(fields, [&](const std::string& field) { return field.starts_with(query); }))
    return Rank::Prefix;
  if (std::ranges::any_of(fields,
                          [&](const std::string& field) { return field.find(query) != std::string::npos; }))
    return Rank::Contains;
  return std::nullopt;
}

// An alias is connected to under its own name; a sign-in user typed for another host goes.
runtime::Task browse_alias_home(catalog_state::ProjectCatalogState& catalog) {
  catalog_state::LocationPicker& picker = *catalog.location_picker;
  picker.custom_destination = false;
  picker.destination_error.reset();
  picker.ssh_user.clear();
  return browse_from_home(catalog);
}

}  // namespace

std::vector<std::size_t> filter_ssh_aliases(const catalog_state::LocationPicker& picker) {
  const std::string query = projects::lowercase(trim_unicode_white_space(picker.ssh_destination));
  std::vector<std::pair<Rank, std::size_t>> ranked;
  for (std::size_t i = 0; i < picker.ssh_aliases.size(); ++i)
    if (const std::optional<Rank> rank = rank_of(picker.ssh_aliases[i], query)) ranked.emplace_back(*rank, i);
  // Stable, so aliases of one rank keep their loaded order. For the query web, the names db-web,
  // web1 and web (with no host name or user set) rank Contains, Prefix and Exact and give {2, 1,
  // 0}.
  std::ranges::stable_sort(ranked, {}, &std::pair<Rank, std::size_t>::first);
  std::vector<std::size_t> shown;
  for (const auto& entry : ranked) shown.push_back(entry.second);
  return shown;
}

// Repeats the tests of connect_ssh_destination without changing the picker, so the two must be
// changed together.
bool picker_destination_valid(const catalog_state::LocationPicker& picker) {
  if (!picker.ssh_aliases_loaded) return false;
  if (position_of_selection(picker, filter_ssh_aliases(picker))) return true;
  return ssh_config::parse_ssh_destination(picker.ssh_destination).has_value();
}

runtime::Task set_ssh_aliases(catalog_state::ProjectCatalogState& catalog,
                              std::vector<catalog_state::SshAlias> aliases) {
  if (catalog.location_picker) {
    catalog_state::LocationPicker& picker = *catalog.location_picker;
    picker.ssh_aliases = std::move(aliases);
    picker.ssh_aliases_loaded = true;
    // Text typed while the aliases were loading already filters here, and an index into an older
    // list is replaced.
    select_first_shown(picker);
    refresh_destination_error(picker);
  }
  return scroll_alias_list(0);
}

runtime::Task change_ssh_destination(catalog_state::ProjectCatalogState& catalog, std::string text) {
  if (catalog.location_picker) {
    catalog_state::LocationPicker& picker = *catalog.location_picker;
    picker.ssh_destination = std::move(text);
    picker.custom_destination = false;
    select_first_shown(picker);
    refresh_destination_error(picker);
  }
  return scroll_alias_list(0);
}

runtime::Task move_ssh_alias_selection(catalog_state::ProjectCatalogState& catalog, bool down) {
  if (!on_ssh_target_step(catalog)) return {};
  catalog_state::LocationPicker& picker = *catalog.location_picker;
  const std::vector<std::size_t> shown = filter_ssh_aliases(picker);
  if (shown.empty()) {
    picker.ssh_alias_selection.reset();
    return scroll_alias_list(0);
  }
  const std::size_t last = shown.size() - 1;
  // Movement stops at both ends instead of wrapping. Without a shown selection, down starts at the
  // first row and up at the last.
  std::size_t row = down ? 0 : last;
  if (const std::optional<std::size_t> at = position_of_selection(picker, shown))
    row = down ? std::min(*at + 1, last) : (*at == 0 ? 0 : *at - 1);
  picker.ssh_alias_selection = shown[row];
  // A single row would divide by zero below. With five rows, row 3 gives 3 / 4 = 0.75 of the way
  // down.
  if (last == 0 || last > 65535 || row > 65535) return scroll_alias_list(0);
  return scroll_alias_list(static_cast<float>(row) / static_cast<float>(last));
}

runtime::Task connect_ssh_destination(catalog_state::ProjectCatalogState& catalog) {
  if (!on_ssh_target_step(catalog)) return {};
  catalog_state::LocationPicker& picker = *catalog.location_picker;
  // Nothing to connect to is known yet; the loading list says so already.
  if (!picker.ssh_aliases_loaded) return {};
  // A shown selection wins even when the typed text would parse by itself: typing web while the
  // alias web1 is the top match connects to web1.
  if (position_of_selection(picker, filter_ssh_aliases(picker))) return browse_alias_home(catalog);
  auto parsed = ssh_config::parse_ssh_destination(picker.ssh_destination);
  if (!parsed) {
    picker.destination_error = std::move(parsed.error());
    return {};
  }
  picker.custom_destination = true;
  picker.ssh_host = std::move(parsed->host);
  picker.ssh_user = std::move(parsed->user);
  // A missing port becomes blank text, which picker_ssh_target reads as the default port.
  picker.ssh_port = parsed->port ? std::to_string(*parsed->port) : std::string();
  picker.destination_error.reset();
  return browse_from_home(catalog);
}

runtime::Task pick_ssh_alias(catalog_state::ProjectCatalogState& catalog, const std::string& name) {
  if (!catalog.location_picker) return {};
  catalog_state::LocationPicker& picker = *catalog.location_picker;
  // Names are compared exactly, case included, and the first of several equal names is taken.
  const auto found = std::ranges::find(picker.ssh_aliases, name, &catalog_state::SshAlias::name);
  if (found == picker.ssh_aliases.end()) return {};
  picker.ssh_alias_selection = static_cast<std::size_t>(found - picker.ssh_aliases.begin());
  return browse_alias_home(catalog);
}

void change_ssh_field(catalog_state::ProjectCatalogState& catalog, std::string& text, std::uint8_t field) {
  if (catalog.location_picker) {
    catalog_state::LocationPicker& picker = *catalog.location_picker;
    switch (field) {
      case 0:
        picker.ssh_host = text;
        break;
      case 1:
        picker.ssh_user = text;
        break;
      case 2:
        picker.ssh_port = text;
        break;
      case 3:
        picker.ssh_password.clear();
        picker.ssh_password.append(text);
        break;
      default:
        break;
    }
  }
  // Runs for an unknown field or without a picker as well. The fields copy the text, so the
  // characters are still in this buffer, and the whole capacity is overwritten because clear alone
  // just shortens the string.
  relay::wipe_memory(text.data(), text.capacity());
  text.clear();
}

}  // namespace velbrin::project_catalog
