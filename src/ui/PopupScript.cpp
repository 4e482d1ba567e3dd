/*
 * Offers a choice between paying and the shop when a puzzle is given up. Start picks the part to
 * show by comparing the balance with the price. The two store buttons each clear their own
 * puzzle's objects and then share GiveUpToStore, which starts the story event, opens the shop and
 * removes the offer, in that order.
 */
#include "ui/PopupScript.h"

#include "events/EventController.h"
#include "platform/Engine.h"
#include "platform/widgets/Graphic.h"
#include "state/GameData.h"
#include "ui/PopupTypes.h"
#include "ui/UIController.h"

namespace {
constexpr const char* TYPE = "PopupScript";
}  // namespace

void PopupScript::Awake() {
    popup::CheckFields(*this, TYPE, {{"MagatamaSelect", &MagatamaSelect}, {"ShopBtn", &ShopBtn}});
}

void PopupScript::Start() {
    GameData* game = popup::Game(*this);
    if (!game) return;
    // Strictly less: with a price of 5, a balance of 5 can pay and a balance of 4 leads to the
    // shop.
    const bool short_of_magatama = game->GetAllMagatama() < magatama_count;
    popup::Show(ShopBtn, short_of_magatama);
    popup::Show(MagatamaSelect, !short_of_magatama);
}

void PopupScript::OnDestroyObject() {
    // Without GameData the gate is left as it is, but the offer still goes.
    if (GameData* game = popup::Game(*this)) game->canPushUI = false;
    GetEngine().Destroy(Object());
}

void PopupScript::PushStoreFromCube() {
    platform::Engine& engine = GetEngine();
    if (platform::SceneObject* back = engine.Find(CUBE_BACK)) engine.Destroy(*back);
    GiveUpToStore(CUBE_GIVE_UP_EVENT);
}

void PopupScript::PushStoreFromBlockPuzzle() {
    platform::Engine& engine = GetEngine();
    for (const char* path : {BLOCK_PUZZLE, BLOCK_PUZZLE_BACK})
        if (platform::SceneObject* part = engine.Find(path)) engine.Destroy(*part);
    // The puzzle stood in for the view's picture.
    platform::SceneObject* picture = engine.Find(FULL_IMAGE);
    // A missing picture is logged and does not stop the giving up.
    auto* image = picture ? picture->GetComponent<platform::Image>() : nullptr;
    if (image)
        image->SetEnabled(true);
    else
        GetLog().Error(popup::Where(*this, TYPE) + "no active \"" + FULL_IMAGE +
                       "\" with an Image to show again");
    GiveUpToStore(BLOCK_GIVE_UP_EVENT);
}

void PopupScript::GiveUpToStore(const char* event) {
    platform::Engine& engine = GetEngine();
    // Without a sequencer the event is skipped and the shop is still tried.
    if (EventController* sequencer = RoomSequencer(engine, Object().Path() + ": " + TYPE)) {
        sequencer->SetEvent(event, false);
        sequencer->StartEvent();
    }
    if (UIController* bar = popup::Bar(*this)) {
        bar->DisplayStore();
        // The shop opens only with the UI buttons' gate open: the give-up event must have ended at once.
        platform::SceneObject* open = bar->OpenPopupObject();
        if (!open || open->Name() != UIController::BTN_HINT)
            GetLog().Warning(popup::Where(*this, TYPE) + "the shop did not open: " + event +
                             " left the UI buttons shut; end it with END_EVENT before anything waits");
    }
    // Comes last, because the messages above still read this object's path.
    engine.Destroy(Object());
}

void PopupScript::PlaySE(const std::string& se_name) {
    popup::PlayEffect(*this, se_name, 1.0f);
}
