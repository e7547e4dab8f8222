#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderList.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiLayout.h"
#include "platform/render/gl/GlFrameProfile.h"
#include "platform/render/gl/GlScenePass.h"
#include "platform/render/gl/GlUiPass.h"

namespace platform {

// The window's renderer: the world through the main camera, then the widgets, into the
// current GL context's back buffer. The window shows it by swapping buffers after the frame.
class GlRenderer : public Renderer {
public:
    GlRenderer() = default;
    ~GlRenderer() override;

    // Begins what needs no GL context (the font and its first glyphs) on a thread of its
    // own, so it runs while the window and its context are made. Optional: Init begins it too.
    void StartLoading() { ui.StartFontLoad(); }
    // Needs a current OpenGL 3.3 (or ES 3.0) context. False with the reason.
    bool Init(std::string* error);

    // Pixels of the drawable area; the window passes them on every resize.
    void SetScreenSize(Vector2 pixels) { screen = pixels; }
    Vector2 ScreenSize() const override { return screen; }

    void SetPressState(const UiPressState& state) { press = state; }
    // What each sprite name looks like (a data asset); see GlUiPass::SetLooks.
    void SetUiLooks(const UiLooks* looks) { ui.SetLooks(looks); }

    // Draws the engine's loaded scenes as they are now.
    void Draw(Engine& engine);
    void OnLateUpdate(float) override;

    // Writes what was drawn last (the back buffer, before it is swapped) as a PNG.
    bool SaveScreenshot(const std::string& path, std::string* error) const;
    // The same picture as RGB rows from the top; false when nothing has been drawn.
    bool ReadPixels(std::vector<unsigned char>& rgb, int& width, int& height) const;

    int64_t FramesDrawn() const { return frames; }
    // The 3D pass of the last frame: draw calls, triangles, CPU milliseconds.
    const ScenePassStats& SceneStats() const { return scene.Stats(); }
    // Samples per pixel of the 3D pass (1 when the driver offers no multisampling).
    int Samples() const { return samples; }
    // Marks each step of Draw in `profile` (null: none, the default; see GlFrameProfile).
    void SetProfile(GlFrameProfile* profile) {
        this->profile = profile;
        scene.SetProfile(profile);
    }

private:
    Vector2 screen = kDefaultScreen;
    RenderList list;
    UiLayout layout;
    UiPressState press;
    GlScenePass scene;
    GlUiPass ui;
    int64_t frames = 0;
    GlFrameProfile* profile = nullptr;

    // The world is drawn multisampled into its own buffers, then resolved into the window's
    // back buffer, where the widgets are drawn sharp on top.
    bool EnsureTarget(int w, int h);
    void DropTarget();
    unsigned msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int targetW = 0, targetH = 0;
    int samples = 4;
    bool targetFailed = false;

public:
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
};

}  // namespace platform
