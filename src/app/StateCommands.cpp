#include "app/StateCommands.h"

#include "app/Runner.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "state/SaveDataManager.h"
#include "platform/prefs/PreferencesStore.h"

namespace app {

namespace {

// A requested load is carried out at the end of the next step; the bound only keeps a faulty engine
// from hanging the script.
constexpr int MAX_LOAD_FRAMES = 10;

}  // namespace

void InstallStateCommands(platform::Engine& engine, ScriptRunner& runner) {
    // The save record is what the store holds under "GameData": changes the game keeps in memory
    // until the next save (SetArchiveGet, the resets) show only once they are written.
    runner.saveRecordText = [&engine]() -> std::optional<std::string> {
        platform::PreferencesStore* store = engine.GetService<platform::PreferencesStore>();
        if (!store) return std::nullopt;
        try {
            return store->Get(SaveDataManager::KEY);
        } catch (const platform::PreferencesError& e) {
            engine.GetLog().Error(std::string("save record cannot be read: ") + e.what());
            return std::nullopt;
        }
    };

    // A first start's record in place of whatever the data folder held, so a script that plays from a
    // new game passes however often it runs on the same folder.
    runner.AddCommand("fresh-record", 0, 0, [](const ScriptLine&) {
        GameData* data = GameData::instance;
        if (!data) return CommandResult::Fail("there is no GameData");
        data->savedata = SaveData{};
        data->SetInitData();
        data->AllInit();  // the new game's reset, a no-op on a fresh record, and the save
        return CommandResult::Ok();
    });

    runner.AddCommand("load-scene", 1, 2, [&engine, &runner](const ScriptLine& l) {
        const std::string& scene = l.args[0];
        if (!engine.Resources().Exists("Scenes/" + scene, ".json"))
            return CommandResult::Fail("the content has no scene " + scene);
        std::optional<std::string> param;
        if (l.args.size() > 1) param = l.args[1];
        if (!GlobalObject::LoadLevelWithString(scene, param))
            return CommandResult::Fail("there is no GlobalObject to carry the scene parameter");
        for (int i = 0; i < MAX_LOAD_FRAMES && engine.SceneLoadPending(); ++i) runner.Frames(1);
        if (engine.SceneLoadPending())
            return CommandResult::Fail("the load of " + scene + " was not carried out in " +
                                       std::to_string(MAX_LOAD_FRAMES) + " frames");
        return CommandResult::Ok();
    });
}

}  // namespace app
