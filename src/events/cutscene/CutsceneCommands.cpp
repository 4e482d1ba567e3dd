// The cutscene player's words: their handlers and their table.
#include "events/cutscene/CutsceneCommands.h"

#include "events/CommandRules.h"
#include "events/EventArgs.h"
#include "events/EventCommon.h"
#include "events/RowCheck.h"
#include "events/ViewSetup.h"
#include "events/cutscene/EventScript.h"
#include "platform/Engine.h"
#include "platform/widgets/Graphic.h"
#include "sound/SoundController.h"
#include "state/GameData.h"

namespace cutscene = events::cutscene;

// The argument is ignored; DisplayText brings the text. No timer for the next row is armed here,
// because the word waits for a tap.
void EventScript::ShowFullText(const std::string&) {
    SetPanelActive(Text, "Text", true);
    PlayState(Panel(Text, "Text"), "Text", TEXT_CLOSE_STATE);
    // The text comes with the opening half; a tap that has moved on by then leaves the panel alone.
    const int32_t armed = event_context_no;
    // The number is captured by value while the member is read when the timer fires: armed at 7,
    // the callback does nothing if the member reads 8 half a second later.
    Invoke(
        [this, armed] {
            if (event_context_no == armed) DisplayText();
        },
        cutscene::TEXT_SWAP_SECONDS);
}

// Serves both TEXT and NEXT_TEXT. The difference lies in the table alone: after the first the
// player waits for a tap, after the second it runs on at once.
void EventScript::ShowSmallText(const std::string& text) {
    platform::SceneObject* panel = Panel(sText, "sText");
    if (!panel) return;
    panel->SetActive(true);
    if (platform::SceneObject* child = panel->FindChild("Text"))
        SetPanelText(child, "sText/Text", text);
    else
        GetLog().Error(Where() + ": sText has no child \"Text\"");
}

// Arms two timers: the text panel is hidden after 0.5 seconds, giving its closing state time to
// play, and the next row runs after 3 seconds. The first must stay the shorter, or it would hide a
// panel that a following FULL_TEXT has just opened.
void EventScript::BackDelete() {
    PlayState(Panel(Text, "Text"), "Text", TEXT_CLOSE_STATE);
    Invoke([this] { SetPanelActive(Text, "Text", false); }, cutscene::TEXT_SWAP_SECONDS);
    SetPanelActive(Back, "Back", false);
    SetPanelActive(Back_Amim, "Back_Amim", true);
    Invoke([this] { PushDisplay(); }, cutscene::BACK_DELETE_SECONDS);
}

// The next row comes 0.3 seconds after the layer is spawned, by the clock alone; nothing here
// waits for the layer or removes it.
void EventScript::Black() {
    SetPanelActive(sText, "sText", false);
    SpawnLayer(std::string(cutscene::BLACK_PATH));
    Invoke([this] { PushDisplay(); }, cutscene::BLACK_SECONDS);
}

void EventScript::BlackIn() {
    SetPanelActive(sText, "sText", false);
    SpawnLayer(std::string(cutscene::BLACK_IN_OUT_PATH));
    Invoke([this] { PushDisplay(); }, cutscene::BLACK_IN_SECONDS);
}

void EventScript::BlackFade() {
    SetPanelActive(sText, "sText", false);
    SpawnLayer(std::string(cutscene::BLACK_FADE_PATH));
    Invoke([this] { PushDisplay(); }, cutscene::BLACK_FADE_SECONDS);
}

// Arms no timer, unlike the other black layers: its row is a Next row, so the player's loop
// already goes on and a PushDisplay from here would step the cutscene twice. The small text stays
// as it is.
void EventScript::PrefabBlack() { SpawnLayer(std::string(cutscene::PREFAB_BLACK_PATH)); }

// Changes the picture only; unlike the flat view set-up, it leaves the camera rig, the sphere and
// the touch template alone.
void EventScript::ShowFullImage(const std::string& sprite) {
    platform::Engine& engine = GetEngine();
    platform::SceneObject* canvas = engine.Find("FullImgCanvas");
    platform::SceneObject* object = canvas ? canvas->FindChild("Image") : nullptr;
    platform::Image* picture = events::ImageOf(object);
    if (!picture) {
        GetLog().Error(Where() + ": no \"FullImgCanvas/Image\" to show \"" + sprite + "\"");
        return;
    }
    const platform::SpriteSheet* sheet = engine.Resources().FindSpriteSheet({ViewSetup::FLAT_ATLAS, ViewSetup::FLAT_ATLAS_2}, sprite);
    if (sheet) {
        picture->SetSprite(*sheet, sprite);
    } else {
        // Drops the earlier sprite, so a wrong name does not leave the last picture standing in
        // for this one.
        picture->ClearSprite();
        GetLog().Warning(Where() + ": FULL_IMAGE: sprite \"" + sprite + "\" is in neither " + ViewSetup::FLAT_ATLAS +
                         " nor " + ViewSetup::FLAT_ATLAS_2);
    }
    picture->SetEnabled(true);
}

void EventScript::Delay(const std::string& seconds) {
    // "1.5" arms a timer of 1.5 seconds and "-2" one of 0; text that does not parse arms none.
    const auto delay = event_args::ParseReal(seconds);
    if (!delay) {
        // With no timer armed on this path, nothing here would bring the next row, so the player
        // is marked as finished.
        over_ = true;
        GetLog().Error(Where() + ": DELAY: \"" + seconds + "\" is not a number of seconds: the cutscene stops");
        return;
    }
    // A negative delay goes on with the next step, as one of no time.
    Invoke([this] { PushDisplay(); }, *delay > 0 ? *delay : 0.0);
}

namespace {

// The sound controller, when the sound is one of its own; a missing one is reported with the row.
SoundController* SoundFor(EventScript& player, const char* word, const std::string& name) {
    // The result is null only when there is no controller. An unknown name is warned about and the
    // controller still returned, so PlaySERepeat goes on to its play call.
    SoundController* sound = SoundController::instance;
    if (!sound) {
        player.GetLog().Error(player.Where() + ": " + word + ": no SoundController: \"" + name + "\" is not played");
    } else if (!sound->audioClips.contains(name)) {
        player.GetLog().Warning(player.Where() + ": " + word + ": no sound \"" + name + "\"");
    }
    return sound;
}

}  // namespace

// Despite its word, the sound goes through the controller's BGM call, at volume 0.7.
void EventScript::PlaySERepeat(const std::string& bgm_name) {
    if (SoundController* sound = SoundFor(*this, "PLAY_SE_REPEAT", bgm_name))
        sound->PlayBGMWithVolume(bgm_name, cutscene::REPEAT_VOLUME);
}

void EventScript::ShowEnd() { SetPanelActive(End, "End", true); }

// Also brings back the Back panel, which BACK_DELETE turns off.
void EventScript::HideEnd() {
    SetPanelActive(End, "End", false);
    SetPanelActive(Back, "Back", true);
}

void EventScript::Loar(const std::string& scene_key) { events::LoadView(GetEngine(), scene_key); }

// ---- the table ----

namespace {

using events::Continuation;
using events::Names;
using events::rules::C;
using S = EventScript;
using R = events::RowCheck;

// SoundFor is called for its log lines alone; its result is dropped and PlaySE runs either way.
void PlaySEWord(EventScript& player, const EventData::Param& row) {
    SoundFor(player, "PLAY_SE", row.content);
    player.PlaySE(row.content);
}

// The template is fixed by the word, not by the row, so the check takes the path from the table
// entry; it is the same constant the handler spawns.
void Layer(R& r, std::string_view path) {
    r.Needs("content", Names::Template, std::string(path));
    r.Next(true);
}

void Sound(R& r) {
    r.Needs("content", Names::Sound, C(r));
    r.Next(true);
}

void Said(R& r) {
    if (C(r).empty()) r.Warning("content", "shows the empty text");
    r.Next(true);
}

// Each continuation must agree with its handler. A timed Waits word has to arm its own
// PushDisplay, a tap word must be listed in WaitsForTap, and a Next word must arm nothing. Were
// DELAY marked Next, the following row would run at once and the timer would then step the
// cutscene again.
constexpr cutscene::CutsceneCommand WORDS[] = {
    {cutscene::FULL_TEXT, events::ContentArgument<&S::ShowFullText>, Continuation::Waits, Said},
    {cutscene::TEXT, events::ContentArgument<&S::ShowSmallText>, Continuation::Waits, Said},
    {cutscene::NEXT_TEXT, events::ContentArgument<&S::ShowSmallText>, Continuation::Next, Said},
    {cutscene::BACK_DELETE, events::NoArguments<&S::BackDelete>, Continuation::Waits, events::rules::NextOnly},
    {cutscene::BLACK, events::NoArguments<&S::Black>, Continuation::Waits,
     [](R& r) { Layer(r, cutscene::BLACK_PATH); }},
    {cutscene::BLACK_IN, events::NoArguments<&S::BlackIn>, Continuation::Waits,
     [](R& r) { Layer(r, cutscene::BLACK_IN_OUT_PATH); }},
    {cutscene::BLACK_FADE, events::NoArguments<&S::BlackFade>, Continuation::Waits,
     [](R& r) { Layer(r, cutscene::BLACK_FADE_PATH); }},
    {cutscene::PREFAB_BLACK, events::NoArguments<&S::PrefabBlack>, Continuation::Next,
     [](R& r) { Layer(r, cutscene::PREFAB_BLACK_PATH); }},
    {cutscene::FULL_IMAGE, events::ContentArgument<&S::ShowFullImage>, Continuation::Next,
     [](R& r) {
         // The same two sheets that ShowFullImage searches; the lists must change together.
         r.NeedsSprite("content", "content", {ViewSetup::FLAT_ATLAS, ViewSetup::FLAT_ATLAS_2}, C(r));
         r.Next(true);
     }},
    {cutscene::DELAY, events::ContentArgument<&S::Delay>, Continuation::Waits,
     [](R& r) {
         // Mirrors Delay, which ends the cutscene on a value that is not a number.
         events::rules::RealArgument(r, "content", C(r), true, "the cutscene stops here");
         r.Next(true);
     }},
    {cutscene::PLAY_SE, PlaySEWord, Continuation::Next, Sound},
    {cutscene::PLAY_SE_REPEAT, events::ContentArgument<&S::PlaySERepeat>, Continuation::Next, Sound},
    {cutscene::EVENT, events::NoArguments<&S::ShowEnd>, Continuation::Next, events::rules::NextOnly},
    {cutscene::EVENT_END, events::NoArguments<&S::HideEnd>, Continuation::Next, events::rules::NextOnly},
    {cutscene::LOAR, events::ContentArgument<&S::Loar>, Continuation::Stops,
     [](R& r) { r.Needs("content", Names::Scene, C(r)); }},
    {cutscene::TITLE, events::NoArguments<&S::SetRecode>, Continuation::Stops, [](R&) {}},
};

}  // namespace

// The table is built on the first call and shared by reference from then on, so callers may keep
// the reference.
const events::CommandTable<EventScript>& cutscene::CutsceneCommands() {
    static const CommandTable<EventScript> table{WORDS};
    return table;
}
