#include "ssh_config/include_glob.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace velbrin::ssh_config {
namespace {

bool has_magic(std::string_view part) { return part.find_first_of("*?[\\") != std::string_view::npos; }

bool collated_less(const std::string& a, const std::string& b) {
  return std::strcoll(a.c_str(), b.c_str()) < 0;
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

class Walk {
 public:
  Walk(std::vector<std::string> parts, std::size_t& budget) : parts_(std::move(parts)), budget_(budget) {}

  IncludeMatches run(const std::string& start) {
    step(start, 0);
    IncludeMatches out{.cut = cut_};
    std::ranges::sort(found_, collated_less);
    for (std::string& path : found_) out.paths.emplace_back(std::move(path));
    return out;
  }

 private:
  static std::string joined(const std::string& folder, std::string_view name) {
    return folder.empty() || folder.ends_with('/') ? folder + std::string(name)
                                                   : folder + "/" + std::string(name);
  }

  void step(const std::string& at, std::size_t index) {
    if (cut_) return;
    if (index == parts_.size()) {
      if (exists(at)) found_.push_back(at);
      return;
    }
    const std::string& part = parts_[index];
    if (!has_magic(part)) return step(joined(at, part), index + 1);
    DIR* folder = ::opendir(at.empty() ? "." : at.c_str());
    if (folder == nullptr) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
      if (budget_ == 0) {
        cut_ = true;
        break;
      }
      --budget_;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (::fnmatch(part.c_str(), entry->d_name, FNM_PERIOD) == 0) names.emplace_back(name);
    }
    ::closedir(folder);
    // In order, so that what a cut walk has found is the start of what a whole one finds.
    std::ranges::sort(names, collated_less);
    for (const std::string& name : names) step(joined(at, name), index + 1);
  }

  std::vector<std::string> parts_;
  std::size_t& budget_;
  bool cut_ = false;
  std::vector<std::string> found_;
};

}  // namespace

IncludeMatches include_matches(const std::filesystem::path& pattern, std::size_t& budget) {
  const std::string text = pattern.string();
  std::vector<std::string> parts;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t slash = std::min(text.find('/', start), text.size());
    if (slash > start) parts.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  return Walk(std::move(parts), budget).run(text.starts_with('/') ? "/" : "");
}

}  // namespace velbrin::ssh_config
