#pragma once
// The five files of the web client and its icon, built into the program.

#include <optional>
#include <string_view>

namespace velbrin::orchestrator_web {

enum class WebAsset { index_html, app_js, model_js, context_js, style_css, favicon_svg };

// The file's bytes; the storage lives for the whole program.
std::string_view embedded_asset(WebAsset asset);

struct StaticFile {
  std::string_view content_type;
  std::string_view body;
};

// The file served at exactly this path, or none.
std::optional<StaticFile> static_file_for_path(std::string_view path);

}  // namespace velbrin::orchestrator_web
