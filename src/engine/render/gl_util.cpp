/*
 * Turns shader bodies into linked programs and keeps GPU copies of textures in step with their CPU
 * pixels. MakeProgram runs both stages through Compile. BindTexture creates or refreshes a texture
 * as it is bound, and DeleteDeadTextures empties the shared list of dead texture ids.
 */
#include "engine/render/gl_util.h"

#include <stdexcept>
#include <vector>

namespace engine::gl {
namespace {

const char* VersionHeader() {
  return IsDesktopGl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

// The header and the body go in as two strings, so the version line comes first, as GLSL requires.
GLuint Compile(GLenum type, const char* body, const char* name) {
  const GLuint s = glCreateShader(type);
  const char* parts[2] = {VersionHeader(), body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader \"") + name + "\" does not compile: " + log);
  }
  return s;
}

}  // namespace

GLuint MakeProgram(const char* vertexBody, const char* fragmentBody, const char* name) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, name);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, name);
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // The linked program keeps its code, so the shader objects can go whether or not linking worked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    throw std::runtime_error(std::string("shader program \"") + name + "\" does not link: " + log);
  }
  return p;
}

void BindTexture(const Texture& t, int unit) {
  glActiveTexture(GLenum(GL_TEXTURE0 + unit));
  // An id from an earlier context means nothing in the current one, so a new texture is generated.
  if (!t.gpuId || t.gpuContext != GpuContextGeneration()) {
    glGenTextures(1, &t.gpuId);
    t.gpuVersion = 0;
    t.gpuContext = GpuContextGeneration();
  }
  glBindTexture(GL_TEXTURE_2D, t.gpuId);
  // Filter and wrap settings are applied along with the pixels, not on an ordinary bind.
  if (t.gpuVersion != t.version()) {
    const bool r8 = t.format() == Texture::Format::R8;
    // Rows are tightly packed: a 5 pixel wide R8 row is 5 bytes, where the default alignment of 4
    // would step 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, t.width(), t.height(), 0, r8 ? GL_RED : GL_RGBA,
                 GL_UNSIGNED_BYTE, t.pixels().data());
    const GLint filter = t.linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.linearFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t.linearFilter) glGenerateMipmap(GL_TEXTURE_2D);
    t.gpuVersion = t.version();
  }
}

void DeleteDeadTextures() {
  auto& dead = PendingGpuTextureDeletes();
  if (dead.empty()) return;
  glDeleteTextures(GLsizei(dead.size()), dead.data());
  dead.clear();
}

}  // namespace engine::gl
