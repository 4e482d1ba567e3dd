/*
 * Runs each subsystem's rules over one shared Context, then lets the event graph conclude, since
 * its findings need everything the rules recorded.
 */
#include "check/ContentCheck.h"

#include "check/Context.h"
#include "check/Rules.h"

namespace check {

Report CheckContent(platform::Engine& engine) {
    Context context(engine);
    if (!context.files.RootReadable()) return context.findings.Finish();
    for (const Rules* rules : RULES) rules->check(context);
    context.graph.Conclude(context.tables.flags, context.tables.eventTable, context.findings);
    return context.findings.Finish();
}

}  // namespace check
