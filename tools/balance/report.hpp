#pragma once
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tools/balance/simulator.hpp"

// What the simulator tells of its runs: a line per run, a summary per profile, a CSV file that
// shards merge, and SVG charts a browser shows.
namespace emberpath::balance {

struct Spread {
    double mean = 0.0, p10 = 0.0, p50 = 0.0, p90 = 0.0;
};
// Nearest-rank percentiles; all zero for no values.
Spread SpreadOf(std::vector<double> values);

// The runs of one profile under one policy.
struct Summary {
    std::string label;  // the profile, with " / policy" when the runs had more than one policy
    std::string profile, policy;
    std::size_t runs = 0;
    Spread distance, stage, seconds, coins, stones;
    std::map<int, std::size_t> stages;       // runs that ended in each stage
    std::map<std::string, std::size_t> ends;  // runs by how they ended
};
// One summary per profile and policy, in the order they first appear.
std::vector<Summary> Summarise(const std::vector<RunResult>& results);

void PrintRun(std::ostream& out, const RunResult& result);
void PrintSummaries(std::ostream& out, const std::vector<Summary>& summaries);

// The header and one row per run.
inline constexpr const char* kCsvHeader = "profile,policy,run,seed,distance,stage,end,coins,stones,seconds";
void WriteCsv(std::ostream& out, const std::vector<RunResult>& results);
// Throws SetupError naming the file, the line and what was wrong.
std::vector<RunResult> ReadCsv(std::istream& in, const std::string& fileName);
// Joins runs from shards: sorted by profile and policy (in the order they first appear), then by
// run; a run found twice is refused.
std::vector<RunResult> MergeRuns(std::vector<std::vector<RunResult>> parts);

// Distance reached per profile (p10 to p90, the median and the mean) and the share of runs ending
// in each stage.
std::string RunsChartSvg(const std::vector<Summary>& summaries, const std::string& title);

// One stat's level against the distance it reaches (p10 to p90, median, mean) and the mean stage.
struct SweepPoint {
    int level = 0;
    Summary summary;
};
std::string SweepChartSvg(const std::string& stat, const std::vector<SweepPoint>& points, const std::string& title);

// For each target stage, per policy: the hours of play the careers took to first reach it (p10 to
// p90 and the median) and how many of them reached it.
struct CampaignResult;
std::string CampaignChartSvg(const std::vector<int>& targets, const std::vector<CampaignResult>& results,
                             const std::string& title);

}  // namespace emberpath::balance
