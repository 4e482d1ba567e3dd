/*
 * Writes a small content folder with known faults in the mini game's tables, runs the whole check
 * over it and searches the printed report. Each expected piece must occur somewhere, in whatever
 * order, and further findings do not matter. Two searches at the end make sure that correct rows
 * are not reported.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/GameSetup.h"
#include "check/ContentCheck.h"
#include "platform/Engine.h"
#include "support/TempContent.h"

namespace {

// The mini game's tables alone: each fault the check names, at its row.
TEST(MiniGameRules, RowsPlacesAndHorrorEventsAreCheckedByTheMiniGamesOwnWords) {
    testing_support::TempDir dir;
    dir.Write("Prefab/MiniGame/Event/PREFAB_A.json", R"({"name": "PREFAB_A"})");
    // Target A has rows in the event table below and must pass; NOPE has none and must be named.
    dir.Write("Prefab/MiniGame/Touch/Hall.json", R"({"name": "Hall", "children": [
        {"name": "A", "components": [{"type": "MiniGameTouchObjectScript"}]},
        {"name": "NOPE", "components": [{"type": "MiniGameTouchObjectScript"}]}]})");
    // Row 1 has three faults at once: place, event and horror event. The horror key is looked up
    // with a suffix, so "B" is reported as "B_HORROR" while row 0's "A" finds A_HORROR. Row 2
    // repeats number 2.
    dir.Write("Xml/Data/MiniGameEventPlaceData.json", R"({"list": [
        {"eventNo": 1, "eventPlace": "Lobby", "eventKey": "A", "horrorEventKey": "A"},
        {"eventNo": 2, "eventPlace": "Attic", "eventKey": "GONE", "horrorEventKey": "B"},
        {"eventNo": 2, "eventPlace": "WC", "eventKey": "A"}]})");
    // Event A has steps 1, 2 and 4. Step 2 has an unknown word and is skipped, and as there is no
    // step 3 the event ends there. Step 4 says isNext, which asks for a step 5 that does not
    // exist. The paths count rows from 0, so step 4 is /list/2.
    dir.Write("Xml/Data/MiniGameEventData.json", R"({"list": [
        {"event_key": "A", "no": 1, "event_content": "CREATE_PREFAB", "content": "PREFAB_A"},
        {"event_key": "A", "no": 2, "event_content": "GET_ITEM", "content": "item_x"},
        {"event_key": "A", "no": 4, "event_content": "END_EVENT", "content": "isNext,isLater"},
        {"event_key": "A_HORROR", "no": 1, "event_content": "SET_BACK_BTN_EVENT", "content": "NOWHERE"},
        {"event_key": "A_HORROR", "no": 2, "event_content": "DELAY", "content": "soon"},
        {"event_key": "A_HORROR", "no": 3, "event_content": "END_EVENT", "content": ""}]})");
    platform::Engine engine(platform::EngineOptions{.contentRoot = dir.Path(), .headless = true});
    app::RegisterAllTypes(engine);
    std::ostringstream out;
    check::WriteText(check::CheckContent(engine), out);
    const std::string text = out.str();
    const char* expected[] = {
        "MiniGameEventData.json:/list/1/event_content: warning: \"GET_ITEM\" is not one of the mini game's nine words",
        "MiniGameEventData.json:/list/1: error: the event stops after this skipped row: \"A\" has no step 3",
        "MiniGameEventData.json:/list/2/content: warning: END_EVENT: \"isLater\" is no option of END_EVENT",
        "MiniGameEventData.json:/list/2: error: END_EVENT: continues to step 5",
        "MiniGameEventData.json:/list/3/content: error: SET_BACK_BTN_EVENT: the mini game has no event \"NOWHERE\"",
        "MiniGameEventData.json:/list/4/content: error: DELAY:",
        "MiniGameEventPlaceData.json:/list/1/eventPlace: error: \"Attic\" is none of the seven places",
        "MiniGameEventPlaceData.json:/list/1/eventKey: error: the mini game has no event \"GONE\"",
        "MiniGameEventPlaceData.json:/list/1/horrorEventKey: error: the mini game has no event \"B_HORROR\"",
        "MiniGameEventPlaceData.json:/list/2/eventNo: warning: number 2 again",
        "MiniGameEventPlaceData.json:/: warning: no row for the place \"OpeRoom\"",
        "Hall.json:/children/1/name: error: touch target \"NOPE\" has no rows in Xml/Data/MiniGameEventData.json",
    };
    for (const char* line : expected) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Row 0 is correct, as PREFAB_A exists, so its word may not occur anywhere in the report.
    EXPECT_EQ(text.find("CREATE_PREFAB"), std::string::npos) << text;
    EXPECT_EQ(text.find("touch target \"A\""), std::string::npos) << text;
}

}  // namespace
