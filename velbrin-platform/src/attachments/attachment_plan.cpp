#include "attachments/attachment_plan.h"

#include <fmt/format.h>

#include "base/utf8.h"

namespace velbrin::attachments {
namespace {

// The last non-empty component, with "/" and "\" both separating.
std::optional<std::string> last_component(std::string_view path) {
  std::optional<std::string> last;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/' || path[i] == '\\') {
      if (i > start) last = std::string(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return last;
}

// A pasted item's name comes from outside: only its last component is kept, so that it can never
// leave the staging folder.
std::string safe_name(std::string_view suggested) {
  auto name = last_component(utf8_lossy(suggested));
  if (!name || *name == "." || *name == "..") return "file";
  return *name;
}

std::string staged_text(const std::string& name) { return fmt::format("{}/{}", kStagingFolder, name); }

std::string remote_path(const target::Ssh& ssh, const std::string& name) {
  std::string_view folder = ssh.remote_folder;
  while (folder.ends_with('/')) folder.remove_suffix(1);
  return fmt::format("{}/{}/{}", folder, kStagingFolder, name);
}

}  // namespace

std::string reserve_attachment_name(const std::string& name, std::set<std::string>& used_names) {
  if (used_names.insert(name).second) return name;
  auto dot = name.rfind('.');
  const bool has_extension = dot != std::string::npos && dot != 0;
  std::string stem = has_extension ? name.substr(0, dot) : name;
  std::string extension = has_extension ? name.substr(dot + 1) : "";
  for (unsigned n = 1;; ++n) {
    std::string candidate =
        extension.empty() ? fmt::format("{}-{}", stem, n) : fmt::format("{}-{}.{}", stem, n, extension);
    if (used_names.insert(candidate).second) return candidate;
  }
}

std::optional<std::string> windows_path_to_wsl(std::string_view path) {
  if (!is_valid_utf8(path) || path.size() <= 2) return std::nullopt;
  const char drive = path[0];
  const bool letter = (drive >= 'a' && drive <= 'z') || (drive >= 'A' && drive <= 'Z');
  if (!letter || path[1] != ':' || (path[2] != '/' && path[2] != '\\')) return std::nullopt;
  std::string rest(path.substr(2));
  for (char& c : rest) {
    if (c == '\\') c = '/';
  }
  return fmt::format("/mnt/{}{}", static_cast<char>(drive | 0x20), rest);
}

std::optional<std::string> local_path_in_wsl(std::string_view path) {
  if (auto converted = windows_path_to_wsl(path)) return converted;
  if (!path.starts_with('/') || !is_valid_utf8(path)) return std::nullopt;
  return std::string(path);
}

std::optional<AttachmentPlan> plan_attachment_target(const AttachmentItem& item, const AttachTarget& target,
                                                     std::set<std::string>& used_names) {
  if (std::holds_alternative<target::Other>(target)) return std::nullopt;
  const auto* file = std::get_if<item::LocalFile>(&item);
  const auto* pasted = std::get_if<item::PastedData>(&item);
  if (std::holds_alternative<target::Local>(target)) {
    if (file) return AttachmentPlan{utf8_lossy(file->path), transfer::Nothing{}};
    auto name = reserve_attachment_name(safe_name(pasted->suggested_name), used_names);
    return AttachmentPlan{staged_text(name), transfer::LocalStagingWrite{staged_text(name), pasted->bytes}};
  }
  if (const auto* ssh = std::get_if<target::Ssh>(&target)) {
    if (file) {
      auto name = reserve_attachment_name(safe_name(file->path), used_names);
      return AttachmentPlan{staged_text(name), transfer::SshUpload{remote_path(*ssh, name), file->path}};
    }
    auto name = reserve_attachment_name(safe_name(pasted->suggested_name), used_names);
    return AttachmentPlan{
        staged_text(name),
        transfer::SshUpload{remote_path(*ssh, name), transfer::SshUpload::PastedSource{name, pasted->bytes}}};
  }
  if (file)
    return AttachmentPlan{windows_path_to_wsl(file->path).value_or(utf8_lossy(file->path)),
                          transfer::Nothing{}};
  auto name = reserve_attachment_name(safe_name(pasted->suggested_name), used_names);
  return AttachmentPlan{"", transfer::WslWrite{name, pasted->bytes}};
}

}  // namespace velbrin::attachments
