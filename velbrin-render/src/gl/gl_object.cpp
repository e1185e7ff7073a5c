/*
 * Turns GLSL text into linked programs and hands out new GL object names inside owners that delete
 * them. Each maker generates one name and passes it straight to a GlObject, whose destructor calls
 * the matching delete wrapper. Linking compiles both stages through a local helper and yields an
 * owner that is empty on failure, so callers test it as a bool. Everything here needs a current
 * OpenGL context.
 */
#include "gl/gl_object.h"

#include <algorithm>
#include <vector>

#include "base/log.h"

namespace velbrin::gl {
namespace {

constexpr std::string_view kTag = "velbrin-render";

GLuint compile(GLenum kind, const char* label, const std::string& text) {
  GLuint shader = glCreateShader(kind);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length is 0 when the driver keeps no log; the vector still holds one zeroed char, so the
    // text printed below is a valid empty string.
    std::vector<char> info(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, info.data());
    log::info(kTag, "{} shader rejected: {}", label, info.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// GlObject takes its deleter as a void(GLuint) template argument, so GL's count-and-pointer calls
// are wrapped to fit.
void delete_buffer(GLuint name) { glDeleteBuffers(1, &name); }
void delete_texture(GLuint name) { glDeleteTextures(1, &name); }
void delete_framebuffer(GLuint name) { glDeleteFramebuffers(1, &name); }
void delete_vertex_array(GLuint name) { glDeleteVertexArrays(1, &name); }
void delete_program(GLuint name) { glDeleteProgram(name); }

Buffer make_buffer() {
  GLuint name = 0;
  glGenBuffers(1, &name);
  return Buffer(name);
}

Texture make_texture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  return Texture(name);
}

Framebuffer make_framebuffer() {
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  return Framebuffer(name);
}

VertexArray make_vertex_array() {
  GLuint name = 0;
  glGenVertexArrays(1, &name);
  return VertexArray(name);
}

Program link_program(const char* label, const std::string& vertex, const std::string& fragment) {
  const GLuint vs = compile(GL_VERTEX_SHADER, label, vertex);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, label, fragment);
  // Both stages are compiled before either is checked, so each bad one logs its own reason. A
  // stage that did compile has no owner yet and must be deleted here.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return Program();
  }
  Program program(glCreateProgram());
  glAttachShader(program.get(), vs);
  glAttachShader(program.get(), fs);
  glLinkProgram(program.get());
  // The shader objects are released once the program exists; attached, they would stay with it
  // (and the driver with each one's compiled form) until the program goes.
  glDetachShader(program.get(), vs);
  glDetachShader(program.get(), fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program.get(), GL_INFO_LOG_LENGTH, &length);
    std::vector<char> info(static_cast<size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program.get(), length, nullptr, info.data());
    log::info(kTag, "{} program rejected: {}", label, info.data());
    // The local owner deletes the rejected program on the way out.
    return Program();
  }
  return program;
}

}  // namespace velbrin::gl
