/*
 * Draws each frame, through a multisampled framebuffer where one can be had, and reads pixels back
 * for screenshots. Render gets the buffers from PrepareMultisample, lets the Renderer draw,
 * resolves into framebuffer_ and then writes a pending screenshot from there. The multisampled
 * buffers are kept between frames until the size or sample count changes. RenderTarget is a
 * separate framebuffer that callers can draw into and read. The GL calls here need the context to
 * be current, in the destructors too.
 */
#include "engine/render/render_module.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/render/render_settings.h"
#include "engine/render/stb_wrappers.h"
#include "engine/render/texture.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A page's GL names only "WebKit WebGL"; the GPU behind it is named by the unmasked renderer,
// where the browser tells it ("ANGLE (..., SwiftShader Device ...)" for a software one).
EM_JS(int, bedlam_unmasked_renderer_is_software, (), {
  const gl = Module.ctx;
  const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
  const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
  return /llvmpipe|softpipe|SwiftShader|Software/.test(name) ? 1 : 0;
});

// Whether the page's drawing buffer has an alpha channel: a resolve blit needs the same format on
// both sides, and the page's canvas is made without one.
EM_JS(int, bedlam_canvas_has_alpha, (), {
  const attributes = Module.ctx && Module.ctx.getContextAttributes();
  return attributes && attributes.alpha ? 1 : 0;
});
#endif

namespace engine {

RenderModule::RenderModule() : renderer_(std::make_unique<Renderer>()) {}
RenderModule::~RenderModule() { ReleaseMultisample(); }

void RenderModule::Render() {
  const int width = Screen::width(), height = Screen::height();
  // Comes before the bind below, because making or releasing the buffers changes the bound
  // framebuffer.
  const bool multisampled = PrepareMultisample(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? msaaFbo_ : framebuffer_);
  renderer_->RenderFrame(width, height);
  if (multisampled) {
    // Resolve into the real target: everything that reads pixels (screenshots, tests) reads it.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // Source and target rectangles are the same size because a multisampled blit cannot scale.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  }
  ++frames_;
  if (!screenshotPath_.empty()) {
    std::string error;
    if (WriteScreenshot(screenshotPath_, error))
      Log::Info("screenshot written to " + screenshotPath_);
    else
      Log::Warning("screenshot failed: " + error);
    // Cleared after a failure too, so a bad path is tried and logged once, not on every frame.
    screenshotPath_.clear();
  }
}

void RenderModule::RebuildGpuObjects() {
  // The old objects died with the old context: nothing of them is deleted, nothing reused.
  ++GpuContextGeneration();
  // A new context can hand out the same texture names again, so a delete left in the queue could
  // hit a live texture.
  PendingGpuTextureDeletes().clear();
  // Zeroed without a GL call; ReleaseMultisample then sees no framebuffer and leaves the old names
  // alone.
  msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
  msaaSamples_ = 0;
  // The old renderer is destroyed first, so its destructor never runs while the new one's objects
  // exist.
  renderer_.reset();
  renderer_ = std::make_unique<Renderer>();
  Log::Info("the GL objects were made again for a new context");
}

bool RenderModule::PrepareMultisample(int width, int height) {
  // Stays 1, meaning no multisampling, if the query writes nothing.
  GLint most = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  int wanted = RenderSettings::multisampleCount;
  if (wanted <= 0) {
    // Asked once and kept for the rest of the program, since the renderer's name would otherwise
    // be searched every frame.
    static const bool software = [] {
      const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
      const std::string renderer = name ? name : "";
      for (const char* s : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (renderer.find(s) != std::string::npos) return true;
#ifdef __EMSCRIPTEN__
      return bedlam_unmasked_renderer_is_software() != 0;
#else
      return false;
#endif
    }();
    wanted = software ? 1 : RenderSettings::kAutomaticSamples;
  }
  // A wish for 8 samples where the context offers 4 gives 4.
  const int samples = std::min(wanted, int(most));
  // After one failure msaaFailed_ stops further attempts, which would otherwise repeat the
  // allocation and the warning each frame.
  if (samples <= 1 || msaaFailed_) {
    ReleaseMultisample();
    return false;
  }
  if (msaaFbo_ && msaaWidth_ == width && msaaHeight_ == height && msaaSamples_ == samples) return true;
  ReleaseMultisample();
  glGenFramebuffers(1, &msaaFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glGenRenderbuffers(1, &msaaColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
#ifdef __EMSCRIPTEN__
  // Framebuffer 0 is the page's canvas, the one target whose alpha is asked about; a target set
  // with SetFramebuffer gets RGBA8, the format RenderTarget uses.
  const GLenum colorFormat = framebuffer_ == 0 && !bedlam_canvas_has_alpha() ? GL_RGB8 : GL_RGBA8;
#else
  const GLenum colorFormat = GL_RGBA8;
#endif
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colorFormat, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
  glGenRenderbuffers(1, &msaaDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warning("no " + std::to_string(samples) + "x multisampling here: drawing without it");
    ReleaseMultisample();
    msaaFailed_ = true;
    return false;
  }
  // Recorded only once the framebuffer is complete, as these values let the next frame reuse it.
  msaaWidth_ = width;
  msaaHeight_ = height;
  msaaSamples_ = samples;
  return true;
}

void RenderModule::ReleaseMultisample() {
  // Lets callers release without checking first, as PrepareMultisample does on every frame drawn
  // without multisampling.
  if (!msaaFbo_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &msaaFbo_);
  glDeleteRenderbuffers(1, &msaaColor_);
  glDeleteRenderbuffers(1, &msaaDepth_);
  msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
  msaaSamples_ = 0;
}

bool RenderModule::WriteScreenshot(const std::string& path, std::string& error) const {
  // Reads the resolved target, as glReadPixels cannot read a multisampled framebuffer.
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
  // GL returns the bottom row first, so the rows are turned over: at height 3, row 0 goes to row 2
  // and row 1 stays.
  for (int y = 0; y < height; ++y)
    std::copy(rows.begin() + std::ptrdiff_t(y * stride), rows.begin() + std::ptrdiff_t((y + 1) * stride),
              out.begin() + std::ptrdiff_t((height - 1 - y) * stride));
}

bool WritePng(const std::string& path, int width, int height, std::vector<unsigned char>& rgba, std::string& error) {
  // Alpha is every fourth byte, starting at 3. The caller's buffer itself is changed.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!stb::WritePng(path.c_str(), width, height, 4, rgba.data())) {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

// Leaves the new framebuffer bound, so drawing goes to it until something else is bound.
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
  // Whatever was bound before, the default framebuffer is bound afterwards.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo_);
  glDeleteRenderbuffers(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
}

void RenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

std::array<int, 4> RenderTarget::Pixel(int x, int y) const {
  // Moves only the read binding; drawing continues into the framebuffer that was bound for it.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  unsigned char p[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
