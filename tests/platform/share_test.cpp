/*
 * Checks share posting, URL query building, JPEG encoding, file replacement and background picture
 * writing. The share tests queue posts on a plugin, let an engine step or a direct Deliver call
 * hand back the answers, and then compare what was logged or opened. The picture tests write PNG
 * files into a temporary directory, run them through the platform code and decode the result with
 * stb, so the encoder is judged by an independent reader. Each test builds its own engine or
 * directory, and no state is shared between them.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "platform/Engine.h"
#include "platform/host/SharePlugin.h"
#include "platform/host/UrlOpener.h"
#include "platform/net/HttpClient.h"
#include "platform/render/JpegWriter.h"
#include "support/TempContent.h"

namespace {

namespace fs = std::filesystem;

// Inverse of percent encoding, written here so that the check doesn't lean on the platform's own
// code. A percent sign with fewer than two characters after it is copied as it stands; one
// followed by text that isn't hex makes std::stoi throw.
std::string PercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            // Each escape gives one byte, not one character: %E3%80%90 becomes three bytes that
            // together form a single UTF-8 character.
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(ShareUrls, TheQueryValueDecodesBackToTheTextExactly) {
    // Mixes multi-byte characters, a CR LF pair, URL separators, the plus sign and the four
    // unreserved marks, so a byte that is dropped, doubled or normalised shows up in the round
    // trip.
    const std::string text = "【Dusmere】達成率 60% で脱出！\r\nA+B=C&d/e?f#g ~-._\t\"'\\";
    std::string encoded = platform::PercentEncode(text);
    for (char c : encoded)
        EXPECT_TRUE(std::isalnum((unsigned char)c) || std::string("-._~%").find(c) != std::string::npos) << c;
    // The text opens with a character whose first UTF-8 byte is E3, so a lower-case encoder would
    // be caught at the very first escape.
    EXPECT_EQ(encoded.find("%e3"), std::string::npos) << "upper-case hex";
    EXPECT_EQ(PercentDecode(encoded), text);

    // The four pages cover the choice of separator: a question mark when there is no query, an
    // ampersand after an existing one, nothing extra after a bare question mark, and insertion
    // ahead of a fragment, since text after # would not belong to the query.
    struct Case {
        const char* page;
        const char* want;
    } cases[] = {
        {"https://twitter.example/intent/tweet", "https://twitter.example/intent/tweet?text=a%20b"},
        {"https://twitter.example/intent/tweet?lang=ja", "https://twitter.example/intent/tweet?lang=ja&text=a%20b"},
        {"https://twitter.example/intent/tweet?", "https://twitter.example/intent/tweet?text=a%20b"},
        {"https://twitter.example/intent/tweet#top", "https://twitter.example/intent/tweet?text=a%20b#top"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::WithQueryValue(c.page, "text", "a b"), c.want) << c.page;
}

TEST(SharePlugin, ATwitterResultComesAtTheStartOfALaterStepAndNotForAnOwnerGone) {
    platform::Engine engine;
    auto plugin = std::make_shared<platform::LoggingSharePlugin>(engine.GetLog());
    platform::InstallSharePlugin(engine, plugin);
    std::vector<std::string> log;
    engine.GetLog().AddSink([&](const platform::LogLine& l) { log.push_back(l.text); });

    std::vector<std::string> heard;
    // The answer is set before posting, and the callback writes its name into heard, which must
    // stay empty until the engine steps.
    plugin->SetTwitterResult(platform::ShareResult::NotAvailable);
    plugin->PostTwitter("a \"b\"\n\r\tc\\", "/data/image.jpg",
                        [&](platform::ShareResult r) { heard.push_back(std::string(platform::ShareResultName(r))); });
    EXPECT_TRUE(heard.empty()) << "never inside the call";
    // The popup that asked closed before its answer came.
    auto& gone = engine.CreateObject("Popup");
    // The handle is taken while the object still exists; after Destroy and a step it refers to an
    // owner that is gone.
    platform::Handle<platform::Component> owner = gone.AddComponent<platform::Component>().GetHandle();
    engine.Destroy(gone);
    engine.Step(1.0 / 60);
    // This post must still reach the log, but its callback must not run: "gone" would otherwise
    // appear in heard beside "not available".
    plugin->PostTwitter("x", "", [&](platform::ShareResult) { heard.push_back("gone"); }, owner);
    plugin->PostLine("line\ntext");
    plugin->PostMessage(platform::ShareService::Facebook, "https://store.example/");
    engine.Step(1.0 / 60);
    EXPECT_EQ(heard, std::vector<std::string>{"not available"});
    // The callback of the dead owner has to leave the queue as well, not merely be skipped.
    EXPECT_EQ(plugin->Pending(), 0u);
    std::vector<std::string> shares;
    for (auto& l : log)
        if (l.starts_with("share: ")) shares.push_back(l);
    // Raw strings, so \n here is a backslash and a letter: line breaks, tabs, quotes and
    // backslashes are logged escaped, which keeps each share on one line. The entries also fix the
    // posting order and the word none for an absent image.
    EXPECT_EQ(shares, (std::vector<std::string>{R"(share: Twitter "a \"b\"\n\r\tc\\" image=/data/image.jpg)",
                                                R"(share: Twitter "x" image=none)", R"(share: LINE "line\ntext" image=none)",
                                                R"(share: Facebook "https://store.example/" image=none)"}));
}

TEST(SharePlugin, TheBrowserFormAnswersNotAvailableAndOpensTheSharePages) {
    platform::Engine engine;
    auto opener = std::make_shared<platform::RecordingUrlOpener>();
    engine.SetService<platform::UrlOpener>(opener);
    std::vector<std::string> errors;
    engine.GetLog().AddSink([&](const platform::LogLine& l) {
        if (l.level == platform::LogLevel::Error) errors.push_back(l.text);
    });
    platform::BrowserSharePlugin plugin(engine, {"https://line.example/share", "text", "", ""});
    std::optional<platform::ShareResult> heard;
    plugin.PostTwitter("t", "", [&](platform::ShareResult r) { heard = r; });
    // The plugin is built directly and no engine step runs in this test, so the queued answer is
    // delivered by hand.
    plugin.Deliver();
    EXPECT_EQ(heard, platform::ShareResult::NotAvailable);
    plugin.PostLine("a&b");
    plugin.PostMessage(platform::ShareService::Facebook, "https://store.example/");
    // The ampersand arrives as %26 and can't split the query. Only the LINE page is opened; the
    // Facebook post ends as the single error checked below.
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://line.example/share?text=a%26b"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("facebook_share_page"), std::string::npos) << errors[0];
}

// Peak signal-to-noise ratio over RGB, in dB.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Both buffers must have the same non-zero length. Identical input returns 99 instead of
    // dividing by zero. For scale, a constant error of 8 gives a mean square of 64 and about 30.1
    // dB, just over the limit used below.
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    double mse = sum / double(a.size());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// A smooth picture with some detail, as the posted views are.
std::vector<uint8_t> Scene(int w, int h, int channels) {
    // Values stay between 28 and 248, because 128 plus or minus 100 gains at most 20 from the
    // 16-pixel checks, so the cast never wraps. With four channels the alpha varies too, which
    // makes the picture partly transparent.
    std::vector<uint8_t> px(size_t(w) * h * channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                px[(size_t(y) * w + x) * channels + c] =
                    uint8_t(128 + 100 * std::sin(x * 0.05 + c) * std::cos(y * 0.07 - c) + ((x / 16 + y / 16) % 2) * 20);
    return px;
}

// Uses libpng directly because stb's writer has no palette output. The header and palette must be
// set before png_write_info, and the rows follow it from top to bottom.
void WritePalettePng(const fs::path& file, int w, int h) {
    FILE* f = std::fopen(file.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[4] = {{20, 20, 30}, {200, 180, 150}, {90, 110, 70}, {240, 240, 240}};
    png_set_PLTE(png, info, palette, 4);
    png_write_info(png, info);
    std::vector<png_byte> row(w);
    for (int y = 0; y < h; ++y) {
        // One index byte per pixel, kept inside the four entries by the remainder: x 70, y 40
        // gives 2 + 1 = 3, the lightest colour.
        for (int x = 0; x < w; ++x) row[x] = png_byte((x / 32 + y / 32) % 4);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Every kind of picture the content can hold comes back from the JPEG at its size, close to the source:
// 30 dB and more at quality 90 (alpha compared as flattened over black).
TEST(JpegWriter, EveryKindOfPictureComesBackAtItsSizeAndCloseToItsSource) {
    testing_support::TempDir dir;
    // A height of 63 is not a multiple of the 8-pixel JPEG block, so the last row of blocks is
    // partial and the padding must not show in the decoded size.
    const int w = 120, h = 63;
    struct Kind {
        const char* name;
        int channels;  // 0: palette
    } kinds[] = {{"grey", 1}, {"rgb", 3}, {"rgba", 4}, {"palette", 0}};
    for (const Kind& k : kinds) {
        fs::path source = dir.Path() / (std::string(k.name) + ".png");
        if (k.channels) {
            auto px = Scene(w, h, k.channels);
            ASSERT_TRUE(stbi_write_png(source.c_str(), w, h, k.channels, px.data(), w * k.channels));
        } else {
            WritePalettePng(source, w, h);
        }
        std::string error;
        auto picture = platform::ReadPictureFile(source, error);
        ASSERT_TRUE(picture) << error;
        std::vector<uint8_t> flat(size_t(w) * h * 3);
        // Builds the expected picture by multiplying each colour by its alpha, with 127 added to
        // round to nearest: 200 at alpha 128 gives 25727 / 255 = 100. At alpha 255 the colour is
        // unchanged.
        for (size_t i = 0; i < size_t(w) * h; ++i)
            for (int c = 0; c < 3; ++c) flat[i * 3 + c] = uint8_t((picture->rgba[i * 4 + c] * picture->rgba[i * 4 + 3] + 127) / 255);

        std::vector<uint8_t> jpeg = platform::EncodeJpeg(*picture);
        int jw = 0, jh = 0, n = 0;
        // The final 3 forces RGB output whatever the file holds, so the decoded buffer has the
        // same layout as flat.
        stbi_uc* back = stbi_load_from_memory(jpeg.data(), int(jpeg.size()), &jw, &jh, &n, 3);
        ASSERT_NE(back, nullptr) << k.name;
        EXPECT_EQ(jw, w);
        EXPECT_EQ(jh, h);
        EXPECT_GT(Psnr(flat, std::vector<uint8_t>(back, back + flat.size())), 30.0) << k.name;
        stbi_image_free(back);
    }
    std::string error;
    EXPECT_FALSE(platform::ReadPictureFile(dir.Path() / "missing.png", error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

// A writer killed at any moment leaves the old file or the new one, whole; the next write clears what it
// left behind, and a link at the name is replaced rather than written through.
TEST(JpegWriter, AKilledWriteNeverLeavesATornFile) {
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "image.jpg";
    // Each content is a single repeated letter, so a short file or a mixture of both writes equals
    // neither string.
    const std::string a(300000, 'a'), b(300000, 'b');
    std::string error;
    // The file must exist before the first kill, or a child stopped early would leave nothing to
    // read and the round would fail.
    ASSERT_TRUE(platform::ReplaceFile(file, a, error)) << error;
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves this loop, so it can't run on into the rest of the test; only the
        // kill ends it.
        if (child == 0) {
            std::string e;
            for (int i = 0;; ++i) platform::ReplaceFile(file, i % 2 ? a : b, e);
        }
        usleep(std::uniform_int_distribution<int>(200, 6000)(random));
        // SIGKILL can't be caught, so the writer gets no chance to tidy up. Waiting for the child
        // both reaps it and makes sure nothing is still writing when the file is read.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::ifstream in(file, std::ios::binary);
        std::string have((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(have == a || have == b) << "round " << round << ": " << have.size() << " bytes";
    }
    ASSERT_TRUE(platform::ReplaceFile(file, a, error)) << error;
    // Counted before the next file is created, so the one entry expected is image.jpg itself.
    const auto files = std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator{});
    EXPECT_EQ(files, 1) << "what the killed writers left is gone";

    const fs::path elsewhere = dir.Path() / "elsewhere";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // link is made.
    std::ofstream(elsewhere) << "keep";
    fs::remove(file);
    fs::create_symlink(elsewhere, file);
    ASSERT_TRUE(platform::ReplaceFile(file, b, error)) << error;
    EXPECT_FALSE(fs::is_symlink(file));
    std::ifstream keep(elsewhere);
    std::string kept((std::istreambuf_iterator<char>(keep)), {});
    EXPECT_EQ(kept, "keep");
}

// The encode runs on the worker; a picture that does not read removes the old file, so a post never
// carries another type's picture.
TEST(JpegWriter, TheBackgroundWriteReportsOnTheMainThreadAndRemovesTheOldPictureOnAFault) {
    testing_support::TempDir dir;
    platform::Engine engine;
    auto http = platform::InstallHttpClient(engine);
    auto px = Scene(64, 32, 4);
    const fs::path source = dir.Path() / "src.png", target = dir.Path() / "image.jpg";
    ASSERT_TRUE(stbi_write_png(source.c_str(), 64, 32, 4, px.data(), 64 * 4));
    std::optional<std::string> heard;
    const auto mainThread = std::this_thread::get_id();
    // Runs for both writes; it checks the calling thread and stores the error text, which also
    // ends the waiting loop.
    auto done = [&](const std::string& e) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        heard = e;
    };
    platform::WriteJpegInBackground(engine, source, target, done);
    // Waiting alone is not enough, as the engine has to step for the answer to be handed over. The
    // limit of 500 turns makes a lost answer fail instead of hanging.
    for (int i = 0; i < 500 && !heard; ++i) {
        http->WaitForResult(0.01);
        engine.Step(1.0 / 60);
    }
    // Success is an empty error text. An optional still unset compares unequal, so a callback that
    // never came fails here as well.
    ASSERT_EQ(heard, std::string());
    int w = 0, h = 0, n = 0;
    stbi_uc* back = stbi_load(target.c_str(), &w, &h, &n, 3);
    ASSERT_NE(back, nullptr);
    stbi_image_free(back);
    EXPECT_EQ(w, 64);

    // Without the reset the second loop would end at once on the first answer. The JPEG from the
    // first write stays in place, as it is the old picture that the failed write must remove.
    heard.reset();
    platform::WriteJpegInBackground(engine, dir.Path() / "missing.png", target, done);
    for (int i = 0; i < 500 && !heard; ++i) {
        http->WaitForResult(0.01);
        engine.Step(1.0 / 60);
    }
    ASSERT_TRUE(heard);
    EXPECT_NE(heard->find("missing.png"), std::string::npos) << *heard;
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
