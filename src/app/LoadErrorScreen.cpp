/*
 * Builds the load failure message out of ordinary UI objects and hands it to the active scene as
 * one more root. Widget makes a child with a placed rectangle, Label puts text on such a child,
 * and ShowLoadError assembles the whole tree before the scene receives it.
 */
#include "app/LoadErrorScreen.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/storage/PrintableText.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace app {

namespace {

platform::GameObject& Widget(platform::GameObject& parent, const char* name, platform::Vector2 min,
                             platform::Vector2 max, platform::Vector2 at, platform::Vector2 size) {
    auto child = std::make_unique<platform::GameObject>(name);
    auto* r = child->AddComponent<platform::RectTransform>();
    r->anchorMin = min;
    r->anchorMax = max;
    r->anchoredPosition = at;
    r->sizeDelta = size;
    // Taken before the move: child is null afterwards, while the object it pointed to stays at the
    // same heap address.
    platform::GameObject& made = *child;
    parent.AddChild(std::move(child));
    return made;
}

platform::Text& Label(platform::GameObject& parent, const char* name, float y, float height,
                      std::string text, float size, platform::Vector4 color) {
    platform::GameObject& o =
        Widget(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {640, height});
    auto* t = o.AddComponent<platform::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    return *t;
}

}  // namespace

// An active scene must exist when this is called, since the finished tree is handed to it.
void ShowLoadError(platform::Engine& engine, const std::string& why) {
    auto root = std::make_unique<platform::GameObject>("LoadErrorCanvas");
    auto* r = root->AddComponent<platform::RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    Widget(*root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0})
        .AddComponent<platform::Image>()
        ->color = {0.12f, 0.09f, 0.08f, 1};
    // Taken as boxes centred on their y, the labels keep apart: the title covers 155 to 285, the
    // reason -190 to 150, the hint -295 to -225.
    Label(*root, "Title", 220, 130, "THE LEVEL COULD NOT BE LOADED", 46, {0.96f, 0.55f, 0.35f, 1});
    Label(*root, "Reason", -20, 340, platform::PrintableText(why, 400), 26,
          {0.9f, 0.92f, 0.85f, 1});
    Label(*root, "Hint", -260, 70, "Close the window to quit.", 30, {0.9f, 0.92f, 0.85f, 1});
    // Over whatever the scene it was leaving still shows.
    engine.GetActiveScene()->AddRoot(std::move(root));
}

}  // namespace app
