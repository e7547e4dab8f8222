#include "platform/storage/JsonText.h"

#include "platform/storage/PrintableText.h"

namespace platform {

namespace json_detail {

std::string ParseErrorText(const nlohmann::json::exception& e) {
    // The library quotes the last token it read, which may be a whole megabyte of string.
    return "not valid JSON: " + PrintableText(e.what(), 200);
}

std::string DuplicateKeyText(const std::string& key) {
    return "not valid JSON: the member \"" + PrintableText(key, 80) +
           "\" appears twice in one object";
}

std::string TooDeepText() {
    return "not valid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
}

}  // namespace json_detail

bool JsonDepthWithinLimit(std::string_view text, std::string& why) {
    // Outside strings only quotes and brackets matter, inside them only quotes and escapes:
    // everything else is passed over in tight loops.
    const char* p = text.data();
    const char* const end = p + text.size();
    int depth = 0;
    while (p < end) {
        while (p < end && *p != '"' && *p != '[' && *p != ']' && *p != '{' && *p != '}') ++p;
        if (p == end) break;
        const char c = *p++;
        if (c == '"') {
            while (p < end && *p != '"') {
                // An escape takes the character after it, a quote included.
                if (*p == '\\' && ++p == end) break;
                ++p;
            }
            if (p < end) ++p;  // the closing quote
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                why = json_detail::TooDeepText();
                return false;
            }
        } else {
            --depth;
        }
    }
    return true;
}

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& why,
               bool rejectDuplicateKeys) {
    out = nullptr;
    nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom(out, false);
    if (ScanJson(text, dom, why, rejectDuplicateKeys) && !dom.is_errored()) return true;
    out = nullptr;
    return false;
}

}  // namespace platform
