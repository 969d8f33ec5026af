// The stb implementations this engine uses, compiled once and kept private to this file's users
// through the STATIC switches so that no other copy of stb in the program can clash with them.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
// Bigger images are refused at load rather than allocated: no sprite or texture needs more.
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/render/stb_wrappers.h"

namespace engine::stb {

unsigned char* LoadImage(const char* path, int* w, int* h) {
  int n = 0;
  stbi_set_flip_vertically_on_load(1);  // rows from the bottom, as GL and our sprites count them
  return stbi_load(path, w, h, &n, 4);
}
const char* LastImageError() { return stbi_failure_reason(); }
void FreeImage(unsigned char* pixels) { stbi_image_free(pixels); }

bool WritePng(const char* path, int w, int h, int channels, const unsigned char* topRowFirst) {
  return stbi_write_png(path, w, h, channels, topRowFirst, w * channels) != 0;
}

}  // namespace engine::stb
