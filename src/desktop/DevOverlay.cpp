/*
 * Connects SDL events and OpenGL drawing to a DevPanel. Feed gathers input between frames, Frame
 * hands the pointer to the panel and lays it out, and Render draws the result, so they are called
 * in that order. Backend calls run with the panel's ImGui context current.
 */
#include "desktop/DevOverlay.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

namespace desktop {
namespace {

// Maps to ImGui's button order (left 0, right 1, middle 2); -1 makes Feed ignore other buttons.
int Button(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Runs `f` with the panel's context current, as the backends expect.
template <class F>
void InContext(DevPanel& panel, F f) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(panel.Context()));
    f();
    ImGui::SetCurrentContext(previous);
}

}  // namespace

DevOverlay::DevOverlay(void* sdlWindow, void* glContext, DevModel& model, std::string fontFile, int fontIndex)
    : panel_(model, std::move(fontFile), fontIndex) {
    InContext(panel_, [&] {
        ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(sdlWindow), glContext);
        ImGui_ImplOpenGL3_Init("#version 330 core");
        // Now, so that the panel's own font atlas replaces this one rather than a second being made.
        ImGui_ImplOpenGL3_CreateDeviceObjects();
    });
}

// The backends keep their data in the panel's context, so they shut down here, before panel_ is
// destroyed with it, in reverse order of their start.
DevOverlay::~DevOverlay() {
    InContext(panel_, [] {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    });
}

// Forgets the last frame, so Render draws nothing stale after reopening, and the buttons, so one
// held while hiding does not stay down.
void DevOverlay::SetShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    framed_ = false;
    for (int i = 0; i < 3; ++i) held_[i] = pressed_[i] = false;
}

void DevOverlay::Feed(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            pointer_ = {float(e.motion.x), float(e.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            pointer_ = {float(e.button.x), float(e.button.y)};
            int b = Button(e.button.button);
            if (b < 0) break;
            held_[b] = e.type == SDL_MOUSEBUTTONDOWN;
            if (held_[b]) pressed_[b] = true;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEWHEEL:
        case SDL_WINDOWEVENT:
            InContext(panel_, [&] { ImGui_ImplSDL2_ProcessEvent(&e); });
            break;
        default:
            break;
    }
}

// A press and release between two frames leave held_ false and pressed_ true: this frame reports
// the button down, the next one up, and ImGui sees a click.
void DevOverlay::Frame() {
    bool down[3];
    for (int i = 0; i < 3; ++i) {
        down[i] = held_[i] || pressed_[i];
        pressed_[i] = false;
    }
    panel_.SetPointer(pointer_, down);
    panel_.Frame(
        [] {
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
        },
        [this] {
            // The atlas was rebuilt, so the texture made from the old one is replaced before
            // anything is drawn with it.
            InContext(panel_, [] {
                ImGui_ImplOpenGL3_DestroyFontsTexture();
                ImGui_ImplOpenGL3_CreateFontsTexture();
            });
        });
    framed_ = true;
}

void DevOverlay::Render() {
    if (!shown_ || !framed_) return;
    InContext(panel_, [] { ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData()); });
}

}  // namespace desktop
