#include <gtest/gtest.h>

#include "platform/widgets/Graphic.h"
#include "ui/PopupScript.h"
#include "ui/popup_world.h"

using popup_test::PopupWorld;

namespace {

constexpr const char* OFFER = "Canvas/STORE_OFFER";

// The warning and error lines, one a line.
std::string Faults(const PopupWorld& w) {
    std::string out;
    for (const platform::LogLine& line : w.log->Lines())
        if (line.level == platform::LogLevel::Warning || line.level == platform::LogLevel::Error)
            out += line.text + "\n";
    return out;
}

// The offer as a puzzle shows it (price 3 in the fixture), with the puzzle's gates shut.
void ShowOffer(PopupWorld& w) {
    w.Game().canTouch = false;
    w.Game().canPushUI = false;
    ASSERT_TRUE(w.engine->Instantiate("Prefab/STORE_OFFER", w.engine->Find("Canvas")));
    w.Frames(1);
}

struct BalanceCase {
    int free, paid;
    bool shop;
};

TEST(PopupOffer, ShowsTheShopOnlyWhenAllTheMagatamaFallShortOfThePrice) {
    const BalanceCase cases[] = {{2, 0, true}, {3, 0, false}, {0, 2, true}, {1, 2, false}, {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("free " + std::to_string(c.free) + ", paid " + std::to_string(c.paid));
        PopupWorld w;
        w.Enter("SCENE_WARD");
        w.Game().AddFreeMagatama(c.free);
        w.Game().AddPayMagatama(c.paid);
        ShowOffer(w);
        EXPECT_EQ(w.Active(std::string(OFFER) + "/Shop"), c.shop);
        EXPECT_EQ(w.Active(std::string(OFFER) + "/Select"), !c.shop);
    }
}

TEST(PopupOffer, ClosingItLeavesTheButtonsShut) {
    PopupWorld w;
    w.Enter("SCENE_WARD");
    w.Game().AddFreeMagatama(3);
    ShowOffer(w);
    w.Game().canPushUI = true;
    w.Tap(std::string(OFFER) + "/Select/Pay");
    EXPECT_EQ(w.Object(OFFER), nullptr);
    EXPECT_FALSE(w.Game().canPushUI);
    EXPECT_EQ(Faults(w), "");
}

struct StoreCase {
    const char* button;
    std::vector<const char*> puzzle;  // templates of the puzzle left on screen, "FullImgCanvas/…" under it
    const char* flag;                 // set by the puzzle's give-up event
};

// Each store button clears its puzzle away, runs the puzzle's give-up event (which ends at once and opens
// the gates again) and so opens the shop; a puzzle already gone is no fault.
TEST(PopupOffer, StoreButtonsClearThePuzzleRunItsGiveUpEventAndOpenTheShop) {
    const StoreCase cases[] = {
        {"Cube", {"FullImgCanvas/PREFAB_CUBE_BACK"}, "FLG_CUBE_GIVEN_UP"},
        {"Block", {"PREFAB_BLOCK_PUZZLE", "FullImgCanvas/PREFAB_BLOCK_PUZZLE_BACK"}, "FLG_BLOCKS_GIVEN_UP"},
        {"Block", {}, "FLG_BLOCKS_GIVEN_UP"},
        {"Cube", {}, "FLG_CUBE_GIVEN_UP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.puzzle.size()) + " puzzle parts");
        PopupWorld w;
        w.Enter("SCENE_WARD");
        w.Game().AddFreeMagatama(2);
        for (std::string part : c.puzzle) {
            const auto slash = part.find('/');
            platform::SceneObject* parent =
                slash == std::string::npos ? nullptr : w.engine->Find(part.substr(0, slash));
            ASSERT_TRUE(w.engine->Instantiate("Prefab/" + part.substr(slash + 1), parent));
        }
        auto* picture = w.Object("FullImgCanvas/Image")->GetComponent<platform::Image>();
        picture->SetEnabled(false);  // the block puzzle stands in for it
        ShowOffer(w);
        ASSERT_TRUE(w.Active(std::string(OFFER) + "/Shop"));

        w.Tap(std::string(OFFER) + "/Shop/" + c.button);
        for (const char* part : c.puzzle) EXPECT_EQ(w.Object(part), nullptr) << part;
        EXPECT_EQ(picture->Enabled(), std::string(c.button) == "Block");
        EXPECT_TRUE(w.Game().GetEventFlg(c.flag));
        EXPECT_EQ(w.Object(OFFER), nullptr);
        EXPECT_TRUE(w.Active("Canvas/HintPop")) << Faults(w);
        EXPECT_FALSE(w.Game().canTouch) << "the shop holds the room";
        EXPECT_EQ(Faults(w), "");
    }
}

// Without the story's sequencer nothing reopens the buttons: the shop cannot open, and the author is told
// why rather than the offer vanishing with nothing said.
TEST(PopupOffer, AShopThatCannotOpenIsReported) {
    PopupWorld w;
    w.Enter("SCENE_WARD");
    ShowOffer(w);
    w.engine->Destroy(*w.engine->Find("Manager"));
    w.Frames(1);
    w.Tap(std::string(OFFER) + "/Shop/Cube");
    EXPECT_EQ(w.Object(OFFER), nullptr);
    EXPECT_FALSE(w.Active("Canvas/HintPop"));
    EXPECT_TRUE(
        w.log->Contains(platform::LogLevel::Warning, "the shop did not open: EVENT_RUBIC_CUBE_GAME_END"))
        << Faults(w);
}

TEST(PopupOffer, UnsetReferencesAreNamedAsItWakes) {
    PopupWorld w;
    w.Enter("SCENE_WARD");
    platform::Handle<platform::SceneObject> bare =
        w.engine->Instantiate("Prefab/PREFAB_CUBE_BACK", w.engine->Find("Canvas"));
    ASSERT_TRUE(bare);
    bare->AddComponent<PopupScript>();
    w.Frames(1);
    for (const char* field : {"field MagatamaSelect is not set", "field ShopBtn is not set"})
        EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error, field)) << Faults(w);
}

}  // namespace
