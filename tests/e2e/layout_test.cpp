// The screens of the real scenes as the engine holds them, at the moments a player sees most:
// everything shown lies on the canvas, the controls a tap can reach are big enough for a thumb
// and never overlap, and every picture the scenes name is in the art with the frames its clips
// show.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/render.hpp"
#include "engine/ui_animation.hpp"
#include "game/enemies/LevelStage.hpp"
#include "game/ui/Settings.hpp"
#include "game/upgrades/RelicsManager.hpp"
#include "tests/support/game_scene_fixture.hpp"
#include "tests/support/scene_moments.hpp"

namespace emberpath {
namespace {

using ember::GameObject;
using ember::Rect;

constexpr float kCanvasWidth = 1080.0f, kCanvasHeight = 1920.0f;
// A phone shows the canvas at about half size: 96 canvas units are a 48-pixel target.
constexpr float kThumb = 96.0f;

struct Shown {
    std::string path;
    Rect rect;
};

template <class T>
const T* Enabled(const GameObject& object) {
    const T* component = object.GetComponent<T>();
    return component && component->enabled() ? component : nullptr;
}

bool DrawsSomething(const GameObject& object) {
    if (const auto* image = Enabled<ember::Image>(object))
        if (image->color.a > 0.0f && (image->fillMethod == ember::FillMethod::None || image->fillAmount() > 0.0f))
            return true;
    if (const auto* label = Enabled<ember::Text>(object); label && label->color.a > 0.0f && !label->text.empty())
        return true;
    const auto* raw = Enabled<ember::RawImage>(object);
    return raw && raw->color.a > 0.0f;
}

// How an object's ancestors move and fade what it draws, as the front-end applies their animators.
struct Inherited {
    float alpha = 1.0f;
    float scale = 1.0f;
    ember::Vec2 offset;  // canvas units, after the scale
    Rect Place(const Rect& r) const {
        return {r.x * scale + offset.x, r.y * scale + offset.y, r.width * scale, r.height * scale};
    }
};

// What a screen canvas draws and where: groups fade it; an animator scales it about its centre
// and moves it (an AnimatedRect has moved the rect itself and fades through its group).
void CollectShown(const GameObject& object, Inherited inherited, std::vector<Shown>& shown) {
    if (!object.activeSelf()) return;
    if (const auto* canvas = object.GetComponent<ember::Canvas>(); canvas && !canvas->enabled()) return;
    if (const auto* group = Enabled<ember::CanvasGroup>(object)) inherited.alpha *= group->alpha();
    const Rect laidOut = ember::WorldRectOf(object);
    if (const auto* animator = Enabled<ember::Animator>(object); animator && animator->controller()) {
        const ember::AnimatedPose& pose = animator->pose();
        const auto* moved = Enabled<ember::AnimatedRect>(object);
        const ember::Vec2 c = inherited.Place(laidOut).center();
        const ember::Vec2 move = moved ? ember::Vec2{} : ember::Vec2{pose.offsetX, pose.offsetY};
        inherited.offset = {(inherited.offset.x - c.x) * pose.scale + c.x + move.x,
                            (inherited.offset.y - c.y) * pose.scale + c.y + move.y};
        inherited.scale *= pose.scale;
        if (!(moved && moved->drivesAlpha && Enabled<ember::CanvasGroup>(object))) inherited.alpha *= pose.alpha;
    }
    if (inherited.alpha <= 0.0f) return;
    if (DrawsSomething(object)) shown.push_back({object.Path(), inherited.Place(laidOut)});
    for (const GameObject* child : object.children()) CollectShown(*child, inherited, shown);
}

std::vector<Shown> ShownOnScreen(const ember::World& world) {
    std::vector<Shown> shown;
    for (GameObject* object : world.TreeOrder()) {
        const auto* canvas = object->GetComponent<ember::Canvas>();
        if (canvas && canvas->isActiveAndEnabled() && canvas->renderMode == ember::Canvas::RenderMode::ScreenSpace &&
            ember::RootCanvasOf(*object) == canvas)
            CollectShown(*object, {}, shown);
    }
    return shown;
}

// The controls a player's tap at their centre presses now.
std::vector<Shown> ReachableControls(ember::World& world) {
    std::vector<Shown> controls;
    for (GameObject* object : world.TreeOrder()) {
        const auto* control = Enabled<ember::Selectable>(*object);
        if (!control || !object->activeInHierarchy()) continue;
        const Rect rect = ember::WorldRectOf(*object);
        if (ember::ControlAt(world, rect.center()) == control) controls.push_back({object->Path(), rect});
    }
    return controls;
}

float Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

std::string Describe(const Rect& r) {
    return "[" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + "]";
}

class Layout : public testing::GameSceneTest, public ::testing::WithParamInterface<testing::Moment> {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        ReachMoment(*world, data, GetParam(), [this](double seconds) { Seconds(seconds); });
    }
};

TEST_P(Layout, WhatShowsLiesOnTheCanvas) {
    const std::vector<Shown> shown = ShownOnScreen(*world);
    EXPECT_GT(shown.size(), 3u);
    constexpr float kSlack = 0.5f;
    for (const Shown& element : shown) {
        const Rect& r = element.rect;
        EXPECT_TRUE(r.xMin() >= -kSlack && r.yMin() >= -kSlack && r.xMax() <= kCanvasWidth + kSlack &&
                    r.yMax() <= kCanvasHeight + kSlack)
            << element.path << " at " << Describe(r) << " leaves the canvas";
    }
}

TEST_P(Layout, ControlsAreThumbSizedAndApart) {
    const std::vector<Shown> controls = ReachableControls(*world);
    ASSERT_FALSE(controls.empty());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Shown& a = controls[i];
        EXPECT_GE(std::min(a.rect.width, a.rect.height), kThumb) << a.path << " " << Describe(a.rect);
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_EQ(Overlap(a.rect, controls[j].rect), 0.0f)
                << a.path << " " << Describe(a.rect) << " overlaps " << controls[j].path << " "
                << Describe(controls[j].rect);
    }
}

// The window a thing belongs to: its outermost ancestor that shades the whole canvas (a modal
// window's backdrop), or none for the screen under every window.
std::string WindowOf(const ember::World& world, const std::string& path) {
    std::string window;
    for (const GameObject* at = world.FindByPath(path); at; at = at->parent()) {
        const Rect r = ember::WorldRectOf(*at);
        if (Enabled<ember::Image>(*at) && r.width >= kCanvasWidth && r.height >= kCanvasHeight) window = at->Path();
    }
    return window;
}

// A label that a control of its own window lies over is partly hidden and its words cannot be
// read; a control's own labels are part of it. A window shades what lies under it on purpose.
TEST_P(Layout, NoControlCoversAnotherOnesText) {
    const std::vector<Shown> controls = ReachableControls(*world);
    for (const Shown& label : ShownOnScreen(*world)) {
        const GameObject* object = world->FindByPath(label.path);
        if (!object || !Enabled<ember::Text>(*object)) continue;
        for (const Shown& control : controls) {
            const bool own = label.path.rfind(control.path + "/", 0) == 0;
            if (own || label.path == control.path) continue;
            if (WindowOf(*world, label.path) != WindowOf(*world, control.path)) continue;
            EXPECT_EQ(Overlap(label.rect, control.rect), 0.0f)
                << label.path << " " << Describe(label.rect) << " lies under " << control.path << " "
                << Describe(control.rect);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, Layout, ::testing::ValuesIn(testing::kMoments),
                         [](const auto& info) { return testing::Name(info.param); });

// The sprite names the objects under a root hold, each with the highest frame shown of it: the
// renderer's own frame and every frame key of the animator on the same object.
void CollectSprites(const ember::World& world, std::map<std::string, int>& used) {
    const auto use = [&](const ember::Sprite& sprite, int frame = 0) {
        if (sprite.empty()) return;
        auto [at, fresh] = used.emplace(sprite.name, frame);
        if (!fresh) at->second = std::max(at->second, frame);
    };
    for (GameObject* object : world.TreeOrder()) {
        if (const auto* renderer = object->GetComponent<ember::SpriteRenderer>()) {
            int frame = renderer->sprite.frame.value_or(0);
            if (const auto* animator = object->GetComponent<ember::Animator>(); animator && animator->controller())
                for (const ember::AnimatorState& state : animator->controller()->states())
                    if (state.clip)
                        for (const ember::Keyframe& key : state.clip->Track(ember::AnimatedProperty::SpriteFrame))
                            frame = std::max(frame, static_cast<int>(key.value));
            use(renderer->sprite, frame);
        }
        if (const auto* image = object->GetComponent<ember::Image>()) use(image->sprite);
        if (const auto* control = object->GetComponent<ember::Selectable>()) {
            use(control->pressedLook.sprite);
            use(control->disabledLook.sprite);
        }
        if (const auto* raw = object->GetComponent<ember::RawImage>(); raw && !raw->texture.empty())
            use(ember::Sprite{raw->texture, std::nullopt});
        if (const auto* settings = object->GetComponent<Settings>()) {
            use(settings->onActiveSprite);
            use(settings->onDisabledSprite);
        }
        if (const auto* relics = object->GetComponent<RelicsManager>()) use(relics->relicIcon);
    }
}

class Sprites : public testing::GameSceneTest {};

TEST_F(Sprites, EveryPictureTheScenesNameIsInTheArtWithTheFramesItsClipsShow) {
    const std::filesystem::path file = EMBERPATH_SOURCE_DIR "/assets/sprites/manifest.json";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no sprite manifest yet at " << file;
    const nlohmann::json manifest = nlohmann::json::parse(std::ifstream(file));

    std::map<std::string, int> used;
    CollectSprites(*world, used);  // the preloader
    Seconds(2.5);
    ASSERT_EQ(world->scenes.activeSceneName(), "Menu");
    CollectSprites(*world, used);
    EnterGame();
    // Every creature the run can send, and the merchant.
    for (const auto* list : {&data.mobs, &data.bosses})
        for (const scenes::EnemyData& enemy : *list) Place(enemy);
    world->Instantiate(*world->FindComponent<LevelStage>()->safeZoneNPC, {2.0f, 0.0f, 0.0f});
    CollectSprites(*world, used);

    EXPECT_GT(used.size(), 40u);
    for (const auto& [name, frame] : used) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(manifest.contains(name)) << "no picture for it in the art";
        EXPECT_GT(manifest[name].value("frames", 1), frame) << "too few frames for the highest the scenes show";
    }
}

}  // namespace
}  // namespace emberpath
