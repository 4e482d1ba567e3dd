/*
 * Counts down frame time and, when the count runs out, draws the next delay and then plays one
 * effect chosen for the current place. Start sets the first delay from the game state, and Update
 * does the rest. The delay is drawn before the effect, so both take their numbers from the
 * engine's generator in that order. Without a game state the countdown stays idle until sec is set
 * from outside.
 */
#include "sound/RandomSoundManager.h"

#include <optional>

#include "sound/SoundController.h"
#include "state/GameData.h"

namespace {

const std::string LOBBY = "Lobby";
// Logged before each effect with the place key (docs/content-format.md, "RandomSoundManager").
constexpr const char* PLACE_MARKER = "Place ";
// Rounding allowed in the sum of frame times, as for one-shot timers.
constexpr double COUNTDOWN_TOLERANCE = 1e-9;

struct Ambient {
    const char* name;
    float volume;
};

// The place's effects; the whole numbers are drawn only for places with a choice.
std::optional<Ambient> ChooseAmbient(const std::string& place, platform::Random& rng) {
    if (place == "HospitalRoom") return rng.Range(0, 2) == 1 ? Ambient{"37", 0.3f} : Ambient{"144", 0.3f};
    if (place == "ExaminationRoom") {
        // A single draw decides: 0 and 1 have their own effects, and the default takes what is
        // left.
        switch (rng.Range(0, 3)) {
            case 0:
                return Ambient{"145", 0.3f};
            case 1:
                return Ambient{"90", 0.1f};
            default:
                return Ambient{"146", 0.3f};
        }
    }
    if (place == "OpeRoom") {
        switch (rng.Range(0, 3)) {
            case 0:
                return Ambient{"13", 0.1f};
            case 1:
                return Ambient{"9", 0.1f};
            default:
                return Ambient{"147", 0.3f};
        }
    }
    if (place == "StaffRoom") return Ambient{"17", 0.1f};
    if (place == "Mortuary") return rng.Range(0, 2) == 1 ? Ambient{"106", 0.1f} : Ambient{"148", 0.3f};
    if (place == LOBBY) return Ambient{"15", 0.15f};
    if (place == "WC") return rng.Range(0, 2) == 1 ? Ambient{"149", 0.1f} : Ambient{"144", 0.3f};
    // A place not listed here stays silent, though its countdown still goes on.
    return std::nullopt;
}

}  // namespace

GameData* RandomSoundManager::Data() {
    GameData* data = GameData::GetInstance();
    if (!data && !reportedNoGameData_) {
        reportedNoGameData_ = true;
        GetLog().Error("RandomSoundManager on " + Object().Path() +
                       ": there is no GameData to tell the place; no ambient effects");
    }
    return data;
}

void RandomSoundManager::SetDelay(double seconds) {
    // All three values change together; if shownSec_ lagged behind, Update would take this for a
    // write from outside.
    remaining_ = seconds;
    sec = static_cast<float>(seconds);
    shownSec_ = sec;
}

void RandomSoundManager::DrawDelay(GameData& data, const std::string& place) {
    if (place == LOBBY) {
        // Used as the first delay only, since Update sets the later ones in this place to 60
        // seconds itself.
        SetDelay(10.0);
    } else if (data.GetEventFlg("FLG_MORTUARY_LIGHT_ON")) {
        SetDelay(GetEngine().Rng().Range(15.0f, 30.0f));
    } else {
        SetDelay(GetEngine().Rng().Range(30.0f, 60.0f));
    }
}

void RandomSoundManager::Start() {
    GameData* data = Data();
    if (!data) {
        SetDelay(-1.0);
        return;
    }
    DrawDelay(*data, data->GetNowPlaceKey());
}

void RandomSoundManager::Update() {
    // If sec is set to 5 while 20 seconds remain, the count goes on from 5.
    if (sec != shownSec_) remaining_ = sec;
    // Written so that NaN counts as "none due".
    if (!(remaining_ >= 0.0)) return;
    remaining_ -= GetEngine().Time().FrameTime();
    if (remaining_ > COUNTDOWN_TOLERANCE) {
        sec = static_cast<float>(remaining_);
        shownSec_ = sec;
        return;
    }
    // Cleared before the game state is asked for, so a missing one leaves the countdown idle
    // instead of due again on the next frame.
    SetDelay(-1.0);
    GameData* data = Data();
    if (!data) return;
    const std::string place = data->GetNowPlaceKey();
    if (place == LOBBY) {
        SetDelay(60.0);
    } else {
        DrawDelay(*data, place);
    }
    PlayRandomEffect(place);
}

void RandomSoundManager::PlayRandomEffect(const std::string& place) {
    // Logged before the choice, so the marker appears even when no effect follows.
    GetLog().Info(PLACE_MARKER + place);
    std::optional<Ambient> ambient = ChooseAmbient(place, GetEngine().Rng());
    if (!ambient) return;
    SoundController* controller = SoundController::GetInstance();
    if (!controller) {
        if (!reportedNoController_) {
            reportedNoController_ = true;
            GetLog().Error("RandomSoundManager on " + Object().Path() +
                           ": there is no SoundController to play " + ambient->name);
        }
        return;
    }
    controller->PlayRandumSEWithVolume(ambient->name, ambient->volume);
}
