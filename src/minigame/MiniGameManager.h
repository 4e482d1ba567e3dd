#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"
#include "platform/time/Random.h"
#include "platform/util/OrderedMap.h"
#include "state/Tables.h"

namespace platform {
class Image;
class SceneObject;
}  // namespace platform

class GameData;

// The mini game's controller on "Manager" of the scene "MiniGame": lays out a run, builds the current
// view, runs the rows of its own event table with a reduced set of words, and keeps the scalpels and
// the horror events. The scene is loaded again for every view, so whatever outlives a view is in
// GameData (MiniGameRun).
class MiniGameManager : public platform::Component {
public:
    static constexpr std::array<std::string_view, 7> PLACES = {"Lobby",     "HospitalRoom", "ExaminationRoom", "WC",
                                                               "StaffRoom", "Mortuary",     "OpeRoom"};
    static constexpr int HORROR_PLACES = 8;
    static constexpr const char* EVENT_FOLDER = "Prefab/MiniGame/Event/";
    static constexpr const char* TOUCH_FOLDER = "Prefab/MiniGame/Touch/";
    static constexpr const char* TUTORIAL = "PREFAB_TUTORIAL";
    static constexpr const char* KEY_TEMPLATE = "PREFAB_KEY";
    static constexpr const char* RESULT_TEMPLATE = "Prefab/MiniGame/MiniGameEnd";
    static constexpr const char* ATLAS_FALLBACK = "Event/MiniGameAtlas";
    static constexpr const char* COFFIN_ATLAS = "Event/MiniGameAtlas2";
    static constexpr const char* HORROR_SUFFIX = "_HORROR";

    platform::ObjectRef EventCanvas;         // "FullImgCanvas", child "Image"
    platform::ObjectRef EventCanvasBackBtn;  // the back button over a full-screen picture

    platform::OrderedMap<int, const MiniGameEventPlaceData::Param*> eventPlaceDic;  // by eventNo
    const EventData* eventData = nullptr;
    std::string eventKey;  // empty: no event running
    int eventNo = 1;
    std::map<int, const EventData::Param*> eventDic;
    std::string backBtnEvent;

    void Start() override;

    void SetGameInfo();
    void DisplayHowToUse();
    // False when the view's key is not in the table (nothing built).
    bool SetBackground();
    void SetScnene();

    bool SetEvent(const std::string& key);
    void StartEvent();
    void AdvanceEvent();
    void EndEvent(const std::string& allPram);
    void SetKeyImg();
    void SetHorrorEvent();
    // The scalpel of the running event's place.
    void GetKey();
    // The scalpel of one place, whatever event runs now (the scalpel template knows its place).
    void GetKeyOfPlace(int placeNo);
    void OnReturnBtnFromEventCanvas();

    // ---- the command handlers ----
    void CreatePrefab(const std::string& prefabName, const std::string& parentInfo);
    void DisplayFullImage(const std::string& spriteName, const std::string& atlasName);
    void PlaySE(const std::string& seName, const std::string& strVol);
    void StartVibrate(const std::string& strSec);
    void ShakeCamera(const std::string& context);
    void PutDelay(const std::string& strDelaySec);
    void SetBackBtnEvent(const std::string& eventName);
    void SpecialEvent(const std::string& content);
    void MortuaryCoffinEventController();

    // The Fisher–Yates shuffle of a copy and a uniform pick, both from the engine's random source so a
    // run can be laid out again (a script's `random`).
    template <class T>
    static std::vector<T> Shuffle(std::vector<T> array, platform::Random& random) {
        for (std::size_t n = array.size(); n > 1;) {
            const std::size_t k = static_cast<std::size_t>(random.Range(0, static_cast<int>(n)));
            --n;
            std::swap(array[k], array[n]);
        }
        return array;
    }
    template <class T>
    static const T& GetRandom(const std::vector<T>& list, platform::Random& random) {
        return list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))];
    }

    // "event EVENT step N", for messages.
    std::string Where() const;

private:
    platform::SceneObject* Canvas() const { return EventCanvas.Get(); }
    platform::Image* Picture() const;
    bool PictureShowing() const;
    void SetPictureEnabled(bool enabled);
    void SetBackBtnActive(bool active);
    const SceneData::Param* CurrentView() const;
    const MiniGameEventPlaceData::Param* PlaceRow(int no) const;
    void RunRows();
    void Win();

    bool inLoop_ = false;
    bool again_ = false;
};

// The controller of "Manager", or null.
MiniGameManager* FindMiniGameManager(platform::Engine& engine);
