// The content loaders over one file: as a template, a scene, every table, a sprite sheet (the atlases
// of Event/ are sheets too), an animation clip by its resource path, as an Animator loads it, and the
// localisation resource. Each must load or report an error; nothing may crash, hang or throw.
#include "FuzzSupport.h"
#include "app/GameSetup.h"
#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "publisher/JsonDataManager.h"
#include "state/Tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using fuzz_support::WriteInput;
    for (const char* file : {"Prefab/F.json", "Scenes/F.json", "Xml/Data/F.json", "Event/F.json", "Anim/F.json"})
        WriteInput(file, data, size);
    static platform::Engine& engine = *[] {
        auto* e = new platform::Engine(platform::EngineOptions{.contentRoot = fuzz_support::ScratchDir()});
        app::RegisterAllTypes(*e);
        return e;
    }();
    // What the previous input loaded is forgotten; the types stay.
    engine.Resources().Clear();
    engine.Resources().GetTemplate("Prefab/F");
    engine.Resources().GetScene("F");
    LoadTable<EventData>(engine, "Xml/Data/F");
    LoadTable<FlgData>(engine, "Xml/Data/F");
    LoadTable<ItemData>(engine, "Xml/Data/F");
    LoadTable<SceneData>(engine, "Xml/Data/F");
    LoadTable<MiniGameEventPlaceData>(engine, "Xml/Data/F");
    if (const platform::SpriteSheet* sheet = engine.Resources().GetSpriteSheet("Event/F"))
        for (const std::string& name : sheet->order) (void)sheet->Find(name);
    platform::LoadAnimClip(engine, "Anim/F");
    if (const std::string* text = engine.Resources().GetTextAsset("Prefab/F")) {
        JsonLocalizationModel model;
        if (!publisher::ReadLocalization(*text, model))
            publisher::IndexLocalization(model, [](std::size_t, std::size_t, std::size_t) {});
    }
    return 0;
}
