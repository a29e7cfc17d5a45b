#include "scenes/quest_panel.hpp"

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/ui.hpp"
#include "game/quests/ClaimRewardButton.hpp"
#include "game/quests/QuestItem.hpp"
#include "game/quests/UpgradeQuestProgressUpdater.hpp"
#include "game/quests/UpgradeQuests.hpp"
#include "scenes/palette.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

// Heights from the panel's top: the stones under the title row, then the rows, each category a
// block of rows with a gap before the next. The band of the stones is where the menu's title lies
// under the panel, so no control goes there.
constexpr float kStonesY = -340.0f;
constexpr float kFirstRowY = -480.0f;  // the first row's middle
constexpr float kRowStep = 120.0f;
constexpr float kCategoryGap = 20.0f;
constexpr float kRowWidth = 920.0f, kRowHeight = 116.0f;
// Interface art at whole canvas pixels per art pixel: the 16 px icons at 6.
constexpr float kStatusSide = 96.0f;
constexpr float kStoneSide = 64.0f;

const char* RowName(QuestCategory category) {
    switch (category) {
        case QuestCategory::Hunting: return "Hunting";
        case QuestCategory::Running: return "Running";
        case QuestCategory::Upgrading: return "Upgrading";
    }
    return "Quest";
}

// The status icons: a scroll while the quest runs, the stone once it can be taken, the seal
// once it was.
void SetIcons(QuestItem& quest) {
    quest.emptyIcon = Sprite{"icon_quests", std::nullopt};
    quest.completedIcon = Sprite{"magic_stone", std::nullopt};
    quest.claimedIcon = Sprite{"quest_done", std::nullopt};
}

// What a claim changes besides the quest: the stones shown, and the chime when it paid.
struct ClaimShow {
    Ref<Text> stones;
    Ref<AudioSource> sound;
};

void ShowStones(World& world, const Ref<Text>& stones) {
    if (stones) stones->text = std::to_string(world.prefs().GetInt(ClaimRewardButton::MagicStonesPref, 0));
}

// The claim button: bright with "Claim" only for a complete quest not yet claimed, an empty dark
// face otherwise.
ClaimRewardButton& BuildClaimButton(World& world, GameObject& row, const ClaimShow& show) {
    Button& button = MakeButton(world, "ClaimButton", row, {{0.5f, 0.5f}, {355, 0}, {210, 104}}, "", [] {});
    auto& claim = button.gameObject().AddComponent<ClaimRewardButton>();
    claim.emptySprite = button.disabledLook.sprite;
    claim.statusText = button.gameObject().FindChild("Label")->GetComponent<Text>();
    button.AddListener([&world, ref = Ref<ClaimRewardButton>(claim), show] {
        const int before = world.prefs().GetInt(ClaimRewardButton::MagicStonesPref, 0);
        if (ref) ref->ClaimReward();
        if (show.sound && world.prefs().GetInt(ClaimRewardButton::MagicStonesPref, 0) != before) show.sound->Play();
        ShowStones(world, show.stones);
    });
    return claim;
}

QuestItem& BuildRow(World& world, GameObject& quests, const QuestData& data, const std::string& name, float y,
                    const ClaimShow& show) {
    GameObject& row = MakeRect(world, name, quests, {{0.5f, 1.0f}, {0, y}, {kRowWidth, kRowHeight}});
    auto& quest = row.AddComponent<QuestItem>();
    quest.questCategory = data.category;
    quest.questGoalValue = data.goal;
    quest.reward = data.reward;
    quest.rewardClaimStatusPref = data.claimKey;
    SetIcons(quest);
    Image& status =
        MakePicture(world, "Status", row, {{0.5f, 0.5f}, {-405, 0}, {kStatusSide, kStatusSide}}, "icon_quests");
    quest.iconPlace = &status;
    Text& description = MakeLabel(world, "Description", row, {{0.5f, 0.5f}, {-115, 0}, {460, kRowHeight}}, "",
                                  font::Small, palette::Ash, TextAlignment::Left);
    quest.questDescription = &description;
    MakePicture(world, "RewardIcon", row, {{0.5f, 0.5f}, {150, 0}, {kStoneSide, kStoneSide}}, "magic_stone");
    MakeLabel(world, "RewardText", row, {{0.5f, 0.5f}, {215, 0}, {70, 80}}, std::to_string(data.reward),
              font::Figures, palette::Ember, TextAlignment::Left)
        .bold = true;
    quest.claimButton = &BuildClaimButton(world, row, show);
    return quest;
}

}  // namespace

std::function<void()> BuildQuestsScreen(World& world, GameObject& panel, const GameData& data) {
    World::BuildScope scope(world);
    // First in the tree, so that in one raise of the upgrade event it counts before the rows redraw.
    GameObject& counters = world.CreateObject("Counters", &panel);
    counters.AddComponent<UpgradeQuests>();
    counters.AddComponent<UpgradeQuestProgressUpdater>();

    auto& sound = world.CreateObject("ClaimSound", &panel).AddComponent<AudioSource>();
    sound.clip = std::make_shared<AudioClip>(AudioClip{"stones", 0.6f});
    sound.outputGroup = "Effects";

    Text& stones = MakeStoneCounter(world, panel, kStonesY);
    const ClaimShow show{&stones, &sound};

    GameObject& quests = MakeFullRect(world, "Quests", panel);
    auto rows = std::make_shared<std::vector<Ref<QuestItem>>>();
    float y = kFirstRowY;
    int inCategory = 0;
    for (std::size_t i = 0; i < data.quests.size(); ++i) {
        const QuestData& quest = data.quests[i];
        if (i > 0 && quest.category != data.quests[i - 1].category) {
            y -= kCategoryGap;
            inCategory = 0;
        }
        const std::string name = RowName(quest.category) + std::to_string(++inCategory);
        rows->emplace_back(BuildRow(world, quests, quest, name, y, show));
        y -= kRowStep;
    }
    return [&world, rows, stones = show.stones] {
        ShowStones(world, stones);
        for (const Ref<QuestItem>& row : *rows)
            if (QuestItem* quest = row.Get()) quest->UpdateQuestStatus();
    };
}

}  // namespace emberpath::scenes
