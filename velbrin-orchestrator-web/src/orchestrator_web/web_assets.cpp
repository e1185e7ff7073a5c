/*
 * Maps request paths to the built-in files through a fixed table, pairing each with its media
 * type. The bytes are fetched only for the matching entry and are not copied.
 */
#include "orchestrator_web/web_assets.h"

#include <array>

#include "orchestrator_web/response_headers.h"

namespace velbrin::orchestrator_web {

std::optional<StaticFile> static_file_for_path(std::string_view path) {
  struct Served {
    std::string_view path;
    WebAsset asset;
    std::string_view content_type;
  };
  // Browsers ask for /favicon.ico by themselves; the icon is an SVG whatever the name says.
  static constexpr std::array<Served, 6> kTable{{
      {"/", WebAsset::index_html, kHtmlType},
      {"/app.js", WebAsset::app_js, kScriptType},
      {"/model.js", WebAsset::model_js, kScriptType},
      {"/context.js", WebAsset::context_js, kScriptType},
      {"/style.css", WebAsset::style_css, kCssType},
      {"/favicon.ico", WebAsset::favicon_svg, kSvgType},
  }};
  // The comparison is exact: "/" gives the page, while "/index.html" or "/app.js?x" finds nothing.
  for (const Served& served : kTable) {
    if (served.path == path) return StaticFile{served.content_type, embedded_asset(served.asset)};
  }
  return std::nullopt;
}

}  // namespace velbrin::orchestrator_web
