/*
 * Checks rendering components by asking them directly for tints, viewport conversions, the main
 * camera and the sprite draw order. Each test builds its objects in the fixture's `world` and
 * steps no frame, so the answers must follow from the current state of the objects alone. The tint
 * test also reads a component through an inspector that stores the reported fields in a map, which
 * shows what the component exposes besides what its getters return.
 */
#include "engine/render.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace ember {
namespace {

class Fields : public Inspector {
public:
    void Field(std::string_view name, const nlohmann::json& value) override {
        // The name arrives as a view, so it is copied into a key the map owns. A field reported
        // twice keeps its last value.
        values[std::string(name)] = value;
    }
    void Operation(std::string_view, std::function<void()>) override {}
    std::map<std::string, nlohmann::json> values;
};

// Describes the component into a fresh map and picks one field. A missing field comes back as the
// text "<absent>", so a test can assert absence with the same EXPECT_EQ it uses for values.
nlohmann::json Described(Component& component, const std::string& field) {
    Fields fields;
    component.Describe(fields);
    auto it = fields.values.find(field);
    return it == fields.values.end() ? nlohmann::json("<absent>") : it->second;
}

class Render : public testing::WorldTest {};

TEST_F(Render, RenderersSharingAMaterialAllSeeItsTint) {
    auto material = std::make_shared<Material>("Hero");
    // A new material has a white `_Color` without anyone setting it; an unknown property reads as
    // clear, and only HasProperty tells that apart from a stored clear.
    EXPECT_EQ(material->GetColor("_Color"), Color::white);
    EXPECT_FALSE(material->HasProperty("_Glow"));
    EXPECT_EQ(material->GetColor("_Glow"), Color::clear);

    auto& body = world->CreateObject("Body").AddComponent<SpriteRenderer>();
    auto& cape = world->CreateObject("Cape").AddComponent<SpriteRenderer>();
    auto& plain = world->CreateObject("Plain").AddComponent<SpriteRenderer>();
    body.material = material;
    cape.material = material;
    cape.color = Color{1.0f, 0.5f, 1.0f, 0.5f};

    // Written through one renderer and read through the other, which works only if both hold the
    // same Material and not copies.
    cape.sharedMaterial()->SetColor("_Color", Color::red);
    EXPECT_EQ(body.tint(), Color::red);
    EXPECT_EQ(cape.tint(), (Color{1.0f, 0.0f, 0.0f, 0.5f}));  // its own colour still applies
    EXPECT_EQ(plain.tint(), Color::white);
    EXPECT_EQ(Described(body, "material._Color"), nlohmann::json(Color::red));
    EXPECT_EQ(Described(plain, "material._Color"), "<absent>");

    material->SetColor("_Glow", Color::blue);
    EXPECT_TRUE(body.sharedMaterial()->HasProperty("_Glow"));
    EXPECT_EQ(body.sharedMaterial()->GetColor("_Color"), Color::red);  // untouched by the new one
}

TEST_F(Render, CameraViewportConversionsRoundTripAroundItsPosition) {
    GameObject& rig = world->CreateObject("Rig");
    // The parent offset makes the camera's world position (4, 8, -10), so a conversion using only
    // its local position fails.
    rig.transform.localPosition = {3.0f, -2.0f, 0.0f};
    GameObject& object = world->CreateObject("Camera", &rig);
    object.transform.localPosition = {1.0f, 10.0f, -10.0f};
    auto& camera = object.AddComponent<Camera>();
    camera.orthographicSize = 8.0f;  // 16 units tall, 9 wide on the portrait screen

    struct Case {
        Vec2 viewport;
        Vec3 world;
    };
    // Offsets from the centre (0.5, 0.5) scale by the 9 by 16 view: (0.25, 0.75) gives x = 4 -
    // 0.25 * 9 = 1.75 and y = 8 + 0.25 * 16 = 12.
    const Case cases[] = {
        {{0.5f, 0.5f}, {4.0f, 8.0f, 0.0f}},    {{0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}},
        {{1.0f, 1.0f}, {8.5f, 16.0f, 0.0f}},   {{0.25f, 0.75f}, {1.75f, 12.0f, 0.0f}},
        {{1.5f, -0.5f}, {13.0f, -8.0f, 0.0f}},  // beyond the view maps on linearly
    };
    for (const Case& c : cases) {
        const Vec3 world_point = camera.ViewportToWorld(c.viewport);
        EXPECT_NEAR(world_point.x, c.world.x, 1e-4f);
        EXPECT_NEAR(world_point.y, c.world.y, 1e-4f);
        EXPECT_EQ(world_point.z, 0.0f);
        // The z of 5 differs from the z of 0 returned above, so depth must not affect the viewport
        // point.
        const Vec2 back = camera.WorldToViewport({c.world.x, c.world.y, 5.0f});
        EXPECT_NEAR(back.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(back.y, c.viewport.y, 1e-5f);
    }
}

TEST_F(Render, MainCameraIsTheFirstActiveTaggedOneElseTheFirstActiveOne) {
    EXPECT_EQ(Camera::Main(*world), nullptr);
    auto& plain = world->CreateObject("Plain").AddComponent<Camera>();
    // Created after the plain camera, so winning shows that the tag outranks creation order.
    GameObject& taggedObject = world->CreateObject("Tagged");
    taggedObject.tag = "MainCamera";
    auto& tagged = taggedObject.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(*world), &tagged);

    taggedObject.SetActive(false);
    EXPECT_EQ(Camera::Main(*world), &plain);
    // A disabled component is passed over just as one on an inactive object is.
    plain.SetEnabled(false);
    EXPECT_EQ(Camera::Main(*world), nullptr);
}

TEST_F(Render, SpritesDrawBySortingOrderThenTreeOrder) {
    // The name doubles as the sprite's name, so an empty name yields a renderer without a sprite.
    auto add = [&](const char* name, int order, GameObject* parent = nullptr) -> SpriteRenderer& {
        auto& renderer = world->CreateObject(name, parent).AddComponent<SpriteRenderer>();
        renderer.sprite = {name, std::nullopt};
        renderer.sortingOrder = order;
        return renderer;
    };
    auto& back = add("back", -1);
    auto& hero = add("hero", 2);
    auto& coinA = add("coinA", 0);
    auto& hidden = add("hidden", 0);
    auto& coinB = add("coinB", 0, &hero.gameObject());  // tree order puts it before coinA
    hidden.gameObject().SetActive(false);
    add("", 5);  // no sprite: nothing to draw

    // Order -1 comes first, then the two zeros in tree order, then 2. The hidden renderer and the
    // one without a sprite are left out, whatever their order.
    EXPECT_EQ(SpritesInDrawOrder(*world),
              (std::vector<SpriteRenderer*>{&back, &coinB, &coinA, &hero}));
}

}  // namespace
}  // namespace ember
