#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawBatch.h"

namespace platform {
class Log;
class ResourceStore;
}  // namespace platform

namespace desktop {

// Draws a draw list with OpenGL 3.3 core into the current context's default framebuffer. Pictures
// are decoded and uploaded (mip-mapped) on first use and kept by resource path; a picture that cannot
// be decoded, or is larger than the GPU allows, is logged once and drawn as a placeholder.
class GlRenderer {
public:
    GlRenderer(platform::ResourceStore& resources, platform::Log& log, platform::GlyphSource* glyphs);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The list's screen (in screen points) fills a framebuffer of this many pixels.
    void Draw(const platform::DrawList& list, glm::ivec2 framebuffer);

    // GL draw calls of the latest Draw, for the benchmark's report.
    int DrawCalls() const { return drawCalls_; }

private:
    uint32_t Texture(const std::string& path);
    void ForgetPictures();
    uint32_t Placeholder();
    void Scissor(const platform::UiRect& clip);
    void Viewport(const glm::vec4& viewport);

    platform::ResourceStore& resources_;
    platform::Log& log_;
    platform::GlyphSource* glyphs_;
    std::unordered_map<std::string, uint32_t> textures_;
    uint32_t white_ = 0, placeholder_ = 0;
    uint32_t quadProgram_ = 0, panoramaProgram_ = 0, meshProgram_ = 0;
    uint32_t quadVao_ = 0, quadVbo_ = 0, quadEbo_ = 0;
    uint32_t emptyVao_ = 0, cubeVao_ = 0, cubeVbo_ = 0;
    uint32_t uiSampler_ = 0, panoramaSampler_ = 0;
    int maxTextureSize_ = 0;
    int drawCalls_ = 0;
    uint64_t generation_ = 0;  // of the resource store, when the pictures were uploaded

    platform::TextureNames textureNames_;
    platform::DrawBatch batch_;  // per frame, its memory kept
    glm::vec2 screen_{0.0f};
    glm::ivec2 framebuffer_{0};
};

}  // namespace desktop
