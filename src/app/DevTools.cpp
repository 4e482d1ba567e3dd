/*
 * Carries out jumps to a view and live reloads of the content on a running engine, and words the
 * outcomes as text. A reload first checks the content folder in a second, headless engine; only a
 * check without errors lets the live engine read the content again and rebuild a scene. Jump and
 * Reload turn the results of JumpTo and ReloadContent into one line each. The revision goes up
 * after a successful jump and on each reload attempt, so a caller can compare it to see whether
 * what it shows is old.
 */
#include "app/DevTools.h"

#include "publisher/PublisherTypes.h"

#include "app/GameSetup.h"
#include "app/demo/DemoComponents.h"
#include "debug/SceneList.h"
#include "platform/Engine.h"
#include "publisher/PublisherTypes.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"

namespace app {
namespace {

// The check's engine offers the content what the live one does: the game's types, and the engine
// demo types when the live engine has them (a test fixture's game).
void RegisterTypesLike(const platform::Engine& live, platform::Engine& check) {
    RegisterAllTypes(check);
    // Compares by name with what RegisterAllTypes has just added, so that call has to come first.
    // One missing type brings in the whole demo set, hence the break.
    for (const platform::ComponentType* type : live.Types().All())
        if (!check.Types().Find(type->name)) {
            demo::RegisterDemoTypes(check.Types());
            break;
        }
}

std::string FindingLine(const check::Finding& f) {
    return f.file + ":" + f.place + ": " + (f.level == check::Level::Error ? "error" : "warning") + ": " + f.what;
}

}  // namespace

DevTools& DevTools::Of(platform::Engine& engine) {
    if (DevTools* tools = engine.GetService<DevTools>()) return *tools;
    // The local pointer ends with this call; the returned reference relies on the share the engine
    // holds.
    auto tools = std::make_shared<DevTools>(engine);
    engine.SetService<DevTools>(tools);
    return *tools;
}

std::string DevTools::JumpTo(const std::string& sceneKey) {
    std::string why = debug::JumpTo(engine_, sceneKey);
    if (why.empty()) ++revision_;
    return why;
}

DevTools::ReloadOutcome DevTools::ReloadContent() {
    ReloadOutcome outcome;
    {
        // The braces end the checking engine's life before the live one is touched; only the count
        // and finished text lines leave the block.
        platform::Engine checking(
            platform::EngineOptions{.contentRoot = engine_.Resources().Root(), .headless = true});
        RegisterTypesLike(engine_, checking);
        check::Report report = check::CheckContent(checking);
        outcome.errors = report.errors;
        // Warnings alone don't refuse a reload: with 0 errors and 3 warnings the findings stay
        // empty and the reload goes ahead.
        if (report.errors > 0) {
            for (check::Level level : {check::Level::Error, check::Level::Warning})
                for (const check::Finding& f : report.findings)
                    if (f.level == level) outcome.findings.push_back(FindingLine(f));
        }
    }
    // Counted before the outcome is known, because a refusal changes the kept findings too.
    ++revision_;
    if (outcome.errors > 0) {
        findings_ = outcome.findings;
        engine_.GetLog().Warning("live reload refused: the content has " + std::to_string(outcome.errors) +
                                 " error(s); the old content stays in play");
        return outcome;
    }
    findings_.clear();
    // The story's view is rebuilt from the saved record; any other scene starts again as it was asked
    // for. A load the game has asked for already goes ahead as asked, over the new content.
    std::string scene = engine_.ActiveSceneName();
    if (!engine_.SceneLoadPending() && GlobalObject::sharedInstance) {
        if (scene == "test" && engine_.Find("GameManager")) GlobalObject::sharedInstance->SetStringParam("game");
    }
    // The name returned replaces the one passed in, so the log and the outcome report what the
    // engine settled on.
    scene = engine_.ReloadContentAndScene(scene, [] {
        ForgetPublisherContent();
        if (GameData* game = GameData::GetInstance()) game->ReloadTables();
    });
    engine_.GetLog().Info("live reload: the content is read again; " + scene + " is rebuilt");
    outcome.reloaded = true;
    outcome.scene = scene;
    return outcome;
}

std::vector<DevTools::View> DevTools::Views() {
    std::vector<View> views;
    for (const SceneData::Param* row : debug::Views(engine_)) views.push_back({row->scene_key, row->scene_content});
    return views;
}

std::vector<std::string> DevTools::Grants(const std::string& key) {
    std::vector<std::string> lines;
    for (const debug::Grant& g : debug::GrantsOf(engine_, key)) lines.push_back(std::string(debug::KindName(g.kind)) + " " + g.key);
    return lines;
}

std::string DevTools::CurrentView() {
    GameData* game = GameData::GetInstance();
    return game ? game->SceneString() : std::string("(no game state)");
}

std::string DevTools::Jump(const std::string& key) {
    std::string why = JumpTo(key);
    return why.empty() ? "Jumped to " + key : "Not jumped: " + why;
}

std::string DevTools::Reload() {
    ReloadOutcome outcome = ReloadContent();
    if (outcome.reloaded) return "Reloaded; " + outcome.scene + " rebuilt";
    // Gives only the count; the lines themselves come from ReloadFindings.
    return "Not reloaded: " + std::to_string(outcome.errors) + " error(s)";
}

}  // namespace app
