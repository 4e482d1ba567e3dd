#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "desktop/DevPanel.h"

union SDL_Event;

namespace desktop {

// The developer panel in the window: Dear ImGui's SDL2 and OpenGL 3 backends around a DevPanel. While
// hidden nothing of it runs. While shown it hears every event first; the window then gives the game
// the pointer events ImGui does not claim (decided after the panel's frame, with the pointer where the
// event left it) and the keys unless a text field has them.
class DevOverlay {
public:
    DevOverlay(void* sdlWindow, void* glContext, DevModel& model, std::string fontFile, int fontIndex);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    bool Shown() const { return shown_; }
    void SetShown(bool shown);

    // An event while shown: keys, text and the wheel go to ImGui's backend; the pointer is followed
    // here, so a pushed event (a script's tap) counts as a real one.
    void Feed(const SDL_Event& e);
    // The panel's frame, with the pointer as the events fed since the last one left it.
    void Frame();
    // Draws the latest frame over what the window drew.
    void Render();

    bool ClaimsPointer() const { return panel_.WantsMouse(); }
    bool ClaimsKeys() const { return panel_.WantsKeyboard(); }
    DevPanel& Panel() { return panel_; }

private:
    DevPanel panel_;
    bool shown_ = false;
    bool framed_ = false;  // a frame was laid out since the panel was shown
    glm::vec2 pointer_{-1e6f, -1e6f};
    bool held_[3] = {false, false, false};
    bool pressed_[3] = {false, false, false};  // went down since the last frame: a click shorter than a frame counts
};

}  // namespace desktop
