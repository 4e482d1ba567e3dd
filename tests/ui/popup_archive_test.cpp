/*
 * Checks the archive popup: the list with its read state, the detail view that takes the list's
 * place, and the splitting of a text into pages. Tests open the popup through the bar's button, or
 * put the detail template straight on the canvas, then act on objects by path and read back texts,
 * visibility and stored flags. A document goes from list entry to detail through SelectAechive,
 * and closing the detail brings the list back.
 */
#include <gtest/gtest.h>

#include "ui/ArchiveScript.h"
#include "ui/popup_world.h"

using popup_test::PopupWorld;

namespace {

constexpr const char* POP = "Canvas/ArchivePop";
// An entry for a found document carries the document's key as its object name, so a test can
// address it by key.
std::string Entry(const std::string& name) { return std::string(POP) + "/List/Content/" + name; }

TEST(PopupArchive, FoundDocumentsShowNewUntilReadAndTheRestAreUnknown) {
    PopupWorld w;
    w.Enter("SCENE_WARD");
    // Two found documents, one of them already read, give both states of the New mark.
    w.Game().SetArchiveGet("archive_memo");
    w.Game().SetArchiveGet("archive_photo");
    w.Game().SetReadFile("archive_photo");
    auto& archives = w.Open<ArchiveScript>(&UIController::PushArchive, "ArchivePop");

    EXPECT_EQ(w.Text(Entry("archive_memo") + "/Text"), "看護記録");
    EXPECT_TRUE(w.Active(Entry("archive_memo") + "/New"));
    EXPECT_FALSE(w.Active(Entry("archive_photo") + "/New"));
    // Not found: "????" under the template's name, not selectable.
    EXPECT_EQ(w.Text(Entry("ArchiveName") + "/Text"), "????");
    EXPECT_FALSE(w.Interactable(Entry("ArchiveName")));
    EXPECT_FALSE(w.Active(Entry("ArchiveName") + "/New"));

    // The tap stores the read flag at once and swaps the views. The list and the popup's Close are
    // hidden meanwhile, which leaves the detail's own Close as the way back.
    w.Tap(Entry("archive_memo"));
    EXPECT_EQ(w.Stored("/read_file/archive_memo"), true);
    EXPECT_FALSE(w.Active(Entry("archive_memo") + "/New"));
    EXPECT_FALSE(w.Active(std::string(POP) + "/List"));
    EXPECT_FALSE(w.Active(std::string(POP) + "/Close"));
    EXPECT_EQ(w.Text(std::string(POP) + "/ArchiveTextDetail/ArchiveTextTitle"), "【看護記録】\n");
    EXPECT_EQ(w.Sprite(std::string(POP) + "/ArchiveTextDetail"), "archive_memo");
    w.Tap(std::string(POP) + "/ArchiveTextDetail/Close");
    w.Frames(1);
    EXPECT_EQ(w.Object(std::string(POP) + "/ArchiveTextDetail"), nullptr);
    EXPECT_TRUE(w.Active(std::string(POP) + "/List"));
    EXPECT_TRUE(w.Active(std::string(POP) + "/Close"));

    // A picture document; a text document whose picture is only in the second sheet.
    archives.SelectAechive("archive_photo");
    EXPECT_EQ(w.Sprite(std::string(POP) + "/ArchiveImageDetail"), "archive_photo");
    w.Object(std::string(POP) + "/ArchiveImageDetail")->GetComponent<ArchiveDetailScript>()->PushCloseBtn();
    w.Frames(1);
    // This document is found after the list was opened, so it is selected by key and not by a tap
    // on an entry.
    w.Game().SetArchiveGet("archive_lost");
    archives.SelectAechive("archive_lost");
    EXPECT_EQ(w.Sprite(std::string(POP) + "/ArchiveTextDetail"), "archive_lost");

    // Reopened: the document read shows without "New".
    UIController::Of(*w.engine)->PushArchive();  // the same button again closes it
    w.Frames(1);
    EXPECT_FALSE(w.Active(POP));
    // The reopened popup takes its marks from the stored state, which shows that New was not
    // merely hidden in the old object.
    w.Open<ArchiveScript>(&UIController::PushArchive, "ArchivePop");
    EXPECT_FALSE(w.Active(Entry("archive_memo") + "/New"));
}

struct PageCase {
    const char* body;
    std::vector<std::string> pages;  // empty: shown whole
};

TEST(PopupArchive, BodiesSplitIntoPagesAtX) {
    const PageCase cases[] = {
        {"一頁目x二頁目x三頁目", {"一頁目", "二頁目", "三頁目"}},
        {"前半x", {"前半", ""}},  // a trailing break gives an empty last page
        {"一枚きり", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        PopupWorld w;
        w.Enter("SCENE_WARD");
        // The detail is placed on Canvas without the list popup, so SetText can be given any body
        // directly.
        platform::SceneObject* detail = w.engine->Instantiate("Prefab/ArchiveTextDetail", w.Object("Canvas")).Get();
        ASSERT_NE(detail, nullptr);
        auto* script = detail->GetComponent<ArchiveDetailScript>();
        script->SetText(c.body);
        const std::string at = "Canvas/ArchiveTextDetail/";
        if (c.pages.empty()) {
            // Whole, the counter and arrows as the template has them.
            EXPECT_EQ(w.Text(at + "Text"), c.body);
            EXPECT_FALSE(w.Active(at + "PageBtn"));
            EXPECT_FALSE(w.Active(at + "Next"));
            continue;
        }
        const int count = static_cast<int>(c.pages.size());
        for (int page = 0; page < count; ++page) {
            // Labels count from 1 while page counts from 0: the three-part body shows 1/3, 2/3 and
            // 3/3. A body ending in x has two pages, and 2/2 shows an empty text.
            EXPECT_EQ(w.Text(at + "PageBtn/Text"), std::to_string(page + 1) + "/" + std::to_string(count));
            EXPECT_EQ(w.Text(at + "Text"), c.pages[static_cast<size_t>(page)]);
            EXPECT_EQ(w.Active(at + "Prev"), page > 0);
            EXPECT_EQ(w.Active(at + "Next"), page + 1 < count);
            // The push made on the last page has to do nothing, so after count pushes page stands
            // at count - 1.
            script->PushNext();
        }
        // Past the last page nothing moves; back to the first.
        EXPECT_EQ(script->page, count - 1);
        // This is two pushes more than needed: with three pages, two of the four move and the
        // other two are ignored at page 0.
        for (int i = 0; i < count + 1; ++i) script->PushPrev();
        EXPECT_EQ(script->page, 0);
        EXPECT_EQ(w.Text(at + "Text"), c.pages[0]);
    }
}

TEST(PopupArchive, AFormatOtherThanTextOrImageReturnsToTheList) {
    PopupWorld w;
    w.Enter("SCENE_WARD");
    auto& archives = w.Open<ArchiveScript>(&UIController::PushArchive, "ArchivePop");
    // The format is changed in the loaded table after the popup has opened, which works because it
    // is read when the document is selected.
    w.Game().archive_data_dic.Find("archive_photo")->archive_format = "VIDEO";
    archives.SelectAechive("archive_photo");
    EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error, "archive \"archive_photo\" has archive_format \"VIDEO\""));
    // A document that cannot be shown must not leave the list hidden with no detail to close.
    EXPECT_TRUE(w.Active(std::string(POP) + "/List"));
    EXPECT_TRUE(w.Active(std::string(POP) + "/Close"));
    EXPECT_EQ(w.Object(std::string(POP) + "/ArchiveImageDetail"), nullptr);
}

}  // namespace
