// The content loaders over one file: as a template, a scene, every table, an animation clip and the
// localisation resource. Each must load or report an error; nothing may crash, hang or throw.
#include "FuzzSupport.h"
#include "app/GameSetup.h"
#include "platform/Engine.h"
#include "platform/anim/AnimClip.h"
#include "publisher/JsonDataManager.h"
#include "state/Tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using fuzz_support::WriteInput;
    WriteInput("Prefab/F.json", data, size);
    WriteInput("Scenes/F.json", data, size);
    WriteInput("Xml/Data/F.json", data, size);
    // A fresh engine each time: the resource store keeps what it loaded.
    platform::Engine engine(platform::EngineOptions{.contentRoot = fuzz_support::ScratchDir()});
    app::RegisterAllTypes(engine);
    engine.Resources().GetTemplate("Prefab/F");
    engine.Resources().GetScene("F");
    LoadTable<EventData>(engine, "Xml/Data/F");
    LoadTable<FlgData>(engine, "Xml/Data/F");
    LoadTable<ItemData>(engine, "Xml/Data/F");
    LoadTable<SceneData>(engine, "Xml/Data/F");
    LoadTable<MiniGameEventPlaceData>(engine, "Xml/Data/F");
    if (const nlohmann::json* doc = engine.Resources().GetJson("Prefab/F")) {
        std::string error;
        platform::ParseAnimClip(*doc, &engine.Types(), error);
    }
    if (const std::string* text = engine.Resources().GetTextAsset("Prefab/F")) {
        JsonLocalizationModel model;
        if (!publisher::ReadLocalization(*text, model))
            publisher::IndexLocalization(model, [](std::size_t, std::size_t, std::size_t) {});
    }
    return 0;
}
