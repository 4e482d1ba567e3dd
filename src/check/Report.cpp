/*
 * Collects findings, puts them in a fixed order and writes them as text or JSON. Rules add
 * findings in whatever order they run; Finish then sorts them, drops repeats and counts errors and
 * warnings. RunCheck takes the finished report from CheckContent, writes it in the requested
 * format and turns the error count into an exit code.
 */
#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <ostream>

#include "check/ContentCheck.h"
#include "check/Findings.h"

namespace check {
namespace {

const char* LevelName(Level level) { return level == Level::Error ? "error" : "warning"; }

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Compares places so that "/list/9" comes before "/list/10".
bool PlaceLess(const std::string& a, const std::string& b) {
    // Each string has its own index, because runs of digits may differ in length.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // The cast matters because isdigit is undefined for negative char values, which bytes
        // outside ASCII can have.
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (da && db) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string_view na(a.data() + i, ei - i), nb(b.data() + j, ej - j);
            while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
            // With leading zeros gone, the longer run is the larger number: 9 has one digit and 10
            // has two, so 9 comes first. Nothing is converted, so long numbers cannot overflow.
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei, j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i, ++j;
        }
    }
    // Reached when one string has run out. The one with less left comes first, so "/list/1"
    // precedes "/list/1/no".
    return a.size() - i < b.size() - j;
}

}  // namespace

// Rows count from zero, as in the table's array: row 3 is "/list/3", and its column "no" is
// "/list/3/no".
std::string RowAt(std::size_t row) { return "/list/" + std::to_string(row); }
std::string ColAt(std::size_t row, std::string_view column) { return RowAt(row) + "/" + std::string(column); }
std::string Quote(const std::string& text) { return "\"" + text + "\""; }

void Findings::Add(Level level, const Where& where, std::string what) {
    report_.findings.push_back({where.file, where.place.empty() ? "/" : where.place, level, std::move(what)});
}

// Moves the report out, so it is meant to be called once, after the last Add.
Report Findings::Finish() {
    auto& f = report_.findings;
    std::sort(f.begin(), f.end(), [](const Finding& a, const Finding& b) {
        if (a.file != b.file) return a.file < b.file;
        if (a.place != b.place) return PlaceLess(a.place, b.place);
        if (a.level != b.level) return a.level == Level::Error;
        return a.what < b.what;
    });
    // unique only removes neighbours, so it relies on the sort above comparing the same four
    // fields. A file loaded twice that logs the same complaint each time is thus listed once.
    f.erase(std::unique(f.begin(), f.end(),
                        [](const Finding& a, const Finding& b) {
                            return a.file == b.file && a.place == b.place && a.level == b.level &&
                                   a.what == b.what;
                        }),
            f.end());
    // Counted after the repeats are gone, so the totals match the list.
    for (const Finding& one : f) (one.level == Level::Error ? report_.errors : report_.warnings) += 1;
    return std::move(report_);
}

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
    // The library's default object type sorts its keys, so the output order is errors, files,
    // findings, warnings, whatever the order here.
    nlohmann::json doc = {{"findings", std::move(findings)},
                          {"errors", report.errors},
                          {"warnings", report.warnings},
                          {"files", report.files}};
    out << doc.dump(2) << '\n';
}

int RunCheck(platform::Engine& engine, std::string_view format, std::ostream& out) {
    const Report report = CheckContent(engine);
    if (format == "json") {
        WriteJson(report, out);
    } else {
        // A format other than "json" falls back to text.
        WriteText(report, out);
    }
    // Warnings alone still give 0; only errors make the check fail.
    return report.errors == 0 ? 0 : 1;
}

}  // namespace check
