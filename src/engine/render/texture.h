#pragma once
// Images in memory: textures (RGBA or single-channel pixels, uploaded to the GPU by the renderer
// when one exists) and sprites (a rectangle of a texture with a pivot). PNG files below the
// content folder load as either: a field of type AssetRef<Texture> or AssetRef<Sprite> names the
// file ("ui_assets/icons/coin.png").
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture {
 public:
  enum class Format : std::uint8_t { RGBA8, R8 };

  Texture(int width, int height, Format format = Format::RGBA8);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // A texture of one colour (a material's plain white, a colour swatch).
  static std::shared_ptr<Texture> Solid(int width, int height, const glm::vec4& color);
  // Reads a PNG (or any format stb_image knows) from a full file path; null with `error` set on failure.
  static std::shared_ptr<Texture> LoadFile(const std::string& fullPath, std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  int channels() const { return format_ == Format::RGBA8 ? 4 : 1; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  void SetPixel(int x, int y, const glm::vec4& color);
  glm::vec4 GetPixel(int x, int y) const;
  // Marks the pixels changed: the renderer uploads them again before the next draw.
  void Apply() { ++version_; }
  std::uint32_t version() const { return version_; }

  bool linearFilter = true;
  bool repeat = false;

  // GPU side, managed by the renderer.
  mutable unsigned gpuId = 0;
  mutable std::uint32_t gpuVersion = 0;
  mutable std::uint32_t gpuContext = 0;  // the GpuContextGeneration() gpuId was made in

 private:
  int width_, height_;
  Format format_;
  std::vector<std::uint8_t> pixels_;
  std::uint32_t version_ = 1;
};

// GPU textures whose Texture died; the renderer deletes them while its context is current.
std::vector<unsigned>& PendingGpuTextureDeletes();
// Counts the GL contexts the game has drawn with: a lost and restored context (in a browser) has
// none of the old GPU textures, so a texture made in an earlier one is uploaded again.
std::uint32_t& GpuContextGeneration();

class Sprite {
 public:
  // A sprite over `rect` (pixels, from the texture's lower-left corner) with a pivot in 0..1.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const glm::vec4& rect,
                                        const glm::vec2& pivot = glm::vec2(0.5f));
  // The whole texture, pivot at the centre.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const glm::vec4& rect() const { return rect_; }
  const glm::vec2& pivot() const { return pivot_; }
  // Texture coordinates of the rectangle: (u0, v0, u1, v1), v up.
  glm::vec4 uvRect() const;
  float aspect() const { return rect_.w > 0 ? rect_.z / rect_.w : 1.0f; }

 private:
  std::shared_ptr<Texture> texture_;
  glm::vec4 rect_{0.0f};
  glm::vec2 pivot_{0.5f};
};

}  // namespace engine
