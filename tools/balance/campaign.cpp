/*
 * Plays careers and reports on them. PlayCampaign keeps one world alive for all the runs of a
 * career and ticks it frame by frame: the watcher looks at the frame first, then the AutoPlayer
 * acts during a run and the MenuPlayer in the menu, and each finished run is added to the result.
 * RunCampaigns plays many careers on threads. The CSV lists the finished results as they are,
 * while the summary groups them through ByPolicy and SpreadToReach.
 */
#include "tools/balance/campaign.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "engine/ui.hpp"
#include "tools/autoplay/auto_player.hpp"
#include "tools/balance/menu_player.hpp"
#include "tools/balance/report.hpp"

namespace emberpath::balance {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Seconds of play a visit to the menu may take before the career is called stuck.
constexpr double kMenuPatience = 600.0;

// Items are numbered with the stats first and the relics after them. A stat is listed even at
// level 0, a relic only once its RelicEnabling entry is 1.
std::string StoredLevels(const ember::Prefs& prefs) {
    std::string levels;
    for (std::size_t item = 0; item < kStats.size() + kRelics.size(); ++item) {
        const std::string name = ItemName(item);
        if (item >= kStats.size() && prefs.GetInt(name + "RelicEnabling", 0) != 1) continue;
        levels += (levels.empty() ? "" : " ") + name + " " + std::to_string(prefs.GetInt(name + "Lvl", 0));
    }
    return levels;
}

// False covers both a missing object and a tap that was turned down: the result of TapControl
// tests true on a refusal, hence the negation.
bool Tap(ember::World& world, const char* path) {
    ember::GameObject* target = world.FindByPath(path);
    return target && !ember::TapControl(*target);
}

}  // namespace

CampaignResult PlayCampaign(const CampaignPlan& plan, std::uint64_t campaign) {
    BatchPlan launch;
    launch.profile = PresetProfile("fresh");
    launch.policy = plan.policy;
    launch.dataDir = plan.dataDir;
    CampaignResult result;
    result.policy = plan.policy.name;
    result.campaign = campaign;
    // Follows from the master seed and the career's number alone, so career 5 gets the same seed
    // in whichever shard or thread it is played.
    result.seed = RunSeed(plan.masterSeed, campaign);
    result.reached.resize(plan.targets.size());
    auto world = LaunchWorld(launch, result.seed);
    tools::AutoPlayer player(*world, plan.policy.play);
    MenuPlayer menu(*world, plan.policy);
    std::optional<RunWatcher> watcher;
    watcher.emplace(*world, plan.maxRunSeconds);
    double menuSince = -1.0;

    // With no targets this is true at once, and no run is played.
    auto allReached = [&] {
        for (const auto& reached : result.reached)
            if (!reached) return false;
        return true;
    };
    while (result.runs < plan.maxRuns && !allReached()) {
        world->Tick(kFrame);
        const bool inMenu = world->scenes.activeSceneName() == "Menu";
        watcher->AfterFrame();
        // While the run's scene is still up, taps come every 30 frames, half a second at kFrame.
        // If the menu button cannot be tapped, the pause button is, so that the next try can find
        // the panel open.
        if (watcher->Over()) {
            if (!inMenu) {
                // A run stopped by its time cap: back to the menu as a player would.
                if (world->time.frameCount % 30 == 0 && !Tap(*world, "Game/Canvas/PausePanel/MenuButton"))
                    Tap(*world, "Game/Canvas/HUD/PauseButton");
                continue;
            }
            RunResult run = watcher->Outcome();
            run.profile = "campaign";
            run.policy = plan.policy.name;
            run.run = static_cast<std::uint64_t>(result.runs);
            run.seed = result.seed;
            // The history numbers runs from 0 and reached numbers them from 1, so run.run is set
            // before this count goes up and the targets are checked after it.
            ++result.runs;
            result.bestStage = std::max(result.bestStage, run.stage);
            // One run can settle several targets: stage 12 in run 7 fills both 5 and 10 with run 7
            // and the same time. A target already filled keeps its earlier run.
            for (std::size_t t = 0; t < plan.targets.size(); ++t)
                if (!result.reached[t] && run.stage >= plan.targets[t])
                    result.reached[t] = std::pair{result.runs, world->time.unscaledTime};
            result.history.push_back(std::move(run));
            watcher.emplace(*world, plan.maxRunSeconds);
            // Without this the MenuPlayer would still be in its Done stage from the last visit and
            // the new stones would stay unspent.
            menu.Reset();
            menuSince = -1.0;
        }
        if (!inMenu) {
            player.Act();
            continue;
        }
        // Negative means that no visit is being timed, so the clock starts on the first menu frame
        // after the launch or after a run.
        if (menuSince < 0.0) menuSince = world->time.unscaledTime;
        if (world->time.unscaledTime - menuSince > kMenuPatience)
            throw std::runtime_error("campaign " + std::to_string(campaign) + ": the menu player is stuck after run " +
                                     std::to_string(result.runs));
        // The AutoPlayer gets the menu only once the MenuPlayer is done; acting earlier, it could
        // start the next run in the middle of the shopping.
        if (menu.Act()) player.Act();
    }
    result.seconds = world->time.unscaledTime;
    result.levels = StoredLevels(world->prefs());
    return result;
}

std::vector<CampaignResult> RunCampaigns(const CampaignPlan& plan, unsigned threads, const Progress& progress) {
    // Sized beforehand so that each task writes its own slot: no lock is needed, and the order
    // follows the career numbers, not the order of finishing.
    std::vector<CampaignResult> results(plan.campaigns);
    RunParallel(
        plan.campaigns, threads,
        [&](std::uint64_t i) { results[i] = PlayCampaign(plan, plan.firstCampaign + i); }, progress);
    return results;
}

void WriteCampaignCsv(std::ostream& out, const std::vector<int>& targets, const std::vector<CampaignResult>& results) {
    out << "policy,campaign,seed,runs,seconds,best_stage";
    for (int target : targets) out << ",stage" << target << "_runs,stage" << target << "_seconds";
    out << ",levels\n";
    for (const CampaignResult& r : results) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", r.seconds);
        out << r.policy << ',' << r.campaign << ',' << r.seed << ',' << r.runs << ',' << seconds << ',' << r.bestStage;
        for (const auto& reached : r.reached) {
            if (!reached) {
                // Two empty cells, for runs and seconds, keep the later columns in place.
                out << ",,";
                continue;
            }
            std::snprintf(seconds, sizeof seconds, "%.1f", reached->second);
            out << ',' << reached->first << ',' << seconds;
        }
        out << ',' << r.levels << '\n';
    }
}

std::vector<std::pair<std::string, std::vector<const CampaignResult*>>> ByPolicy(const std::vector<CampaignResult>& results) {
    std::vector<std::pair<std::string, std::vector<const CampaignResult*>>> groups;
    for (const CampaignResult& r : results) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == r.policy; });
        // Inserting may move the groups, so the iterator is taken anew from insert. The groups
        // point into results, which must outlive them unchanged.
        if (group == groups.end()) group = groups.insert(groups.end(), {r.policy, {}});
        group->second.push_back(&r);
    }
    return groups;
}

TargetSpread SpreadToReach(const std::vector<const CampaignResult*>& careers, std::size_t target) {
    std::vector<double> runs, hours;
    // Careers that missed the target are left out of both lists, so the spreads describe only
    // those that reached it.
    for (const CampaignResult* r : careers)
        if (r->reached[target]) {
            runs.push_back(r->reached[target]->first);
            hours.push_back(r->reached[target]->second / 3600.0);
        }
    return {runs.size(), careers.size(), SpreadOf(runs), SpreadOf(hours)};
}

void PrintCampaignSummary(std::ostream& out, const std::vector<int>& targets, const std::vector<CampaignResult>& results) {
    char line[256];
    for (const auto& [policy, group] : ByPolicy(results)) {
        out << policy << ": " << group.size() << " careers\n";
        for (std::size_t t = 0; t < targets.size(); ++t) {
            const TargetSpread s = SpreadToReach(group, t);
            if (!s.reached) {
                out << "  stage " << targets[t] << ": reached by none of " << group.size() << '\n';
                continue;
            }
            const Spread &n = s.runs, &h = s.hours;
            std::snprintf(line, sizeof line,
                          "  stage %2d: reached by %zu of %zu; runs p10/50/90 %3.0f/%3.0f/%3.0f (mean %5.1f); "
                          "hours of play p10/50/90 %5.2f/%5.2f/%5.2f\n",
                          targets[t], s.reached, s.careers, n.p10, n.p50, n.p90, n.mean, h.p10, h.p50, h.p90);
            out << line;
        }
    }
}

}  // namespace emberpath::balance
