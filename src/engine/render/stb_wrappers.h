#pragma once
// Narrow entry points into the stb libraries, so that only stb_impl.cpp includes them.
namespace engine::stb {

// 8-bit RGBA pixels, bottom row first; free with FreeImage. Null on failure.
unsigned char* LoadImage(const char* path, int* w, int* h);
const char* LastImageError();
void FreeImage(unsigned char* pixels);
bool WritePng(const char* path, int w, int h, int channels, const unsigned char* topRowFirst);

}  // namespace engine::stb
