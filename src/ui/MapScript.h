#pragma once

#include <string>

#include "platform/scene/Component.h"

// The floor map popup "MapPop": one floor plate at a time ("MAP_B1", "MAP_F1", "MAP_F2"), its place
// buttons leading to the furthest-advanced open view of the place.
class MapScript : public platform::Component {
public:
    static constexpr const char* PLATE_PATH = "Prefab/UI/MAP_";
    static constexpr const char* PLATE_PREFIX = "MAP_";
    static constexpr const char* BLACK_IN_PATH = "Prefab/BLACK_IN";
    static constexpr const char* BLACK_IN_NAME = "BLACK_IN";
    static constexpr const char* TRAVEL_SE = "28";
    static constexpr double FADE_SECONDS = 0.5;

    int now_floor_num = 1;
    int F1 = 1;
    int F2 = 2;
    int B1 = 0;

    void Start() override;

    void PushNextButton();
    void PushPrevButton();
    void CloseMapPopup();
    void MovePlace(const std::string& place_name);
    void MoveScene(const std::string& scene_name);
    void PlaySE(const std::string& se_name);
    // The floor text of now_floor_num; empty for any other number.
    std::string GetFloorString() const;

private:
    void CreateFloor(const std::string& floor);
    void FlipFloor(int step);
};

// A floor plate: its place buttons (named with their place keys) call PushFloorButton.
class MapFloorScript : public platform::Component {
public:
    void PushFloorButton(const std::string& place_name);
    // A direct-view button of the plate: the popup's MoveScene (a binding cannot leave the plate's file).
    void MoveScene(const std::string& scene_name);
};
