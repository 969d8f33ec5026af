#pragma once
// Small helpers over OpenGL: shader programs written once for GL 3.3 core and GLES 3.0, and
// texture uploads. Only code that runs with a current GL context includes this.
#include <string>

#include <glm/glm.hpp>

#include "engine/render/gl.h"
#include "engine/render/texture.h"

namespace engine::gl {

// Compiles a program from shader bodies (no #version line: the right one is prepended).
// Throws std::runtime_error with the driver's log on failure.
GLuint MakeProgram(const char* vertexBody, const char* fragmentBody, const char* name);

// Binds the texture to a unit, uploading it first if it is new or changed.
void BindTexture(const Texture& texture, int unit);
// Deletes GPU textures whose Texture objects died.
void DeleteDeadTextures();

}  // namespace engine::gl
