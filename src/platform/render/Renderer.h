#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/render/Bitmap.h"
#include "platform/render/Painter2D.h"
#include "platform/render/RenderStats.h"

namespace Engine {

class Scene;
class Camera;
class Window;

struct RendererOptions {
    int msaaSamples = 4;  // 0 or 1: no multisampling
    bool shadows = true;
    // Screen-space smoothing of the scene's edges (not of the 2D layer) when there is no
    // multisampling, as on a software rasteriser.
    bool edgeSmoothing = true;
    // Texels along a side of the shadow map: its clear and fill are a large share of a frame on
    // a software rasteriser (2.3 MB of depth at 768, 16 MB at 2048). The map covers what the
    // camera sees of the floor (DrawList::SetUpLighting): at 768 a texel of the full hotel's view
    // is ≈ 5 cm, finer than 1024 over the whole view was.
    int shadowMapSize = 768;
    // On a software rasteriser (llvmpipe) vertices are shaded and triangles binned on the thread
    // that draws, and the rasteriser threads start only when the commands are flushed: the scene
    // is handed over in pieces of about this many triangles, so they raster the first pieces while
    // the rest are binned. 0: one piece per framebuffer (what a GPU driver does by itself); -1: 0
    // on a GPU, kSoftwareChunkTriangles on a software rasteriser.
    int chunkTriangles = -1;
    static constexpr int kSoftwareChunkTriangles = 2500;
};

// Draws scenes with OpenGL 3.3 core (keeping to what OpenGL ES 3.0 also has): shapes and meshes
// instanced by template, lit by the scene's Light with a shadow map and hemispheric ambient, then
// lines, particles, and the 2D layer on top. Works in the GL context of the window it was made
// for; destroy it before the window. Nothing of GL is touched before Create.
// A frame: BeginFrame, DrawScene, 2D drawing through Painter(), EndFrame, then Screenshot if
// wanted, then the window's swap.
class Renderer {
public:
    // Null, with the reason in `error`, when the context is missing or too old.
    static std::unique_ptr<Renderer> Create(Window& window, const RendererOptions& options = {}, std::string* error = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A frame of the window's drawable size, or of `width` x `height` pixels.
    void BeginFrame();
    void BeginFrame(int width, int height);
    // Through Camera::Main; with no camera the frame is cleared to a neutral grey.
    void DrawScene(const Scene& scene);
    // Tells the camera the frame's size, then draws what it sees.
    void DrawScene(const Scene& scene, Camera& camera);
    // This frame's 2D layer, drawn over the scene by EndFrame.
    Painter2D& Painter();
    glm::vec2 DrawText2D(std::string_view text, const glm::vec2& position, const TextStyle& style) {
        return Painter().DrawText(text, position, style);
    }
    void EndFrame();

    // The finished frame (call after EndFrame, before the swap), first row at the top.
    bool ReadPixels(Bitmap& out);
    // ReadPixels written as PNG; logs why when it fails.
    bool Screenshot(const std::string& path);

    // The edge-smoothing pass alone, run on `image` (first row at the top) into `out`: for tests
    // and for looking at what the pass does. False when the image is empty.
    bool SmoothEdges(const Bitmap& image, Bitmap& out);
    // Whether frames go through the edge-smoothing pass (the option, and no multisampling).
    bool SmoothsEdges() const;

    const RenderStats& Stats() const;
    // RGBA pixels, first row at the top, for DrawImage.
    TextureHandle CreateTexture(int width, int height, const std::uint8_t* rgba);
    void DestroyTexture(TextureHandle texture);
    // GL version and device, for the log.
    std::string Description() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Engine
