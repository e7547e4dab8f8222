/*
 * Loads the texts of several languages from one JSON object and answers key lookups from them. A
 * load parses and checks everything in local containers and only then replaces the members, so
 * tables already in use survive a faulty file. Lookups try the current language, then English,
 * then fall back to the key itself, and return references rather than copies. Tr goes through the
 * current engine's table and works without one too.
 */
#include "platform/ui/StringTable.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/JsonText.h"

namespace platform {

bool StringTable::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str(), path, error);
}

bool StringTable::LoadText(std::string_view text, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& where, const std::string& why) {
        if (error) *error = name + ": " + where + ": " + why;
        return false;
    };
    nlohmann::json doc;
    std::string why;
    if (!ParseJson(text, doc, why, true)) return fail("/", why);
    if (!doc.is_object()) return fail("/", "expected an object of languages");
    std::map<std::string, Table, std::less<>> read;
    std::vector<std::string> codes;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string where = "/" + it.key();
        if (it.key().empty()) return fail(where, "a language needs a code");
        if (!it.value().is_object()) return fail(where, "expected an object of texts");
        Table& table = read[it.key()];
        for (auto s = it.value().begin(); s != it.value().end(); ++s) {
            if (!s.value().is_string()) return fail(where + "/" + s.key(), "expected a text");
            table[s.key()] = s.value().get<std::string>();
        }
        codes.push_back(it.key());
    }
    auto english = read.find(kDefault);
    if (english == read.end()) return fail("/", "no English table (\"en\")");
    // English first: it is the fallback of every other table.
    std::erase(codes, std::string(kDefault));
    // With the erase before it, this moves "en" to the front without listing it twice: de, en, zh
    // becomes en, de, zh.
    codes.insert(codes.begin(), kDefault);
    // Every key of another table must be one English has: a stray key is a typo.
    for (const auto& [code, table] : read)
        for (const auto& [key, value] : table)
            if (!english->second.count(key))
                return fail("/" + code + "/" + key, "not a key of the English table");
    // Replacing the tables destroys the old strings, so a reference Get returned earlier must not
    // be kept across a load.
    tables = std::move(read);
    order = std::move(codes);
    // After a successful load the current language is thus one that has a table.
    if (!tables.count(language)) language = kDefault;
    return true;
}

bool StringTable::Has(std::string_view code) const {
    return tables.find(code) != tables.end();
}

bool StringTable::SetLanguage(std::string_view code) {
    if (!Has(code)) return false;
    // Choosing the language already in use succeeds without waking the listeners.
    if (language == code) return true;
    language = std::string(code);
    Log::Debug("Language: " + language);
    // Comes after the assignment because listeners look their texts up again and must find the new
    // language.
    onLanguageChanged.Invoke();
    return true;
}

// Null means the key is absent; an empty text still counts as found.
const std::string* StringTable::Find(const Table& table, std::string_view key) const {
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

bool StringTable::Contains(std::string_view key) const {
    for (const std::string& code : {language, std::string(kDefault)})
        if (auto t = tables.find(code); t != tables.end() && Find(t->second, key)) return true;
    return false;
}

const std::string& StringTable::Get(std::string_view key) const {
    if (auto t = tables.find(language); t != tables.end())
        if (const std::string* s = Find(t->second, key)) return *s;
    if (auto en = tables.find(kDefault); en != tables.end())
        if (const std::string* s = Find(en->second, key)) {
            // The emplace succeeds only for a new language and key pair, which limits the warning
            // to one.
            if (reported.emplace(language, std::string(key)).second)
                Log::Warning("Strings: \"" + std::string(key) + "\" has no " + language +
                             " text; the English one is shown");
            return *s;
        }
    // Set nodes do not move when others are added, so the returned reference stays valid as more
    // unknown keys arrive.
    auto [it, added] = unknownKeys.emplace(key);
    if (added) Log::Warning("Strings: no text for \"" + std::string(key) + "\"");
    return *it;
}

std::string StringTable::LanguageOfLocale(std::string_view locale) {
    const size_t end = locale.find_first_of("_.@-");
    // "zh_CN.UTF-8" is cut at index 2 to "zh"; with no separator the whole name is kept.
    std::string code(locale.substr(0, end));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (code == "c" || code == "posix") return {};
    return code;
}

std::string StringTable::SystemLocale() {
    // A variable that is set but empty is passed over like an unset one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}

StringTable* CurrentStringTable() {
    Engine* e = Engine::Current();
    return e ? e->Service<StringTable>() : nullptr;
}

const std::string& Tr(std::string_view key) {
    if (StringTable* table = CurrentStringTable()) return table->Get(key);
    // Static, so the returned reference outlives the call.
    static std::set<std::string, std::less<>> keys;
    return *keys.emplace(key).first;
}

}  // namespace platform
