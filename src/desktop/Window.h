#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"

union SDL_Event;

namespace platform {
class AudioBackend;
class Engine;
}  // namespace platform

namespace gl {
class GlRenderer;
class GlyphAtlas;
}  // namespace gl

namespace desktop {

class DevModel;
class DevOverlay;
class MixerAudioBackend;
struct SceneLoads;

struct WindowOptions {
    bool vsync = true;
    glm::ivec2 size{0};  // in screen pixels; zero: the design's shape, as large as fits the desktop
    size_t pictureBudget = 48u << 20;  // bytes of pictures the renderer keeps (GlRenderer)
};

// One frame shown: from the previous frame's end (its swap) to this one's, and from the start of
// drawing until the GPU finished it.
struct FrameTime {
    double swapMs = 0, drawMs = 0;
    bool held = false;         // not drawn (pictures loading, or a scene just loaded): nothing swapped
    bool sceneLoaded = false;  // the first frame after a scene load
};

// The SDL2 host: a portrait window that draws the engine's draw list with OpenGL 3.3, plays its sounds
// and feeds it mouse, keys and tilt. The engine's screen takes the window's shape at the design's
// height, so the cameras' screen fit decides the bars on a window of another shape.
//
// A frame whose pictures are still loading is not drawn, nor the frame of the step that loaded a scene
// (its objects have not started), and nothing is swapped: the screen keeps the last whole frame, so it
// never shows a room without its picture and never waits on a load.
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
    // Draws what the engine holds now into the back buffer; Show() puts it on the screen. False when
    // the frame's pictures are still loading, or the last step loaded a scene: nothing is drawn and
    // Show() leaves the last whole frame on the screen (giving the loader a few milliseconds).
    bool Draw();
    void Show();
    // Draws until the frame is whole (the engine is not stepped), waiting for the loads, even right
    // after a scene load; false when the pictures have not come after `seconds`.
    bool DrawWhole(double seconds);
    // The next Show() keeps the frame it puts on the screen, for SaveScreenshot().
    void CaptureNextShow() { capture_ = true; }
    // The pixels Draw() left in the back buffer (call before Show()): RGBA, rows from the top.
    struct Pixels {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    Pixels ReadPixels() const;
    // A PNG of the frame captured by the last CaptureNextShow().
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
    // Steps the engine on the real frame timer, drawing each frame, until the window is closed. While
    // the window is minimised the application is in the background and nothing is stepped.
    void Run();

    // The developer overlay (--dev), after Open: F1 shows and hides it, F5 reloads the content. Without
    // it both keys reach the game like any other.
    void EnableDevOverlay(DevModel& model);
    DevOverlay* Overlay() const { return overlay_.get(); }

    // A script's pointer and keys, posted as the window's own events and handled at once, so that
    // they meet the overlay and the game as a player's mouse and keyboard do. Points are screen points.
    enum class PointerAction { Press, Move, Release };
    void PostPointer(PointerAction action, glm::vec2 point, int button = 0);
    // False for a name that is no key of the engine's.
    bool PostKey(const std::string& name, bool down);

    bool Paused() const { return paused_; }
    const platform::DrawList& LastDrawList() const { return list_; }
    int DrawCalls() const;
    gl::GlRenderer& Renderer() { return *renderer_; }

    // Keeps every presented frame's times from now on (a little slower: each frame waits for the GPU).
    void RecordFrameTimes() { recording_ = true; }
    const std::vector<FrameTime>& FrameTimes() const { return frameTimes_; }
    // {"frames": [{"swap_ms": …, "draw_ms": …, "held": …, "scene_loaded": …}, …]}
    bool WriteFrameTimes(const std::filesystem::path& file, std::string& error) const;

private:
    void SetPaused(bool paused);
    void FitScreen();
    // One event's effect on the game (pointer, keys, the window's state).
    void Deliver(const ::SDL_Event& e);
    bool DevKey(const ::SDL_Event& e);
    void DeliverHeld();
    bool DrawFrame(bool afterLoad);

    platform::Engine& engine_;
    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<gl::GlyphAtlas> glyphs_;
    std::unique_ptr<gl::GlRenderer> renderer_;
    std::shared_ptr<MixerAudioBackend> audio_;
    platform::DrawList list_;
    bool drawn_ = false;  // the latest Draw drew a whole frame
    bool capture_ = false;
    Pixels shown_;
    bool recording_ = false;
    std::vector<FrameTime> frameTimes_;
    std::chrono::steady_clock::time_point drawStart_, lastShow_;
    double lastDrawMs_ = 0;
    bool shownBefore_ = false;
    std::shared_ptr<SceneLoads> sceneLoads_;
    int sceneLoadsShown_ = 0;
    bool paused_ = false;
    bool closed_ = false;
    bool videoStarted_ = false;
    bool tiltLeft_ = false, tiltRight_ = false;
    std::unique_ptr<DevOverlay> overlay_;
    std::vector<::SDL_Event> held_;  // pointer events waiting for the overlay's frame
    bool panelOwnsPress_[3] = {false, false, false};
};

}  // namespace desktop
