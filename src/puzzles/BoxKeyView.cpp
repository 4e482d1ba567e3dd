/*
 * Steps five dials through symbols 1 to 5 and compares them with a fixed combination after each
 * accepted press. PushButton advances one dial, redraws its icon and runs the check. A match only
 * opens the lock once all six diary pages are in the archive; until then it starts a message event
 * and the dials stay usable.
 */
#include "puzzles/BoxKeyView.h"

#include <string>

#include "events/touch/TouchTargets.h"
#include "platform/Engine.h"
#include "puzzles/PuzzleSupport.h"
#include "state/GameData.h"

namespace {

constexpr std::array<int, BoxKeyView::DIALS> ANSWER = {4, 2, 1, 5, 3};
constexpr int DIARY_PAGES = 6;

std::string IconName(int no) {
    return "Icon_" + std::to_string(no);
}

}  // namespace

void BoxKeyView::Start() {
    // Every part is looked for once, so a faulty template is named on opening, not at the first press.
    for (int no = 1; no <= DIALS; ++no)
        if (puzzles::RequireChild(*this, IconName(no))) ShowSymbol(no);
    puzzles::RequireChild(*this, "Back");
}

int BoxKeyView::SetNo(int no) {
    return no >= 5 ? 1 : no + 1;
}

int* BoxKeyView::Dial(int no) {
    switch (no) {
        case 1: return &icon_1;
        case 2: return &icon_2;
        case 3: return &icon_3;
        case 4: return &icon_4;
        case 5: return &icon_5;
        default: return nullptr;
    }
}

// Dereferences Dial(no) unchecked, so callers pass 1 to 5 only; PushButton rejects other numbers
// first.
void BoxKeyView::ShowSymbol(int no) {
    platform::SceneObject* icon = Object().FindChild(IconName(no));
    if (!icon) return;  // named once on opening
    const std::string sprite = "box_icon_0" + std::to_string(*Dial(no));
    if (!SetAtlasSprite::SetSprite(icon, ATLAS, sprite, false))
        GetLog().Error(puzzles::Where(*this) + IconName(no) + " shows no symbol (no picture or no " + ATLAS + ")");
}

void BoxKeyView::PushButton(int no) {
    if (!canTouch) return;
    int* dial = Dial(no);
    if (!dial) {
        GetLog().Error(puzzles::Where(*this) + "PushButton: no dial " + std::to_string(no) + " (1 to 5)");
        return;
    }
    *dial = SetNo(*dial);
    puzzles::PlayEffect(*this, "53", 1.0f);
    ShowSymbol(no);
    CheckAnswer();
}

// From the starting 1, 2, 3, 4, 5 the answer takes three presses on dial 1 (2, 3, 4) and three on
// dial 3 (4, 5, 1). Without GameData the pages count as not found.
void BoxKeyView::CheckAnswer() {
    const std::array<int, DIALS> now = {icon_1, icon_2, icon_3, icon_4, icon_5};
    if (now != ANSWER) return;
    bool allPages = GameData::instance != nullptr;
    for (int page = 1; allPages && page <= DIARY_PAGES; ++page)
        allPages = GameData::instance->GetArchive("archive_diary_" + std::to_string(page));
    if (!allPages) {
        puzzles::StartStoryEvent(*this, "EVENT_BOX_KEY_MSG");
        return;
    }
    // Locked before the event starts, so no later press can turn a dial and complete the puzzle
    // twice.
    canTouch = false;
    if (platform::SceneObject* back = Object().FindChild("Back")) back->SetActive(false);
    puzzles::SetFlag(*this, "FLG_EXAMINATION_CLEAR_DESK_BOX_KEY");
    puzzles::StartStoryEvent(*this, "EVENT_BOX_KEY_COMPLETE");
}
