/*
 * Checks and builds web addresses and hands them to the installed browser opener. OpenURL is the
 * gate: it tests the address with IsWebAddress before it looks for an opener, so a refused address
 * is reported the same way with or without one. WithQueryValue prepares addresses that carry text,
 * using PercentEncode for the value.
 */
#include "platform/host/UrlOpener.h"

#include "platform/Engine.h"

namespace platform {

namespace {

// The prefix must be given in lower case, as just the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
    // Unsigned, so bytes from 0x80 up are not taken for negative values and pass this test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else return false;
    // The host: what comes before the path, query or fragment must not be empty.
    const size_t end = url.find_first_of("/?#", rest);
    const std::string_view authority = url.substr(rest, end == std::string_view::npos ? url.npos : end - rest);
    const size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

std::string PercentEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the worst case, so the string does not grow again.
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
    return out;
}

std::string WithQueryValue(std::string_view url, std::string_view key, std::string_view value) {
    const size_t hash = url.find('#');
    const std::string_view base = url.substr(0, hash), fragment = hash == url.npos ? std::string_view{} : url.substr(hash);
    std::string out(base);
    if (base.find('?') == base.npos) out += '?';
    else if (base.back() != '?' && base.back() != '&') out += '&';
    out += key;
    out += '=';
    out += PercentEncode(value);
    out += fragment;
    return out;
}

bool OpenURL(Engine& engine, const std::string& url) {
    if (!IsWebAddress(url)) {
        engine.GetLog().Error("not a web address, not opened: \"" + url + "\" (only http and https)");
        return false;
    }
    UrlOpener* opener = engine.GetService<UrlOpener>();
    if (!opener) {
        engine.GetLog().Error("no URL opener: " + url + " is not opened");
        return false;
    }
    opener->Open(url);
    // True says the opener was called, not that a page appeared.
    return true;
}

void LoggingUrlOpener::Open(const std::string& url) { log_.Info("open URL: " + url); }

}  // namespace platform
