#pragma once
// The renderer's part of the frame. Exists only where there is a GL context (the window, the
// offscreen tests and the benchmark): whoever owns the context adds it to the runtime with
//   runtime.AddModule(RenderModule::kPriority, std::make_unique<RenderModule>());
// It draws at the Screen's size into the bound framebuffer (or the one set here), through a
// multisampled one of its own where the context offers it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl.h"

#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"

namespace engine {

class RenderModule : public EngineModule {
 public:
  static constexpr int kPriority = 900;

  RenderModule();
  ~RenderModule() override;

  void Render() override;
  void SetFramebuffer(GLuint fbo) { framebuffer_ = fbo; }
  Renderer& renderer() { return *renderer_; }
  // The GL context was lost and given back empty (a browser's WebGL): makes the renderer's
  // programs and meshes again and uploads every texture again at its next use.
  void RebuildGpuObjects();
  int framesRendered() const { return frames_; }
  // Samples per pixel of the frames drawn now (1 without multisampling).
  int samples() const { return msaaFbo_ ? msaaSamples_ : 1; }

  // Writes the next rendered frame as a PNG (the screenshot key's listeners can call this).
  void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
  // The screenshot asked for and not yet written ("" if none); a module that takes its pictures
  // another way (several sizes, several looks) takes the request over and cancels it.
  const std::string& pendingScreenshot() const { return screenshotPath_; }
  void CancelScreenshot() { screenshotPath_.clear(); }
  // Writes what was last drawn, now; false with `error` set on failure. Call before swapping.
  bool WriteScreenshot(const std::string& path, std::string& error) const;

 private:
  // The multisampled buffers the frame is drawn into (RenderSettings::multisampleCount) and then
  // resolved from; made again when the screen's size changes.
  bool PrepareMultisample(int width, int height);
  void ReleaseMultisample();

  std::unique_ptr<Renderer> renderer_;
  GLuint framebuffer_ = 0;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  int msaaWidth_ = 0, msaaHeight_ = 0, msaaSamples_ = 0;
  bool msaaFailed_ = false;
  int frames_ = 0;
  std::string screenshotPath_;
};

// The pixels of the bound read framebuffer: RGBA, top row first.
void ReadFramebuffer(int width, int height, std::vector<unsigned char>& rgbaTopFirst);
// Writes RGBA pixels (top row first) as a PNG; alpha is written opaque, as a screen shows it.
bool WritePng(const std::string& path, int width, int height, std::vector<unsigned char>& rgbaTopFirst,
              std::string& error);

// A framebuffer with a colour and a depth buffer, for drawing without a window's own buffer.
class RenderTarget {
 public:
  RenderTarget(int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  void Bind() const;
  GLuint framebuffer() const { return fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The pixel at (x, y) from the lower-left corner, 0..255 per channel.
  std::array<int, 4> Pixel(int x, int y) const;

 private:
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_, height_;
};

}  // namespace engine
