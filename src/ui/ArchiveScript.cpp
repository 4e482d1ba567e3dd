/*
 * Runs the archive list, its entries and the detail opened from them. Start makes one entry per
 * table row; pressing an entry sends its object name back to the popup, which marks the document
 * read, hides the list and creates a detail under itself. The detail shows the body whole or page
 * by page, and on closing asks its parent to bring the list back before destroying itself. The
 * object names and the parent link are what tie the three scripts together.
 */
#include "ui/ArchiveScript.h"

#include "platform/Engine.h"
#include "platform/widgets/Widgets.h"
#include "state/GameData.h"
#include "ui/PopupTypes.h"
#include "ui/UIController.h"

namespace {
constexpr const char* TYPE = "ArchiveScript";
constexpr const char* NEW_MARK = "New";
}  // namespace

// ---- ArchiveScript ----

void ArchiveScript::Start() {
    popup::CheckFields(*this, TYPE, {{"Content", &Content}, {"ArchiveList", &ArchiveList}, {"CloseBtn", &CloseBtn}});
    GameData* game = popup::Game(*this);
    platform::SceneObject* content = Content.Get();
    if (!game || !content) return;
    // Borrowed from the game state, not copied, so it must not be used once that table is gone.
    dic = &game->GetArchiveDic();
    for (const auto& [key, row] : *dic) {
        platform::SceneObject* entry = GetEngine().Instantiate(NAME_PATH, content, true).Get();
        if (!entry) return;  // the template's fault is logged once by the store
        auto* script = entry->GetComponent<ArchiveNameScript>();
        // A found document gets its title and loses "New" once read. This code hides the mark but
        // never shows it, so an unread one relies on the template having it visible.
        if (game->GetArchive(key)) {
            popup::SetText(entry, row.archive_title);
            // PushArchiveName passes the object's name on as the table key, so a selectable entry
            // must carry that key.
            entry->SetName(key);
            if (game->IsFileRead(key) && script) script->NotDisplayNewIcon();
        } else {
            // Not found yet: listed, not selectable, under the template's own name.
            popup::SetText(entry, UNKNOWN_TITLE);
            if (script) script->InteractableBtn();
        }
    }
}

void ArchiveScript::SelectAechive(const std::string& archive_name) {
    GameData* game = popup::Game(*this);
    if (!game) return;
    popup::Show(ArchiveList, false);
    popup::Show(CloseBtn, false);
    game->SetReadFile(archive_name);
    // Entries were named with their keys in Start, so the mark of this one is found by the path
    // "key/New".
    if (platform::SceneObject* content = Content.Get()) popup::Show(content->FindChild(archive_name + "/" + NEW_MARK), false);

    const ArchiveData::Param* row = game->GetArchiveDic().Find(archive_name);
    const std::string format = row ? row->archive_format : std::string();
    const bool text = format == "TEXT";
    // A missing row gives an empty format and so ends here too, which is why row can be
    // dereferenced without a test further down.
    if (!text && format != "IMAGE") {
        // Nothing to show: back to the list rather than leaving the popup with neither list nor detail.
        GetLog().Error(popup::Where(*this, TYPE) + "archive \"" + archive_name + "\" has " +
                       (row ? "archive_format \"" + format + "\" (TEXT or IMAGE)" : std::string("no row")) +
                       "; no detail opens");
        CloseArchiveDetail();
        return;
    }
    // The detail must be a direct child of this popup: PushCloseBtn looks for ArchiveScript on its
    // parent.
    platform::SceneObject* detail =
        GetEngine().Instantiate(text ? TEXT_DETAIL_PATH : IMAGE_DETAIL_PATH, &Object(), true).Get();
    if (!detail) {
        CloseArchiveDetail();
        return;
    }
    if (text)
        popup::SetPicture(detail, TEXT_DETAIL_PATH, {SHEET, SHEET_2}, archive_name);
    else
        popup::SetPicture(detail, IMAGE_DETAIL_PATH, {SHEET}, archive_name);
    popup::SetText(popup::Child(*this, detail, "ArchiveTextTitle"), "【" + row->archive_title + "】\n");
    if (auto* script = detail->GetComponent<ArchiveDetailScript>())
        script->SetText(row->archive_content);
    else
        GetLog().Error(popup::Where(*this, TYPE) + detail->Name() + " has no ArchiveDetailScript");
}

void ArchiveScript::CloseArchiveDetail() {
    popup::Show(ArchiveList, true);
    popup::Show(CloseBtn, true);
}

void ArchiveScript::CloseArchivePopup() {
    if (UIController* bar = popup::Bar(*this)) bar->ClosePopup(true);
}

void ArchiveScript::PlaySE(const std::string& se_name) {
    popup::PlayEffect(*this, se_name, 1.0f);
}

// ---- ArchiveNameScript ----

void ArchiveNameScript::PushArchiveName() {
    if (auto* archives = popup::FindScript<ArchiveScript>(*this, ArchiveScript::POPUP_PATH, TYPE))
        archives->SelectAechive(Object().Name());
}

void ArchiveNameScript::InteractableBtn() {
    popup::SetInteractable(&Object(), false);
    NotDisplayNewIcon();
}

void ArchiveNameScript::NotDisplayNewIcon() {
    popup::Show(Object().FindChild(NEW_MARK), false);
}

void ArchiveNameScript::PlaySE(const std::string& se_name) {
    popup::PlayEffect(*this, se_name, 0.3f);
}

// ---- ArchiveDetailScript ----

void ArchiveDetailScript::SetText(const std::string& text) {
    // A body without a break leaves the page fields at zero, and both arrow handlers then return
    // early. A paged body expects a freshly made detail, since page is not reset here.
    if (text.find(PAGE_BREAK) == std::string::npos) {
        popup::SetText(&Object(), text);
        return;
    }
    GetLog().Info(text);
    popup::Show(PageBtn, true);
    text_array.clear();
    size_t from = 0;
    // Each round takes the piece before a break and goes on just after it. For "axb" the loop
    // stores "a" and moves from to 2, the line after it stores "b", and max_page becomes 2. A
    // break at the very end gives an empty last page.
    for (size_t at; (at = text.find(PAGE_BREAK, from)) != std::string::npos; from = at + 1)
        text_array.push_back(text.substr(from, at - from));
    text_array.push_back(text.substr(from));
    max_page = static_cast<int>(text_array.size());
    ShowPage();
}

void ArchiveDetailScript::ShowPage() {
    popup::SetText(PageBtn.Get(), std::to_string(page + 1) + "/" + std::to_string(max_page));
    // Needs page to be a valid index. SetText calls this with at least two pages stored, and the
    // arrow handlers check the range before moving.
    popup::SetText(&Object(), text_array[static_cast<size_t>(page)]);
    SetPageBtn();
}

void ArchiveDetailScript::SetPageBtn() {
    // The first page can show the next arrow untested, because a paged text has at least two
    // pages. With three pages, page 1 shows both arrows and page 2 hides the next one, as 2 + 1
    // equals max_page.
    if (page == 0) {
        popup::Show(PrevBtn, false);
        popup::Show(NextBtn, true);
    } else {
        popup::Show(PrevBtn, true);
        popup::Show(NextBtn, page + 1 != max_page);
    }
}

void ArchiveDetailScript::PushNext() {
    // The arrows are hidden at the ends; a press past them would read outside the pages.
    if (page + 1 >= max_page) return;
    ++page;
    ShowPage();
}

void ArchiveDetailScript::PushPrev() {
    if (page <= 0 || text_array.empty()) return;
    --page;
    ShowPage();
}

void ArchiveDetailScript::PushCloseBtn() {
    // SelectAechive hid the list and its close button, so they have to be shown again before this
    // detail goes. The detail is destroyed even if no ArchiveScript is found.
    if (platform::SceneObject* parent = Object().Parent())
        if (auto* archives = parent->GetComponent<ArchiveScript>()) archives->CloseArchiveDetail();
    GetEngine().Destroy(Object());
}

void ArchiveDetailScript::PlaySE(const std::string& se_name) {
    popup::PlayEffect(*this, se_name, 1.0f);
}
