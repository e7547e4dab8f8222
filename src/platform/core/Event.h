#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

class EventSubscriber;

// What an event offers a subscriber that does not know its arguments.
class EventLink {
public:
    // Removes every subscription of `s` and forgets it.
    virtual void DropSubscriber(EventSubscriber* s) = 0;

protected:
    ~EventLink() = default;
};

// Something whose member-function subscriptions end with it (every Behaviour is one): when it
// is destroyed, each event it is still subscribed to drops its subscriptions, so no callback
// reaches a destroyed object. Each side keeps a short list of the other; an entry is added at the
// first subscription of a subscriber to an event and removed with the last one, so subscribing
// and unsubscribing in OnEnable and OnDisable allocates nothing once the lists have room. The
// subscriber's first kNearLinks events are kept in the object itself: a pooled object switched
// on for the first time in play (a coin dropped at a death) links to its few events without
// an allocation.
class EventSubscriber {
public:
    EventSubscriber() = default;
    EventSubscriber(const EventSubscriber&) = delete;
    EventSubscriber& operator=(const EventSubscriber&) = delete;

    // Ends every subscription this object holds; its destructor does the same.
    void UnsubscribeFromAllEvents() {
        // Each drop unlinks the event from this list.
        while (linkCount > 0) LinkAt(linkCount - 1)->DropSubscriber(this);
    }
    size_t SubscribedEventCount() const { return linkCount; }

protected:
    ~EventSubscriber() { UnsubscribeFromAllEvents(); }

private:
    template <class... Args>
    friend class Event;
    static constexpr size_t kNearLinks = 4;
    EventLink*& LinkAt(size_t i) {
        return i < kNearLinks ? nearLinks[i] : farLinks[i - kNearLinks];
    }
    void Link(EventLink* e) {
        if (linkCount < kNearLinks)
            nearLinks[linkCount] = e;
        else
            farLinks.push_back(e);
        ++linkCount;
    }
    void Unlink(EventLink* e) {
        for (size_t i = 0; i < linkCount; ++i)
            if (LinkAt(i) == e) {
                LinkAt(i) = LinkAt(linkCount - 1);
                if (--linkCount >= kNearLinks) farLinks.pop_back();
                return;
            }
    }
    EventLink* nearLinks[kNearLinks] = {};
    std::vector<EventLink*> farLinks;  // the links past the first kNearLinks, in order
    size_t linkCount = 0;
};

// A callback list. Handlers run in subscription order; invoking an empty list does nothing.
// A handler may subscribe or unsubscribe (itself or others) while the list runs: a removed
// handler that has not run yet is skipped, and one added during the run waits for the next.
//
// Handlers are identified for Unsubscribe either by the token Subscribe returned or, for member
// functions, by the (object, method) pair, so `Unsubscribe(this, &T::OnX)` removes the first
// subscription of that pair. A member subscription of an EventSubscriber (a Behaviour) ends by
// itself when the subscriber is destroyed; the event may also go first.
template <class... Args>
class Event final : public EventLink {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        for (EventSubscriber* s : subscribers) s->Unlink(this);
    }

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
        if constexpr (std::is_convertible_v<T*, EventSubscriber*>) {
            EventSubscriber* s = object;
            entries.back().subscriber = s;
            if (!IsLinked(s)) {
                subscribers.push_back(s);
                s->Link(this);
            }
        }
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

    void DropSubscriber(EventSubscriber* s) override {
        for (auto& e : entries)
            if (e.live && e.subscriber == s) Remove(e);
        MaybeCompact();
        Unlink(s);  // when it had no live subscription left, Remove has already unlinked it
    }

    // Room for `subscriptions` live subscriptions (each of its own subscriber) without
    // growing the lists; nothing when they have it already.
    void Reserve(size_t subscriptions) {
        if (entries.capacity() < subscriptions && depth == 0) entries.reserve(subscriptions);
        if (subscribers.capacity() < subscriptions) subscribers.reserve(subscriptions);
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
        EventSubscriber* subscriber = nullptr;        // member subscriptions of one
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
        entries.push_back(Entry{std::move(handler), key, ++nextToken, true, nullptr, nullptr});
        ++liveCount;
        return nextToken;
    }

    void Remove(Entry& e) {
        if (!e.live) return;
        e.live = false;
        --liveCount;
        pendingCompaction = true;
        // The subscriber's last subscription here: the two forget each other.
        if (EventSubscriber* s = e.subscriber) {
            for (const auto& other : entries)
                if (other.live && other.subscriber == s) return;
            Unlink(s);
        }
    }

    bool IsLinked(EventSubscriber* s) const {
        for (EventSubscriber* linked : subscribers)
            if (linked == s) return true;
        return false;
    }

    void Unlink(EventSubscriber* s) {
        for (size_t i = 0; i < subscribers.size(); ++i)
            if (subscribers[i] == s) {
                subscribers[i] = subscribers.back();
                subscribers.pop_back();
                s->Unlink(this);
                return;
            }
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
    std::vector<EventSubscriber*> subscribers;  // each with a live member subscription here
    std::vector<std::vector<Entry>> retired;
    size_t liveCount = 0;
    Token nextToken = 0;
    int depth = 0;
    bool pendingCompaction = false;
};

}  // namespace platform
