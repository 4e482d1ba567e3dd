/*
 * Plays the ghost's single appearance: two story flags gate it, then an event starts and the lamp
 * and the ghost's own object are destroyed. The flags are read at each sighting, so a ghost seen
 * too early stays and can still react later.
 */
#include "puzzles/OpeRoomGhostView.h"

#include "platform/Engine.h"
#include "platform/world/Physics.h"
#include "platform/world/Renderers.h"
#include "puzzles/PuzzleSupport.h"

void OpeRoomGhostView::Start() {
    if (!GetComponent<platform::MeshRenderer>())
        puzzles::ReportMissingPart(*this, "MeshRenderer beside the OpeRoomGhostView (the ghost is never seen)");
}

void OpeRoomGhostView::OnBecameVisible() {
    GetLog().Info("OnBecameVisible");
    if (!puzzles::Flag(*this, "FLG_OPE_ROOM_BED_GHOST") || puzzles::Flag(*this, "FLG_OPE_ROOM_BED_GHOST_END")) return;
    if (Object().IsDestroying()) return;  // seen twice before the end of the step
    // The object's name is the event key, so renaming the object changes which event starts.
    puzzles::StartStoryEvent(*this, Object().Name());
    if (platform::SceneObject* lamp = GetEngine().Find("View/Lamp")) GetEngine().Destroy(*lamp);
    GetEngine().Destroy(Object());
}

void BoxShow::Start() {
    if (auto* box = GetComponent<platform::BoxCollider>())
        box->SetEnabled(true);
    else
        puzzles::ReportMissingPart(*this, "BoxCollider beside the BoxShow");
}
