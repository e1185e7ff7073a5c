#pragma once

// Owned OpenGL object names, released with the matching delete call.

#include <GL/glcorearb.h>

#include <string>
#include <utility>

namespace velbrin::gl {

template <void (*Delete)(GLuint)>
class GlObject {
 public:
  GlObject() = default;
  explicit GlObject(GLuint name) : name_(name) {}
  GlObject(GlObject&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  GlObject& operator=(GlObject&& other) noexcept {
    if (this != &other) {
      reset();
      name_ = std::exchange(other.name_, 0);
    }
    return *this;
  }
  ~GlObject() { reset(); }
  GLuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  void reset() {
    if (name_) Delete(name_);
    name_ = 0;
  }

 private:
  GLuint name_ = 0;
};

void delete_buffer(GLuint name);
void delete_texture(GLuint name);
void delete_framebuffer(GLuint name);
void delete_vertex_array(GLuint name);
void delete_program(GLuint name);

using Buffer = GlObject<delete_buffer>;
using Texture = GlObject<delete_texture>;
using Framebuffer = GlObject<delete_framebuffer>;
using VertexArray = GlObject<delete_vertex_array>;
using Program = GlObject<delete_program>;

Buffer make_buffer();
Texture make_texture();
Framebuffer make_framebuffer();
VertexArray make_vertex_array();

// Compiles and links a program; none (with one log line) when the driver rejects it.
Program link_program(const char* label, const std::string& vertex, const std::string& fragment);

}  // namespace velbrin::gl
