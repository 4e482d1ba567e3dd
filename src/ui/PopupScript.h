#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"

// A puzzle's store offer, shown when the player gives up the cube or the mortuary block puzzle: pay
// the offer's price in magatama, or, with too few, go to the shop. The puzzle is cleared away on the
// way to the shop and the story goes on with the puzzle's give-up event.
class PopupScript : public platform::Component {
public:
    static constexpr const char* CUBE_BACK = "FullImgCanvas/PREFAB_CUBE_BACK";
    static constexpr const char* CUBE_GIVE_UP_EVENT = "EVENT_RUBIC_CUBE_GAME_END";
    static constexpr const char* BLOCK_PUZZLE = "PREFAB_BLOCK_PUZZLE";
    static constexpr const char* BLOCK_PUZZLE_BACK = "FullImgCanvas/PREFAB_BLOCK_PUZZLE_BACK";
    static constexpr const char* BLOCK_GIVE_UP_EVENT = "EVENT_MORTUARY_DOOR";
    static constexpr const char* FULL_IMAGE = "FullImgCanvas/Image";

    // Set in the template.
    platform::ObjectRef MagatamaSelect;  // the part offering to pay
    platform::ObjectRef ShopBtn;         // the way to the shop
    int magatama_count = 0;              // the price

    void Awake() override;
    void Start() override;

    // Closes the offer with the UI buttons shut.
    void OnDestroyObject();
    void PushStoreFromCube();
    void PushStoreFromBlockPuzzle();
    void PlaySE(const std::string& se_name);

private:
    void GiveUpToStore(const char* event);
};
