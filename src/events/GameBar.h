#pragma once

#include <string>

namespace platform {
class Engine;
}

// What the sequencer asks of the UI bar on "Canvas". The bar (UIController) implements it; found as a
// component of the active "Canvas", and without one the sequencer's bar steps are skipped.
class GameBar {
public:
    virtual ~GameBar() = default;

    // A bar popup is open; one on its way out counts as closed.
    virtual bool isOpenUI() const = 0;
    // Shows the header and puts its buttons under the UI gate again.
    virtual void DisplayHeader() = 0;
    // Hides the held-item icon (cutscene places).
    virtual void NotActive() = 0;
    // Shows or hides the map button, only once "FLG_STAFF_ROOM_MAP" is set.
    virtual void ChangeMapBtn(bool isEnable) = 0;
    // Hides the map button whatever the flags.
    virtual void UndisplayMapButton() = 0;
    // "MAP": shows the map button blinking; any other key: nothing.
    virtual void UpdateUI(const std::string& key) = 0;
    // Closes the open popup; flg false keeps room taps closed (an event has taken over).
    virtual void ClosePopup(bool flg) = 0;
    // Closes the open popup with the taps as they are (an interstitial has closed over it).
    virtual void ClosePopupAfterAds() = 0;
    // Shows the held item's icon, then starts the use event the held item (else the one held when the
    // inventory opened) has for the current place, at once. True when an event was started. Content
    // binds the bar's method as SetUserItemIcon.
    virtual bool RefreshHeldItemAndStartUseEvent() = 0;
};

// The bar of the active "Canvas", or null.
GameBar* FindGameBar(platform::Engine& engine);
