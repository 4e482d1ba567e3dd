/*
 * Start ties an observer to the component's handle: one function reads the total, or 0 without a
 * GameData, and the other writes it as text.
 */
#include "ui/MagatamaScript.h"

#include <string>

#include "platform/Engine.h"
#include "state/GameData.h"
#include "ui/PopupTypes.h"

void MagatamaScript::Start() {
    popup::CheckFields(*this, "MagatamaScript", {{"Text_", &Text_}});
    if (!popup::Game(*this)) return;
    GetEngine().Streams().Observe<int>(
        GetHandle(), [] { return GameData::instance ? GameData::instance->GetAllMagatama() : 0; },
        [this](const int& balance) { popup::SetText(Text_.Get(), std::to_string(balance)); });
}
