// sorelume_art: writes the sample game's pictures from the content's own tables, templates and room
// descriptions. The same content gives the same bytes on every run and machine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Generator.h"
#include "Room.h"

namespace {

// Returns 2 so that main can tell a bad command line apart from a failed run, which exits with 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: sorelume_art [--content DIR] [--out DIR] [--panorama-width N] [--jobs N] [--draft]\n"
                 "  --content DIR        the content folder to read (default: content)\n"
                 "  --out DIR            where the pictures go (default: the content folder)\n"
                 "  --panorama-width N   panorama width in pixels, even, 64 to 8192 (default 4096; height N/2)\n"
                 "  --jobs N             threads (default: every core)\n"
                 "  --draft              one ray a pixel for flat pictures (quick looks, not the sample set)\n");
    return 2;
}

bool WholeNumber(const char* text, int lo, int hi, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Empty text needs its own test, as strtol reads it as 0 with nothing left over. "12px" fails
    // on the leftover letters, and a number too big for long comes back as the largest long,
    // outside the range. out changes only on success.
    if (!*text || *end || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    art::Options options;
    options.content = "content";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--draft") {
            options.draft = true;
            continue;
        }
        // Everything except --draft takes a value, so a last word without one ends here, known or
        // not.
        if (i + 1 >= argc) return Usage();
        const char* v = argv[++i];
        if (a == "--content") options.content = v;
        else if (a == "--out") options.out = v;
        else if (a == "--panorama-width") {
            // The parse runs first, so the test for an even width sees the new number.
            if (!WholeNumber(v, 64, 8192, options.panoramaWidth) || options.panoramaWidth % 2) return Usage();
        } else if (a == "--jobs") {
            if (!WholeNumber(v, 1, 1024, options.jobs)) return Usage();
        } else {
            return Usage();
        }
    }
    // Flushed after each line, so progress shows at once even when the output goes to a pipe.
    options.report = [](const std::string& line) {
        std::printf("art: %s\n", line.c_str());
        std::fflush(stdout);
    };
    // A steady clock, so setting the system time during a run can't distort the figure.
    auto start = std::chrono::steady_clock::now();
    try {
        art::Result r = art::Generate(options);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Warnings are only counted in this line; the exit code stays 0. The temporary string
        // lives until printf returns, so its c_str() holds.
        std::printf("art: %d files in %.1f s%s\n", r.files, s,
                    r.warnings ? (", " + std::to_string(r.warnings) + " warnings").c_str() : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
