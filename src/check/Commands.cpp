/*
 * Says, for the command words of one constant table, what an event row's arguments must name and
 * which steps can follow the row. Each rule is a small function that only calls back into
 * RowCheck: it hands over texts and column names, and the implementation behind the interface does
 * the lookups and records the findings. FindCommandRule picks a rule by its word. The caller must
 * look at `dispatched` before calling `check`, because `check` is null for the words that are not
 * run. The rules keep no state of their own, so one table serves all rows.
 */
#include "check/Commands.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "events/Define.h"
#include "events/EventArgs.h"

namespace check {
namespace {

using R = RowCheck;

const std::string& C(R& r) { return r.Row().content; }
const std::string& O(R& r) { return r.Row().other; }

// A real argument that does not parse: the command skips its effect (warning) or stops (error).
void Real(R& r, std::string_view column, const std::string& text, bool stops, const char* consequence) {
    // `consequence` ends the sentence built below, so it must say what the game does with the bad
    // text: "abc" in a DELAY row reads "abc" is not a number: DELAY stops the event.
    if (event_args::ParseReal(text)) return;
    const std::string what = "\"" + text + "\" is not a number: " + consequence;
    if (stops) {
        r.Error(column, what);
    } else {
        r.Warning(column, what);
    }
}

// An empty `other` means that no volume was given and passes without a finding. A text that does
// not parse is only a warning, because the sound still plays.
void Volume(R& r) {
    if (!O(r).empty()) Real(r, "other", O(r), false, "the default volume plays");
}

// Unlike Real there is no choice of level: each command that uses this stops on a bad number, so
// the finding is an error.
void Whole(R& r, std::string_view column, const std::string& text, const char* consequence) {
    if (!event_args::ParseWhole(text)) r.Error(column, "\"" + text + "\" is not a whole number: " + consequence);
}

// Only reports unknown keywords and does not influence which step follows. An empty list returns
// before the split, so it cannot produce a warning about an empty keyword.
void Keywords(R& r, bool backButtonForm) {
    if (C(r).empty()) return;
    for (const std::string& token : event_args::SplitComma(C(r)))
        if (!IsEndKeyword(token, backButtonForm))
            r.Warning("content", "\"" + token + "\" is not a keyword of " + r.Row().event_content +
                                     " (keywords are exact: no blanks)");
}

// CHECK_FLG and CHECK_NOT_FLG perform the same test.
void FlagCheck(R& r) {
    // The marks are searched anywhere in the key, not just at its start. A key with neither mark
    // gets this one warning and is not passed to Reads, which would otherwise look it up as well.
    const std::string& key = C(r);
    if (key.find("item_") == std::string::npos && key.find("FLG_") == std::string::npos) {
        r.Warning("content", "\"" + key + "\" is neither an item (item_) nor a flag (FLG_) key: nothing is tested");
    } else {
        r.Reads("content", key);
    }
    // Both outcomes of the test are recorded, the following step and the jump target. Leaving one
    // out would make the steps behind it look as if nothing reached them.
    r.Next(true);
    r.JumpTo("other", true, "the event stops here");
}

void EndEvent(R& r) {
    Keywords(r, false);
    // Without "next" the row records no following step, so the event ends here: "touch,next" goes
    // on, "touch" does not.
    if (event_args::HasKeyword(event_args::SplitComma(C(r)), "next")) r.Next(true);
}

void EndEventAndBackBtn(R& r) {
    Keywords(r, true);
    // An event in `other` takes precedence: it is recorded as started, and a "next" in `content`
    // then adds no following step.
    if (!O(r).empty()) {
        r.Starts("other", O(r));
    } else if (event_args::HasKeyword(event_args::SplitComma(C(r)), "next")) {
        r.Next(true);
    }
}

void Sprite(R& r) {
    // o is "atlas,sprite"; the sprite is the second piece.
    const auto pieces = event_args::SplitComma(O(r));
    if (pieces.size() < 2) {
        r.Warning("other", "\"" + O(r) + "\" has no comma: SET_SPRITE takes \"atlas,sprite\" (the image is emptied)");
        return;
    }
    // Sheet and sprite both come from `other`, so both findings point at that column.
    // "room,door,x" looks for sprite door in sheet Event/room; pieces after the second are not
    // read.
    r.NeedsSprite("other", "other", {"Event/" + pieces[0]}, pieces[1]);
}

// The lambdas capture nothing, which lets them become the plain function pointers of CommandRule.
// The array size comes from the list, so CommandRuleCount follows when a row is added.
constexpr auto RULES = std::to_array<CommandRule>({
    {define::EVE_CONTENT_MESSAGE, true,
     [](R& r) {
         if (C(r).empty()) r.Warning("content", "MESSAGE shows the empty text");
         // With "not" in `other` a missing next step is accepted; if that step exists, it still
         // counts as following this row.
         r.Next(O(r) != "not");
     }},
    {define::EVE_CONTENT_FULL_IMAGE, true,
     [](R& r) {
         r.NeedsSprite("content", "other", {"Event/" + O(r)}, C(r));
         r.Next(true);
     }},
    {define::EVE_GET_ITEM, true,
     [](R& r) {
         r.Needs("content", Names::Item, C(r));
         r.Next(true);
     }},
    {define::EVE_DISPLAY_ITEM, true,
     [](R& r) {
         // The panel's picture is named by the key itself.
         if (C(r).starts_with("archive")) {
             // The prefix decides both the table and the pair of sheets, so an archive key is
             // never looked for among the item pictures.
             r.Needs("content", Names::Archive, C(r));
             r.NeedsSprite("content", "content", {"img/item/Archive", "img/item/Archive2"}, C(r));
         } else {
             r.Needs("content", Names::Item, C(r));
             r.NeedsSprite("content", "content", {"img/item/item", "img/item/item2"}, C(r));
         }
         r.Next(true);
     }},
    {define::EVE_DELAY, true,
     [](R& r) {
         Real(r, "content", C(r), true, "DELAY stops the event");
         r.Next(true);
     }},
    {define::EVE_CREATE_PREFAB, true,
     [](R& r) {
         r.NeedsEventTemplate("content", C(r));
         r.Next(false);  // the template resumes the event, or ends it its own way
     }},
    {define::EVE_END_EVENT, true, EndEvent},
    {define::EVE_VIEW_CHANGE, true,
     [](R& r) {
         r.Needs("content", Names::Texture, "Background/" + C(r));
         r.Next(true);
     }},
    {define::EVE_SET_FLG, true,
     [](R& r) {
         r.Needs("content", Names::Flag, C(r));
         r.Sets(C(r));
         r.Next(true);
     }},
    {define::EVE_CAMERA_ROTATE_Y, true,
     [](R& r) {
         Real(r, "content", C(r), false, "the camera is not turned");
         r.Next(true);
     }},
    {define::EVE_BLACK_OUT, true,
     [](R& r) {
         r.Needs("content", Names::Template, "Prefab/BLACK");
         r.Next(true);
     }},
    {define::EVE_BLACK_IN, true,
     [](R& r) {
         r.Needs("content", Names::Template, "Prefab/BLACK_IN");
         r.Next(true);
     }},
    {define::EVE_CAMERA_ZOOM, true,
     [](R& r) {
         Real(r, "content", C(r), false, "the zoom aims at 0 degrees");
         r.Next(true);
     }},
    {define::EVE_CAMERA_ROTATE_ANIM_X, true,
     [](R& r) {
         Real(r, "content", C(r), false, "the camera is not turned");
         r.Next(true);
     }},
    {define::EVE_CAMERA_ROTATE_ANIM_Y, true,
     [](R& r) {
         Real(r, "content", C(r), false, "the camera is not turned");
         r.Next(true);
     }},
    {define::EVE_VIBRATE, true,
     [](R& r) {
         Whole(r, "content", C(r), "the event stops here when vibration is on");
         r.Next(true);
     }},
    {define::EVE_JUMP_EVENT, true,
     [](R& r) {
         // No Next here: the row leaves its event, so a step behind it needs another way in to
         // count as reached.
         r.JumpsInto("content", "other");
     }},
    {define::EVE_CHECK_NOT_FLG, true, FlagCheck},
    {define::EVE_CHANGE_SCENE, true,
     [](R& r) {
         r.Needs("content", Names::Scene, C(r));
         r.Next(true);
     }},
    {define::EVE_GET_ARCHIVE, true,
     [](R& r) {
         r.Needs("content", Names::Archive, C(r));
         r.Next(true);
     }},
    {define::EVE_EVENT_END_AND_BACKBTN, true, EndEventAndBackBtn},
    {define::EVE_CHECK_USE_ITEM, true,
     [](R& r) {
         r.Needs("content", Names::Item, C(r));
         // The event in `other` counts as started and the next step of this event must exist too;
         // the rule records both.
         r.Starts("other", O(r));
         r.Next(true);
     }},
    {define::EVE_CHECK_FULL_IMAGE, true,
     [](R& r) {
         r.Next(true);
         r.JumpTo("other", true, "the event stops here when it jumps");
     }},
    {define::EVE_CHECK_FLG, true, FlagCheck},
    {define::EVE_DELETE_PREFAB, true, [](R& r) { r.Next(true); }},
    {define::EVE_UI_BUTTON_FALSE, true, [](R& r) { r.Next(true); }},
    {define::EVE_UI_BUTTON_TRUE, true, [](R& r) { r.Next(true); }},
    {define::EVE_LOAD_SCENE, true, [](R& r) { r.Needs("content", Names::Scene, C(r)); }},
    {define::EVE_NOT_FULL_IMAGE, true, [](R& r) { r.Next(true); }},
    {define::EVE_DELETE_ITEM, true,
     [](R& r) {
         r.Needs("content", Names::Item, C(r));
         r.Next(true);
     }},
    {define::EVE_SET_SPRITE, true,
     [](R& r) {
         Sprite(r);
         r.Next(true);
     }},
    {define::EVE_RANDUM_EVENT, true,
     [](R& r) {
         r.Next(true);
         // Testing the digits first gives a bad text one finding with its own message; JumpTo
         // would word it as a command that stops.
         if (!event_args::AllDigits(O(r))) {
             r.Error("other", "\"" + O(r) + "\" is not a step number (digits only): the jump never happens");
         } else {
             r.JumpTo("other", true, "");
         }
     }},
    {define::EVE_CAMERA_SHAKE, true,
     [](R& r) {
         Real(r, "content", C(r), false, "the camera does not shake");
         r.Next(true);
     }},
    {define::EVE_UPDATE_UI, true, [](R& r) { r.Next(true); }},
    {define::EVE_IMPOSSIBLE_MAP, true, [](R& r) { r.Next(true); }},
    {define::EVE_PLAY_SE, true,
     [](R& r) {
         r.Needs("content", Names::Sound, C(r));
         Volume(r);
         r.Next(true);
     }},
    {define::EVE_PLAY_SE_REPEAT, true,
     [](R& r) {
         r.Needs("content", Names::Sound, C(r));
         Volume(r);
         r.Next(true);
     }},
    {define::EVE_STOP_SE, true, [](R& r) { r.Next(true); }},
    {define::EVE_RANDUM_OCCUR, false, nullptr},
    {define::EVE_PLAY_SE_ENVIROMENT, true,
     [](R& r) {
         r.Needs("content", Names::Sound, C(r));
         Volume(r);
         r.Next(true);
     }},
    {define::EVE_STOP_SE_ENVIROMENT, true, [](R& r) { r.Next(true); }},
    {define::EVE_GET_ACHIEVEMENT, true,
     [](R& r) {
         r.Needs("content", Names::Achievement, C(r));
         r.Next(true);
     }},
    {define::EVE_REDUCE_MAGATAMA, true,
     [](R& r) {
         Whole(r, "content", C(r), "the event stops here");
         r.Next(true);
     }},
    {define::EVE_SUBMIT_ACHIEVEMENT, true, [](R& r) { r.Next(true); }},
    {define::EVE_SPECIAL_EVENT, true,
     [](R& r) {
         r.Needs("content", Names::Template, "Prefab/StaffRoom/PREFAB_SPECIAL_POP");
         r.Next(true);
     }},
    {define::EVE_SET_BACK_BTN_EVENT, false, nullptr},
});

}  // namespace

const CommandRule* FindCommandRule(std::string_view word) {
    // Built on the first call and kept for the whole run. The pointers lead into RULES, which has
    // static storage, so callers may keep what they get.
    static const std::unordered_map<std::string_view, const CommandRule*> byWord = [] {
        std::unordered_map<std::string_view, const CommandRule*> map;
        // emplace ignores a word that is already in the map, so of two rules for one word the
        // first would be used.
        for (const CommandRule& rule : RULES) map.emplace(rule.word, &rule);
        return map;
    }();
    auto it = byWord.find(word);
    return it == byWord.end() ? nullptr : it->second;
}

std::size_t CommandRuleCount() { return RULES.size(); }

bool IsEndKeyword(std::string_view word, bool backButtonForm) {
    // Comparison is exact, so "next " with a blank is no keyword. The two forms differ: "nottouch"
    // counts only in the back button form, while "image", "image_not_back", "uitouch" and "camera"
    // count only in the other.
    static constexpr std::array<std::string_view, 8> END = {"prefab", "image", "image_not_back", "touch",
                                                            "uitouch", "map",   "camera",         "next"};
    static constexpr std::array<std::string_view, 4> BACK = {"prefab", "touch", "nottouch", "map"};
    // "next" is not in BACK and is accepted separately here.
    if (backButtonForm)
        return word == "next" || std::find(BACK.begin(), BACK.end(), word) != BACK.end();
    return std::find(END.begin(), END.end(), word) != END.end();
}

}  // namespace check
