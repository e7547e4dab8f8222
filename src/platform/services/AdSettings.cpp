/*
 * Turns the text of the --ads flag into the three kind switches of AdSettings. A lone "none" or
 * "all" sets them together; other text is cut at commas, and each trimmed item must match a kind
 * exactly, case included. Matches gather in locals and are copied out after the last item passes,
 * which is what keeps a half-read list out of the settings.
 */
#include "platform/services/AdSettings.h"

#include "platform/core/Format.h"
#include "platform/storage/PrintableText.h"

namespace platform {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

bool ParseAdKinds(std::string_view value, AdSettings& settings, std::string& error) {
    const std::string_view whole = Trim(value);
    if (whole == "none" || whole == "all") {
        const bool on = whole == "all";
        settings.rewarded = settings.interstitial = settings.banner = on;
        return true;
    }
    if (whole.empty()) {
        error = "--ads: empty value (use none, all, or reward,inter,banner)";
        return false;
    }
    bool rewarded = false, interstitial = false, banner = false;
    size_t start = 0;
    // The bound is <= so the empty item after a trailing comma is still read: for "reward," (size
    // 7) start becomes 7 and the empty item is refused. With no comma left, start becomes size + 1
    // and the loop ends.
    while (start <= whole.size()) {
        size_t comma = whole.find(',', start);
        if (comma == std::string_view::npos) comma = whole.size();
        const std::string_view item = Trim(whole.substr(start, comma - start));
        if (item == "reward")
            rewarded = true;
        else if (item == "inter")
            interstitial = true;
        else if (item == "banner")
            banner = true;
        else if (item == "none" || item == "all") {
            error = Format("--ads: \"{0}\" stands alone, not in a list", item);
            return false;
        } else {
            error = Format("--ads: unknown ad kind \"{0}\" (use reward, inter, banner)",
                           PrintableText(item, 40));
            return false;
        }
        start = comma + 1;
    }
    settings.rewarded = rewarded;
    settings.interstitial = interstitial;
    settings.banner = banner;
    return true;
}

}  // namespace platform
