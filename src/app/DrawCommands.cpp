/*
 * Adds a script command that builds a draw list from the engine and writes one text line per entry
 * to the runner's output, in list order. The handler runs no frame of its own, so the dump shows
 * the engine as the script left it. It holds the engine and the runner by reference, and both must
 * outlive the command.
 */
#include "app/DrawCommands.h"

#include "platform/util/Numbers.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/Runner.h"
#include "platform/render/DrawList.h"
#include "platform/scene/SceneObject.h"

namespace app {
namespace {

std::string Short(float v) {
    return platform::WriteFloat(v);
}

std::string Rect(const platform::UiRect& r) {
    return Short(r.min.x) + "," + Short(r.min.y) + "," + Short(r.max.x) + "," + Short(r.max.y);
}

std::string ColourText(const platform::Colour& c) {
    return Short(c.r) + "," + Short(c.g) + "," + Short(c.b) + "," + Short(c.a);
}

// "draw 3 quads img/ui object=Canvas/Bar/Icon quads=10 color=1,1,1,1 clip=0,0,750,1334"
std::string Describe(const platform::DrawList& list, size_t i) {
    const platform::DrawCommand& c = list.commands[i];
    // Indexed by the numeric value of DrawKind, so the order here must follow that enum and a new
    // kind needs an entry.
    static const char* KINDS[] = {"quads", "panorama", "mesh", "text"};
    std::string line = "draw " + std::to_string(i) + " " + KINDS[static_cast<int>(c.kind)] + " " +
                       (c.texture.empty() ? "-" : c.texture) + " object=" + (c.object ? c.object->Path() : "-");
    switch (c.kind) {
        case platform::DrawKind::Quads:
            // Six indices make a quad, so an indexCount of 60 prints quads=10. The colour is that
            // of the first indexed vertex; the others may differ.
            line += " quads=" + std::to_string(c.indexCount / 6) +
                    " color=" + ColourText(list.vertices[list.indices[c.firstIndex]].color);
            break;
        case platform::DrawKind::Text:
            // JSON quoting escapes quotes and line breaks, so a multi-line text still fits on its
            // one line.
            line += " text=" + nlohmann::json(c.text).dump() + " size=" + Short(c.fontSize) + " " +
                    std::string(platform::TextAlignmentName(c.alignment)) + " color=" + ColourText(c.color) +
                    " rect=" + Rect(c.rect);
            break;
        case platform::DrawKind::Mesh:
            line += " color=" + ColourText(c.color);
            break;
        case platform::DrawKind::Panorama:
            break;
    }
    return line + " clip=" + Rect(c.clip);
}

}  // namespace

void InstallDrawCommands(platform::Engine& engine, ScriptRunner& runner) {
    runner.AddCommand("dump-draw", 0, 0, [&engine, &runner](const ScriptLine&) {
        platform::DrawList list;
        platform::BuildDrawList(engine, list);
        for (size_t i = 0; i < list.commands.size(); ++i) runner.Out() << Describe(list, i) << "\n";
        return CommandResult::Ok();
    });
}

}  // namespace app
