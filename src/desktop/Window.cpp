#include "desktop/Window.h"

#define GL_GLEXT_PROTOTYPES
#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <stb/stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "desktop/DevOverlay.h"
#include "desktop/Fonts.h"
#include "desktop/MixerAudio.h"
#include "gl/GlRenderer.h"
#include "gl/GlyphAtlas.h"
#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/time/Clock.h"
#include "platform/world/World.h"

namespace desktop {

struct SceneLoads {
    int count = 0;
    bool sinceStep = false;  // a scene was built after the last step began: not started yet
};

namespace {

// The acceleration along x, in g, while an arrow key tilts the device.
constexpr float TILT = 0.5f;
// Room left on the desktop for the window's title bar.
constexpr int DECORATION = 40;

SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

// SDL would fall back to a driver that shows nothing when no display is reachable, and a failed
// connection would then look like no display at all; only the desktop's own drivers are tried,
// unless SDL_VIDEODRIVER names one.
void ChooseVideoDrivers() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return;
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11,wayland");
}

// The keys the engine names other than letters and digits, both ways.
constexpr std::pair<SDL_Keycode, const char*> NAMED_KEYS[] = {
    {SDLK_SPACE, "space"}, {SDLK_RETURN, "return"}, {SDLK_ESCAPE, "escape"}, {SDLK_BACKSPACE, "backspace"},
    {SDLK_TAB, "tab"},     {SDLK_UP, "up"},         {SDLK_DOWN, "down"},     {SDLK_LEFT, "left"},
    {SDLK_RIGHT, "right"}, {SDLK_F1, "f1"},         {SDLK_F2, "f2"},         {SDLK_F3, "f3"},
    {SDLK_F4, "f4"},       {SDLK_F5, "f5"},         {SDLK_F6, "f6"},         {SDLK_F7, "f7"},
    {SDLK_F8, "f8"},       {SDLK_F9, "f9"},         {SDLK_F10, "f10"},       {SDLK_F11, "f11"},
    {SDLK_F12, "f12"},
};

// The engine's key name for an SDL key, or empty for a key the engine does not know.
std::string KeyName(SDL_Keycode key) {
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) return std::string(1, char(key));
    for (const auto& [code, name] : NAMED_KEYS)
        if (code == key) return name;
    return {};
}

// The SDL key of an engine key name; SDLK_UNKNOWN for none.
SDL_Keycode KeyCode(std::string name) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
        return SDL_Keycode(name[0]);
    for (const auto& [code, n] : NAMED_KEYS)
        if (name == n) return code;
    return SDLK_UNKNOWN;
}

int ButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Runs `start` with standard error silenced: the system libraries SDL tries in turn (ALSA, Wayland's
// client) print their own lines for every driver that is not there, and the caller reports the outcome
// in one line of its own.
template <class F>
auto QuietStderr(F start) {
    std::fflush(stderr);
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, 2);
    auto result = start();
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
    if (null >= 0) close(null);
    return result;
}

// Watches the scene loads: how many there were (the frame times' marks), and whether one came after the
// last step began, so that the scene's objects have not started yet. Shared, as the engine keeps its
// modules to the end.
class SceneLoadWatch : public platform::EngineModule {
public:
    explicit SceneLoadWatch(std::shared_ptr<SceneLoads> loads) : loads_(std::move(loads)) {}
    void BeginStep(platform::Engine&, double) override { loads_->sinceStep = false; }
    void BeforeSceneLoad(platform::Engine&) override {
        ++loads_->count;
        loads_->sinceStep = true;
    }

private:
    std::shared_ptr<SceneLoads> loads_;
};

// How long a held frame waits for the loader before the loop goes on.
constexpr double HELD_WAIT_SECONDS = 0.004;

double MsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

Window::Window(platform::Engine& engine) : engine_(engine), sceneLoads_(std::make_shared<SceneLoads>()) {}

Window::~Window() {
    overlay_.reset();  // its GL objects, while the context is there
    renderer_.reset();
    glyphs_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(Sdl(window_));
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window::OpenResult Window::Open(std::string& error, const WindowOptions& options) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");  // Ctrl+C closes the window like its close button
    ChooseVideoDrivers();
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const bool named = (x11 && *x11) || (wayland && *wayland);
    int started = QuietStderr([] { return SDL_InitSubSystem(SDL_INIT_VIDEO); });
    // A busy display server can refuse a connection for a moment (a virtual X server under load does):
    // a display that is named gets a few more tries before the window gives up.
    for (int retry = 0; started != 0 && named && retry < 3; ++retry) {
        SDL_Delay(250);
        started = QuietStderr([] { return SDL_InitSubSystem(SDL_INIT_VIDEO); });
    }
    if (started != 0) {
        error = !named
                    ? std::string("no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)")
                    : std::string("no display to open a window on (") + SDL_GetError() + ")";
        return OpenResult::NoDisplay;
    }
    videoStarted_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth buffer: on a software renderer it costs more than the rest of a frame, and the boxes
    // are drawn farthest first with their back faces culled instead.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // The portrait design, as large as fits the desktop but never larger than the design.
    SDL_Rect usable{0, 0, int(platform::DESIGN_SCREEN_WIDTH), int(platform::DESIGN_SCREEN_HEIGHT)};
    SDL_GetDisplayUsableBounds(0, &usable);
    double scale = std::min({1.0, double(usable.h - DECORATION) / platform::DESIGN_SCREEN_HEIGHT,
                             double(usable.w) / platform::DESIGN_SCREEN_WIDTH});
    scale = std::max(scale, 0.1);
    int w = int(std::lround(platform::DESIGN_SCREEN_WIDTH * scale));
    int h = int(std::lround(platform::DESIGN_SCREEN_HEIGHT * scale));
    if (options.size.x > 0 && options.size.y > 0) w = options.size.x, h = options.size.y;
    window_ = SDL_CreateWindow("Sorelume", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("OpenGL 3.3 is not available (") + SDL_GetError() + ")";
        return OpenResult::NoOpenGl;
    }
    context_ = SDL_GL_CreateContext(Sdl(window_));
    if (!context_) {
        error = std::string("OpenGL 3.3 core is not available (") + SDL_GetError() + ")";
        return OpenResult::NoOpenGl;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    std::string fontError;
    glyphs_ = OpenGlyphs(fontError);
    if (!fontError.empty()) engine_.GetLog().Error("window: " + fontError);
    renderer_ = std::make_unique<gl::GlRenderer>(engine_.Resources(), engine_.GetLog(), glyphs_.get(),
                                                 options.pictureBudget);
    engine_.AddModule(std::make_unique<SceneLoadWatch>(sceneLoads_));
    FitScreen();
    return OpenResult::Ok;
}

std::shared_ptr<platform::AudioBackend> Window::OpenAudio(std::string& error) {
    audio_ = QuietStderr([&] { return MixerAudioBackend::Open(engine_.GetLog(), error); });
    return audio_;
}

void Window::FitScreen() {
    int w = 0, h = 0;
    SDL_GetWindowSize(Sdl(window_), &w, &h);
    if (w <= 0 || h <= 0) return;
    float width = platform::DESIGN_SCREEN_HEIGHT * float(w) / float(h);
    // The design's own shape, to the rounding of a window size in whole pixels.
    if (std::abs(width - platform::DESIGN_SCREEN_WIDTH) < platform::DESIGN_SCREEN_HEIGHT / float(h))
        width = platform::DESIGN_SCREEN_WIDTH;
    platform::World::Of(engine_).SetScreenSize({width, platform::DESIGN_SCREEN_HEIGHT});
}

void Window::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (audio_) audio_->SetPaused(paused);
    engine_.SetApplicationPaused(paused);
}

bool Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (overlay_ && DevKey(e)) continue;
        const bool overlay = overlay_ && overlay_->Shown();
        if (!overlay || e.type == SDL_QUIT || e.type == SDL_WINDOWEVENT || e.type == SDL_APP_WILLENTERBACKGROUND ||
            e.type == SDL_APP_DIDENTERFOREGROUND) {
            if (overlay) overlay_->Feed(e);
            Deliver(e);
            continue;
        }
        overlay_->Feed(e);
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION)
            held_.push_back(e);
        else if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !overlay_->ClaimsKeys())
            Deliver(e);
    }
    if (overlay_ && overlay_->Shown()) {
        overlay_->Frame();
        DeliverHeld();
    }
    return !closed_;
}

// After the overlay's frame, which saw the pointer where these events left it: a press goes to the
// game unless ImGui claims it, a release and the moves of a held button go where their press went.
void Window::DeliverHeld() {
    for (const SDL_Event& e : held_) {
        if (e.type == SDL_MOUSEMOTION) {
            if (!panelOwnsPress_[0] && !panelOwnsPress_[1] && !panelOwnsPress_[2]) Deliver(e);
            continue;
        }
        int button = ButtonIndex(e.button.button);
        if (button < 0) continue;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            panelOwnsPress_[button] = overlay_->ClaimsPointer();
            if (!panelOwnsPress_[button]) Deliver(e);
        } else {
            if (!panelOwnsPress_[button]) Deliver(e);
            panelOwnsPress_[button] = false;
        }
    }
    held_.clear();
}

bool Window::DevKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
    SDL_Keycode key = e.key.keysym.sym;
    if (key != SDLK_F1 && key != SDLK_F5) return false;
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (key == SDLK_F1) {
            overlay_->SetShown(!overlay_->Shown());
            held_.clear();
            for (bool& owned : panelOwnsPress_) owned = false;
        } else {
            overlay_->Panel().Reload();
        }
    }
    return true;
}

void Window::Deliver(const SDL_Event& e) {
    auto* input = engine_.GetModule<platform::InputModule>();
    int w = 1, h = 1;
    SDL_GetWindowSize(Sdl(window_), &w, &h);
    glm::vec2 screen = platform::World::Of(engine_).ScreenSize();
    auto toScreen = [&](int x, int y) {
        return glm::vec2(float(x) / float(std::max(w, 1)) * screen.x, (1.0f - float(y) / float(std::max(h, 1))) * screen.y);
    };
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SetPaused(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) SetPaused(false);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FitScreen();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = ButtonIndex(e.button.button);
            if (!input || button < 0) break;
            glm::vec2 p = toScreen(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) input->PointerPress(p, button);
            else input->PointerRelease(p, button);
            break;
        }
        case SDL_MOUSEMOTION:
            if (input) input->PointerMove(toScreen(e.motion.x, e.motion.y));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat || !input) break;
            bool down = e.type == SDL_KEYDOWN;
            if (e.key.keysym.sym == SDLK_LEFT) tiltLeft_ = down;
            if (e.key.keysym.sym == SDLK_RIGHT) tiltRight_ = down;
            input->SetAcceleration({TILT * (float(tiltRight_) - float(tiltLeft_)), 0.0f, 0.0f});
            std::string name = KeyName(e.key.keysym.sym);
            if (name.empty()) break;
            if (down) input->PressKey(name);
            else input->ReleaseKey(name);
            break;
        }
        default:
            break;
    }
}

void Window::EnableDevOverlay(DevModel& model) {
    if (!window_ || overlay_) return;
    int index = glyphs_ ? glyphs_->FontIndex() : 0;
    overlay_ = std::make_unique<DevOverlay>(window_, context_, model, glyphs_ ? glyphs_->FontFile() : std::string(),
                                            index);
}

void Window::PostPointer(PointerAction action, glm::vec2 point, int button) {
    int w = 1, h = 1;
    SDL_GetWindowSize(Sdl(window_), &w, &h);
    glm::vec2 screen = platform::World::Of(engine_).ScreenSize();
    int x = int(std::lround(point.x / std::max(screen.x, 1.0f) * float(w)));
    int y = int(std::lround((1.0f - point.y / std::max(screen.y, 1.0f)) * float(h)));
    Uint32 id = SDL_GetWindowID(Sdl(window_));
    uint8_t sdlButton = button == 1 ? SDL_BUTTON_RIGHT : button == 2 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
    auto push = [](SDL_Event& e) { SDL_PushEvent(&e); };
    // A press is where the pointer is: it moves there first, as a mouse would.
    if (action != PointerAction::Release) {
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.windowID = id;
        m.motion.x = x;
        m.motion.y = y;
        push(m);
    }
    if (action != PointerAction::Move) {
        SDL_Event b{};
        b.type = action == PointerAction::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        b.button.windowID = id;
        b.button.button = sdlButton;
        b.button.state = action == PointerAction::Press ? SDL_PRESSED : SDL_RELEASED;
        b.button.clicks = 1;
        b.button.x = x;
        b.button.y = y;
        push(b);
    }
    PumpEvents();
}

bool Window::PostKey(const std::string& name, bool down) {
    SDL_Keycode code = KeyCode(name);
    if (code == SDLK_UNKNOWN) return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(Sdl(window_));
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    SDL_PushEvent(&e);
    PumpEvents();
    return true;
}

bool Window::Draw() { return DrawFrame(false); }

bool Window::DrawFrame(bool afterLoad) {
    drawStart_ = std::chrono::steady_clock::now();
    platform::BuildDrawList(engine_, list_);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Sdl(window_), &w, &h);
    // The step that loaded a scene leaves its objects built but not started (a view sets its picture
    // when it starts): that frame would show a bare room, so the previous one stays.
    drawn_ = (afterLoad || !sceneLoads_->sinceStep) && renderer_->Draw(list_, {w, h});
    if (drawn_ && overlay_) overlay_->Render();
    if (recording_) {
        glFinish();
        lastDrawMs_ = MsSince(drawStart_);
    }
    return drawn_;
}

bool Window::DrawWhole(double seconds) {
    auto start = std::chrono::steady_clock::now();
    while (!DrawFrame(true)) {
        if (MsSince(start) > seconds * 1000) return false;
        renderer_->WaitForPictures(0.01);
    }
    return true;
}

void Window::Show() {
    if (drawn_) {
        if (capture_) {
            shown_ = ReadPixels();
            capture_ = false;
        }
        SDL_GL_SwapWindow(Sdl(window_));
    } else {
        // Nothing is swapped: the screen keeps the last whole frame. Rather than spin, give the
        // loader a moment.
        renderer_->WaitForPictures(HELD_WAIT_SECONDS);
    }
    auto now = std::chrono::steady_clock::now();
    if (recording_) {
        FrameTime t;
        t.swapMs = shownBefore_ ? std::chrono::duration<double, std::milli>(now - lastShow_).count() : 0.0;
        t.drawMs = lastDrawMs_;
        t.held = !drawn_;
        t.sceneLoaded = sceneLoads_->count != sceneLoadsShown_;
        sceneLoadsShown_ = sceneLoads_->count;
        frameTimes_.push_back(t);
    }
    lastShow_ = now;
    shownBefore_ = true;
}

int Window::DrawCalls() const { return renderer_ ? renderer_->DrawCalls() : 0; }

bool Window::WriteFrameTimes(const std::filesystem::path& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write the frame times " + file.string();
        return false;
    }
    char line[160];
    out << "{\"frames\": [";
    for (size_t i = 0; i < frameTimes_.size(); ++i) {
        const FrameTime& t = frameTimes_[i];
        std::snprintf(line, sizeof line, "%s\n  {\"swap_ms\": %.3f, \"draw_ms\": %.3f, \"held\": %s, \"scene_loaded\": %s}",
                      i ? "," : "", t.swapMs, t.drawMs, t.held ? "true" : "false", t.sceneLoaded ? "true" : "false");
        out << line;
    }
    out << "\n]}\n";
    out.close();
    if (!out) {
        error = "cannot write the frame times " + file.string();
        return false;
    }
    return true;
}

Window::Pixels Window::ReadPixels() const {
    Pixels p;
    SDL_GL_GetDrawableSize(Sdl(window_), &p.width, &p.height);
    p.rgba.resize(size_t(p.width) * p.height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    // OpenGL's rows run bottom up.
    size_t row = size_t(p.width) * 4;
    for (int y = 0; y < p.height / 2; ++y)
        std::swap_ranges(p.rgba.begin() + y * row, p.rgba.begin() + (y + 1) * row, p.rgba.end() - (y + 1) * row);
    return p;
}

bool Window::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    const Pixels& p = shown_;
    if (p.rgba.empty()) {
        error = "no frame was captured for the screenshot " + file.string();
        return false;
    }
    if (!stbi_write_png(file.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4)) {
        error = "cannot write the screenshot " + file.string();
        return false;
    }
    return true;
}

void Window::Run() {
    platform::RealFrameTimer timer;
    while (PumpEvents()) {
        if (paused_) {
            SDL_WaitEventTimeout(nullptr, 100);
            timer.Tick();
            continue;
        }
        engine_.Step(timer.Tick());
        Draw();
        Show();
    }
}

}  // namespace desktop
