/*
 * Turns the report from CheckContent into text or JSON on a stream and into a process exit status.
 * RunCheck runs the check first and then passes the finished report to one writer, so nothing is
 * printed while content is loading. The writers keep the order of the findings and take the totals
 * from the report as they are.
 */
#include <nlohmann/json.hpp>
#include <ostream>

#include "check/ContentCheck.h"

namespace check {
namespace {

const char* LevelName(Level level) { return level == Level::Error ? "error" : "warning"; }

// Only 1 takes the singular, so zero reads "0 errors".
std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void WriteText(const Report& report, std::ostream& out) {
    for (const Finding& f : report.findings)
        out << f.file << ':' << f.place << ": " << LevelName(f.level) << ": " << f.what << '\n';
    out << "check: " << Plural(report.errors, "error", "errors") << ", "
        << Plural(report.warnings, "warning", "warnings") << " in " << Plural(report.files, "file", "files")
        << '\n';
}

void WriteJson(const Report& report, std::ostream& out) {
    nlohmann::json findings = nlohmann::json::array();
    for (const Finding& f : report.findings)
        findings.push_back({{"file", f.file}, {"place", f.place}, {"level", LevelName(f.level)}, {"what", f.what}});
    nlohmann::json doc = {{"findings", std::move(findings)},
                          {"errors", report.errors},
                          {"warnings", report.warnings},
                          {"files", report.files}};
    out << doc.dump(2) << '\n';
}

// Any format other than "json" falls back to text, without an error.
int RunCheck(platform::Engine& engine, std::string_view format, std::ostream& out) {
    const Report report = CheckContent(engine);
    if (format == "json") {
        WriteJson(report, out);
    } else {
        WriteText(report, out);
    }
    // Warnings alone still give 0.
    return report.errors == 0 ? 0 : 1;
}

}  // namespace check
