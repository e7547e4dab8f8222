#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform {

// Every JSON text the game reads from outside (data files, saves, preferences, input scripts)
// goes through here. Values nested deeper than this are refused before any of them is built:
// nothing the game ships comes near it, and copying or freeing a deep value recurses once per
// level.
inline constexpr int kMaxJsonDepth = 64;

namespace json_detail {

std::string ParseErrorText(const nlohmann::json::exception& e);
std::string TooDeepText();
std::string DuplicateKeyText(const std::string& key);

// Forwards SAX events to `inner` and stops the parse at the first container opened below
// kMaxJsonDepth.
template <class Inner>
class DepthLimited {
public:
    using J = nlohmann::json;
    DepthLimited(Inner& inner, bool rejectDuplicateKeys)
        : inner(inner), rejectDuplicateKeys(rejectDuplicateKeys) {}

    bool null() { return inner.null(); }
    bool boolean(bool v) { return inner.boolean(v); }
    bool number_integer(J::number_integer_t v) { return inner.number_integer(v); }
    bool number_unsigned(J::number_unsigned_t v) { return inner.number_unsigned(v); }
    bool number_float(J::number_float_t v, const J::string_t& s) {
        return inner.number_float(v, s);
    }
    bool string(J::string_t& v) { return inner.string(v); }
    bool binary(J::binary_t& v) { return inner.binary(v); }
    bool key(J::string_t& v) {
        // A member named twice in one object would silently keep only one of its values (a
        // text merge of two edits does this): such game data is refused instead.
        if (rejectDuplicateKeys && !objectKeys[depth - 1].Insert(v)) {
            error = DuplicateKeyText(v);
            return false;
        }
        return inner.key(v);
    }
    bool start_object(std::size_t n) {
        if (!Enter()) return false;
        if (rejectDuplicateKeys) {
            if (objectKeys.size() < static_cast<std::size_t>(depth)) objectKeys.resize(depth);
            objectKeys[depth - 1].Clear();
        }
        return inner.start_object(n);
    }
    bool end_object() { return --depth, inner.end_object(); }
    bool start_array(std::size_t n) { return Enter() && inner.start_array(n); }
    bool end_array() { return --depth, inner.end_array(); }
    bool parse_error(std::size_t at, const std::string& token, const nlohmann::json::exception& e) {
        error = ParseErrorText(e);
        errorAt = at;
        return false;
    }

    bool tooDeep = false;
    std::string error;
    std::size_t errorAt = 0;  // the byte a syntax error was found at (0 for other stops)

private:
    bool Enter() {
        if (++depth <= kMaxJsonDepth) return true;
        tooDeep = true;
        error = TooDeepText();
        return false;
    }
    Inner& inner;
    const bool rejectDuplicateKeys;
    int depth = 0;
    // The member names of one open object. Most objects have a handful: those are compared in
    // place, in slots kept from object to object (nothing is allocated for them after the
    // first); past kFew the names go to a hash set, so a huge object stays linear.
    class KeySet {
    public:
        static constexpr std::size_t kFew = 16;
        void Clear() {
            count = 0;
            many.clear();
        }
        // False when `key` is in the set already.
        bool Insert(const std::string& key) {
            if (count < kFew) {
                for (std::size_t i = 0; i < count; ++i)
                    if (few[i] == key) return false;
                few[count++] = key;
                return true;
            }
            if (count++ == kFew) many.insert(few.begin(), few.end());
            return many.insert(key).second;
        }

    private:
        std::array<std::string, kFew> few;
        std::size_t count = 0;
        std::unordered_set<std::string> many;
    };
    // The member names seen so far in the open object of each depth (arrays leave theirs
    // unused), grown as deeper objects open: on the heap, as a page's stack is small.
    std::vector<KeySet> objectKeys;
};

}  // namespace json_detail

// Feeds `text` to a SAX handler (nlohmann's interface, for nlohmann::json's value types) under
// the nesting limit. False with `why` ("not valid JSON: ..." or "nested deeper than 64 levels")
// when the text is not one whole JSON value or the handler stopped it.
// With `rejectDuplicateKeys`, a member named twice in one object stops the parse too.
// `errorAt`, when given, gets the byte offset of a syntax error (0 for other stops).
template <class Handler>
bool ScanJson(std::string_view text, Handler& handler, std::string& why,
              bool rejectDuplicateKeys = false, std::size_t* errorAt = nullptr) {
    json_detail::DepthLimited<Handler> guard(handler, rejectDuplicateKeys);
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &guard,
                                              nlohmann::json::input_format_t::json, true);
    if (!ok) why = guard.error.empty() ? "not valid JSON" : guard.error;
    if (errorAt) *errorAt = ok ? 0 : guard.errorAt;
    return ok;
}

// Whether `text`, read as JSON, opens no container below kMaxJsonDepth; false with `why` (the
// same words as the parse's) when it does. Only brackets outside strings are counted: it is no
// syntax check, and is meant for text that a JSON reader of its own parses next, which refuses
// what is not JSON. Its depth agrees with that reader's on every prefix the reader accepts.
bool JsonDepthWithinLimit(std::string_view text, std::string& why);

// Parses `text` into `out` under the nesting limit. False with `why`, `out` left null, when it
// is not a whole JSON value.
// Game data (scenes, prefabs, data assets) passes `rejectDuplicateKeys`: an authored file that
// names a member twice is a mistake, and so is a script that does. Saves and preferences keep their
// own rules.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& why,
               bool rejectDuplicateKeys = false);

}  // namespace platform
