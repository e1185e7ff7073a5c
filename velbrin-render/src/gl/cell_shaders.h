#pragma once

// GLSL 3.30 core texts of the cell pipelines (dual-source subpixel and grayscale) and of the
// retained-surface blit.

#include <string>

namespace velbrin::gl {

std::string cell_vertex_shader();
std::string cell_fragment_shader(bool dual_source);
std::string blit_vertex_shader();
std::string blit_fragment_shader();

}  // namespace velbrin::gl
