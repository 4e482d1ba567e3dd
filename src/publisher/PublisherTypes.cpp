#include "publisher/PublisherTypes.h"

#include "platform/Engine.h"
#include "publisher/AssetsManager.h"
#include "publisher/CommonConst.h"
#include "publisher/JsonDataManager.h"
#include "publisher/LocalText.h"

namespace {

// A member of LocalLabel (field or method) seen as one of T: the type builder takes T's own.
template <class T, class M>
M T::*Own(M LocalLabel::*member) {
    return static_cast<M T::*>(member);
}

template <class T>
void RegisterLabel(platform::Registry& r, const char* name) {
    // textName and isChinesization are written when the label wakes; the data's values give way.
    r.Register<T>(name)
        .Field("textName", Own<T>(&LocalLabel::textName))
        .Field("isChinesization", Own<T>(&LocalLabel::isChinesization))
        .Field("isTextScal", Own<T>(&LocalLabel::isTextScal))
        .Method("UpdataLocalText", Own<T>(&LocalLabel::UpdataLocalText))
        .Method("UpdatalocalTextMeshUI", Own<T>(&LocalLabel::UpdatalocalTextMeshUI))
        .Method("UpdatalocalTextMesh", Own<T>(&LocalLabel::UpdatalocalTextMesh))
        .Method("UpdataUILabel", Own<T>(&LocalLabel::UpdataUILabel))
        .Method("TextScal", Own<T>(&LocalLabel::TextScal));
}

}  // namespace

void InstallPublisher(platform::Engine& engine) {
    RegisterLabel<LocalText>(engine.Types(), "LocalText");
    RegisterLabel<LocalText2>(engine.Types(), "LocalText2");
    // Only the serving engine's end may clear what the game reads through these singletons.
    if (!Singleton<AssetsManager>::Instance().Use(engine)) return;
    // Newest first at shutdown: the keys met, then what reads assets, then the cache.
    ResetSingletonOnShutdown<AssetsManager>(engine);
    ResetSingletonOnShutdown<JsonDataManager>(engine);
    ResetSingletonOnShutdown<CommonConst>(engine);
    engine.OnShutdown([] { LocalText2::xx.clear(); });
}

void ForgetPublisherContent() {
    if (Singleton<AssetsManager>::HasInstance()) Singleton<AssetsManager>::Instance().Clear();
    Singleton<JsonDataManager>::Reset();
}
