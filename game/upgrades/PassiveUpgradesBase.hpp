#pragma once
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/sprite.hpp"
#include "engine/ui.hpp"
#include "game/core/SavedKeys.hpp"

namespace emberpath {

// What the menu's two stone-paid upgrade screens share: the stone cache and its label, the stored
// triple of every item (value, level, price) with its load-and-repair and level-up steps, the
// selection visuals and the purchase sequence.
class PassiveUpgradesBase : public ember::Component {
    EMBER_COMPONENT(PassiveUpgradesBase)
public:
    static constexpr int MIN_LEVEL_TO_SEND_EVENT = 15;
    static constexpr std::string_view MagicStonesCountPref = keys::MagicStones;

    // The outline of the item selected last; its object's CanvasGroup alpha shows or hides it.
    ember::Ref<ember::RawImage> PreviousSelection;
    int UpgradeLvlLimit = 0;
    // Must equal the stored count whenever a purchase is made: rewards add to the store directly.
    int MagicStones = 0;
    ember::Ref<ember::Image> upgradeSelectionImage;
    ember::Ref<ember::Text> upgradeDescription;
    ember::Ref<ember::Text> magicStones;
    ember::Ref<ember::AudioSource> upgradeSound;
    ember::Sprite _defaultSprite;
    int _upgradePrice = 0;

    // Loads the cache, creating the key with 0 when it is missing.
    void GetStones();
    void UpdateMagicStones() { GetStones(); }
    // Shows the stored count, not the cache.
    void UpdateStonesCountUI();
    bool IsEnoughStonesForUpgrade() const;
    // Pays the price stored under pricePref; writes nothing when the cache is short of it.
    void SpendStones(std::string_view pricePref);

    ember::Image* SelectedImage() const { return upgradeSelectionImage.Get(); }
    // Shows the picture's sprite at the picture's rect size; null changes nothing.
    void SetSelectedImage(const ember::Image* picture);
    const ember::Sprite& EmptySprite() const { return _defaultSprite; }

    // An item's button was pressed: hide the previous outline, show this one, show the picture.
    void ShowSelection(const ember::Ref<ember::RawImage>& outline, const ember::Image* picture);
    // The player left the screen: the outline of the last selection goes out.
    void HidePreviousSelection();
    // The default picture and no description; what is selected stays selected.
    void ShowNoSelection();

    // The level-up step: answers the new level, or the limit with nothing written.
    virtual int UpdateUpgradeValuesOnChange(std::string_view valuePref, std::string_view lvlPref,
                                            std::string_view pricePref, std::span<const int> upgradeValues,
                                            std::span<const int> upgradePrices);
    // The load-and-repair step: value and price are rewritten from the tables for the stored level.
    virtual void SetUpgradeValueOnStart(std::string_view valuePref, std::string_view lvlPref,
                                        std::string_view pricePref, std::span<const int> upgradeValues,
                                        std::span<const int> upgradePrices);
    virtual void UpdateDescriptionText() = 0;
    // The item's name in the analytics level event.
    virtual std::string GetUpgradeName(std::string_view upgradePref) const;

    // {0}, {1}, ... replaced by the arguments in order.
    static std::string FormatText(std::string_view format, std::initializer_list<std::string> args);

    void Describe(ember::Inspector& inspector) override;

protected:
    // What a screen sells for one of its items: the keys, the value table, the description texts.
    struct ItemRules {
        keys::StoredTriple keys;
        std::span<const int> values;
        const char* nextLevelFormat;
        const char* maxLevelFormat;
    };

    // The highest level an item of this screen is stored at.
    virtual int TopStoredLevel() const { return UpgradeLvlLimit; }
    // After the stones are spent: false ends the purchase with them spent.
    virtual bool RollForSuccess(int storedLevel) {
        (void)storedLevel;
        return true;
    }
    // The stored level, kept inside [0, TopStoredLevel()] so that the tables are never read past
    // their ends whatever the store holds.
    int StoredLevel(std::string_view lvlPref) const;
    // The steps the two screens' load-and-repair and level-up are made of.
    // First run of an item: its triple from entry 0 of the tables. False when the value key exists.
    bool CreateWhenMissing(std::string_view valuePref, std::string_view lvlPref, std::string_view pricePref,
                           std::span<const int> upgradeValues, std::span<const int> upgradePrices);
    // The stored level as StoredLevel gives it, with a warning when the store held one outside.
    int RepairedLevel(std::string_view lvlPref) const;
    // The level after the stored one, or none past the limit or the tables' ends.
    std::optional<int> NextLevel(std::string_view lvlPref, std::span<const int> upgradeValues,
                                 std::span<const int> upgradePrices) const;
    // Value, price (also cached as the selected price), then level.
    void WriteTriple(std::string_view valuePref, std::string_view lvlPref, std::string_view pricePref, int value,
                     int price, int level);
    // The purchase sequence for one item; the caller rewrites the description afterwards.
    void Purchase(const keys::StoredTriple& item, std::span<const int> upgradeValues,
                  std::span<const int> upgradePrices);
};

}  // namespace emberpath
