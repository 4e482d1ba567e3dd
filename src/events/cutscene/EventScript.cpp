/*
 * Plays the event table rows of one place in step order, then fills the record and diagnosis
 * screens of an ending. Start or Update calls Begin as soon as the sequencer on "Manager" is
 * active; Begin indexes the rows by step number and hands over to PushDisplay. That loop looks up
 * each row's word in the command table, runs its handler and lets the command's continuation
 * decide whether to go on, wait for a later call or finish. The loop, the tap handler, DisplayText
 * and the log prefix all share event_context_no, and once over_ is set PushDisplay starts no
 * further step.
 */
#include "events/cutscene/EventScript.h"

#include "events/AchievementRate.h"
#include "events/EventCommon.h"
#include "events/EventController.h"
#include "events/cutscene/CutsceneCommands.h"
#include "events/cutscene/Diagnosis.h"
#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/widgets/Text.h"
#include "publisher/JsonDataManager.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"

namespace cutscene = events::cutscene;

namespace {

constexpr const char* POINT_STATE = "Anim_point";
constexpr const char* SKIP_TO = "SCENE_LOBBY";
constexpr const char* TOP_SCENE = "SCENE_OP";
// The achievement numbers this player hands to the platform.
constexpr const char* BEST_ENDING = "14";
constexpr const char* BAD_CLEARED = "16";
constexpr const char* BEST_CLEARED = "17";
constexpr const char* FULL_RATE = "18";
constexpr const char* SMALL_HOURS = "19";
constexpr int SMALL_HOURS_END = 4;  // 0:00 to 4:59

// The story's sequencer runs only once the title has handed over to the game.
EventController* RunningSequencer(platform::Engine& engine) {
    platform::SceneObject* manager = engine.Find("Manager");
    EventController* sequencer = manager ? manager->GetComponent<EventController>() : nullptr;
    // A missing manager, a missing component and an inactive sequencer all give null, so callers
    // read each of them as "not yet".
    return sequencer && sequencer->IsActiveAndEnabled() ? sequencer : nullptr;
}

}  // namespace

void EventScript::Start() {
    if (RunningSequencer(GetEngine())) Begin();
}

void EventScript::Update() {
    // Looks again on each update until Begin has set begun_; after that the short-circuit skips
    // the scene lookup.
    if (!begun_ && RunningSequencer(GetEngine())) Begin();
}

void EventScript::Begin() {
    // Set before the check for GameData, so a failed start is logged once instead of being tried
    // again on every update.
    begun_ = true;
    platform::Engine& engine = GetEngine();
    GameData* game = GameData::instance;
    if (!game) {
        GetLog().Error("cutscene: no GameData: nothing plays");
        over_ = true;
        return;
    }
    if (SoundController* sound = SoundController::instance) sound->StopSE();
    // The key is copied here and stays fixed: SetRecode later picks the ending's achievements from
    // place_, not from GameData's current place.
    place_ = game->GetNowPlaceKey();
    GetLog().Info(place_);
    // The best ending records its number in GameData and submits it before any row plays;
    // BEST_CLEARED for the same place waits until SetRecode.
    if (place_ == "ED_BEST") {
        game->SetAchievement(BEST_ENDING);
        Submit(BEST_ENDING);
    }

    data = LoadTable<EventData>(engine, tables::EVENT_DATA);
    event_dic.clear();
    event_context_no = 0;
    if (data) {
        if (const auto* positions = data->rowsByEvent.Find(place_)) {
            for (size_t i : *positions) {
                // event_dic keeps pointers to these rows, so the table has to stay loaded and
                // unchanged while the cutscene plays.
                const EventData::Param& row = data->list[i];
                // The first row of a step wins.
                if (!event_dic.emplace(row.no, &row).second) continue;
                GetLog().Info(row.event_key + " " + std::to_string(row.no) + " " + row.event_content + " " +
                              row.content);
            }
        }
    }
    // The layer is requested before PushDisplay because that call may run several steps at once.
    // It is also requested when the place has no rows; PushDisplay then finds no step 1 and ends
    // the cutscene with a warning.
    SpawnLayer(std::string(cutscene::BLACK_PATH));
    PushDisplay();
}

void EventScript::PushDisplay() {
    if (over_) return;
    for (;;) {
        // Steps are found by exact number, not by the map's order. With rows 1, 2 and 4, the
        // search after step 2 asks for 3, finds nothing and ends the cutscene, so row 4 is not
        // played.
        auto it = event_dic.find(event_context_no + 1);
        if (it == event_dic.end()) {
            over_ = true;
            GetLog().Warning("cutscene " + place_ + ": no step " + std::to_string(event_context_no + 1) +
                             " after step " + std::to_string(event_context_no) +
                             ": the rows ran out before LOAR or TITLE");
            return;
        }
        // The counter moves before the handler runs, so Where() and DisplayText already refer to
        // the step being started.
        ++event_context_no;
        const EventData::Param& row = *it->second;
        const cutscene::CutsceneCommand* command = cutscene::CutsceneCommands().Find(row.event_content);
        if (!command) {
            over_ = true;
            GetLog().Error(Where() + ": \"" + row.event_content + "\" is not a cutscene word: the cutscene stops");
            return;
        }
        command->run(*this, row);
        // Next loops on to the following row and Stops ends the cutscene for good. Any other
        // continuation returns with over_ still false, so a later PushDisplay resumes at the next
        // number. Testing over_ again also leaves the loop if it was set while the handler ran.
        if (command->continuation == events::Continuation::Stops) over_ = true;
        if (command->continuation != events::Continuation::Next || over_) return;
    }
}

void EventScript::NextEvent() {
    if (!begun_ || over_) return;
    auto it = event_dic.find(event_context_no);
    // Taps count only while a text waits for one; timed steps cannot be hurried.
    if (it == event_dic.end() || !cutscene::WaitsForTap(it->second->event_content)) return;
    PushDisplay();
}

void EventScript::DisplayText() {
    // The row is looked up when this runs, not when it was scheduled, so the panel shows whichever
    // step is current by then. If that step has no row, the panel opens with an empty text.
    auto it = event_dic.find(event_context_no);
    platform::SceneObject* text = Panel(Text, "Text");
    if (!text) return;
    SetPanelText(text, "Text", it == event_dic.end() ? std::string() : it->second->content);
    PlayState(text, "Text", TEXT_OPEN_STATE);
}

// The screens' buttons do nothing while the cutscene waits under the title's menu.
void EventScript::PushOPSkip() {
    // Only begun_ is tested, so skipping still works after the rows have run out and over_ is set.
    if (begun_) events::LoadView(GetEngine(), SKIP_TO);
}

void EventScript::PushTop() {
    if (!begun_) return;
    if (GameData* game = GameData::instance) {
        // SCENE_OP travels through GameData, not through the load call below, which names only
        // "Black". Without GameData the level is loaded all the same.
        game->SetSceneString(TOP_SCENE);
        game->AllInit();
    }
    GlobalObject::LoadLevelWithString(GetEngine(), "Black", "");
}

void EventScript::PlaySE(const std::string& se_name) {
    if (SoundController* sound = SoundController::instance) sound->PlaySEWithVolume(se_name, cutscene::SE_VOLUME);
}

void EventScript::SetRecode() {
    GameData* game = GameData::instance;
    if (!game) return;
    platform::Engine& engine = GetEngine();
    // Each call raises the count, so running this twice for one ending would count it twice. The
    // new count is in place before AchievementRate reads the same GameData below.
    game->SetClearCount(game->ClearCount() + 1);
    if (place_ == "ED_BAD") Submit(BAD_CLEARED);
    if (place_ == "ED_BEST") Submit(BEST_CLEARED);
    if (engine.Time().LocalNow().hour <= SMALL_HOURS_END) Submit(SMALL_HOURS);

    // The fade is found by object name, not through a panel field; when there is none, the screen
    // is simply set up without this step.
    if (platform::SceneObject* fade = engine.Find("BLACK_FADE")) engine.Destroy(*fade);
    SetPanelActive(Back, "Back", false);
    SetPanelActive(Text, "Text", false);
    SetPanelActive(Recode, "Recode", true);
    PlayState(&Object(), "the cutscene template", POINT_STATE);

    const int64_t rate =
        events::AchievementRate(*game, [this](const std::string& no) { GetLog().Info("NOT:" + no); });
    platform::SceneObject* recode = Panel(Recode, "Recode");
    auto child = [&](const char* name) -> platform::SceneObject* {
        // A missing Recode was already logged by Panel, so only a missing child is reported here.
        platform::SceneObject* found = recode ? recode->FindChild(name) : nullptr;
        if (recode && !found) GetLog().Error(Where() + ": Recode has no child \"" + std::string(name) + "\"");
        return found;
    };
    if (platform::SceneObject* point = child("Point"))
        SetPanelText(point, "Recode/Point", std::to_string(rate) + "%");
    // The rate is a whole number compared exactly, so 99 submits nothing.
    if (rate == 100) Submit(FULL_RATE);

    // A tip: the hint of an achievement drawn at random.
    const int count = static_cast<int>(game->achievement_dic.Size());
    // The number is turned into text and used as the dictionary key, which fits achievements
    // numbered from "1" without gaps. With 20 entries the call is Range(1, 21). A number without
    // an entry is logged and leaves the hint blank.
    const std::string drawn = std::to_string(engine.Rng().Range(1, count + 1));
    const AchievementData::Param* tip = game->achievement_dic.Find(drawn);
    if (!tip)
        GetLog().Error(Where() + ": the record screen's tip: no achievement \"" + drawn + "\" in " +
                       std::string(tables::ACHIEVEMENT_DATA));
    if (platform::SceneObject* hint = child("Hint")) SetPanelText(hint, "Recode/Hint", tip ? tip->hint : "");
}

void EventScript::PushDiagnosis() {
    if (!begun_) return;
    SetPanelActive(Recode, "Recode", false);
    SetPanelActive(Diagnosis, "Diagnosis", true);
    platform::SceneObject* screen = Panel(Diagnosis, "Diagnosis");
    if (!screen) return;
    const std::string place = GameData::instance ? GameData::instance->DiagnosisPlace() : std::string();
    const events::diagnosis::Type* type = events::diagnosis::Find(place);
    std::string content;
    // Only a place in the table asks for a paragraph. Any other place, or no GameData, leaves the
    // title and paragraph empty without an error and shows the suffix alone as the type.
    if (type) {
        const std::string key = events::diagnosis::TextKey(place);
        if (const std::string* text = publisher::FindText(key, publisher::TEXT_GROUP)) {
            content = *text;
        } else {
            GetLog().Error("diagnosis: no text " + key + " in group " + std::to_string(publisher::TEXT_GROUP) +
                           " of " + publisher::LOCALIZATION_RESOURCE + ": the paragraph stays empty");
        }
    }
    // For "WC" the title is 厕所, the type is 慎重类型 and the paragraph comes from the key
    // DIAGNOSIS_WC.
    const std::pair<const char*, std::string> texts[] = {
        {"TypeTitle", type ? std::string(type->placeWord) : std::string()},
        {"Type", (type ? std::string(type->typeWord) : std::string()) + std::string(events::diagnosis::TYPE_SUFFIX)},
        {"Content", content},
    };
    for (const auto& [name, text] : texts) {
        if (platform::SceneObject* child = screen->FindChild(name))
            SetPanelText(child, name, text);
        else
            GetLog().Error("diagnosis: Diagnosis has no child \"" + std::string(name) + "\"");
    }
}

std::string EventScript::Where() const { return "cutscene " + place_ + " step " + std::to_string(event_context_no); }

// ---- panels ----

platform::SceneObject* EventScript::Panel(const platform::ObjectRef& ref, const char* field) {
    platform::SceneObject* object = ref.Get();
    if (!object) GetLog().Error(Where() + ": EventScript." + field + " is not set");
    return object;
}

void EventScript::SetPanelActive(const platform::ObjectRef& ref, const char* field, bool active) {
    if (platform::SceneObject* object = Panel(ref, field)) object->SetActive(active);
}

void EventScript::PlayState(platform::SceneObject* object, const char* what, const std::string& state) {
    // Null is accepted silently because Panel has already logged the unset field.
    if (!object) return;
    auto* animator = object->GetComponent<platform::Animator>();
    if (!animator || !animator->HasState(state)) {
        GetLog().Error(Where() + ": " + what + " has no animator state \"" + state + "\"");
        return;
    }
    animator->Play(state);
}

void EventScript::SetPanelText(platform::SceneObject* panel, const char* what, const std::string& text) {
    // The panel is dereferenced without a check, so callers must pass a non-null object, as the
    // ones in this file do.
    if (auto* label = panel->GetComponentInChildren<platform::TextLabel>(true))
        label->SetText(text);
    else
        GetLog().Error(Where() + ": " + what + " has no text to show \"" + text + "\"");
}

void EventScript::SpawnLayer(const std::string& path) {
    // For "a/b/LAYER" the name is "LAYER". Without a slash rfind returns npos, adding 1 wraps to
    // 0, and the whole path becomes the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    if (!GetEngine().Instantiate(path, nullptr, false, name).Get())
        GetLog().Error(Where() + ": no template " + path + " for the layer " + name);
}

void EventScript::Submit(const std::string& number) {
    // With no sequencer to be had, the number is dropped here and not kept for a later try.
    if (EventController* sequencer = RoomSequencer(GetEngine(), Where() + ": achievement " + number))
        sequencer->SubmitAchievementInNotEvent(number);
}
