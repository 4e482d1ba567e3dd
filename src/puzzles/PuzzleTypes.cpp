/*
 * Ties the names that content uses to the C++ members of the puzzle components. Each Register call
 * names one type, and the calls chained to it add its fields and methods through member pointers.
 * The strings are the contract with content: a C++ member can be renamed freely as long as its
 * string stays, while changing a string breaks the content that names it. A new puzzle type needs
 * its header included above and a Register call here.
 */
#include "puzzles/PuzzleTypes.h"

#include "platform/scene/Registry.h"
#include "puzzles/BlockPuzzle.h"
#include "puzzles/BoxKeyView.h"
#include "puzzles/Cube.h"
#include "puzzles/HasuScript.h"
#include "puzzles/IsRendered.h"
#include "puzzles/OpeRoomGhostView.h"
#include "puzzles/XControlView.h"

void RegisterPuzzleTypes(platform::Registry& registry) {
    // OnBecameInvisible is also an engine callback; naming it here lets content call it to clear
    // isSolve by hand.
    registry.Register<IsRendered>("IsRendered")
        .Field("isSolve", &IsRendered::isSolve)
        .Method("OnBecameInvisible", &IsRendered::OnBecameInvisible);
    registry.Register<Cube>("Cube")
        .Field("cameras", &Cube::cameras)
        .Field("rotationSpeed", &Cube::rotationSpeed)
        .Field("rotationCounter", &Cube::rotationCounter)
        .Field("shuffleLocked", &Cube::shuffleLocked)
        .Field("rotationLocked", &Cube::rotationLocked)
        .Field("rotation_count", &Cube::rotation_count)
        .Method("ShuffleCube", &Cube::ShuffleCube)
        .Method("CheckSolved", &Cube::CheckSolved)
        .Method("SelectCamera", &Cube::SelectCamera);

    // The room puzzles.
    registry.Register<BoxKeyView>("BoxKeyView")
        .Field("icon_1", &BoxKeyView::icon_1)
        .Field("icon_2", &BoxKeyView::icon_2)
        .Field("icon_3", &BoxKeyView::icon_3)
        .Field("icon_4", &BoxKeyView::icon_4)
        .Field("icon_5", &BoxKeyView::icon_5)
        .Field("canTouch", &BoxKeyView::canTouch)
        .Method("PushButton", &BoxKeyView::PushButton);
    // CheckPower and KnobX are public but not named here: the push methods do the power check
    // themselves, and Step places the knobs.
    registry.Register<XControlView>("XControlView")
        .Field("red_mem", &XControlView::red_mem)
        .Field("green_mem", &XControlView::green_mem)
        .Field("blue_mem", &XControlView::blue_mem)
        .Field("RedMemory", &XControlView::RedMemory)
        .Field("GreenMemory", &XControlView::GreenMemory)
        .Field("BlueMemory", &XControlView::BlueMemory)
        .Field("Key", &XControlView::Key)
        .Field("EventDisplay", &XControlView::EventDisplay)
        .Method("PushPrevButton", &XControlView::PushPrevButton)
        .Method("PushNextButton", &XControlView::PushNextButton)
        .Method("PushDecision", &XControlView::PushDecision)
        .Method("DisplayCompleteMsg", &XControlView::DisplayCompleteMsg);
    // CorrectValueScript, SnappingUnits, IntersectionTrigger and DefaultMaterial have no header of
    // their own name among the includes, so they come in through one of the puzzle headers above.
    registry.Register<CorrectValueScript>("CorrectValueScript")
        .Field("dragObject", &CorrectValueScript::dragObject)
        .Method("CheckCorrect", &CorrectValueScript::CheckCorrect);
    registry.Register<SnappingUnits>("SnappingUnits")
        .Field("_grid", &SnappingUnits::_grid)
        .Field("correct_x", &SnappingUnits::correct_x)
        .Field("correct_y", &SnappingUnits::correct_y)
        .Field("correct_z", &SnappingUnits::correct_z)
        .Field("beingDragged", &SnappingUnits::beingDragged)
        .Field("oldPosition", &SnappingUnits::oldPosition)
        .Field("_defaultMaterial", &SnappingUnits::_defaultMaterial)
        .Field("_redMaterial", &SnappingUnits::_redMaterial)
        .Field("_intersecting", &SnappingUnits::_intersecting)
        .Method("SetNormalMaterial", &SnappingUnits::SetNormalMaterial)
        .Method("TintRed", &SnappingUnits::TintRed);
    // Registered by name alone, with no field or method for content to set or call.
    registry.Register<IntersectionTrigger>("IntersectionTrigger");
    registry.Register<DefaultMaterial>("DefaultMaterial").Field("default_material", &DefaultMaterial::default_material);
    // _isRendered is left out although it is public, so content cannot name it. accele_way is a
    // plain int that starts at 0, beside the constants LEFT (1) and RIGHT (2), which are not
    // registered either; content has to use the numbers.
    registry.Register<HasuScript>("HasuScript")
        .Field("RotateObject", &HasuScript::RotateObject)
        .Field("x", &HasuScript::x)
        .Field("y", &HasuScript::y)
        .Field("z", &HasuScript::z)
        .Field("ySpeed", &HasuScript::ySpeed)
        .Field("yMinLimit", &HasuScript::yMinLimit)
        .Field("yMaxLimit", &HasuScript::yMaxLimit)
        .Field("flg", &HasuScript::flg)
        .Field("end_flg", &HasuScript::end_flg)
        .Field("max_count", &HasuScript::max_count)
        .Field("accele_way", &HasuScript::accele_way)
        .Method("yaohuan", &HasuScript::yaohuan);
    // The type and its method differ only in the case of the first letter, so content must spell
    // "Shake" and "shake" exactly.
    registry.Register<Shake>("Shake").Method("shake", &Shake::shake);
    registry.Register<OpeRoomGhostView>("OpeRoomGhostView");
    registry.Register<BoxShow>("BoxShow");
}
