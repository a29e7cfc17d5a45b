#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/audio.hpp"
#include "engine/services/attribution.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/analytics/KavrinManager.hpp"
#include "game/upgrades/GlobalUpgradeItem.hpp"
#include "game/upgrades/GlobalUpgrades.hpp"
#include "game/upgrades/RelicsUpgrade.hpp"
#include "game/upgrades/RelicsUpgradeItem.hpp"
#include "tests/support/fight_fixture.hpp"

// The menu's upgrade screens wired with plain objects: the picture, the description, the stone
// label, the success sound, one item per stat or relic with its picture and outline, and for the
// relic screen its upgrade button and failure animator. Also a recorder behind both attribution
// services, and the analytics sender with its gate open on demand.

namespace emberpath::testing {

// Every event name an attribution service was handed, in order.
class RecordingAttribution : public ember::AttributionService {
public:
    void SendEvent(std::string_view name, const std::map<std::string, std::string>&) override {
        names.emplace_back(name);
    }
    std::vector<std::string> names;
};

class UpgradeScreenTest : public GameWorldTest {
protected:
    static constexpr ember::Vec2 kPictureSize{320.0f, 320.0f};
    inline static const ember::Sprite kDefaultPicture{"nothing_selected", {}};

    UpgradeScreenTest() {
        world->services.kavrin = kavrin;
        world->services.zentrovia = zentrovia;
    }

    // The global screen is created as it is built.
    GlobalUpgrades& BuildGlobal() {
        ember::World::BuildScope scope(*world);
        auto& screen = MakeScreen<GlobalUpgrades>();
        for (UpgradeType type : {UpgradeType::Heatlh, UpgradeType::Damage, UpgradeType::Armor, UpgradeType::Reward}) {
            Item item = MakeItem(screen.gameObject(), std::string(Name(type)));
            auto& stat = item.button->gameObject().AddComponent<GlobalUpgradeItem>();
            stat.upgradeType = type;
            stat.itemImage = item.picture;
            stat.manager = &screen;
            stat.itemSelectionOutline = item.outline;
            stats[type] = &stat;
        }
        return screen;
    }

    // The relic screen does its work when it first runs: play a frame before using it.
    RelicsUpgrade& BuildRelics() {
        ember::World::BuildScope scope(*world);
        auto& screen = MakeScreen<RelicsUpgrade>();
        GameObject& failure = world->CreateObject("Failure", &screen.gameObject());
        screen.noSuccessAnimator = &failure.AddComponent<ember::Animator>(Params({"NoSuccess"}));
        GameObject& button = world->CreateObject("UpgradeButton", &screen.gameObject());
        screen.upgradeButton = &button.AddComponent<ember::Button>();
        for (RelicType type :
             {RelicType::Endurance, RelicType::Vampire, RelicType::Power, RelicType::Protection, RelicType::Necklace}) {
            Item item = MakeItem(screen.gameObject(), std::string(Name(type)));
            item.button->gameObject().AddComponent<ember::CanvasGroup>();
            auto& relic = item.button->gameObject().AddComponent<RelicsUpgradeItem>();
            relic.relicType = type;
            relic.relicImage = item.picture;
            relic.manager = &screen;
            relic.relicSelectionOutline = item.outline;
            GameObject& lock = world->CreateObject("Lock", &item.button->gameObject());
            lock.SetActive(false);
            relic.lockMark = &lock;
            screen.relicButtons.emplace_back(*item.button);
            relics[type] = &relic;
        }
        return screen;
    }

    // Analytics events leave the device for a player with 30 earned ad rewards in the first week.
    void OpenAnalyticsGate() {
        world->StartClockAt({2024, 3, 7, 12, 0, 0});
        world->prefs().SetInt("WatchedAds", 30);
        world->prefs().SetString("kavrin_date", "2024-3-7");
        world->CreateObject("Analytics").AddComponent<KavrinManager>();
        Frames(1);  // the sender connects its first service when it first runs
    }

    // Stores a stat's or relic's level and, to show the start rewrites them, nonsense beside it.
    void StoreLevel(std::string_view name, int level) {
        world->prefs().SetInt(std::string(name) + "Value", -1);
        world->prefs().SetInt(std::string(name) + "Lvl", level);
        world->prefs().SetInt(std::string(name) + "Price", -1);
    }
    int Stored(const std::string& key) const { return world->prefs().GetInt(key, -12345); }
    void SetStones(int stones) { world->prefs().SetInt("MagicStones", stones); }

    static float Alpha(const ember::Component& component) {
        return component.gameObject().GetComponent<ember::CanvasGroup>()->alpha();
    }
    static float OutlineAlpha(const GlobalUpgradeItem& item) { return Alpha(*item.itemSelectionOutline); }
    static float OutlineAlpha(const RelicsUpgradeItem& item) { return Alpha(*item.relicSelectionOutline); }
    static ember::Button& ButtonOf(const ember::Component& item) { return *item.gameObject().GetComponent<ember::Button>(); }

    std::shared_ptr<RecordingAttribution> kavrin = std::make_shared<RecordingAttribution>();
    std::shared_ptr<RecordingAttribution> zentrovia = std::make_shared<RecordingAttribution>();
    ember::Image* picture = nullptr;
    ember::Text* description = nullptr;
    ember::Text* stones = nullptr;
    ember::AudioSource* sound = nullptr;
    std::map<UpgradeType, GlobalUpgradeItem*> stats;
    std::map<RelicType, RelicsUpgradeItem*> relics;

private:
    using GameObject = ember::GameObject;
    struct Item {
        ember::Button* button;
        ember::Image* picture;
        ember::RawImage* outline;
    };

    template <class Screen>
    Screen& MakeScreen() {
        GameObject& root = world->CreateObject("Screen");
        GameObject& shown = world->CreateObject("Picture", &root);
        shown.AddComponent<ember::RectTransform>().sizeDelta = {200.0f, 200.0f};
        picture = &shown.AddComponent<ember::Image>();
        picture->sprite = kDefaultPicture;
        description = &world->CreateObject("Description", &root).AddComponent<ember::Text>();
        stones = &world->CreateObject("Stones", &root).AddComponent<ember::Text>();
        sound = &world->CreateObject("Sound", &root).AddComponent<ember::AudioSource>();
        sound->clip = std::make_shared<ember::AudioClip>(ember::AudioClip{"upgrade_success", 1.0f});
        auto& screen = root.AddComponent<Screen>();
        screen.upgradeSelectionImage = picture;
        screen.upgradeDescription = description;
        screen.magicStones = stones;
        screen.upgradeSound = sound;
        return screen;
    }

    Item MakeItem(GameObject& root, const std::string& name) {
        GameObject& object = world->CreateObject(name, &root);
        auto& button = object.AddComponent<ember::Button>();
        GameObject& art = world->CreateObject("Picture", &object);
        art.AddComponent<ember::RectTransform>().sizeDelta = kPictureSize;
        auto& image = art.AddComponent<ember::Image>();
        image.sprite = ember::Sprite{name, {}};
        GameObject& frame = world->CreateObject("Outline", &object);
        frame.AddComponent<ember::CanvasGroup>().SetAlpha(0.0f);
        return {&button, &image, &frame.AddComponent<ember::RawImage>()};
    }
};

}  // namespace emberpath::testing
