/*
 * Drives the share popup and the ending's two buttons. Start works out the rate and begins writing
 * the personality's picture in the background; picture_ tracks that work. PushTwitter and PushLine
 * choose between an invitation and a result by AfterEnding, and a Twitter result pressed too early
 * waits for the picture's callback. Message building, the plugin and the fallback page are left to
 * the share namespace. ShareEDScript opens the popup or resets the game and leaves the ending.
 */
#include "share/ShareScript.h"

#include "events/AchievementRate.h"
#include "platform/host/DataFolder.h"
#include "platform/host/SharePlugin.h"
#include "platform/render/JpegWriter.h"
#include "share/ShareTexts.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "title/TitleSupport.h"

namespace {

// Without GameData this is an empty string, which matches none of the personality types.
std::string Place() {
    GameData* game = GameData::GetInstance();
    return game ? game->DiagnosisPlace() : std::string();
}

}  // namespace

bool ShareScript::AfterEnding() const { return GetEngine().Find("Manager") != nullptr; }

void ShareScript::Start() {
    if (GameData* game = GameData::GetInstance()) {
        int64_t rate = events::AchievementRate(*game);
        // The rate is 64-bit and point is an int, so a rate of 2147483648 is held at 2147483647
        // instead of overflowing.
        point = rate > INT32_MAX ? INT32_MAX : int(rate);
    } else {
        GetLog().Error("SharePop: no GameData: the rate is 50");
        point = 50;
    }

    const platform::DataFolder* folder = GetEngine().GetService<platform::DataFolder>();
    // point is already set by now and picture_ is still None, so the buttons keep working and
    // Twitter posts carry no picture.
    if (!folder) {
        GetLog().Error(std::string("SharePop: no data folder: ") + PICTURE_FILE + " is not written");
        return;
    }
    pictureFile_ = (folder->path / PICTURE_FILE).string();
    const share::Personality* type = share::FindPersonality(Place());
    // An unknown place still gets a picture, the default one, although it has no personality text.
    const std::string picture = type ? type->picture : share::DEFAULT_PICTURE;
    const platform::Texture* texture = GetEngine().Resources().GetTexture(picture);
    if (!texture || !texture->hasFile) {
        GetLog().Error("SharePop: no picture " + picture + ": " + pictureFile_ + " is removed, Twitter gets none");
        std::error_code ec;
        // Removing the file keeps a picture from an earlier popup from lying under this name. The
        // error_code overload reports failure without throwing, so a file that does not exist does
        // no harm.
        std::filesystem::remove(pictureFile_, ec);
        picture_ = Picture::None;
        return;
    }
    // Set before the write begins, so that a press arriving before the callback sees Writing and
    // waits.
    picture_ = Picture::Writing;
    platform::WriteJpegInBackground(
        GetEngine(), texture->file, pictureFile_,
        [this](const std::string& error) {
            // An empty error string means that the file was written.
            if (error.empty()) {
                picture_ = Picture::Ready;
            } else {
                GetLog().Error("SharePop: " + error + "; Twitter gets no picture");
                picture_ = Picture::None;
            }
            // The waiting post goes out whether the write succeeded or failed; after a failure it
            // simply has no picture. The flag is cleared first, so the post happens once.
            if (twitterWaiting_) {
                twitterWaiting_ = false;
                PostTwitter();
            }
        },
        GetHandle());
}

// The invitation is posted at once with an empty image. A result builds msgTxt first and may then
// have to wait for the picture; a missing store page ends either path before anything is posted.
void ShareScript::PushTwitter() {
    if (!AfterEnding()) {
        auto url = share::StorePage(GetEngine());
        if (!url) return;
        msgTxt = share::InvitationForTwitter(*url);
        share::PostTwitter(*this, msgTxt, "", [this](const std::string& res) { OnResultTwitter(res); },
                           "the invitation is not posted");
        return;
    }
    // With no matching type, msgTxt is left as it stands and the store page is not asked for.
    if (const share::Personality* type = share::FindPersonality(Place())) {
        auto url = share::StorePage(GetEngine());
        if (!url) return;
        msgTxt = share::ResultForTwitter(point, *type, *url);
    }
    if (picture_ == Picture::Writing) {
        // Pressing again during the write sets the same flag, so several early presses lead to one
        // post.
        twitterWaiting_ = true;  // posted with the picture once it is written
        return;
    }
    PostTwitter();
}

void ShareScript::PostTwitter() {
    // The path is passed on only in the Ready state; in any other state an empty string stands for
    // no picture.
    share::PostTwitter(*this, msgTxt, picture_ == Picture::Ready ? pictureFile_ : std::string(),
                       [this](const std::string& res) { OnResultTwitter(res); }, "the result is not posted");
}

void ShareScript::PushLine() {
    // Fetched before any text is built, so without a plugin msgTxt stays unchanged.
    platform::SharePlugin* plugin = share::Plugin(GetEngine(), "the LINE text is not posted");
    if (!plugin) return;
    if (!AfterEnding()) {
        if (auto url = share::StorePage(GetEngine())) plugin->PostLine(share::InvitationForLine(*url));
        return;
    }
    if (const share::Personality* type = share::FindPersonality(Place())) {
        auto url = share::StorePage(GetEngine());
        if (!url) return;
        msgTxt = share::ResultForLine(point, *type, share::Description(GetEngine(), *type), *url);
    }
    plugin->PostLine(msgTxt);
}

void ShareScript::PushFacebook() {
    platform::SharePlugin* plugin = share::Plugin(GetEngine(), "the store page is not posted");
    if (!plugin) return;
    if (auto url = share::StorePage(GetEngine())) plugin->PostMessage(platform::ShareService::Facebook, *url);
}

void ShareScript::OnResultTwitter(const std::string& res) { share::HandleTwitterResult(GetEngine(), res, msgTxt); }

// Destroys the popup's whole object, not just this component.
void ShareScript::PushClose() { GetEngine().Destroy(Object()); }

void ShareScript::PlaySE(const std::string& se_name) { title_support::PlayButtonSE(GetEngine(), se_name); }

void ShareScript::PushTitle() {
    GameData* game = GameData::GetInstance();
    if (!game) {
        GetLog().Error("SharePop: no GameData: the game is not reset");
        return;
    }
    game->SetSceneString("SCENE_OP");
    game->AllInit();
}

// True opens the popup and leaves the ending in place beneath it. False resets the game and loads
// "Black"; that load goes ahead even when there is no GameData to reset.
void ShareEDScript::PushSelect(bool flg) {
    if (flg) {
        title_support::OpenUnder(GetEngine(), SHARE_POP_PATH, "FullImgCanvas", "SharePop");
        return;
    }
    GameData* game = GameData::GetInstance();
    if (!game) {
        GetLog().Error("ending: no GameData: the game is not reset");
    } else {
        game->SetSceneString("SCENE_OP");
        game->AllInit();
    }
    GlobalObject::LoadLevelWithString(GetEngine(), "Black", "");
}

void ShareEDScript::PlaySE(const std::string& se_name) { title_support::PlayButtonSE(GetEngine(), se_name); }
