#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawBatch.h"
#include "platform/render/PictureLoader.h"

namespace platform {
class Log;
class ResourceStore;
}  // namespace platform

namespace gl {

// Draws a draw list with OpenGL 3.3 core (the window) or WebGL 2 (the browser) into the current
// context's draw framebuffer.
//
// Pictures are loaded when a frame first names them: decoded off this thread (PictureLoader), with
// their mip chain, and uploaded a few slices a frame. A frame that names a picture still loading is
// not drawn (Draw returns false), so no frame shows a room without its picture. Large opaque pictures
// (JPEGs of 2 megapixels and more: panoramas, full-screen backgrounds) are kept as DXT1, an eighth of
// their RGBA size. Pictures are kept by resource path within a byte budget: when a frame's pictures
// take the total over it, those unused longest go, never one the frame names. A picture that cannot be
// decoded, or is larger than the GPU allows, is logged once and drawn as a placeholder.
class GlRenderer {
public:
    GlRenderer(platform::ResourceStore& resources, platform::Log& log, platform::GlyphSource* glyphs,
               size_t budgetBytes);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The list's screen (in screen points) fills a framebuffer of this many pixels. Uploads what the
    // loader has ready (within a time slice), then draws the frame; false, drawing nothing, while a
    // picture it names is still loading.
    bool Draw(const platform::DrawList& list, glm::ivec2 framebuffer);
    // Waits up to `seconds` for the loader to have something to upload; false when it is idle.
    bool WaitForPictures(double seconds);

    // GL draw calls of the latest Draw, for the benchmark's report.
    int DrawCalls() const { return drawCalls_; }

    struct PictureStats {
        size_t residentBytes = 0;  // pictures kept and loading, as the GPU holds them
        size_t budgetBytes = 0;
        int loads = 0;      // pictures asked of the loader so far
        int evictions = 0;  // pictures freed for the budget
    };
    PictureStats Stats() const;
    // Whether the picture at the resource path is uploaded whole now.
    bool IsResident(const std::string& path) const;

private:
    struct Picture {
        enum class State { Loading, Ready, Missing } state = State::Loading;
        uint32_t name = 0;
        platform::PictureShape shape;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
        uint64_t job = 0;
    };

    uint32_t Texture(const std::string& path);
    void ForgetPictures();
    Picture StartLoading(const std::string& path);
    void Upload(double seconds);
    void Trim();
    uint32_t Placeholder();
    void Scissor(const platform::UiRect& clip);
    void Viewport(const glm::vec4& viewport);

    platform::ResourceStore& resources_;
    platform::Log& log_;
    platform::GlyphSource* glyphs_;
    platform::PictureLoader loader_;
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_map<uint64_t, std::string> jobs_;  // loading: job → resource path
    size_t budget_ = 0, resident_ = 0;
    uint64_t frame_ = 0;
    bool frameWaits_ = false;     // the frame being batched names a picture still loading
    bool overBudgetTold_ = false;
    bool dxt1_ = false;           // the GL has S3TC
    int loads_ = 0, evictions_ = 0;
    uint32_t white_ = 0, placeholder_ = 0;
    uint32_t quadProgram_ = 0, panoramaProgram_ = 0, meshProgram_ = 0;
    uint32_t quadVao_ = 0, quadVbo_ = 0, quadEbo_ = 0;
    uint32_t emptyVao_ = 0, cubeVao_ = 0, cubeVbo_ = 0;
    uint32_t uiSampler_ = 0, panoramaSampler_ = 0;
    int maxTextureSize_ = 0;
    int coverageUniform_ = -1;
    int drawCalls_ = 0;
    uint64_t generation_ = 0;  // of the resource store, when the pictures were uploaded

    platform::TextureNames textureNames_;
    platform::DrawBatch batch_;  // per frame, its memory kept
    glm::vec2 screen_{0.0f};
    glm::ivec2 framebuffer_{0};
};

}  // namespace gl
