#include "orchestrator_web/web_assets.h"

#include <array>
#include <utility>

#include "orchestrator_web/response_headers.h"

namespace velbrin::orchestrator_web {

std::optional<StaticFile> static_file_for_path(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, WebAsset>, 5> kTable{{
      {"/", WebAsset::index_html},
      {"/app.js", WebAsset::app_js},
      {"/model.js", WebAsset::model_js},
      {"/context.js", WebAsset::context_js},
      {"/style.css", WebAsset::style_css},
  }};
  for (const auto& [served, asset] : kTable) {
    if (served != path) continue;
    const std::string_view type = asset == WebAsset::index_html  ? kHtmlType
                                  : asset == WebAsset::style_css ? kCssType
                                                                 : kScriptType;
    return StaticFile{type, embedded_asset(asset)};
  }
  return std::nullopt;
}

}  // namespace velbrin::orchestrator_web
