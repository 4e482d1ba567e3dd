/*
 * Steps the alpha of the object's picture once per frame, skipping frames in which the object or
 * picture is gone.
 */
#include "ui/Blinker.h"

#include "platform/scene/SceneObject.h"
#include "platform/widgets/Graphic.h"

void Blinker::Start() { self_ = Object().GetHandle(); }

void Blinker::Update() {
    platform::SceneObject* self = self_.Get();
    platform::Graphic* picture = self ? self->GetComponent<platform::Graphic>() : nullptr;
    if (!picture) return;
    const float alpha = picture->color.a;
    if (alpha < 0.0f || alpha > 1.0f) _Step = -_Step;
    // Red, green and blue are written as 1, so another tint is lost.
    picture->SetColor({1.0f, 1.0f, 1.0f, alpha + _Step});
}
