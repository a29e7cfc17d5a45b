// The designer's balance simulator: plays whole runs of the real game headless, on many threads,
// and tells how far players of given upgrades and habits get, as text, CSV and SVG charts.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "scenes/data.hpp"
#include "tools/balance/campaign.hpp"
#include "tools/balance/report.hpp"
#include "tools/balance/simulator.hpp"
#include "tools/command_line.hpp"

namespace {

using namespace emberpath;
using namespace emberpath::balance;

// Goes to standard output for --help and to standard error after a bad option. The defaults it
// quotes are set in Options and ParseOptions, so a change there needs one here.
const char* Usage() {
    return "usage: emberpath-balance [run] [OPTIONS]        play runs and report how far they get\n"
           "       emberpath-balance sweep --stat NAME [--from L] [--to L] [OPTIONS]\n"
           "                                                 one item's level from L to L, the rest fixed\n"
           "       emberpath-balance campaign [OPTIONS]      careers from a fresh install to stages 5 and 10\n"
           "       emberpath-balance merge A.csv B.csv ... [--svg FILE] [--summary] > all.csv\n"
           "options:\n"
           "  --runs N          runs per profile and policy (default 10; for sweep, per level)\n"
           "  --seed S          master seed; each run's seed follows from it and the run's index (default 1)\n"
           "  --threads T       threads to play on (default: every core)\n"
           "  --profile P,...   stored upgrades: fresh, level0 to level20, or a JSON file (default fresh)\n"
           "  --policy P,...    how the player plays: default, no-ads, all-ads, or a JSON file (default default;\n"
           "                    for campaign no-ads,all-ads)\n"
           "  --data DIR        the folder of the tuning files (default: data/)\n"
           "  --minutes M       stop a run after M minutes of play (default 60)\n"
           "  --shard K/N       play only the K-th of N equal ranges of the runs (merge joins the CSVs)\n"
           "  --csv FILE        write every run (every career for campaign) as CSV\n"
           "  --svg FILE        write a chart for a browser\n"
           "  --quiet           print the summary only, not a line per run\n"
           "  --help            this text\n"
           "sweep: --stat Health|Damage|Armor|Reward|Endurance|Vampire|Power|Protection|Necklace, --from, --to\n"
           "campaign: --campaigns N (default 8), --max-runs R (default 80), --stages A,B (default 5,10)\n";
}

// Filled by ParseOptions and then only read by the modes. The initial values are the defaults of
// options that were not given.
struct Options {
    std::string mode = "run";
    std::uint64_t runs = 10;
    std::uint64_t seed = 1;
    // 0 stands for "not given"; --threads itself accepts nothing below 1.
    unsigned threads = 0;
    std::vector<std::string> profiles{"fresh"};
    std::vector<std::string> policies;  // empty: the mode's default
    std::string dataDir, csv, svg;
    double minutes = 60.0;
    // Shard 1 of 1 is the whole work, and ShardNote then adds nothing to the titles.
    std::uint64_t shard = 1, shards = 1;
    bool quiet = false, help = false, summary = false;
    std::string stat;
    // Unset differs from 0 here: without --to the sweep runs up to the item's top level, while
    // --to 0 stops at level 0.
    std::optional<int> from, to;
    std::uint64_t campaigns = 8;
    int maxRuns = 80;
    std::vector<int> stages{5, 10};
    std::vector<std::string> files;  // merge's inputs
};

// Each part goes through a small command line of its own, so a stage is checked like any other
// whole number and an error can name --stages. "5,10" gives 5 and 10, in the order typed; that
// order becomes the order of the CSV columns and summary lines.
std::vector<int> StageList(const std::string& text) {
    std::vector<int> stages;
    for (const std::string& part : SplitList(text, "--stages")) {
        tools::CommandLine one({"--stages", part});
        one.Next();
        stages.push_back(one.WholeValue(1, 1000));
    }
    return stages;
}

// Throws std::invalid_argument (or SetupError) with a message for the user.
Options ParseOptions(std::vector<std::string> args) {
    Options options;
    // The mode counts only as the very first argument. Anything else there is left for the option
    // loop, and the mode stays "run".
    if (!args.empty() && (args[0] == "run" || args[0] == "sweep" || args[0] == "campaign" || args[0] == "merge")) {
        options.mode = args[0];
        args.erase(args.begin());
    }
    tools::CommandLine line(std::move(args));
    while (line.Next()) {
        const std::string& arg = line.option();
        // Only merge takes bare words, as its input files; in the other modes they fall through
        // the whole chain and are refused.
        if (options.mode == "merge" && !arg.starts_with("--")) {
            options.files.push_back(arg);
        } else if (arg == "--runs") {
            options.runs = line.WholeValue<std::uint64_t>(1, 1'000'000);
        } else if (arg == "--seed") {
            options.seed = line.WholeValue<std::uint64_t>(0, UINT64_MAX);
        } else if (arg == "--threads") {
            options.threads = line.WholeValue(1u, 1024u);
        } else if (arg == "--profile") {
            options.profiles = SplitList(line.Value(), "--profile");
        } else if (arg == "--policy") {
            options.policies = SplitList(line.Value(), "--policy");
        } else if (arg == "--data") {
            options.dataDir = line.Value();
        } else if (arg == "--csv") {
            options.csv = line.Value();
        } else if (arg == "--svg") {
            options.svg = line.Value();
        } else if (arg == "--minutes") {
            options.minutes = line.PositiveValue();
        } else if (arg == "--shard") {
            // "2/4" is cut at the slash into "2" and "4", which are read as two --shard options of
            // an inner command line, hence a Next before each value. That gives both halves the
            // usual check for whole numbers from 1 up.
            const std::string value = line.Value();
            const std::size_t slash = value.find('/');
            std::uint64_t k = 0, n = 0;
            bool ok = slash != std::string::npos;
            if (ok) {
                tools::CommandLine parts({"--shard", value.substr(0, slash), "--shard", value.substr(slash + 1)});
                try {
                    parts.Next();
                    k = parts.WholeValue<std::uint64_t>(1, 1'000'000);
                    parts.Next();
                    n = parts.WholeValue<std::uint64_t>(1, 1'000'000);
                } catch (const std::invalid_argument&) {
                    // The inner message would speak of half the value only, so it is dropped for
                    // the one below, which quotes the whole.
                    ok = false;
                }
            }
            // Covers a missing slash, a bad number and a shard past the last, such as 5/4.
            if (!ok || k > n) throw std::invalid_argument("--shard expects K/N with 1 <= K <= N, got '" + value + "'");
            options.shard = k;
            options.shards = n;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--summary" && options.mode == "merge") {
            options.summary = true;
        } else if (arg == "--stat" && options.mode == "sweep") {
            options.stat = line.Value();
            // The index is not kept, as SweepMode looks it up again; the call is made here so that
            // a bad name can fail along with the other options.
            ItemIndex(options.stat);
        } else if (arg == "--from" && options.mode == "sweep") {
            // This is the widest range for either end; SweepMode cuts both to the top level of the
            // chosen item.
            options.from = line.WholeValue(0, kTopStatLevel);
        } else if (arg == "--to" && options.mode == "sweep") {
            options.to = line.WholeValue(0, kTopStatLevel);
        } else if (arg == "--campaigns" && options.mode == "campaign") {
            options.campaigns = line.WholeValue<std::uint64_t>(1, 100'000);
        } else if (arg == "--max-runs" && options.mode == "campaign") {
            options.maxRuns = line.WholeValue(1, 100'000);
        } else if (arg == "--stages" && options.mode == "campaign") {
            options.stages = StageList(line.Value());
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            // Options of another mode end here too, because their branches also test the mode:
            // --stat is refused unless the mode is sweep.
            line.RefuseOption();
        }
    }
    // The checks for required input give way to --help, so "sweep --help" prints the usage instead
    // of an error.
    if (options.mode == "sweep" && options.stat.empty() && !options.help)
        throw std::invalid_argument("sweep expects --stat NAME");
    if (options.mode == "merge" && options.files.empty() && !options.help)
        throw std::invalid_argument("merge expects one or more CSV files");
    // The default depends on the mode, which is why Options leaves the list empty and it is filled
    // only after parsing.
    if (options.policies.empty())
        options.policies = options.mode == "campaign" ? std::vector<std::string>{"no-ads", "all-ads"}
                                                      : std::vector<std::string>{"default"};
    return options;
}

// A bar on standard error while it is a terminal; nothing in a pipe or a log.
class ProgressBar {
public:
    ProgressBar(std::uint64_t total, const char* unit) : _total(total), _unit(unit), _shown(isatty(fileno(stderr))) {}
    // Also ends the line when an exception unwinds a mode, so that main's error message starts on
    // a line of its own.
    ~ProgressBar() { Finish(); }
    // Ends the bar's line, before the report is printed.
    void Finish() {
        if (_shown && _drawn) std::fputc('\n', stderr);
        // Makes a second call harmless: the modes call Finish before their report, and the
        // destructor calls it again.
        _drawn = false;
    }
    // Lets several batches share one bar. The offset is the work finished by earlier batches, and
    // the batch's own total is ignored: with 10 runs done before, the third run of the next batch
    // draws 13. The callback keeps a pointer to the bar, so the bar must outlive the batch.
    Progress Part(std::uint64_t offset) {
        return [this, offset](std::uint64_t done, std::uint64_t) { Draw(offset + done); };
    }

private:
    void Draw(std::uint64_t done) {
        if (!_shown) return;
        constexpr int kWidth = 40;
        // Whole-number division rounds down, so the bar fills up only at the very end: 13 of 40
        // gives 13 marks, 39 of 41 gives 38. A total of 0 draws a full bar and avoids dividing by
        // zero.
        const int filled = _total ? static_cast<int>(kWidth * done / _total) : kWidth;
        // The carriage return draws over the previous state, so the bar stays on one line until
        // Finish ends it.
        std::fprintf(stderr, "\r[%s%s] %llu/%llu %s", std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, '.').c_str(), static_cast<unsigned long long>(done),
                     static_cast<unsigned long long>(_total), _unit);
        std::fflush(stderr);
        _drawn = true;
    }
    std::uint64_t _total;
    const char* _unit;
    bool _shown, _drawn = false;
};

// An output file that could not be written at the end is refused before hours of runs are played.
void RefuseUnwritable(const std::string& path, const std::string& option) {
    // An empty path means that the option was not given.
    if (path.empty()) return;
    namespace fs = std::filesystem;
    // With an error code, a path that does not exist yet is an ordinary answer and not an
    // exception.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) throw SetupFileError(option + " '" + path + "' is a folder, not a file");
    // A bare name such as "runs.csv" has no parent path, so the current folder stands in for it.
    const fs::path parent = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
    // A file that exists must itself be writable; for a new one, what counts is the folder it will
    // be created in.
    const std::string checked = fs::exists(status) ? path : parent.string();
    // Asks for the permission instead of opening the file, so an earlier result is not emptied
    // before the new one is ready.
    if (access(checked.c_str(), W_OK) != 0)
        throw SetupFileError(option + " '" + path + "' cannot be written (" + checked + ": " + std::strerror(errno) + ")");
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closed by hand before the test, since the last bytes may be written only now: a full disk
    // shows up here, while the destructor would hide it.
    out.close();
    if (!out) throw std::runtime_error("cannot write '" + path + "'");
}

std::string CsvText(const std::vector<RunResult>& results) {
    std::ostringstream out;
    WriteCsv(out, results);
    return out.str();
}

// Holds what run and sweep have in common; the caller still sets the profile and the policy. The
// minutes become seconds, 60 giving 3600, and ShardRange supplies the first run and the number of
// runs, in that order.
BatchPlan BasePlan(const Options& options) {
    BatchPlan plan;
    plan.masterSeed = options.seed;
    plan.dataDir = options.dataDir;
    plan.maxSeconds = options.minutes * 60.0;
    std::tie(plan.firstRun, plan.runs) = ShardRange(options.runs, options.shard, options.shards);
    return plan;
}

std::string ShardNote(const Options& options) {
    if (options.shards == 1) return "";
    return ", shard " + std::to_string(options.shard) + "/" + std::to_string(options.shards);
}

// The printed lines and the CSV hold single runs, while the table and the chart are made from the
// summaries.
void Report(const Options& options, const std::vector<RunResult>& results, const std::string& title) {
    if (!options.quiet)
        for (const RunResult& r : results) PrintRun(std::cout, r);
    const std::vector<Summary> summaries = Summarise(results);
    PrintSummaries(std::cout, summaries);
    if (!options.csv.empty()) WriteFile(options.csv, CsvText(results));
    if (!options.svg.empty()) WriteFile(options.svg, RunsChartSvg(summaries, title));
}

int RunMode(const Options& options) {
    std::vector<Profile> profiles;
    for (const std::string& name : options.profiles) profiles.push_back(ResolveProfile(name));
    std::vector<Policy> policies;
    for (const std::string& name : options.policies) policies.push_back(ResolvePolicy(name));
    BatchPlan plan = BasePlan(options);
    // Counts this shard's runs only: 10 runs with 2 profiles and 2 policies make 40.
    ProgressBar bar(plan.runs * profiles.size() * policies.size(), "runs");
    std::vector<RunResult> all;
    for (const Profile& profile : profiles)
        for (const Policy& policy : policies) {
            plan.profile = profile;
            plan.policy = policy;
            // The size of all is read before this batch is added to it, so it equals the runs
            // already played and is the right offset for the bar.
            const auto results = RunBatch(plan, options.threads, bar.Part(all.size()));
            all.insert(all.end(), results.begin(), results.end());
        }
    bar.Finish();
    Report(options, all,
           "Emberpath balance: " + std::to_string(plan.runs) + " runs per profile (seed " + std::to_string(options.seed) +
               ShardNote(options) + ")");
    return 0;
}

int SweepMode(const Options& options) {
    const std::size_t item = ItemIndex(options.stat);
    const int top = TopLevelOf(item);
    // Both ends are cut to the item's own top level, so a sweep asked to go higher simply stops
    // there. Without the options it covers every level from 0 to the top.
    const int from = std::min(options.from.value_or(0), top), to = std::min(options.to.value_or(top), top);
    if (from > to) throw std::invalid_argument("--from must not lie above --to");
    // A sweep varies one item only, so it uses the first profile and the first policy of the
    // lists.
    const Profile base = ResolveProfile(options.profiles.front());
    const Policy policy = ResolvePolicy(options.policies.front());
    BatchPlan plan = BasePlan(options);
    plan.policy = policy;
    // Both ends are played, hence the 1: levels 3 to 5 at 10 runs each make 30.
    ProgressBar bar(plan.runs * static_cast<std::uint64_t>(to - from + 1), "runs");
    std::vector<RunResult> all;
    std::vector<SweepPoint> points;
    for (int level = from; level <= to; ++level) {
        // Starts again from the base at each level, so that nothing set for the previous level
        // carries over.
        plan.profile = base;
        LevelOf(plan.profile, item) = level;
        // Items past the stats are relics. Their found flags are numbered from the first relic, so
        // the number of stats is taken off; the flag is set at level 0 too.
        if (item >= kStats.size()) plan.profile.found[item - kStats.size()] = true;
        // Names the level being played, as in "Damage=3"; the base keeps its own name for the
        // chart's title.
        plan.profile.name = options.stat + "=" + std::to_string(level);
        const auto results = RunBatch(plan, options.threads, bar.Part(all.size()));
        points.push_back({level, Summarise(results).front()});
        all.insert(all.end(), results.begin(), results.end());
    }
    bar.Finish();
    if (!options.quiet)
        for (const RunResult& r : all) PrintRun(std::cout, r);
    PrintSummaries(std::cout, Summarise(all));
    if (!options.csv.empty()) WriteFile(options.csv, CsvText(all));
    if (!options.svg.empty())
        WriteFile(options.svg, SweepChartSvg(options.stat, points,
                                             "Emberpath balance: " + options.stat + " from level " + std::to_string(from) +
                                                 " to " + std::to_string(to) + ", the rest as " + base.name + " (" +
                                                 std::to_string(plan.runs) + " runs a level" + ShardNote(options) + ")"));
    return 0;
}

int CampaignMode(const Options& options) {
    CampaignPlan plan;
    plan.targets = options.stages;
    plan.masterSeed = options.seed;
    plan.dataDir = options.dataDir;
    plan.maxRuns = options.maxRuns;
    // The limit holds for each run, not for the whole career.
    plan.maxRunSeconds = options.minutes * 60.0;
    // Here the shards divide the careers, not the runs within them.
    std::tie(plan.firstCampaign, plan.campaigns) = ShardRange(options.campaigns, options.shard, options.shards);
    std::vector<Policy> policies;
    for (const std::string& name : options.policies) policies.push_back(ResolvePolicy(name));
    ProgressBar bar(plan.campaigns * policies.size(), "careers");
    std::vector<CampaignResult> all;
    for (const Policy& policy : policies) {
        // Only the policy changes between the batches. The career numbers and the master seed
        // stay, so career 3 has the same seed under each policy and the policies can be compared
        // career by career.
        plan.policy = policy;
        const auto results = RunCampaigns(plan, options.threads, bar.Part(all.size()));
        all.insert(all.end(), results.begin(), results.end());
    }
    bar.Finish();
    if (!options.quiet)
        for (const CampaignResult& r : all) {
            std::printf("%-8s career %3llu (seed %10u): %3d runs, %6.2f hours, best stage %2d; %s\n", r.policy.c_str(),
                        static_cast<unsigned long long>(r.campaign), r.seed, r.runs, r.seconds / 3600.0, r.bestStage,
                        r.levels.c_str());
        }
    // The career lines go through printf and the summary through std::cout; flushing in between
    // keeps them in order.
    std::fflush(stdout);
    PrintCampaignSummary(std::cout, plan.targets, all);
    if (!options.csv.empty()) {
        std::ostringstream out;
        WriteCampaignCsv(out, plan.targets, all);
        WriteFile(options.csv, out.str());
    }
    if (!options.svg.empty())
        WriteFile(options.svg, CampaignChartSvg(plan.targets, all,
                                                "Emberpath balance: " + std::to_string(plan.campaigns) +
                                                    " careers per policy (seed " + std::to_string(options.seed) +
                                                    ShardNote(options) + ")"));
    return 0;
}

int MergeMode(const Options& options) {
    std::vector<std::vector<RunResult>> parts;
    for (const std::string& file : options.files) {
        std::ifstream in(file);
        if (!in) throw SetupError(file + ": cannot be read");
        parts.push_back(ReadCsv(in, file));
    }
    const std::vector<RunResult> all = MergeRuns(std::move(parts));
    const std::string csv = CsvText(all);
    // Without --csv the merged table takes standard output, ready to be redirected into a file.
    if (options.csv.empty()) std::fwrite(csv.data(), 1, csv.size(), stdout);
    else WriteFile(options.csv, csv);
    const std::vector<Summary> summaries = Summarise(all);
    // Printed to standard error, so that the summary does not end up inside a CSV redirected from
    // standard output.
    if (options.summary) {
        std::ostringstream out;
        PrintSummaries(out, summaries);
        std::fputs(out.str().c_str(), stderr);
    }
    if (!options.svg.empty())
        WriteFile(options.svg, RunsChartSvg(summaries, "Emberpath balance: " + std::to_string(all.size()) +
                                                           " runs merged from " + std::to_string(options.files.size()) +
                                                           (options.files.size() == 1 ? " file" : " files")));
    return 0;
}

}  // namespace

// The first block covers mistakes in the call and returns 2; the second covers failures while
// playing, merging or writing and returns 1.
int main(int argc, char** argv) {
    Options options;
    try {
        options = ParseOptions({argv + 1, argv + argc});
        // Comes before the checks below, so the help is shown even when a named profile or output
        // is unusable.
        if (options.help) {
            std::fputs(Usage(), stdout);
            return 0;
        }
        // Presets, files and outputs are checked before a single run is played.
        for (const std::string& name : options.profiles) ResolveProfile(name);
        // The results are dropped and the modes resolve the names again; this pass is there for
        // the errors.
        for (const std::string& name : options.policies) ResolvePolicy(name);
        RefuseUnwritable(options.csv, "--csv");
        RefuseUnwritable(options.svg, "--svg");
    } catch (const SetupFileError& error) {
        // No usage text here, unlike in the two handlers below: the trouble lies with a file, not
        // with how the options were written.
        std::fprintf(stderr, "emberpath-balance: %s\n", error.what());
        return 2;
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "emberpath-balance: %s\n%s", error.what(), Usage());
        return 2;
    } catch (const SetupError& error) {
        std::fprintf(stderr, "emberpath-balance: %s\n%s", error.what(), Usage());
        return 2;
    }
    try {
        if (options.mode == "sweep") return SweepMode(options);
        if (options.mode == "campaign") return CampaignMode(options);
        if (options.mode == "merge") return MergeMode(options);
        return RunMode(options);
    } catch (const scenes::DataError& error) {
        std::fprintf(stderr, "emberpath-balance: broken data: %s\n", error.what());
    } catch (const SetupError& error) {
        std::fprintf(stderr, "emberpath-balance: %s\n", error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "emberpath-balance: %s\n", error.what());
    }
    return 1;
}
