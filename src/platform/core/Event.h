#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// A callback list. Handlers run in subscription order; invoking an empty list does nothing.
// A handler may subscribe or unsubscribe (itself or others) while the list runs: a removed
// handler that has not run yet is skipped, and one added during the run waits for the next.
//
// Handlers are identified for Unsubscribe either by the token Subscribe returned or, for member
// functions, by the (object, method) pair, so `Unsubscribe(this, &T::OnX)` removes the first
// subscription of that pair.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Subscribe(Handler handler) { return Add(std::move(handler), Key{}); }

    // Member subscriptions keep the object and method inline (no std::function), so
    // subscribing one allocates nothing once the list has room.
    template <class T>
    Token Subscribe(T* object, void (T::*method)(Args...)) {
        Token t = Add(Handler(), MakeKey(object, method));
        entries.back().call = [](const Key& k, Args... args) {
            void (T::*m)(Args...);
            std::memcpy(&m, k.method, sizeof m);
            (static_cast<T*>(const_cast<void*>(k.object))->*m)(args...);
        };
        return t;
    }

    // Removes the subscription with this token; false when none has it.
    bool Unsubscribe(Token token) {
        for (auto& e : entries)
            if (e.live && e.token == token) return Remove(e), MaybeCompact(), true;
        return false;
    }

    // Removes the first live subscription of this object and method.
    template <class T>
    bool Unsubscribe(T* object, void (T::*method)(Args...)) {
        Key key = MakeKey(object, method);
        for (auto& e : entries)
            if (e.live && e.key == key) return Remove(e), MaybeCompact(), true;
        return false;
    }

    // Removes every subscription made for this object through the member form.
    void UnsubscribeAll(const void* object) {
        for (auto& e : entries)
            if (e.live && e.key.object == object && object) Remove(e);
        MaybeCompact();
    }

    void Invoke(Args... args) {
        if (liveCount == 0) return;
        const size_t n = entries.size();
        ++depth;
        for (size_t i = 0; i < n; ++i) {
            if (!entries[i].live) continue;
            // A handler that subscribes may grow the list; Add keeps the old storage alive
            // until the run ends, so the running handler is never destroyed under itself.
            if (entries[i].call)
                entries[i].call(entries[i].key, args...);
            else
                entries[i].handler(args...);
        }
        --depth;
        MaybeCompact();
    }

    void Clear() {
        for (auto& e : entries) Remove(e);
        MaybeCompact();
    }

    bool Empty() const { return liveCount == 0; }
    size_t Count() const { return liveCount; }

private:
    struct Key {
        const void* object = nullptr;
        unsigned char method[2 * sizeof(void*)] = {};
        bool operator==(const Key& o) const {
            return object == o.object && std::memcmp(method, o.method, sizeof method) == 0;
        }
    };
    struct Entry {
        Handler handler;
        Key key;
        Token token = 0;
        bool live = true;
        void (*call)(const Key&, Args...) = nullptr;  // member subscriptions
    };

    template <class T, class M>
    static Key MakeKey(T* object, M method) {
        static_assert(sizeof(M) <= sizeof(Key::method));
        Key k;
        k.object = object;
        std::memcpy(k.method, &method, sizeof(M));
        return k;
    }

    Token Add(Handler handler, Key key) {
        MaybeCompact();
        // During a run, entries may not move under the running handler: reserve ahead.
        if (depth > 0 && entries.size() == entries.capacity()) {
            std::vector<Entry> grown;
            grown.reserve(entries.capacity() * 2 + 4);
            for (auto& e : entries) grown.push_back(std::move(e));
            // The running handler's std::function was moved; keep it alive until the run ends.
            retired.push_back(std::move(entries));
            entries = std::move(grown);
        }
        entries.push_back(Entry{std::move(handler), key, ++nextToken, true, nullptr});
        ++liveCount;
        return nextToken;
    }

    void Remove(Entry& e) {
        if (!e.live) return;
        e.live = false;
        --liveCount;
        pendingCompaction = true;
    }

    void MaybeCompact() {
        if (depth != 0) return;
        if (pendingCompaction) Compact();
        retired.clear();
    }

    void Compact() {
        std::erase_if(entries, [](const Entry& e) { return !e.live; });
        retired.clear();
        pendingCompaction = false;
    }

    std::vector<Entry> entries;
    std::vector<std::vector<Entry>> retired;
    size_t liveCount = 0;
    Token nextToken = 0;
    int depth = 0;
    bool pendingCompaction = false;
};

}  // namespace platform
