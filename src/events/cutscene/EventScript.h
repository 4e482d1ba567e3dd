#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"
#include "state/Tables.h"

namespace platform {
class Animator;
}

// The cutscene player: plays the rows of the event table whose key is the view's place ("OP", "FRIEND",
// "ED_BEST", "ED_BAD") as a slide show of texts, pictures, fades and sounds, with its own words
// (CutsceneCommands.h). It sits on the root of the cutscene view's touch template, beside the panels it
// shows. The endings finish on the record screen and the personality diagnosis.
//
// It plays only in the game: under the title (which draws the saved view, touch template included, behind
// its menu) it waits until the story's sequencer is running.
class EventScript : public platform::Component {
public:
    // The large text panel's animator states.
    static constexpr const char* TEXT_OPEN_STATE = "Anim_event_text_open";
    static constexpr const char* TEXT_CLOSE_STATE = "Anim_event_text_close";

    // The panels, relative to the template's root.
    platform::ObjectRef Text;       // the large text panel: a text, an animator ("Anim_event_text_open"/"close")
    platform::ObjectRef Back;       // the background of the text screens
    platform::ObjectRef Back_Amim;  // the animated background shown once Back is gone
    platform::ObjectRef sText;      // the small text panel; its child "Text" holds the text
    platform::ObjectRef End;        // the end overlay
    platform::ObjectRef Recode;     // the record screen; children "Point" and "Hint"
    platform::ObjectRef Diagnosis;  // the diagnosis; children "TypeTitle", "Type" and "Content"

    const EventData* data = nullptr;
    std::map<int32_t, const EventData::Param*> event_dic;  // the place's rows by step
    int32_t event_context_no = 0;                           // the step last started; 0 before the first

    void Start() override;
    void Update() override;

    // ---- bound to the screens' buttons and animation events ----
    void NextEvent();
    void PushOPSkip();
    void PushDiagnosis();
    void PushTop();
    void PlaySE(const std::string& se_name);
    // Plays rows from the next one on: those that go on at once in one loop, until one waits or ends.
    void PushDisplay();
    // The delayed half of FULL_TEXT: the current row's text in Text, opening.
    void DisplayText();
    // The record screen (the word TITLE).
    void SetRecode();

    // ---- the words' handlers (CutsceneCommands.cpp) ----
    void ShowFullText(const std::string& text);
    void ShowSmallText(const std::string& text);
    void BackDelete();
    void Black();
    void BlackIn();
    void BlackFade();
    void PrefabBlack();
    void ShowFullImage(const std::string& sprite);
    void Delay(const std::string& seconds);
    void PlaySERepeat(const std::string& bgm_name);
    void ShowEnd();
    void HideEnd();
    void Loar(const std::string& scene_key);

    // The place key being played.
    const std::string& Place() const { return place_; }
    // Whether the cutscene has begun (it waits under the title) and whether it is over for good.
    bool Begun() const { return begun_; }
    bool Over() const { return over_; }
    // "cutscene OP step 3", for log lines about the content.
    std::string Where() const;

private:
    // The start-up: the place, its rows, the first black layer, the first rows.
    void Begin();
    // The panel named by a field, or null (logged, naming the field and the row).
    platform::SceneObject* Panel(const platform::ObjectRef& ref, const char* field);
    void SetPanelActive(const platform::ObjectRef& ref, const char* field, bool active);
    // Plays a state of the panel's animator (a missing animator or state is logged).
    void PlayState(platform::SceneObject* object, const char* what, const std::string& state);
    // The text of a panel, or of its child at `child`; null (logged) when there is none.
    void SetPanelText(platform::SceneObject* panel, const char* what, const std::string& text);
    // A black layer at the scene root, named like the last part of its template path.
    void SpawnLayer(const std::string& path);
    // Hands a number to the platform's achievements service through the sequencer's hook.
    void Submit(const std::string& number);

    std::string place_;
    bool begun_ = false;
    bool over_ = false;
};
