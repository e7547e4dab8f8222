#include "platform/services/Browser.h"

#include <SDL.h>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/PrintableText.h"

namespace platform {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool Browser::IsWebUrl(std::string_view url) {
    size_t rest;
    // Schemes are case-insensitive ("HTTPS://" is the same page).
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // A host must follow, and a URL never holds spaces or control bytes; the opener could
    // read such a string as more than one argument.
    if (url.size() == rest || url[rest] == '/') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Browser::OpenUrl(std::string_view url) {
    if (!IsWebUrl(url)) {
        Log::Warning(Format("Refused URL {0}", PrintableText(url)));
        return false;
    }
    std::string text(url);
    if (headless) {
        Log::Debug(Format("Open URL {0}", text));
    } else if (SDL_OpenURL(text.c_str()) != 0) {
        Log::Warning(Format("Cannot open URL {0} ({1})", text, SDL_GetError()));
        return false;
    }
    opened.push_back(std::move(text));
    return true;
}

}  // namespace platform
