/*
 * Opens the hint popup in a small simulated game and checks what the player would see, what is
 * saved and what is logged. A test enters a scene, usually sets flags, held item or balances,
 * opens the popup through the UI controller, then taps objects by path or calls the script
 * directly. Results are read back from the object tree, from saved values addressed by path and
 * from the recorded requests. Each table row gets a new world, so no flag, purchase or balance
 * carries over to the next.
 */
#include <gtest/gtest.h>

#include "ui/HintScript.h"
#include "ui/MagatamaScript.h"
#include "ui/PopupTypes.h"
#include "ui/popup_world.h"

using popup_test::PopupWorld;

namespace {

constexpr const char* POP = "Canvas/HintPop";
// Entries are named by hint number, so Entry("2") ends in "/List/HintList/Content/2"; callers
// append "/Price" to reach the price label.
std::string Entry(const std::string& no) { return std::string(POP) + "/List/HintList/Content/" + no; }

// The entries listed, in order.
std::string Listed(PopupWorld& w) {
    // Names are joined without a separator, so hints 1 and 3 read "13". This stays unambiguous
    // only while the fixture's hint numbers have one digit; an empty list gives "".
    std::string names;
    for (platform::SceneObject* child : w.Object(std::string(POP) + "/List/HintList/Content")->Children())
        names += child->Name();
    return names;
}

struct ListCase {
    const char* what;
    const char* scene;
    std::vector<const char*> flags;
    const char* held;
    const char* listed;
};

// The same flag works both ways: FLG_DOOR_OPEN removes hint 1 in the ward and adds hint 2 in
// SCENE_EXAM_2. The last row sets it in SCENE_EXAM_1 and still gets only "4", which shows that
// hint 2 depends on the view as well as the flag.
TEST(PopupHint, ListedByPlaceViewFlagsAndHeldItem) {
    const ListCase cases[] = {
        {"the ward: its own hint and the every-place ones", "SCENE_WARD", {}, "", "1"},
        {"a flag retires the ward's hint", "SCENE_WARD", {"FLG_DOOR_OPEN"}, "", ""},
        {"a hint for a held item, only while it is held", "SCENE_WARD", {}, "item_lamp_lit", "13"},
        {"a view-listed hint needs its flag", "SCENE_EXAM_2", {}, "", "4"},
        {"… and shows once it is set", "SCENE_EXAM_2", {"FLG_DOOR_OPEN"}, "", "24"},
        {"another view of the place", "SCENE_EXAM_1", {"FLG_DOOR_OPEN"}, "", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PopupWorld w;
        w.Enter(c.scene);
        for (const char* flag : c.flags) w.Game().SetEventFlg(flag);
        w.Game().SetHeldItem(c.held);
        w.Open<HintScript>(&UIController::PushHint, "HintPop");
        EXPECT_EQ(Listed(w), c.listed);
    }
}

// offersYes says which half of the confirmation appears, Select or Shop. reported lists the
// balances sent to the reporter, one per request, and is empty when none is expected.
struct BuyCase {
    const char* what;
    int free, paid;
    const char* hint;
    bool offersYes;
    int freeAfter, paidAfter;
    std::vector<std::string> reported;
};

// With 2 free and 3 paid, a price of 5 takes the 2 free first and the other 3 from paid, leaving 0
// and 0 and one report of "0". With 7 free, 7 - 5 leaves 2, the paid 1 is untouched and no report
// goes out.
TEST(PopupHint, BuyingSpendsFreeMagatamaFirst) {
    const BuyCase cases[] = {
        {"free 2, paid 3, price 5", 2, 3, "2", true, 0, 0, {"0"}},
        {"free 2, paid 2, price 5: the shop instead", 2, 2, "2", false, 2, 2, {}},
        {"free 7 covers it alone", 7, 1, "2", true, 2, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PopupWorld w;
        w.Enter("SCENE_EXAM_2");
        w.Game().SetEventFlg("FLG_DOOR_OPEN");
        w.Game().AddFreeMagatama(c.free);
        w.Game().AddPayMagatama(c.paid);
        w.Open<HintScript>(&UIController::PushHint, "HintPop");
        EXPECT_EQ(w.Text(Entry(c.hint) + "/Price"), "×5");
        EXPECT_EQ(w.Sprite(Entry(c.hint)), "hint_thinking");
        w.Tap(Entry(c.hint));
        EXPECT_EQ(w.Text(std::string(POP) + "/MagatamaPop/Count"), "×5");
        EXPECT_EQ(w.Active(std::string(POP) + "/MagatamaPop/Select"), c.offersYes);
        EXPECT_EQ(w.Active(std::string(POP) + "/MagatamaPop/Shop"), !c.offersYes);
        if (c.offersYes) {
            w.Tap(std::string(POP) + "/MagatamaPop/Select/Yes");
            EXPECT_EQ(w.Stored("/used_hint/" + std::string(c.hint)), true);
            EXPECT_EQ(w.Text(std::string(POP) + "/Content/Text"), "奥の棚を調べよう。");
            // Bought while the list is open: the entry shows it once the text is closed.
            EXPECT_EQ(w.Text(Entry(c.hint) + "/Price"), "×5");
            w.Tap(std::string(POP) + "/Content/Back");
            EXPECT_EQ(w.Text(Entry(c.hint) + "/Price"), "已解锁");
            EXPECT_EQ(w.Sprite(Entry(c.hint)), "hint_cleared");
        } else {
            w.Tap(std::string(POP) + "/MagatamaPop/Shop/ToShop");
            EXPECT_TRUE(w.Active(std::string(POP) + "/Shop"));
        }
        // Checked after both branches, so the row sent to the shop also proves that a refused
        // purchase takes nothing.
        EXPECT_EQ(w.Stored("/free_magatama"), c.freeAfter);
        EXPECT_EQ(w.Stored("/pay_magatama"), c.paidAfter);
        // The whole list is compared, so a duplicate report fails as surely as a missing one.
        std::vector<std::string> sent;
        for (const auto& r : w.reporter->requests) sent.push_back(r.balance);
        EXPECT_EQ(sent, c.reported);
    }
}

TEST(PopupHint, APriceThatDoesNotParseOrAnOverdraftBuysNothing) {
    PopupWorld w;
    w.Enter("SCENE_EXAM_2");
    w.Game().SetEventFlg("FLG_DOOR_OPEN");
    w.Game().AddFreeMagatama(9);
    auto& hints = w.Open<HintScript>(&UIController::PushHint, "HintPop");
    // The confirmation keeps its parts as they were (the yes part of the template).
    w.Object(std::string(POP) + "/MagatamaPop/Shop")->SetActive(true);
    // The 9 free would cover a price of 5, so only the unreadable price can be the reason for
    // refusal. Shop was switched on by hand above: finding it and Select both active shows that
    // neither branch was chosen.
    w.Tap(Entry("4"));
    EXPECT_EQ(w.Text(std::string(POP) + "/MagatamaPop/Count"), "×五");
    EXPECT_TRUE(w.Active(std::string(POP) + "/MagatamaPop/Shop"));
    EXPECT_TRUE(w.Active(std::string(POP) + "/MagatamaPop/Select"));
    hints.PushPopup(true);
    EXPECT_EQ(w.Stored("/used_hint/4"), false);
    EXPECT_EQ(w.Stored("/free_magatama"), 9);
    EXPECT_TRUE(w.log->Contains(platform::LogLevel::Warning, "hint 4: magatama_count \"五\" is not a price"));
    EXPECT_TRUE(w.Active(std::string(POP) + "/List"));

    // Yes without the balance (it changed behind the confirmation's back): refused, nothing unlocked.
    hints.select_no = "2";
    w.Game().InitFreeMagatamaData();
    hints.PushPopup(true);
    EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error, "マガタマたりない:"));
    EXPECT_EQ(w.Stored("/used_hint/2"), false);
    EXPECT_FALSE(w.Active(std::string(POP) + "/Content"));
}

// Surrounding spaces and one sign are accepted, but the rest must be digits to the end, so "5x"
// and "1.5" give no value. 2147483647 is the largest 32-bit int; one more yields nullopt instead
// of wrapping.
TEST(PopupHint, PricesReadAsWholeNumbers) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"5", 5}, {" 12 ", 12}, {"+3", 3}, {"-3", -3}, {"0", 0}, {"2147483647", 2147483647},
        {"2147483648", std::nullopt}, {"", std::nullopt}, {"五", std::nullopt}, {"5x", std::nullopt},
        {"+-3", std::nullopt}, {"1.5", std::nullopt}, {" ", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(popup::ParseWholeNumber(text), value) << '"' << text << '"';
}

TEST(PopupHint, ShopPacksAndTheRewardedVideo) {
    PopupWorld w;
    w.Enter("SCENE_WARD");
    auto& hints = w.Open<HintScript>(&UIController::PushHint, "HintPop");
    // No account: a pack asks the server for one.
    w.Tap(std::string(POP) + "/Store");
    EXPECT_TRUE(w.Active(std::string(POP) + "/Shop"));
    w.Tap(std::string(POP) + "/Shop/1");
    EXPECT_EQ(w.accounts->createAccountRequests, 1);
    // With one: only the product is logged.
    w.prefs->Set("user_id", "42");
    const std::pair<int, const char*> packs[] = {{1, "sorelume_magatama_5"},  {2, "sorelume_magatama_11"},
                                                 {3, "sorelume_magatama_18"}, {4, "sorelume_magatama_28"},
                                                 {5, "sorelume_magatama_40"}, {6, ""}};
    for (const auto& [no, product] : packs) {
        // Cleared for each pack, so a product line left by the previous one cannot satisfy the
        // check.
        w.log->Clear();
        hints.StartPurchase(no);
        EXPECT_TRUE(w.log->Contains("product_id:" + std::string(product))) << no;
    }
    EXPECT_EQ(w.accounts->createAccountRequests, 1);
    // The video goes to the host, which grants nothing here; the reward itself adds 5 free.
    w.Tap(std::string(POP) + "/Shop/Video");
    // Comparing the full call list also shows that the pack purchases above made no host call.
    EXPECT_EQ(w.host->calls, std::vector<std::string>{"WatchVideoAddMagatama"});
    EXPECT_EQ(w.Game().GetFreeMagatama(), 0);
    hints.AddMagatama();
    EXPECT_EQ(w.Stored("/free_magatama"), 5);
    w.Tap(std::string(POP) + "/Shop/Back");
    EXPECT_FALSE(w.Active(std::string(POP) + "/Shop"));
}

// The label shows free and paid together, 4 + 3 = 7. Adding magatama does not touch the text by
// itself; it still reads "4" until a frame has run.
TEST(PopupHint, TheBalanceFollowsEveryChangeOncePerFrame) {
    PopupWorld w;
    w.Enter("SCENE_WARD");
    w.Game().AddPayMagatama(4);
    w.Open<HintScript>(&UIController::PushHint, "HintPop");
    EXPECT_EQ(w.Text(std::string(POP) + "/Magatama/Text"), "4");
    w.Game().AddFreeMagatama(3);
    EXPECT_EQ(w.Text(std::string(POP) + "/Magatama/Text"), "4");
    w.Frames(1);
    EXPECT_EQ(w.Text(std::string(POP) + "/Magatama/Text"), "7");
}

}  // namespace
