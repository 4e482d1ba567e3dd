#pragma once

#include <string>
#include <vector>

#include "events/ResourcePaths.h"
#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"
#include "platform/util/OrderedMap.h"
#include "state/Tables.h"

// The archive popup "ArchivePop": every document of the archive table, found ones by title (with "New"
// until read), the others as "????"; a found one opens as a text or a picture detail.
class ArchiveScript : public platform::Component {
public:
    static constexpr const char* NAME_PATH = "Prefab/ArchiveName";
    static constexpr const char* TEXT_DETAIL_PATH = "Prefab/ArchiveTextDetail";
    static constexpr const char* IMAGE_DETAIL_PATH = "Prefab/ArchiveImageDetail";
    static constexpr const char* POPUP_PATH = "Canvas/ArchivePop";
    static constexpr const char* SHEET = events::ARCHIVE_SHEET;
    static constexpr const char* SHEET_2 = events::ARCHIVE_SHEET_2;
    static constexpr const char* UNKNOWN_TITLE = "????";

    // Set in the template.
    platform::ObjectRef Content;     // the entries' parent
    platform::ObjectRef ArchiveList;  // the list area
    platform::ObjectRef CloseBtn;

    // The archive table, taken when the popup starts.
    const platform::OrderedMap<std::string, ArchiveData::Param>* dic = nullptr;

    void Start() override;

    void SelectAechive(const std::string& archive_name);
    void CloseArchiveDetail();
    void CloseArchivePopup();
    void PlaySE(const std::string& se_name);
};

// One entry of the list: a button with a text and a child image "New".
class ArchiveNameScript : public platform::Component {
public:
    void PushArchiveName();
    // Not selectable, no "New".
    void InteractableBtn();
    void NotDisplayNewIcon();
    void PlaySE(const std::string& se_name);
};

// A text or picture detail. A body with "x" in it is a text of pages split there.
class ArchiveDetailScript : public platform::Component {
public:
    static constexpr char PAGE_BREAK = 'x';

    platform::ObjectRef PageBtn;  // its first text shows "page/max"
    platform::ObjectRef PrevBtn;
    platform::ObjectRef NextBtn;

    std::vector<std::string> text_array;
    int page = 0;
    int max_page = 0;

    void SetText(const std::string& text);
    void SetPageBtn();
    void PushPrev();
    void PushNext();
    void PushCloseBtn();
    void PlaySE(const std::string& se_name);

private:
    void ShowPage();
};
