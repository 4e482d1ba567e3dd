#pragma once

// The touch gates and the advert flags: never saved, so every start of the application begins with
// the gates open and no advert pending. Whoever starts something that must not overlap a tap closes a
// gate and reopens it when done.
struct SessionFlags {
    bool canTouch = true;   // taps on objects in the room count
    bool canPushUI = true;  // buttons of the interface, and buttons inside pictures, count
    // Returning from the background with this set clears it instead of offering the reward orb.
    bool isAds = false;
    bool isAdPop = false;  // the ad interval has passed
};
