#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/balance/report.hpp"
#include "tools/balance/simulator.hpp"

// A player's whole career from a fresh install: run after run in one launch of the game, the
// stones of each spent in the menu before the next, until the stages of interest are reached.
namespace emberpath::balance {

struct CampaignPlan {
    Policy policy = PresetPolicy("no-ads");
    std::vector<int> targets{5, 10};  // stages whose first reach is reported
    std::uint64_t masterSeed = 1;
    std::uint64_t firstCampaign = 0, campaigns = 4;
    int maxRuns = 80;               // a career that has not reached every target by then stops
    double maxRunSeconds = 3600.0;  // as BatchPlan::maxSeconds, for each run
    std::filesystem::path dataDir;
};

struct CampaignResult {
    std::string policy;
    std::uint64_t campaign = 0;
    std::uint32_t seed = 0;
    int runs = 0;               // played
    double seconds = 0.0;       // of play since the launch, menus and ads included
    int bestStage = 0;
    std::string levels;         // the stored levels at the end: "Health 7 Damage 9 ..."
    // For each target: the run (1 = the first) that first reached it and the play time by its end.
    std::vector<std::optional<std::pair<int, double>>> reached;
    std::vector<RunResult> history;
};

CampaignResult PlayCampaign(const CampaignPlan& plan, std::uint64_t campaign);
std::vector<CampaignResult> RunCampaigns(const CampaignPlan& plan, unsigned threads, const Progress& progress = {});

// The careers of each policy, the policies in the order they first appear.
std::vector<std::pair<std::string, std::vector<const CampaignResult*>>> ByPolicy(const std::vector<CampaignResult>& results);

// What a target took the careers of one policy that reached it.
struct TargetSpread {
    std::size_t reached = 0, careers = 0;
    Spread runs, hours;
};
TargetSpread SpreadToReach(const std::vector<const CampaignResult*>& careers, std::size_t target);

void WriteCampaignCsv(std::ostream& out, const std::vector<int>& targets, const std::vector<CampaignResult>& results);
// Per policy and target: how many careers reached it, and the runs and hours it took (p10/50/90).
void PrintCampaignSummary(std::ostream& out, const std::vector<int>& targets, const std::vector<CampaignResult>& results);

}  // namespace emberpath::balance
