/*
 * Reads a release manifest from JSON into an AvailableUpdate for one platform. The version, notes
 * and date come from the top level, the download's fields from the platform's entry or, in a
 * manifest without platforms, from the top level too. The first missing or malformed field ends
 * the reading with a message, so a caller gets a complete record or none. Nothing is downloaded or
 * verified here; signature and digest are just carried along.
 */
#include "self_update/release_manifest.h"

#include <fmt/format.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace velbrin::self_update {
namespace {

using nlohmann::json;

// The last argument is appended to the message as it stands, so it is either empty or begins with
// a space.
expected<std::string, std::string> text_field(const json& object, std::string_view key,
                                              std::string_view where) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string())
    return fail(fmt::format("the manifest has no text \"{}\"{}", key, where));
  return found->get<std::string>();
}

}  // namespace

// Notes and date are left out, so a release whose notes were reworded still counts as the same
// one. The digests can be compared directly because reading turns them to lower case.
bool same_release(const AvailableUpdate& a, const AvailableUpdate& b) {
  return a.version == b.version && a.url == b.url && a.signature == b.signature && a.format == b.format &&
         a.size == b.size && a.sha256 == b.sha256;
}

expected<AvailableUpdate, std::string> read_release_manifest(std::string_view text,
                                                             std::string_view platform_key) {
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
  // catches.
  const json manifest = json::parse(text.begin(), text.end(), nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object())
    return fail(std::string("the manifest is not a JSON object"));
  AvailableUpdate update;
  // "name" stands in only when "version" is absent. A version that is present but not text is an
  // error, even if there is a usable name.
  const bool named = !manifest.contains("version") && manifest.contains("name");
  auto version = text_field(manifest, named ? "name" : "version", "");
  if (!version) return fail(version.error());
  update.version = std::move(*version);
  // A null counts as absent for the notes and the date, while any other type that is not text is
  // refused.
  if (const auto notes = manifest.find("notes"); notes != manifest.end() && !notes->is_null()) {
    if (!notes->is_string()) return fail(std::string("the manifest's \"notes\" is not text"));
    update.notes = notes->get<std::string>();
  }
  if (const auto date = manifest.find("pub_date"); date != manifest.end() && !date->is_null()) {
    if (!date->is_string()) return fail(std::string("the manifest's \"pub_date\" is not text"));
    auto parsed = parse_release_date(date->get_ref<const std::string&>());
    if (!parsed) return fail(parsed.error());
    update.date = *parsed;
  }

  // Points at the object that holds the download's fields. Once "platforms" exists, the platform
  // must have its own entry there; the top level is no longer a fallback for it.
  const json* entry = &manifest;
  std::string where;
  if (const auto platforms = manifest.find("platforms"); platforms != manifest.end()) {
    if (!platforms->is_object()) return fail(std::string("the manifest's \"platforms\" is not an object"));
    const auto platform = platforms->find(platform_key);
    if (platform == platforms->end() || !platform->is_object())
      return fail(fmt::format("the manifest has no entry for the platform {}", platform_key));
    // The pointer reaches into the manifest, which is const and lives until the function returns.
    entry = &*platform;
    where = fmt::format(" for the platform {}", platform_key);
  }
  auto url = text_field(*entry, "url", where);
  if (!url) return fail(url.error());
  auto signature = text_field(*entry, "signature", where);
  if (!signature) return fail(signature.error());
  auto format = text_field(*entry, "format", where);
  if (!format) return fail(format.error());
  update.url = std::move(*url);
  update.signature = std::move(*signature);
  update.format = std::move(*format);
  // Checked before size and digest, so a format that cannot be installed is the error reported
  // even if those are malformed too.
  if (update.format != kInstallableFormat)
    return fail(fmt::format("the installer format \"{}\" cannot be installed on this system", update.format));
  // A missing size leaves the field unset, but a null, a negative number or a fraction such as 1.5
  // is an error.
  if (const auto size = entry->find("size"); size != entry->end()) {
    if (!size->is_number_unsigned())
      return fail(std::string("the download's \"size\" is not a whole number"));
    update.size = size->get<std::uint64_t>();
  }
  if (const auto digest = entry->find("sha256"); digest != entry->end()) {
    if (!digest->is_string()) return fail(std::string("the download's \"sha256\" is not text"));
    // Hex digits are the same digest in either case; the computed one is lower case.
    std::string hex = digest->get<std::string>();
    // Changes the letters A to Z and nothing else: "AB12" becomes "ab12".
    std::transform(hex.begin(), hex.end(), hex.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    update.sha256 = std::move(hex);
  }
  return update;
}

}  // namespace velbrin::self_update
