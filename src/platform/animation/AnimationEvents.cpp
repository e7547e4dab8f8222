/*
 * Maps behaviour types and event names to callable methods in one process-wide table, and calls
 * the matching ones on an object's behaviours. Add fills the table, and Send looks up each
 * component's type in it.
 */
#include "platform/animation/AnimationEvents.h"

#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"

namespace platform {

namespace {

struct Entry {
    std::string function;
    std::function<void(Behaviour&)> call;
};

// Created on first use, so registration also works from static initialisers in other source files.
std::unordered_map<std::type_index, std::vector<Entry>>& Table() {
    static std::unordered_map<std::type_index, std::vector<Entry>> table;
    return table;
}

}  // namespace

void AnimationEvents::Add(std::type_index type, std::string function,
                          std::function<void(Behaviour&)> call) {
    std::vector<Entry>& entries = Table()[type];
    for (Entry& e : entries)
        if (e.function == function) {
            e.call = std::move(call);
            return;
        }
    entries.push_back(Entry{std::move(function), std::move(call)});
}

int AnimationEvents::Send(GameObject& object, std::string_view function) {
    const auto& table = Table();
    int calls = 0;
    // Components are only ever added, and one added by a handler waits for the next event.
    const size_t n = object.Components().size();
    for (size_t i = 0; i < n; ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.Components()[i].get());
        // Tested just before each call, so a behaviour disabled by an earlier handler is left out.
        if (!b || !b->isActiveAndEnabled()) continue;
        // typeid on the dereferenced pointer gives the dynamic type, so methods registered for a
        // base class are not found here.
        auto it = table.find(std::type_index(typeid(*b)));
        if (it == table.end()) continue;
        for (size_t k = 0; k < it->second.size(); ++k)
            if (it->second[k].function == function) {
                it->second[k].call(*b);
                ++calls;
                break;
            }
    }
    return calls;
}

}  // namespace platform
