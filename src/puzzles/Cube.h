#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Refs.h"

namespace platform {
class Camera;
class SceneObject;
}  // namespace platform

// The twisting cube on the root of its template: scrambled on opening unless already solved, turned
// by swipes and keys, solved when exactly four marked stickers are drawn by the checking camera.
class Cube : public platform::Component {
public:
    std::vector<platform::ObjectRef> cameras;  // the second is off while scrambling
    float rotationSpeed = 0.4f;                // face-turn progress per frame
    int rotationCounter = 0;                   // the player's face turns
    bool shuffleLocked = false;
    bool rotationLocked = false;
    glm::vec2 _mouseStartPosition{0.0f};
    glm::vec2 _mouseStopPosition{0.0f};
    platform::Handle<platform::SceneObject> hitObject;
    std::vector<platform::Handle<platform::SceneObject>> objList;
    int rotation_count = 13;

    static constexpr float RAY_LENGTH = 10.0f;
    static constexpr float SWIPE_PART = 0.1f;       // of the screen's width or height
    static constexpr float LEFT_EDGE_POINTS = 100.0f;  // vertical swipes on empty space start right of it
    static constexpr double CHECK_DELAY = 0.5;
    static constexpr float WHOLE_CUBE_STEP = 0.1f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void RotateFace(const std::string& faceTag, char axisName, float angle);
    void RotateCube(char axis, float axisValue);
    void ShuffleCube();
    void CheckSolved();
    void SelectCamera(const std::string& cameraTag);

    // For tests and benchmarks.
    bool Shuffling() const { return shuffleLeft_ > 0; }
    const std::vector<platform::Handle<platform::SceneObject>>& Slices() const { return slices_; }
    // How many marked stickers the checking camera drew in the latest pass.
    int CountSolvedStickers() const;

private:
    struct Turn {
        platform::Handle<platform::SceneObject> pivot;
        std::vector<platform::Handle<platform::SceneObject>> moved;
        glm::quat target{1.0f, 0.0f, 0.0f, 0.0f};
        float t = 0.0f;
        bool whole = false;
        bool byPlayer = false;  // may hand the solution to the story
        uint64_t steppedIn = 0;
    };

    void Validate();
    platform::SceneObject* Tagged(const std::string& tag) const;
    void StartTurn(platform::SceneObject& pivot, char axis, float angle, bool whole, bool attachAll);
    void StepTurn();
    void FinishTurn();
    void StepScramble();
    void EndScramble();
    void ScheduleCheck(bool byPlayer);
    void RunCheck(bool byPlayer);
    void HandlePointer();
    void HandleKeys();
    void Swipe();
    void SetSecondCamera(bool on);
    platform::Camera* PressCamera() const;

    std::vector<platform::Handle<platform::SceneObject>> slices_;
    std::optional<Turn> turn_;
    int shuffleLeft_ = 0;
    uint64_t frame_ = 0;
    bool clearStarted_ = false;
};
