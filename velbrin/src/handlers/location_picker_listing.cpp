/*
 * Drives the location picker's folder browsing, from typed text or a chosen entry to a listing and
 * back into the picker. Each change of path stores the new text, clears what the last listing
 * established and takes a fresh serial; the listing task carries that serial, and its result is
 * applied only while the picker still holds it. A start is allowed only once a listing has
 * confirmed exactly the path now shown.
 */
#include "handlers/location_picker_listing.h"

#include <filesystem>

#include "base/unicode_text.h"
#include "handlers/local_folder_listing.h"

namespace velbrin::handlers {
namespace {

// A new listing is awaited: what the last one said no longer applies.
void await_listing(app::App& app, std::string path) {
  app::LocationPicker& picker = *app.location_picker;
  picker.path = std::move(path);
  picker.status = app::PickerStatus::Loading;
  picker.failure.reset();
  picker.last_listed.reset();
  picker.listed_path.reset();
  picker.listing_serial = take_listing_serial(app);
}

std::filesystem::path without_trailing_separator(std::filesystem::path path) {
  // "/srv/data/" becomes "/srv/data"; without this, its parent would be "/srv/data" and ".." would
  // not go up. The root has no relative part and is kept.
  if (!path.has_filename() && path.has_relative_path()) return path.parent_path();
  return path;
}

std::string local_entry_path(const std::string& base, const std::string& name) {
  const std::filesystem::path folder = without_trailing_separator(base);
  const std::filesystem::path next = name == ".." ? folder.parent_path() : folder / name;
  // The parent of a single relative name such as "data" is empty, in which case the base is kept.
  return next.empty() ? base : next.string();
}

// Remote folders are '/'-separated whatever this machine uses.
std::string remote_entry_path(const std::string& path, const std::string& name) {
  if (name == "..") {
    const std::size_t slash = path.rfind('/');
    // From "/srv/app" the last slash is at 4, giving "/srv"; from "/srv" it is at 0, so the root
    // is returned rather than an empty path.
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
  }
  if (path.empty() || path == "/") return "/" + name;
  return path + "/" + name;
}

}  // namespace

std::uint64_t take_listing_serial(app::App& app) {
  // When the counter wraps to 0 it is stepped on to 1, so 0 is never handed out as a serial.
  if (++app.picker_listing_counter == 0) ++app.picker_listing_counter;
  return app.picker_listing_counter;
}

app::Task start_picker_folder_listing(const app::LocationPicker& picker, std::string path,
                                      std::uint64_t serial) {
  if (picker.target != app::LocationTargetKind::Local) return {};
  // The task owns copies of the path and serial, so it stays valid when the picker changes or
  // closes before it runs.
  return app::perform_task([path = std::move(path), serial] {
    return app::AppMessage(app::FolderListingLoaded{list_local_picker_folder(path), serial});
  });
}

app::Task browse_picker_folder(app::App& app, std::string folder) {
  await_listing(app, std::move(folder));
  const app::LocationPicker& picker = *app.location_picker;
  return start_picker_folder_listing(picker, picker.path, picker.listing_serial);
}

app::Task change_picker_path(app::App& app, std::string text) {
  if (!app.location_picker) return {};
  app::LocationPicker& picker = *app.location_picker;
  if (picker.target == app::LocationTargetKind::Local && !trim_unicode_white_space(text).empty())
    return browse_picker_folder(app, std::move(text));
  // Remote folders are listed on Enter only; a listing in flight no longer matches the path.
  await_listing(app, std::move(text));
  // Nothing is being listed, so the Loading state just set is undone. The cleared listed path
  // still keeps the picker from starting.
  picker.status = app::PickerStatus::Ready;
  return {};
}

app::Task open_typed_path(app::App& app) {
  if (!app.location_picker) return {};
  return browse_picker_folder(app, app.location_picker->path);
}

app::Task open_folder_entry(app::App& app, const std::string& name) {
  if (!app.location_picker) return {};
  const app::LocationPicker& picker = *app.location_picker;
  // Worked out before browsing, which overwrites the path and clears last_listed. Locally the
  // listed folder is the base: with "/srv/da" typed and "/srv" listed, choosing "data" gives
  // "/srv/data".
  std::string next = picker.target == app::LocationTargetKind::Local
                         ? local_entry_path(picker.last_listed.value_or(picker.path), name)
                         : remote_entry_path(picker.path, name);
  return browse_picker_folder(app, std::move(next));
}

void apply_picker_listing(app::App& app, app::FolderListingLoaded loaded) {
  // Drops a result that arrives after the picker has closed or moved on to a newer path.
  if (!app.location_picker || loaded.serial != app.location_picker->listing_serial) return;
  app::LocationPicker& picker = *app.location_picker;
  if (!loaded.result) {
    picker.status = app::PickerStatus::Failed;
    picker.failure = std::move(loaded.result.error());
    return;
  }
  app::PickerFolderListing& listing = *loaded.result;
  picker.entries = std::move(listing.names);
  picker.status = app::PickerStatus::Ready;
  picker.failure.reset();
  // Copied here because the folder string is moved from below.
  picker.last_listed = listing.folder;
  // With an unmatched last component the typed path stays as the user wrote it.
  if (!listing.unmatched) {
    picker.path = listing.folder;
    picker.listed_path = std::move(listing.folder);
  }
}

bool location_picker_can_start(const app::LocationPicker& picker) {
  // An empty listed_path equals no string, so a path that was edited, failed to list or has an
  // unmatched last part cannot start.
  return picker.browsing && picker.status == app::PickerStatus::Ready &&
         !trim_unicode_white_space(picker.path).empty() && picker.listed_path == picker.path;
}

}  // namespace velbrin::handlers
