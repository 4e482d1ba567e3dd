/*
 * Finds the UI bar as a component of the active "Canvas".
 */
#include "events/GameBar.h"

#include "platform/Engine.h"

GameBar* FindGameBar(platform::Engine& engine) {
    platform::SceneObject* canvas = engine.Find("Canvas");
    return canvas ? canvas->GetComponent<GameBar>() : nullptr;
}
