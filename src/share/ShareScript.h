#pragma once

#include <string>

#include "platform/Engine.h"

// The share popup ("Prefab/Title/SharePop", as "SharePop" under "FullImgCanvas"), opened from the title
// (an invitation) or after an ending (the rate and the personality type, with a picture). The game scene
// has a "Manager", the title none: that tells the two apart.
class ShareScript : public platform::Component {
public:
    static constexpr const char* PICTURE_FILE = "image.jpg";  // in the data folder

    int point = 0;
    std::string msgTxt;

    void Start() override;

    void PushTwitter();
    void PushLine();
    void PushFacebook();
    void OnResultTwitter(const std::string& res);
    void PushClose();
    void PlaySE(const std::string& se_name);
    void PushTitle();

    // The picture is written and a Twitter post need not wait (tests).
    bool PictureSettled() const { return picture_ != Picture::Writing; }

private:
    enum class Picture { Writing, Ready, None };
    bool AfterEnding() const;
    void PostTwitter();
    Picture picture_ = Picture::None;
    bool twitterWaiting_ = false;
    std::string pictureFile_;
};

// The ending screen's two buttons: share (the popup over the ending) or back to the title.
class ShareEDScript : public platform::Component {
public:
    static constexpr const char* SHARE_POP_PATH = "Prefab/Title/SharePop";

    void PushSelect(bool flg);
    void PlaySE(const std::string& se_name);
};
