#include "platform/storage/PreferenceStore.h"

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/JsonText.h"
#include "platform/storage/PrintableText.h"

namespace platform {

using Json = nlohmann::json;

PreferenceStore::PreferenceStore(FileStore files) : files(std::move(files)) {
    Load();
}

PreferenceStore::Entry* PreferenceStore::Find(std::string_view key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &entries[it->second];
}

const PreferenceStore::Entry* PreferenceStore::Find(std::string_view key) const {
    return const_cast<PreferenceStore*>(this)->Find(key);
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const Entry* e = Find(key);
    return e ? e->value : defaultValue;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    if (Entry* e = Find(key)) {
        if (e->value == value && !fileStale) return;
        e->value = value;
    } else {
        // JSON keys must be UTF-8; a key the file could not hold is refused here rather than
        // silently renamed on the next start.
        try {
            (void)Json(std::string(key)).dump();
        } catch (const Json::exception&) {
            Log::Warning(
                Format("Preferences: refused key \"{0}\" (not UTF-8 text)", PrintableText(key)));
            return;
        }
        Add(std::string(key), value);
    }
    Save();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const Entry* e = Find(key);
    if (!e) return;
    entries.erase(entries.begin() + (e - entries.data()));
    Reindex();
    Save();
}

void PreferenceStore::DeleteAll() {
    if (entries.empty() && !fileStale) return;
    entries.clear();
    index.clear();
    Save();
}

void PreferenceStore::Add(std::string key, int32_t value) {
    index.emplace(key, entries.size());
    entries.push_back(Entry{std::move(key), value});
}

void PreferenceStore::Reindex() {
    index.clear();
    for (size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].key, i);
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const auto& e : entries) keys.push_back(e.key);
    return keys;
}

namespace {

// Reads the flat {"key": integer, ...} object straight into the store, in one pass and without
// building a document (an ordered document searches its keys linearly as it grows).
class PrefsReader {
public:
    using J = nlohmann::json;
    explicit PrefsReader(std::function<void(std::string&, int32_t)> add) : add(std::move(add)) {}

    bool null() { return Value(false, 0); }
    bool boolean(bool) { return Value(false, 0); }
    bool number_integer(J::number_integer_t v) {
        return Value(
            v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(),
            v);
    }
    bool number_unsigned(J::number_unsigned_t v) {
        return Value(v <= uint64_t(std::numeric_limits<int32_t>::max()), int64_t(v));
    }
    bool number_float(J::number_float_t, const J::string_t&) { return Value(false, 0); }
    bool string(J::string_t&) { return Value(false, 0); }
    bool binary(J::binary_t&) { return Value(false, 0); }
    bool key(J::string_t& k) {
        if (depth == 1) currentKey = std::move(k);
        return true;
    }
    bool start_object(std::size_t) {
        if (depth == 0) sawObject = true;
        if (depth == 1) Value(false, 0);
        ++depth;
        return true;
    }
    bool end_object() {
        if (--depth == 0) closed = true;
        return true;
    }
    bool start_array(std::size_t) {
        if (depth == 1) Value(false, 0);
        ++depth;
        return true;
    }
    bool end_array() { return --depth, true; }
    bool parse_error(std::size_t, const std::string&, const J::exception&) { return false; }

    bool sawObject = false;
    int bad = 0;
    std::string firstBad;
    bool closed = false;  // the top-level object ended (anything wrong came after it)

private:
    // One member's value at the top level; anything deeper belongs to a value already counted.
    bool Value(bool ok, int64_t v) {
        if (depth != 1) return true;
        if (ok) {
            add(currentKey, static_cast<int32_t>(v));
        } else if (bad++ == 0) {
            firstBad = currentKey;
        }
        return true;
    }

    std::function<void(std::string&, int32_t)> add;
    std::string currentKey;
    int depth = 0;
};

}  // namespace

void PreferenceStore::Load() {
    std::string text, why;
    switch (files->ReadText(kFileName, text, &why)) {
        case TextFileStatus::Missing:
            return;
        case TextFileStatus::Unreadable:
            // The file may hold every other setting; replacing it would lose them all.
            Log::Warning(
                Format("Preferences: cannot read {0} ({1}); changes are kept for this "
                       "run only and the file is left as it is",
                       kFileName, why));
            files.reset();
            return;
        case TextFileStatus::Read:
            break;
    }
    const auto add = [this](std::string& key, int32_t value) {
        if (Entry* e = Find(key))
            e->value = value;  // a repeated key: the last value wins, the first place stays
        else
            Add(std::move(key), value);
    };
    PrefsReader reader(add);
    size_t errorAt = 0;
    const bool parsed = ScanJson(text, reader, why, false, &errorAt);
    const bool whole = parsed && reader.sawObject;
    if (!whole && !reader.closed) {
        // Cut off or damaged part way: the member the damage reached may hold a cut value
        // ("Coins": 12 of 1200), so only the members before the last comma ahead of the damage
        // are read again, as a whole object; when that does not parse either, nothing is kept.
        entries.clear();
        index.clear();
        size_t comma = std::min(errorAt, text.size());
        for (int tries = 0; tries < 8 && comma > 0; ++tries) {
            comma = text.rfind(',', comma - 1);
            if (comma == std::string::npos) break;
            std::string why2;
            const std::string before = text.substr(0, comma) + "}";
            PrefsReader again(add);
            if (ScanJson(before, again, why2) && again.sawObject) break;
            entries.clear();
            index.clear();
        }
    }
    if (whole && reader.bad == 0) return;
    // The next change rewrites the file from what was read: the damaged text is kept beside it.
    fileStale = true;
    const std::optional<std::string> copy = files->KeepDamaged(kFileName, text);
    const std::string kept =
        copy ? Format("; kept as {0}", *copy) : std::string("; no copy could be kept");
    if (!whole) {
        Log::Warning(Format("Preferences: {0} is {1}{2}; {3}", kFileName,
                            parsed ? "not a JSON object" : why, kept,
                            entries.empty() ? std::string("using defaults")
                                            : Format("read {0} value(s) before the damage, the "
                                                     "rest are defaults",
                                                     entries.size())));
        return;
    }
    Log::Warning(
        Format("Preferences: ignored {0} value(s) that are not 32-bit integers, first \"{1}\"{2}",
               reader.bad, PrintableText(reader.firstBad, 60), kept));
}

void PreferenceStore::Save() {
    if (!files) return;
    // The same text as a two-space JSON dump, built in one pass: the keys are already unique.
    std::string text = entries.empty() ? "{}" : "{\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        text += "  ";
        text += Json(entries[i].key).dump();
        text += ": ";
        text += std::to_string(entries[i].value);
        text += i + 1 < entries.size() ? ",\n" : "\n}";
    }
    text += '\n';
    // A failed write keeps the file stale, so the next change tries the whole file again.
    fileStale = !files->Write(kFileName, text);
}

}  // namespace platform
