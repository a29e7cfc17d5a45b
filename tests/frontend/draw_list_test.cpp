// The draw list kept from the World's drawables against a walk of the whole tree, as objects and
// components come and go, in a small world of its own and in real play.
#include "frontend/draw_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scenes/game_data.hpp"
#include "tests/frontend/window_fixture.hpp"
#include "tests/support/scene_moments.hpp"
#include "tests/support/world_fixture.hpp"

namespace emberpath::testing {
namespace {

using ember::Canvas;
using ember::Component;
using ember::GameObject;

// The draw list is checked against a slow reference that works out from the tree alone what a
// frame must draw and in which order. One fixture builds a small world, changes it step by step,
// and after each step updates its own list and compares the two as lists of names. The play test
// makes the same comparison on the window's own list after every frame it plays. The list has to
// be brought up to date before it is read, by an explicit update in the small world and by the
// frame in play.
template <class T>
const T* EnabledOn(const GameObject& object) {
    const T* component = object.GetComponent<T>();
    return component && component->enabled() ? component : nullptr;
}

// Adds the drawables under one canvas, a parent's before its children's and siblings in order, so
// later ones lie on top. It doesn't check that the object it is given is active: the caller has
// done that for the root, and the recursion does it for each child.
void WalkCanvas(const GameObject& object, std::vector<const Component*>& out) {
    // This needs a pass of its own before anything is added: an image that stands before the
    // disabled canvas among the components would otherwise slip in.
    for (const auto& component : object.components())
        if (const auto* canvas = dynamic_cast<const Canvas*>(component.get());
            canvas && !canvas->enabled())
            return;
    for (const auto& component : object.components()) {
        const Component* c = component.get();
        if (c->enabled() &&
            (dynamic_cast<const ember::Image*>(c) || dynamic_cast<const ember::RawImage*>(c) ||
             dynamic_cast<const ember::Text*>(c)))
            out.push_back(c);
    }
    // activeSelf is enough here, as every object above on the way down has already been found
    // active.
    for (const GameObject* child : object.children())
        if (child->activeSelf()) WalkCanvas(*child, out);
}

// What a frame must draw, found the slow way: every object in tree order, every component looked
// at.
std::vector<const Component*> FreshWalk(const ember::World& world) {
    const std::vector<GameObject*> order = world.TreeOrder();
    // Without an active camera the play plane is left out and only screen-space canvases are
    // drawn.
    bool camera = false;
    for (const GameObject* object : order)
        for (const auto& component : object->components())
            if (dynamic_cast<const ember::Camera*>(component.get()) &&
                component->isActiveAndEnabled())
                camera = true;
    // The unit of sorting. A canvas is one item with all its drawables, so nothing from outside
    // can be sorted in between them.
    struct Item {
        int order;
        std::vector<const Component*> drawn;
    };
    std::vector<Item> plane, screen;
    for (const GameObject* object : order) {
        if (!object->activeInHierarchy()) continue;
        const auto* sprite = EnabledOn<ember::SpriteRenderer>(*object);
        if (camera && sprite && !sprite->sprite.empty())
            plane.push_back({sprite->sortingOrder, {sprite}});
        // A canvas inside another one is skipped, because the walk from the root canvas already
        // collects what it holds. Taking it here too would draw it twice.
        if (const auto* canvas = EnabledOn<Canvas>(*object);
            canvas && ember::RootCanvasOf(*object) == canvas) {
            Item item{canvas->sortingOrder, {}};
            WalkCanvas(*object, item.drawn);
            if (canvas->renderMode == Canvas::RenderMode::ScreenSpace)
                screen.push_back(item);
            else if (camera)
                plane.push_back(item);
        }
        const auto* image = EnabledOn<ember::Image>(*object);
        // An image outside any canvas is drawn only where no enabled sprite renderer shares its
        // object. An enabled renderer with an empty sprite still keeps the image out.
        if (camera && image && !sprite && !ember::RootCanvasOf(*object)) {
            // The image takes the order of the nearest sprite renderer above it, or 0 if there is
            // none. The search starts at the parent and doesn't ask whether the renderer is
            // enabled: Foe/Bar gets 1 from Foe, even after Foe's sprite is disabled.
            int below = 0;
            for (const GameObject* up = object->parent(); up; up = up->parent())
                if (const auto* renderer = up->GetComponent<ember::SpriteRenderer>()) {
                    below = renderer->sortingOrder;
                    break;
                }
            plane.push_back({below, {image}});
        }
    }
    const auto byOrder = [](const Item& a, const Item& b) { return a.order < b.order; };
    // The sort must be stable, since equal orders are drawn in tree order: Foe and Foe/Bar both
    // have 1, and Foe has to come first.
    std::stable_sort(plane.begin(), plane.end(), byOrder);
    std::stable_sort(screen.begin(), screen.end(), byOrder);
    std::vector<const Component*> drawn;
    // The whole plane goes before the screen, whatever the numbers: Back with order 0 is still
    // drawn over Hero with order 2.
    for (const auto* items : {&plane, &screen})
        for (const Item& item : *items)
            drawn.insert(drawn.end(), item.drawn.begin(), item.drawn.end());
    return drawn;
}

// Paths with type names make a failure readable, where bare pointers would not.
std::vector<std::string> Names(const std::vector<const Component*>& components) {
    std::vector<std::string> names;
    for (const Component* component : components)
        names.push_back(component->gameObject().Path() + ":" + std::string(component->TypeName()));
    return names;
}

// A camera, sprites and an image in the play plane, a world-space canvas, and two screen canvases
// with panels, one of them a canvas of its own.
class DrawListTest : public ember::testing::WorldTest {
protected:
    DrawListTest() {
        ember::World& w = *world;
        w.CreateObject("Camera").AddComponent<ember::Camera>();
        hero = &w.CreateObject("Hero");
        // Hero comes first in the tree but has the higher order, so a list that forgot to sort
        // would put it before Foe.
        Sprite(*hero, "hero", 2);
        foe = &w.CreateObject("Foe");
        Sprite(*foe, "foe", 1);
        GameObject& bar = w.CreateObject("Bar", foe);
        bar.AddComponent<ember::Image>();
        GameObject& tag = w.CreateObject("Tag", hero);
        tag.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
        w.CreateObject("Label", &tag).AddComponent<ember::Text>().text = "hero";

        hud = &w.CreateObject("Hud");
        hud->AddComponent<Canvas>().sortingOrder = 1;
        panel = &w.CreateObject("Panel", hud);
        panel->AddComponent<ember::Image>();
        panel->AddComponent<ember::Text>();
        GameObject& inner = w.CreateObject("Inner", panel);
        innerCanvas = &inner.AddComponent<Canvas>();
        w.CreateObject("Icon", &inner).AddComponent<ember::RawImage>();
        w.CreateObject("Footer", hud).AddComponent<ember::Image>();
        // Lower order: drawn under the HUD although it comes later.
        GameObject& back = w.CreateObject("Back");
        back.AddComponent<Canvas>();
        w.CreateObject("Sky", &back).AddComponent<ember::Image>();
    }

    static ember::SpriteRenderer& Sprite(GameObject& object, const char* name, int order) {
        auto& renderer = object.AddComponent<ember::SpriteRenderer>();
        renderer.sprite = ember::Sprite{name, {}};
        renderer.sortingOrder = order;
        return renderer;
    }
    // The list brought up to date and what it draws, beside the walk of the tree.
    void ExpectFresh(const char* after) {
        // Update has to come before Drawn, or the comparison would show the tree as it was at the
        // step before.
        list.Update(*world);
        EXPECT_EQ(Names(list.Drawn()), Names(FreshWalk(*world))) << "after " << after;
    }

    frontend::DrawList list;
    GameObject* hero = nullptr;
    GameObject* foe = nullptr;
    GameObject* hud = nullptr;
    GameObject* panel = nullptr;
    Canvas* innerCanvas = nullptr;
};

TEST_F(DrawListTest, DrawsWhatAWalkOfTheTreeFindsAsObjectsAndComponentsComeAndGo) {
    ExpectFresh("the build");
    // Written out by hand, so that the list and the walk can't both be wrong in the same way. The
    // plane sorts as Label 0, Foe 1, Bar 1, Hero 2; the screen follows with Back 0 and Hud 1.
    ASSERT_EQ(Names(list.Drawn()),
              (std::vector<std::string>{"Hero/Tag/Label:Text", "Foe:SpriteRenderer",
                                        "Foe/Bar:Image", "Hero:SpriteRenderer", "Back/Sky:Image",
                                        "Hud/Panel:Image", "Hud/Panel:Text",
                                        "Hud/Panel/Inner/Icon:RawImage", "Hud/Footer:Image"}));

    // Created after its later siblings, drawn in tree order among them.
    world->CreateObject("Late", panel).AddComponent<ember::Text>();
    // Ties with Hero at 2 and was created last, yet belongs right after Hero in tree order.
    Sprite(world->CreateObject("Shadow", hero), "shadow", 2);
    ExpectFresh("objects created under earlier ones");
    panel->SetActive(false);
    ExpectFresh("a panel deactivated");
    panel->SetActive(true);
    ExpectFresh("the panel activated again");
    innerCanvas->SetEnabled(false);
    ExpectFresh("a nested canvas disabled");
    hero->GetComponent<ember::SpriteRenderer>()->SetEnabled(false);
    // At -1 the HUD goes below Back, which has 0. Hero's label stays, since disabling a sprite
    // doesn't hide the children.
    hud->GetComponent<Canvas>()->sortingOrder = -1;
    ExpectFresh("a sprite disabled, a canvas put under another");
    // Without its sprite, an image on the object stands in the play plane.
    foe->AddComponent<ember::Image>();
    // Foe's own image now counts with order 0, as no sprite stands above it, while Bar below it
    // keeps 1.
    foe->GetComponent<ember::SpriteRenderer>()->SetEnabled(false);
    ExpectFresh("an image on a sprite's object whose sprite is disabled");
    ember::SpriteRenderer& shadow =
        *world->FindByPath("Hero/Shadow")->GetComponent<ember::SpriteRenderer>();
    // The renderer stays enabled and only its picture is gone, so the list has to look at the
    // sprite itself.
    shadow.sprite = ember::Sprite();
    ExpectFresh("a sprite taken away");
    shadow.sprite = ember::Sprite{"shadow_long", {}};
    shadow.sortingOrder = -3;
    ExpectFresh("another sprite under the rest");
    world->FindByPath("Hero/Tag")->GetComponent<Canvas>()->renderMode =
        Canvas::RenderMode::ScreenSpace;
    ExpectFresh("a world canvas turned to the screen");

    // Checked both before and after the sweep, as the object is still there in between. The panel
    // pointer isn't used again after this.
    world->Destroy(*panel);
    ExpectFresh("a panel marked to be destroyed");
    Frames(1);
    ExpectFresh("the panel swept");
    // Moved to the end of the roots: the tag's canvas now comes after the one it tied with.
    world->KeepAcrossLoads(*world->FindByPath("Foe/Bar"));
    // Bar has lost Foe as its parent by now, and with it the order 1: as a root it counts as 0.
    world->KeepAcrossLoads(*world->FindByPath("Hero/Tag"));
    ExpectFresh("objects moved to the root");
    world->FindByPath("Camera")->SetActive(false);
    ExpectFresh("the camera deactivated");

    world->scenes.SetBuildList({{"Next", [](ember::World& w) {
                                     GameObject& canvas = w.CreateObject("Canvas");
                                     canvas.AddComponent<Canvas>();
                                     w.CreateObject("Title", &canvas).AddComponent<ember::Text>();
                                     w.CreateObject("Camera").AddComponent<ember::Camera>();
                                     Sprite(w.CreateObject("Hero"), "hero", 0);
                                 }}});
    ASSERT_TRUE(world->scenes.LoadScene("Next"));
    // The load is asked for above, and the comparison waits for a frame to carry it out.
    Frames(1);
    ExpectFresh("a scene loaded");
    // The two kept objects come before the new scene's at equal order: Bar before Hero in the
    // plane, Tag before Canvas on the screen. The plane is back because the scene brings a camera
    // of its own.
    EXPECT_EQ(Names(list.Drawn()),
              (std::vector<std::string>{"Bar:Image", "Hero:SpriteRenderer", "Tag/Label:Text",
                                        "Canvas/Title:Text"}));

    // Play that leaves the tree alone does not work the list out again.
    const std::uint64_t rebuilds = list.rebuilds();
    Frames(3);
    // Switching an object off changes what is drawn but must not count as a rebuild, so activity
    // has to be judged when the list is read.
    world->FindByPath("Canvas/Title")->SetActive(false);
    ExpectFresh("a quiet frame");
    EXPECT_EQ(list.rebuilds(), rebuilds);
}

// The real game: at every frame from launch through the menu, runs, fights and the shop, the window
// draws what a walk of the tree finds.
class DrawListInPlay : public WindowTest {};

TEST_F(DrawListInPlay, EveryFrameDrawsWhatAWalkOfTheTreeFinds) {
    Open();
    const scenes::GameData data = scenes::LoadGameData(EMBERPATH_SOURCE_DIR "/data");
    int frames = 0, stale = 0;
    ReachMoment(*world, data, Moment::Shop, [&](double seconds) {
        // Sixty frames to a second, rounded to the nearest: 0.33 seconds is 19.8 and plays 20
        // frames. The frame count runs on across calls, so a failure names its place in the whole
        // session.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0 + 0.5); ++frame, ++frames) {
            Frame();
            const frontend::DrawList& list = window->renderer().drawList();
            if (Names(list.Drawn()) == Names(FreshWalk(*world))) continue;
            // Only the first difference is printed in full. Later ones are counted, so one lasting
            // fault doesn't bury the report.
            if (++stale == 1)
                ADD_FAILURE() << "frame " << frames << " in " << world->scenes.activeSceneName()
                              << ": the list drew\n"
                              << ::testing::PrintToString(Names(list.Drawn()))
                              << "\nthe tree holds\n"
                              << ::testing::PrintToString(Names(FreshWalk(*world)));
        }
    });
    EXPECT_EQ(stale, 0) << "of " << frames << " frames";
    // Two empty lists would agree as well, so the last frame must have drawn a fair number of
    // things.
    EXPECT_GT(window->renderer().drawList().Drawn().size(), 20u);
}

}  // namespace
}  // namespace emberpath::testing
