/*
 * Draws a frame by clearing a target, letting the scene pass draw the world into it, resolving
 * that into the window when it is a multisampled buffer of its own, and drawing the widgets on
 * top. EnsureTarget decides which of the two targets a frame uses and remakes the buffers when the
 * size changes. ReadPixels and SaveScreenshot read the window's back buffer afterwards, so they
 * must run before the swap.
 */
#include "platform/render/gl/GlRenderer.h"

#include <stb/stb_image_write.h>
#include "platform/render/gl/GlApi.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

GlRenderer::~GlRenderer() {
    DropTarget();
}

// Zeroing the names and the size lets this run again harmlessly and makes EnsureTarget build anew.
void GlRenderer::DropTarget() {
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    msaaFbo = msaaColor = msaaDepth = 0;
    targetW = targetH = 0;
}

bool GlRenderer::EnsureTarget(int w, int h) {
    if (targetFailed) return false;
    if (!msaaFbo) {
        // A window that is multisampled already needs no buffers of ours.
        GLint windowSamples = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetIntegerv(GL_SAMPLES, &windowSamples);
        if (windowSamples > 1) {
            samples = windowSamples;
            // This flag also stands for a target that is not needed: either way later calls return
            // at once and Draw goes straight to the window.
            targetFailed = true;
            return false;
        }
    }
    if (msaaFbo && targetW == w && targetH == h) return true;
    DropTarget();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Four samples at most, or fewer where the driver offers fewer: a limit of 8 gives 4, a limit
    // of 2 gives 2.
    samples = std::clamp(static_cast<int>(most), 1, 4);
    glGenRenderbuffers(1, &msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              msaaDepth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!ok) {
        // Drawn straight into the window then, one sample per pixel.
        DropTarget();
        targetFailed = true;
        samples = 1;
        return false;
    }
    targetW = w;
    targetH = h;
    return true;
}

bool GlRenderer::Init(std::string* error) {
    if (!scene.Init(error)) return false;
    if (!ui.Init(error)) return false;
    return true;
}

void GlRenderer::OnLateUpdate(float) {
    if (Engine* e = Engine::Current()) Draw(*e);
}

void GlRenderer::Draw(Engine& engine) {
    const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    if (w <= 0 || h <= 0) return;
    // Everything since BeginFrame, the game's update included, is charged here before any drawing
    // starts.
    if (profile) profile->Mark(GlFrameProfile::kUpdate);
    glViewport(0, 0, w, h);
    list.Gather(engine);
    const Vector4 sky = list.SkyColor();
    const bool multisampled = EnsureTarget(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? msaaFbo : 0);
    glClearColor(sky.x, sky.y, sky.z, 1);
    glClearStencil(0);
    // glClear obeys the write masks, so both are opened first; a mask left closed by an earlier
    // pass would keep old depth or stencil values.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    scene.Draw(list, list.ChooseView(), screen, sky, engine.time());
    if (multisampled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Resolving needs rectangles of equal size, so the blit averages samples without scaling.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The blit brought over colour alone, so the window's own depth and stencil are still
        // those of an earlier frame until cleared for the widgets.
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    if (profile) profile->Mark(GlFrameProfile::kResolve);
    layout.Build(engine, screen);
    ui.Draw(layout, press);
    if (profile) profile->Mark(GlFrameProfile::kUi);
    ++frames;
}

bool GlRenderer::ReadPixels(std::vector<unsigned char>& rgb, int& w, int& h) const {
    w = static_cast<int>(screen.x);
    h = static_cast<int>(screen.y);
    if (frames == 0 || w <= 0 || h <= 0) return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
    // Rows are packed without padding: a width of 5 takes 15 bytes, which the default alignment of
    // 4 would stretch to 16, past the size reserved for the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom to top, image rows top to bottom.
    const size_t stride = static_cast<size_t>(w) * 3;
    rgb.resize(pixels.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(&pixels[static_cast<size_t>(h - 1 - y) * stride], stride, &rgb[y * stride]);
    return true;
}

bool GlRenderer::SaveScreenshot(const std::string& path, std::string* error) const {
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    if (!ReadPixels(rgb, w, h)) {
        if (error) *error = "nothing has been drawn yet";
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace platform
