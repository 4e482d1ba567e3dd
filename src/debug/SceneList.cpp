/*
 * Reads the scene table and the developer table and turns a view's key into a running game state.
 * JumpTo checks the key against Views, resets the saved state, applies what GrantsOf collects and
 * asks for the game scene. The tables are only read; the changes go to the GameData instance and
 * the sound controller.
 */
#include "debug/SceneList.h"

#include <string_view>
#include <unordered_set>

#include "platform/Engine.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"

namespace debug {

// The set holds views of the keys inside the table's own rows, so nothing is copied. Keys a, b, a
// give two entries, and the second a is dropped.
std::vector<const SceneData::Param*> Views(platform::Engine& engine) {
    std::vector<const SceneData::Param*> views;
    const SceneData* table = LoadTable<SceneData>(engine, tables::SCENE_DATA);
    if (!table) return views;
    views.reserve(table->list.size());
    std::unordered_set<std::string_view> seen;
    seen.reserve(table->list.size());
    for (const SceneData::Param& row : table->list)
        if (seen.insert(row.scene_key).second) views.push_back(&row);
    return views;
}

const char* KindName(Grant::Kind kind) {
    switch (kind) {
        case Grant::Kind::Flag: return "flag";
        case Grant::Kind::Item: return "item";
        case Grant::Kind::Archive: return "archive";
    }
    return "?";
}

// An item entry's prefix decides its kind: flags {f1} with items {archive_2, key, ""} give flag
// f1, archive archive_2 and item key.
std::vector<Grant> GrantsOf(platform::Engine& engine, const std::string& sceneKey) {
    std::vector<Grant> grants;
    const DBGData* table = LoadTable<DBGData>(engine, tables::DBG_DATA);
    if (!table) return grants;
    for (const DBGData::Param& row : table->list) {
        if (row.event_key != sceneKey) continue;
        for (const std::string& flag : row.flg_array) grants.push_back({Grant::Kind::Flag, flag});
        for (const std::string& entry : row.item_flg_array) {
            if (entry.starts_with("archive"))
                grants.push_back({Grant::Kind::Archive, entry});
            else if (!entry.empty())
                grants.push_back({Grant::Kind::Item, entry});
        }
    }
    return grants;
}

std::string JumpTo(platform::Engine& engine, const std::string& sceneKey) {
    GameData* game = GameData::GetInstance();
    if (!game) return "there is no GameData to jump with";
    if (!GlobalObject::sharedInstance) return "there is no GlobalObject to carry the scene parameter";
    bool known = false;
    for (const SceneData::Param* view : Views(engine)) known = known || view->scene_key == sceneKey;
    if (!known) return "no view " + sceneKey + " in the scene table " + std::string(tables::SCENE_DATA);

    // From here on state changes, so every refusal has to come before this line. The resets
    // precede the grants, or they would wipe them.
    game->SetSceneString(sceneKey);
    game->InitFlgData();
    game->InitItemData();
    game->SetHeldItem("");
    for (const Grant& grant : GrantsOf(engine, sceneKey)) {
        switch (grant.kind) {
            case Grant::Kind::Flag: game->SetEventFlg(grant.key); break;
            case Grant::Kind::Archive: game->SetArchiveGet(grant.key); break;
            case Grant::Kind::Item: game->SetItemGet(grant.key); break;
        }
    }
    // A missing sound controller is only worth a warning; the jump goes on.
    if (SoundController* sound = SoundController::GetInstance())
        sound->StopEnvironmentalBGM();
    else
        engine.GetLog().Warning("developer jump: no SoundController: the environmental loop is not stopped");
    GlobalObject::LoadLevelWithString(engine, "test", "game");
    return {};
}

}  // namespace debug
