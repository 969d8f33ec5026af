#include "engine/render/render_module.h"

#include <array>

#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/render/render_settings.h"
#include "engine/render/stb_wrappers.h"
#include "engine/render/texture.h"

namespace engine {

RenderModule::RenderModule() : renderer_(std::make_unique<Renderer>()) {}
RenderModule::~RenderModule() = default;

void RenderModule::Render() {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  renderer_->RenderFrame(Screen::width(), Screen::height());
  ++frames_;
  if (!screenshotPath_.empty()) {
    std::string error;
    if (WriteScreenshot(screenshotPath_, error))
      Log::Info("screenshot written to " + screenshotPath_);
    else
      Log::Warning("screenshot failed: " + error);
    screenshotPath_.clear();
  }
}

void RenderModule::RebuildGpuObjects() {
  // The old objects died with the old context: nothing of them is deleted, nothing reused.
  ++GpuContextGeneration();
  PendingGpuTextureDeletes().clear();
  renderer_.reset();
  renderer_ = std::make_unique<Renderer>();
  Log::Info("the GL objects were made again for a new context");
}

bool RenderModule::WriteScreenshot(const std::string& path, std::string& error) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  std::vector<unsigned char> pixels;
  ReadFramebuffer(Screen::width(), Screen::height(), pixels);
  return WritePng(path, Screen::width(), Screen::height(), pixels, error);
}

void ReadFramebuffer(int width, int height, std::vector<unsigned char>& out) {
  out.resize(std::size_t(width) * height * 4);
  std::vector<unsigned char> rows(out.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  const std::size_t stride = std::size_t(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy(rows.begin() + std::ptrdiff_t(y * stride), rows.begin() + std::ptrdiff_t((y + 1) * stride),
              out.begin() + std::ptrdiff_t((height - 1 - y) * stride));
}

bool WritePng(const std::string& path, int width, int height, std::vector<unsigned char>& rgba, std::string& error) {
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!stb::WritePng(path.c_str(), width, height, 4, rgba.data())) {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

RenderTarget::RenderTarget(int width, int height) : width_(width), height_(height) {
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

RenderTarget::~RenderTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo_);
  glDeleteRenderbuffers(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
}

void RenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

std::array<int, 4> RenderTarget::Pixel(int x, int y) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  unsigned char p[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
