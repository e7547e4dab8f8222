#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Event.h"

namespace platform {

// The words on screen, one table per language. The file is one JSON object: each language
// code ("en", "zh") maps to an object of key -> text, the English table first and complete;
// the other tables may leave keys out. Number formats keep their places ("{0}", "{0}/{1}") and
// the words around them come from the table, so "level.label" is "LV. {0}" in English.
//
// The app sets one table on the engine (Engine::Service<StringTable>); game code reads it
// through Tr(). A key the chosen language lacks gives the English text, logged once per key
// and language; one that English lacks too gives the key itself, logged once.
class StringTable {
public:
    static constexpr const char* kDefault = "en";

    // False with the file's name and the JSON path of the fault; nothing is kept then.
    bool LoadFile(const std::string& path, std::string* error);
    bool LoadText(std::string_view json, const std::string& name, std::string* error);

    bool Has(std::string_view language) const;
    // The language codes in the file's order (English first).
    const std::vector<std::string>& Languages() const { return order; }
    // Switches the language and tells the listeners; an unknown code changes nothing (false).
    bool SetLanguage(std::string_view language);
    const std::string& Language() const { return language; }

    // The text of `key` in the current language (see above for missing keys).
    const std::string& Get(std::string_view key) const;
    // True when the current language or English has `key`.
    bool Contains(std::string_view key) const;

    // Raised after every change of language; labels and formatted texts refresh on it.
    Event<> onLanguageChanged;

    // The language of a locale name: "zh_CN.UTF-8" -> "zh", "en_GB" -> "en"; "", "C" and
    // "POSIX" name none (empty).
    static std::string LanguageOfLocale(std::string_view locale);
    // The system's locale for messages: LC_ALL, then LC_MESSAGES, then LANG (empty: none set).
    static std::string SystemLocale();

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    const std::string* Find(const Table& table, std::string_view key) const;

    std::map<std::string, Table, std::less<>> tables;
    std::vector<std::string> order;
    std::string language = kDefault;
    mutable std::set<std::pair<std::string, std::string>, std::less<>> reported;
    mutable std::set<std::string, std::less<>> unknownKeys;  // kept so Get can hand out a reference
};

// The current engine's string table's text for `key`; with no table set (a bare test world),
// the key itself.
const std::string& Tr(std::string_view key);
// The table itself, or null.
StringTable* CurrentStringTable();

}  // namespace platform
