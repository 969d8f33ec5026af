/*
 * Keeps images as bytes in main memory, bottom row first when loaded from a file, and describes
 * sprites as pixel rectangles over them. An asset path is resolved below the content folder,
 * decoded, and copied into a texture's own buffer. No GL call is made here: a dying texture only
 * queues its GPU id for the renderer. Loaders for both types register themselves during static
 * initialisation.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cstring>

#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "engine/render/stb_wrappers.h"

namespace engine {

Texture::Texture(int width, int height, Format format)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format) {
  // Sizes below 1 were raised to 1, so the buffer holds at least one pixel for GetPixel to clamp
  // to.
  pixels_.assign(std::size_t(width_) * height_ * channels(), 0);
}

Texture::~Texture() {
  // An id from an earlier context is dropped, since the same number may now name another texture
  // in the current one.
  if (gpuId && gpuContext == GpuContextGeneration()) PendingGpuTextureDeletes().push_back(gpuId);
}

std::uint32_t& GpuContextGeneration() {
  static std::uint32_t generation = 0;
  return generation;
}

std::vector<unsigned>& PendingGpuTextureDeletes() {
  // Never destroyed: textures held by static caches die after every other static.
  static auto* pending = new std::vector<unsigned>;
  return *pending;
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, const glm::vec4& color) {
  auto t = std::make_shared<Texture>(width, height);
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, color);
  return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& fullPath, std::string& error) {
  int w = 0, h = 0;
  unsigned char* data = stb::LoadImage(fullPath.c_str(), &w, &h);
  if (!data) {
    error = stb::LastImageError() ? stb::LastImageError() : "unreadable image";
    return nullptr;
  }
  auto t = std::make_shared<Texture>(w, h);
  // The loader always delivers four channels, which matches the default RGBA8 format, so both
  // buffers have the same size.
  std::memcpy(t->pixels().data(), data, std::size_t(w) * h * 4);
  stb::FreeImage(data);
  return t;
}

namespace {
// Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t ToByte(float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Writes outside the image are ignored, while GetPixel reads the nearest edge pixel. The version
// stays as it is, so call Apply after a batch of writes.
void Texture::SetPixel(int x, int y, const glm::vec4& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // In an RGBA8 texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t i = (std::size_t(y) * width_ + x) * channels();
  if (format_ == Format::R8) {
    pixels_[i] = ToByte(color.r);
    return;
  }
  pixels_[i + 0] = ToByte(color.r);
  pixels_[i + 1] = ToByte(color.g);
  pixels_[i + 2] = ToByte(color.b);
  pixels_[i + 3] = ToByte(color.a);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::size_t i = (std::size_t(y) * width_ + x) * channels();
  // The single channel fills all four components, alpha included.
  if (format_ == Format::R8) return glm::vec4(pixels_[i] / 255.0f);
  return glm::vec4(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]) / 255.0f;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const glm::vec4& rect, const glm::vec2& pivot) {
  auto s = std::make_shared<Sprite>();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture) {
  // Sizes are read before the next line moves the pointer away.
  const glm::vec4 rect(0, 0, texture ? texture->width() : 1, texture ? texture->height() : 1);
  return Create(std::move(texture), rect);
}

glm::vec4 Sprite::uvRect() const {
  if (!texture_) return {0, 0, 1, 1};
  const float w = float(texture_->width()), h = float(texture_->height());
  // The rectangle is x, y, width, height: (16, 8, 32, 16) on a 64x32 texture gives (0.25, 0.25,
  // 0.75, 0.75).
  return {rect_.x / w, rect_.y / h, (rect_.x + rect_.z) / w, (rect_.y + rect_.w) / h};
}

namespace {
std::shared_ptr<Texture> LoadTextureAsset(const std::string& path, ReadContext& ctx) {
  std::string error;
  auto t = Texture::LoadFile(Content::FullPath(path), error);
  if (!t) ctx.ErrorText("a PNG image", "\"" + path + "\": " + error);
  return t;
}

[[maybe_unused]] const bool registered = [] {
  Assets::RegisterType<Texture>("Texture", LoadTextureAsset);
  Assets::RegisterType<Sprite>("Sprite", [](const std::string& path, ReadContext& ctx) -> std::shared_ptr<Sprite> {
    // Read directly: the asset cache refuses a second load of a path while it is being loaded.
    auto texture = LoadTextureAsset(path, ctx);
    // This texture is decoded separately from one loaded as a Texture from the same path, so pixel
    // edits to one don't reach the other.
    return texture ? Sprite::Create(texture) : nullptr;
  });
  return true;
}();
}  // namespace

}  // namespace engine
