#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform {
class AudioBackend;
class Engine;
}  // namespace platform

namespace desktop {

class GlRenderer;
class GlyphAtlas;
class MixerAudioBackend;
struct SceneLoads;

struct WindowOptions {
    bool vsync = true;
    glm::ivec2 size{0};  // in screen pixels; zero: the design's shape, as large as fits the desktop
    size_t pictureBudget = 48u << 20;  // bytes of pictures the renderer keeps (GlRenderer)
};

// One presented frame: swap to swap, and from the start of drawing until the GPU finished it.
struct FrameTime {
    double swapMs = 0, drawMs = 0;
    bool held = false;         // its pictures were still loading: the previous frame was shown again
    bool sceneLoaded = false;  // the first frame after a scene load
};

// The SDL2 host: a portrait window that draws the engine's draw list with OpenGL 3.3, plays its sounds
// and feeds it mouse, keys and tilt. The engine's screen takes the window's shape at the design's
// height, so the cameras' screen fit decides the bars on a window of another shape.
//
// Frames are drawn into an offscreen picture and copied to the window when shown. A frame whose
// pictures are still loading is not drawn, nor the frame of the step that loaded a scene (its objects
// have not started): the last whole frame is shown again in its place, so the screen never shows a
// room without its picture and never waits on a load.
class Window {
public:
    explicit Window(platform::Engine& engine);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    enum class OpenResult { Ok, NoDisplay, NoOpenGl };
    // The window and its OpenGL 3.3 core context; `error` says what is missing. A missing font is
    // logged (texts then show as boxes or not at all) and does not stop the window.
    OpenResult Open(std::string& error, const WindowOptions& options = {});
    // SDL_mixer's backend, or null with the reason when there is no audio device.
    std::shared_ptr<platform::AudioBackend> OpenAudio(std::string& error);

    // Feeds pending mouse, key and window events to the engine; false once the window is closed.
    bool PumpEvents();
    // Draws what the engine holds now; Show() puts it on the screen. False when the frame's pictures
    // are still loading, or a scene was loaded since the previous Draw: the frame is not drawn and
    // Show() shows the last whole frame again.
    bool Draw();
    void Show();
    // Draws until a frame is whole (the engine is not stepped), waiting for the loads; false when the
    // pictures have not come after `seconds`. A frame held for a scene load is left held: the frame
    // shown is then the previous one.
    bool DrawWhole(double seconds);
    // The pixels of the last whole frame drawn: RGBA, rows from the top.
    struct Pixels {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    Pixels ReadPixels() const;
    // A PNG of ReadPixels().
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
    // Steps the engine on the real frame timer, drawing each frame, until the window is closed. While
    // the window is minimised the application is in the background and nothing is stepped.
    void Run();

    bool Paused() const { return paused_; }
    const platform::DrawList& LastDrawList() const { return list_; }
    int DrawCalls() const;
    GlRenderer& Renderer() { return *renderer_; }

    // Keeps every presented frame's times from now on (a little slower: each frame waits for the GPU).
    void RecordFrameTimes() { recording_ = true; }
    const std::vector<FrameTime>& FrameTimes() const { return frameTimes_; }
    // {"frames": [{"swap_ms": …, "draw_ms": …, "held": …, "scene_loaded": …}, …]}
    bool WriteFrameTimes(const std::filesystem::path& file, std::string& error) const;

private:
    void SetPaused(bool paused);
    void FitScreen();
    void FitOffscreen(int w, int h);

    platform::Engine& engine_;
    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<GlyphAtlas> glyphs_;
    std::unique_ptr<GlRenderer> renderer_;
    std::shared_ptr<MixerAudioBackend> audio_;
    platform::DrawList list_;
    uint32_t offscreen_ = 0, offscreenColour_ = 0;
    glm::ivec2 offscreenSize_{0};
    bool drawn_ = false;  // the offscreen picture holds a whole frame
    bool lastHeld_ = false;
    bool heldForLoad_ = false;
    bool recording_ = false;
    std::vector<FrameTime> frameTimes_;
    std::chrono::steady_clock::time_point drawStart_, lastSwap_;
    double lastDrawMs_ = 0;
    bool swapped_ = false;
    std::shared_ptr<SceneLoads> sceneLoads_;
    int sceneLoadsShown_ = 0;
    bool paused_ = false;
    bool closed_ = false;
    bool videoStarted_ = false;
    bool tiltLeft_ = false, tiltRight_ = false;
};

}  // namespace desktop
