/*
 * Turns the results of simulated runs into console tables, CSV text and SVG charts, and reads such
 * CSV text back. Results read from several files can pass through MergeRuns, which sorts them and
 * refuses repeats, then through Summarise, which groups them by profile and policy and reduces the
 * numbers with SpreadOf. The summaries feed PrintSummaries and the runs chart, while the sweep and
 * campaign charts take their own inputs. The charts share one scheme: find the top value, round it
 * up to a whole number of NiceStep steps, then draw through Svg. Svg appends to a stream, so later
 * shapes are painted over earlier ones.
 */
#include "tools/balance/report.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <tuple>

#include "tools/balance/campaign.hpp"

namespace emberpath::balance {

namespace {

// Rounds to the given number of decimals, so Fixed(12.34, 1) gives "12.3". Text beyond 63
// characters is cut by the buffer.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A CSV field: quoted when it holds a comma or a quote; a line break becomes a space, so that a
// row is always one line.
std::string CsvField(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    // Text without a comma or quote goes out bare, so SplitCsv reads it back unchanged without
    // entering its quoted state.
    if (text.find_first_of(",\"") == std::string::npos) return text;
    std::string quoted = "\"";
    // A quote inside the field is doubled, which SplitCsv undoes: the text a "b", c is written as
    // "a ""b"", c".
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Splits a CSV line; nullopt for an unclosed quote.
std::optional<std::vector<std::string>> SplitCsv(const std::string& line) {
    // Starting with one empty field makes the count one more than the number of separating commas:
    // "a,,b" gives three fields, a trailing comma gives an empty last field, and an empty line
    // gives one empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a comma is ordinary text. Two quotes in a row stand for one, and the
            // ++i steps over the second so that it is not taken for the closing quote.
            if (c != '"') fields.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"') fields.back() += line[++i];
            else quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return fields;
}

// Succeeds when the whole text is one number in range for the type: "", "12x", " 12" and "+12" all
// fail. The value may be changed even on failure, since "12x" stores 12 before the end check
// rejects it, so callers must not use it after false.
template <class Number>
bool ParseNumber(const std::string& text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Works one character at a time on the input, so the ampersands it writes are not escaped again.
// Apostrophes can stay because Svg puts its attributes in double quotes.
std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The width a line of text takes in the charts' sans-serif face, erring wide (most glyphs are
// narrower), so that nothing placed by it is cut at an edge of the picture.
double TextWidth(const std::string& text, int size) {
    std::size_t chars = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so an accented letter
    // of two bytes counts once. Ten characters at size 13 give 0.62 * 13 * 10 = 80.6.
    for (const unsigned char c : text) chars += (c & 0xC0) != 0x80;
    return 0.62 * size * static_cast<double>(chars);
}

// The size, at most `size`, at which the text fits in `room`.
int FittingSize(const std::string& text, int size, double room) {
    while (size > 6 && TextWidth(text, size) > room) --size;
    // The shrinking stops at 6, so a very long text can still be wider than the room. A size
    // already at 6 or below comes back unchanged.
    return size;
}

// A step of 1, 2 or 5 times a power of ten that cuts [0, top] into about `ticks` parts.
double NiceStep(double top, int ticks) {
    // Callers divide by the step and add it up in loops, so it must be positive; this also keeps
    // zero and negative values away from the logarithm.
    if (top <= 0.0) return 1.0;
    // For top 2300 and 6 ticks, raw is 383.3 and power is 100. 100 and 200 are too small, so the
    // step is 500, and a caller that rounds up gets an axis to 2500 in five parts.
    const double raw = top / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    // Reached when raw lies between 5 and 10 times the power: top 4000 with 6 ticks gives raw
    // 666.7 and a step of 1000.
    return 10.0 * power;
}

constexpr const char* kColours[] = {"#d9622b", "#3a7ca5", "#6a994e", "#9b5de5", "#c9a227", "#e56b9f", "#2a9d8f", "#7f5539"};
// The index wraps round, so the ninth series gets the colour of the first. Bars and legend match
// because both pass the same index.
const char* Colour(std::size_t i) { return kColours[i % std::size(kColours)]; }

// Hand-written SVG: just the few shapes the charts draw.
class Svg {
public:
    // The background is written first so that it lies beneath everything else. The viewBox equals
    // the picture's size, so one unit in the drawing calls is one pixel at natural size.
    Svg(int width, int height) {
        _out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
             << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
             << "<rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height << "\" fill=\"#fbf8f3\"/>\n";
    }
    // y is the text's baseline, and the anchor tells whether x is its start, middle or end. The
    // text is escaped here, but anchor and weight are written as given and must be plain attribute
    // values.
    void Text(double x, double y, const std::string& text, const char* anchor = "start", int size = 13,
              const char* weight = "normal") {
        _out << "<text x=\"" << Fixed(x, 1) << "\" y=\"" << Fixed(y, 1) << "\" text-anchor=\"" << anchor
             << "\" font-size=\"" << size << "\" font-weight=\"" << weight << "\" fill=\"#333\">" << XmlEscaped(text)
             << "</text>\n";
    }
    // A section's bold heading from x, made smaller where it would pass `right`.
    void Heading(double x, double y, const std::string& text, double right) {
        Text(x, y, text, "start", FittingSize(text, 14, right - x), "bold");
    }
    void Line(double x1, double y1, double x2, double y2, const char* stroke, double width = 1.0,
              const char* dash = nullptr) {
        _out << "<line x1=\"" << Fixed(x1, 1) << "\" y1=\"" << Fixed(y1, 1) << "\" x2=\"" << Fixed(x2, 1) << "\" y2=\""
             << Fixed(y2, 1) << "\" stroke=\"" << stroke << "\" stroke-width=\"" << width << "\"";
        if (dash) _out << " stroke-dasharray=\"" << dash << "\"";
        _out << "/>\n";
    }
    void Rect(double x, double y, double w, double h, const char* fill, double opacity = 1.0) {
        // Negative sizes become zero, since SVG does not allow them. The stage bars depend on this
        // when their slots get so narrow that the width after the gaps falls below zero.
        _out << "<rect x=\"" << Fixed(x, 1) << "\" y=\"" << Fixed(y, 1) << "\" width=\"" << Fixed(std::max(w, 0.0), 1)
             << "\" height=\"" << Fixed(std::max(h, 0.0), 1) << "\" fill=\"" << fill << "\" fill-opacity=\""
             << Fixed(opacity, 2) << "\"/>\n";
    }
    void Circle(double x, double y, double r, const char* fill) {
        _out << "<circle cx=\"" << Fixed(x, 1) << "\" cy=\"" << Fixed(y, 1) << "\" r=\"" << Fixed(r, 1) << "\" fill=\""
             << fill << "\" stroke=\"#fff\" stroke-width=\"1\"/>\n";
    }
    void Polyline(const std::vector<std::pair<double, double>>& points, const char* stroke, double width,
                  const char* dash = nullptr) {
        _out << "<polyline fill=\"none\" stroke=\"" << stroke << "\" stroke-width=\"" << width << "\"";
        if (dash) _out << " stroke-dasharray=\"" << dash << "\"";
        _out << " points=\"";
        for (const auto& [x, y] : points) _out << Fixed(x, 1) << ',' << Fixed(y, 1) << ' ';
        _out << "\"/>\n";
    }
    // SVG joins the last point to the first by itself, so the points must run round the outline in
    // order.
    void Polygon(const std::vector<std::pair<double, double>>& points, const char* fill, double opacity) {
        _out << "<polygon fill=\"" << fill << "\" fill-opacity=\"" << Fixed(opacity, 2) << "\" points=\"";
        for (const auto& [x, y] : points) _out << Fixed(x, 1) << ',' << Fixed(y, 1) << ' ';
        _out << "\"/>\n";
    }
    // A named group, so that a reader (or a test) finds each series.
    void Open(const std::string& kind, const std::string& name) {
        // Needs a matching Close before Done, or the document is not well formed. The name is
        // escaped, while the kind is written as given.
        _out << "<g class=\"" << kind << "\" data-series=\"" << XmlEscaped(name) << "\">\n";
    }
    void Close() { _out << "</g>\n"; }
    // Adds the closing tag to a copy of the text and leaves the stream as it was.
    std::string Done() { return _out.str() + "</svg>\n"; }

private:
    std::ostringstream _out;
};

// A value axis along x from left to right, with a grid; answers the scale.
struct Axis {
    double from, to, top;
    // Maps 0 to `from` and `top` to `to` without clamping, so a larger value lands beyond the
    // plot. From 190 to 920 with top 2500, the value 500 falls at 190 + 730 * 0.2 = 336. A zero
    // top puts everything at `from` instead of dividing by zero.
    double At(double value) const { return from + (to - from) * (top > 0 ? value / top : 0.0); }
};

}  // namespace

// Takes the values by copy because it sorts them; the caller's order stays. With no values the
// result is a default Spread.
Spread SpreadOf(std::vector<double> values) {
    Spread spread;
    if (values.empty()) return spread;
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (double v : values) sum += v;
    spread.mean = sum / static_cast<double>(values.size());
    auto rank = [&](double p) {
        // Nearest-rank percentiles: the answer is one of the values, never a blend of two. With 5
        // sorted values, p10 has rank ceil(0.5) = 1, p50 has ceil(2.5) = 3 and p90 has ceil(4.5) =
        // 5.
        const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
        // The rank counts from 1, so it is held within 1 and the number of values before 1 is
        // taken off; a rank of 0 would wrap round to a huge index.
        return values[std::clamp<std::size_t>(index, 1, values.size()) - 1];
    };
    spread.p10 = rank(0.1);
    spread.p50 = rank(0.5);
    spread.p90 = rank(0.9);
    return spread;
}

std::vector<Summary> Summarise(const std::vector<RunResult>& results) {
    // The number of different policies decides the labels below: with a single policy the
    // profile's name is enough.
    std::set<std::string> policies;
    for (const RunResult& r : results) policies.insert(r.policy);
    // Remembers the pairs in the order they first appear, because the map would hand them back
    // sorted by name. The order sets the rows of the table and the rows and colours of the chart.
    std::vector<std::pair<std::string, std::string>> order;
    std::map<std::pair<std::string, std::string>, std::vector<const RunResult*>> groups;
    for (const RunResult& r : results) {
        auto& group = groups[{r.profile, r.policy}];
        // Indexing the map creates an empty group for a new pair, so emptiness marks the pair's
        // first run. This test must come before the push_back.
        if (group.empty()) order.emplace_back(r.profile, r.policy);
        group.push_back(&r);
    }
    std::vector<Summary> summaries;
    for (const auto& key : order) {
        // A group exists because a run was put into it, so it holds at least one. The runs chart
        // relies on that when it divides by the number of runs.
        const auto& runs = groups[key];
        Summary s;
        s.profile = key.first;
        s.policy = key.second;
        s.label = policies.size() > 1 ? key.first + " / " + key.second : key.first;
        s.runs = runs.size();
        std::vector<double> distance, stage, seconds, coins, stones;
        for (const RunResult* r : runs) {
            distance.push_back(r->distance);
            stage.push_back(r->stage);
            seconds.push_back(r->seconds);
            coins.push_back(r->coins);
            stones.push_back(r->stones);
            ++s.stages[r->stage];
            ++s.ends[r->end];
        }
        s.distance = SpreadOf(distance);
        s.stage = SpreadOf(stage);
        s.seconds = SpreadOf(seconds);
        s.coins = SpreadOf(coins);
        s.stones = SpreadOf(stones);
        summaries.push_back(std::move(s));
    }
    return summaries;
}

void PrintRun(std::ostream& out, const RunResult& r) {
    char line[512];
    // The run number is cast so that it matches %llu whatever the width of its own type.
    std::snprintf(line, sizeof line, "%-10s %-8s run %5llu (seed %10u): %5d m, stage %2d, %6.0f s, %6d coins, %3d stones, ended: %s\n",
                  r.profile.c_str(), r.policy.c_str(), static_cast<unsigned long long>(r.run), r.seed, r.distance,
                  r.stage, r.seconds, r.coins, r.stones, r.end.c_str());
    out << line;
}

void PrintSummaries(std::ostream& out, const std::vector<Summary>& summaries) {
    char line[512];
    std::snprintf(line, sizeof line, "%-22s %5s  %-23s  %-17s  %-17s  %6s  %6s\n", "profile", "runs",
                  "distance m mean p10/50/90", "stage mean p10/50/90", "minutes mean p50", "coins", "stones");
    out << line;
    for (const Summary& s : summaries) {
        std::snprintf(line, sizeof line, "%-22s %5zu  %6.0f %5.0f/%5.0f/%5.0f  %5.2f %3.0f/%3.0f/%3.0f  %8.1f %8.1f  %6.0f  %6.1f\n",
                      s.label.c_str(), s.runs, s.distance.mean, s.distance.p10, s.distance.p50, s.distance.p90,
                      s.stage.mean, s.stage.p10, s.stage.p50, s.stage.p90, s.seconds.mean / 60.0, s.seconds.p50 / 60.0,
                      s.coins.mean, s.stones.mean);
        out << line;
        std::string ends = "    ended by:";
        // The counts are keyed by the way a run ended, so the pairs are turned round to sort by
        // count, largest first. Equal counts come in no set order.
        std::vector<std::pair<std::size_t, std::string>> byCount;
        for (const auto& [end, count] : s.ends) byCount.emplace_back(count, end);
        std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [count, end] : byCount) ends += " " + end + " " + std::to_string(count) + ",";
        // Each entry adds a trailing comma, and the last one is overwritten by the line break: "a
        // 7, b 3," ends after the 3.
        ends.back() = '\n';
        out << ends;
    }
}

// The order of the columns must agree with kCsvHeader and with the field numbers in ReadCsv;
// change all three together. Seconds keep three decimals, so reading them back gives the time
// rounded to a millisecond.
void WriteCsv(std::ostream& out, const std::vector<RunResult>& results) {
    out << kCsvHeader << '\n';
    for (const RunResult& r : results)
        out << CsvField(r.profile) << ',' << CsvField(r.policy) << ',' << r.run << ',' << r.seed << ',' << r.distance
            << ',' << r.stage << ',' << CsvField(r.end) << ',' << r.coins << ',' << r.stones << ','
            << Fixed(r.seconds, 3) << '\n';
}

std::vector<RunResult> ReadCsv(std::istream& in, const std::string& fileName) {
    std::string line;
    // The header must match to the character, so an empty stream, a different column order or a
    // carriage return left at the end of the line is refused before any row is read.
    if (!std::getline(in, line) || line != kCsvHeader)
        throw SetupError(fileName + ": line 1: expected the header '" + std::string(kCsvHeader) + "'");
    std::vector<RunResult> results;
    for (int number = 2; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        // Builds the error for the caller to throw. It holds the line number by reference and so
        // names the line being read.
        const auto at = [&](const std::string& what) {
            return SetupError(fileName + ": line " + std::to_string(number) + ": " + what);
        };
        const auto fields = SplitCsv(line);
        // An unclosed quote gives no fields at all, so that is tested before the size. Past this
        // check the indexes 0 to 9 are valid.
        if (!fields || fields->size() != 10) throw at("expected 10 fields as the header names them");
        const auto& f = *fields;
        RunResult r;
        r.profile = f[0];
        r.policy = f[1];
        r.end = f[6];
        if (!ParseNumber(f[2], r.run)) throw at("field 'run': expected a whole number, found '" + f[2] + "'");
        if (!ParseNumber(f[3], r.seed)) throw at("field 'seed': expected a whole number, found '" + f[3] + "'");
        const std::pair<const char*, int*> whole[] = {
            {"distance", &r.distance}, {"stage", &r.stage}, {"coins", &r.coins}, {"stones", &r.stones}};
        // Runs in step with the list above: distance is field 4, stage 5, coins 7 and stones 8.
        // Field 6 is left out because it holds the text of how the run ended.
        const std::size_t columns[] = {4, 5, 7, 8};
        for (std::size_t i = 0; i < 4; ++i)
            if (!ParseNumber(f[columns[i]], *whole[i].second))
                throw at(std::string("field '") + whole[i].first + "': expected a whole number, found '" +
                         f[columns[i]] + "'");
        if (!ParseNumber(f[9], r.seconds)) throw at("field 'seconds': expected a number, found '" + f[9] + "'");
        results.push_back(std::move(r));
    }
    return results;
}

// Joins the parts and sorts them by pair, in order of first appearance, then by run number. Runs
// A2, A1 in one part and B1, A3 in the next come out as A1, A2, A3, B1.
std::vector<RunResult> MergeRuns(std::vector<std::vector<RunResult>> parts) {
    std::vector<RunResult> all;
    std::map<std::pair<std::string, std::string>, std::size_t> order;
    for (auto& part : parts)
        for (RunResult& r : part) {
            // A new pair gets the number of pairs known so far, hence 0, 1, 2 and so on, and a
            // known pair keeps its number. This must come before the move below, which may leave
            // the strings of r empty.
            order.try_emplace({r.profile, r.policy}, order.size());
            all.push_back(std::move(r));
        }
    const auto key = [&](const RunResult& r) { return std::tuple(order.at({r.profile, r.policy}), r.run); };
    std::stable_sort(all.begin(), all.end(), [&](const RunResult& a, const RunResult& b) { return key(a) < key(b); });
    // After the sort, equal keys are neighbours, so comparing each run with the one before finds
    // any repeat. Starting at 1 also covers an empty or single-run list.
    for (std::size_t i = 1; i < all.size(); ++i)
        if (key(all[i]) == key(all[i - 1]))
            throw SetupError("run " + std::to_string(all[i].run) + " of " + all[i].profile + " / " + all[i].policy +
                             " is in the files twice");
    return all;
}

// A value's label beside its bar: after the bar's end where it fits, else before its start, else
// over the bar at the plot's right end.
void BarLabel(Svg& svg, double start, double end, double y, double left, double right, const std::string& text) {
    // Measured at size 11, the size the label is drawn at below; the two must change together.
    // "median 850 m" has 12 characters and takes 81.8, so beside a bar ending at 800 it reaches
    // 887.8 and fits where right is 956.
    const double w = TextWidth(text, 11);
    if (end + 6 + w <= right) svg.Text(end + 6, y, text, "start", 11);
    else if (start - 6 - w >= left) svg.Text(start - 6, y, text, "end", 11);
    else svg.Text(right, y, text, "end", 11);
}

// Legend entries in columns as wide as the widest, as many to a row as fit.
struct LegendLayout {
    double column = 190.0;
    int perRow = 1, rows = 0;

    LegendLayout(const std::vector<std::string>& labels, int width) {
        // The 20 covers the colour box and its gap, and the 16 separates the columns. A label of
        // 30 characters takes 223.2 at size 12, which makes a column of 259.2.
        for (const std::string& label : labels) column = std::max(column, 20.0 + TextWidth(label, 12) + 16.0);
        // A width of 960 leaves 920, which holds three columns of 259.2. At least one is kept even
        // when a label is wider than the picture, because the lines below divide by this number.
        perRow = std::max(1, static_cast<int>((width - 40) / column));
        // Rounds up: 7 labels at 3 to a row need 9 / 3 = 3 rows, and no labels need none. The
        // chart sizes its height from this before drawing.
        rows = static_cast<int>((labels.size() + perRow - 1) / perRow);
    }
    // Must be given the labels the layout was built from, in the order of the series, since the
    // column width and the colours depend on them.
    void Draw(Svg& svg, const std::vector<std::string>& labels, double top) const {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const double lx = 20.0 + column * static_cast<double>(i % perRow);
            const double ly = top + 22.0 * static_cast<double>(i / perRow);
            svg.Rect(lx, ly - 10, 14, 12, Colour(i), 0.85);
            svg.Text(lx + 20, ly, labels[i], "start", 12);
        }
    }
};

std::string RunsChartSvg(const std::vector<Summary>& summaries, const std::string& title) {
    constexpr int kRight = 40, kRow = 34;
    int left = 190;
    std::vector<std::string> labels;
    for (const Summary& s : summaries) {
        labels.push_back(s.label);
        // The left margin grows to hold the longest row label, measured with its run count and at
        // size 13, just as it is drawn below.
        left = std::max(left, static_cast<int>(std::ceil(20 + TextWidth(s.label + " (" + std::to_string(s.runs) + ")", 13))));
    }
    // Whatever the margin takes, at least 500 units stay for the plot.
    const int width = std::max(960, left + 500 + kRight);
    // Starting both tops at 1 keeps the scales and the slot width defined when there are no
    // summaries.
    int topStage = 1;
    double topDistance = 1.0;
    for (const Summary& s : summaries) {
        // The stages are kept sorted by number, so the last key is the highest stage in which a
        // run ended.
        topStage = std::max(topStage, s.stages.empty() ? 1 : s.stages.rbegin()->first);
        topDistance = std::max(topDistance, s.distance.p90);
    }
    const double step = NiceStep(topDistance, 6);
    // Rounds the top up to a whole number of steps so that the last grid line falls on the plot's
    // edge: 2300 with step 500 becomes 2500.
    topDistance = std::ceil(topDistance / step) * step;
    const int distanceTop = 70, distanceHeight = static_cast<int>(summaries.size()) * kRow + 20;
    const int stagesTop = distanceTop + distanceHeight + 90, stagesHeight = 260;
    const LegendLayout legend(labels, width);
    const int height = stagesTop + stagesHeight + 60 + 22 * legend.rows;
    Svg svg(width, height);
    svg.Text(width / 2.0, 30, title, "middle", FittingSize(title, 18, width - 20), "bold");

    // Distance: a bar from p10 to p90, the median as a tick, the mean as a dot.
    svg.Heading(left, distanceTop - 12, "Distance reached (m): bar p10 to p90, tick median, dot mean", width - 4);
    const Axis x{static_cast<double>(left), static_cast<double>(width - kRight), topDistance};
    const double bottom = distanceTop + distanceHeight;
    // The small allowance keeps the last grid line when repeated adding has carried v slightly
    // past the top.
    for (double v = 0.0; v <= topDistance + 1e-9; v += step) {
        svg.Line(x.At(v), distanceTop, x.At(v), bottom, "#ddd");
        svg.Text(x.At(v), bottom + 16, Fixed(v, 0), "middle", 11);
    }
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        const Summary& s = summaries[i];
        const double y = distanceTop + 10 + static_cast<double>(i) * kRow;
        svg.Open("series distance", s.label);
        svg.Text(left - 10, y + 17, s.label + " (" + std::to_string(s.runs) + ")", "end");
        // When p10 equals p90 the bar has no width, and the tick and dot still mark the place.
        svg.Rect(x.At(s.distance.p10), y + 4, x.At(s.distance.p90) - x.At(s.distance.p10), kRow - 12, Colour(i), 0.35);
        svg.Line(x.At(s.distance.p50), y + 1, x.At(s.distance.p50), y + kRow - 5, Colour(i), 3);
        svg.Circle(x.At(s.distance.mean), y + kRow / 2.0 - 2, 4.5, Colour(i));
        BarLabel(svg, x.At(s.distance.p10), x.At(s.distance.p90), y + 17, left, width - 4,
                 "median " + Fixed(s.distance.p50, 0) + " m");
        svg.Close();
    }

    // Stages: for each stage, a bar per profile with the share of its runs that ended there.
    svg.Heading(left, stagesTop - 12, "Stage where runs end (% of each profile's runs)", width - 4);
    double topShare = 0.0;
    for (const Summary& s : summaries)
        for (const auto& [stage, count] : s.stages)
            topShare = std::max(topShare, 100.0 * static_cast<double>(count) / static_cast<double>(s.runs));
    // The floor of 1 keeps the step and the axis positive without any data. A top share of 43
    // gives a step of 10 and an axis to 50 %.
    const double shareStep = NiceStep(std::max(topShare, 1.0), 5);
    topShare = std::ceil(std::max(topShare, 1.0) / shareStep) * shareStep;
    const double plotBottom = stagesTop + stagesHeight;
    // SVG's y grows downwards, so a share is taken off the bottom edge. topShare is held by
    // reference and is already rounded here.
    auto yOf = [&](double share) { return plotBottom - stagesHeight * share / topShare; };
    for (double v = 0.0; v <= topShare + 1e-9; v += shareStep) {
        svg.Line(left, yOf(v), width - kRight, yOf(v), "#ddd");
        svg.Text(left - 8, yOf(v) + 4, Fixed(v, 0) + " %", "end", 11);
    }
    // The profiles that ended runs in a stage share its slot, so that bars stay wide where few meet.
    const double slot = static_cast<double>(width - kRight - left) / topStage;
    // For each stage, the indexes of the summaries with runs ending there, in ascending order. A
    // bar's position in its slot is its summary's position in this list.
    std::map<int, std::vector<std::size_t>> sharing;
    for (std::size_t i = 0; i < summaries.size(); ++i)
        for (const auto& [stage, count] : summaries[i].stages) sharing[stage].push_back(i);
    for (int stage = 1; stage <= topStage; ++stage)
        svg.Text(left + slot * (stage - 0.5), plotBottom + 16, std::to_string(stage), "middle", 11);
    svg.Text(left + (width - kRight - left) / 2.0, plotBottom + 34, "stage", "middle", 12);
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        const Summary& s = summaries[i];
        svg.Open("series stages", s.label);
        for (const auto& [stage, count] : s.stages) {
            const std::vector<std::size_t>& here = sharing[stage];
            // The slot loses 3 units at either side and the rest is split among the profiles
            // present. With a slot of 73 and two profiles, a bar gets 33.5 and is drawn 32.5 wide
            // to leave a gap.
            const double bar = (slot - 6.0) / static_cast<double>(here.size());
            const auto place = static_cast<double>(std::find(here.begin(), here.end(), i) - here.begin());
            const double share = 100.0 * static_cast<double>(count) / static_cast<double>(s.runs);
            svg.Rect(left + slot * (stage - 1) + 3 + bar * place, yOf(share), bar - 1, plotBottom - yOf(share),
                     Colour(i), 0.85);
        }
        svg.Close();
    }
    legend.Draw(svg, labels, plotBottom + 56);
    return svg.Done();
}

// The points must come in ascending order of level, as the first and last set the range of the x
// axis and the lines join them in the order given.
std::string SweepChartSvg(const std::string& stat, const std::vector<SweepPoint>& points, const std::string& title) {
    constexpr int kWidth = 960, kLeft = 90, kRight = 40, kTop = 70, kPlot = 320, kGap = 80, kStagePlot = 180;
    Svg svg(kWidth, kTop + kPlot + kGap + kStagePlot + 80);
    svg.Text(kWidth / 2.0, 30, title, "middle", FittingSize(title, 18, kWidth - 20), "bold");
    // Returns a picture with just the title, since front and back need at least one point.
    if (points.empty()) return svg.Done();
    const int from = points.front().level, to = points.back().level;
    // At least 1, so that a single level does not divide by zero; its point then sits at the left
    // edge. Being a double, it also keeps the division in xOf from dropping fractions: level 5 of
    // 0 to 20 lies at 90 + 830 * 5 / 20 = 297.5.
    const double span = std::max(1, to - from);
    auto xOf = [&](int level) { return kLeft + (kWidth - kRight - kLeft) * (level - from) / span; };
    double topDistance = 1.0, topStage = 1.0;
    for (const SweepPoint& p : points) {
        topDistance = std::max(topDistance, p.summary.distance.p90);
        topStage = std::max(topStage, p.summary.stage.p90);
    }
    // Both steps come from the raw tops and must be found before the tops are rounded up to them.
    const double step = NiceStep(topDistance, 6), stageStep = NiceStep(topStage, 4);
    topDistance = std::ceil(topDistance / step) * step;
    topStage = std::ceil(topStage / stageStep) * stageStep;
    auto yOf = [&](double v) { return kTop + kPlot - kPlot * v / topDistance; };
    const double stageBottom = kTop + kPlot + kGap + kStagePlot;
    auto yStage = [&](double v) { return stageBottom - kStagePlot * v / topStage; };

    svg.Heading(kLeft, kTop - 12, "Distance reached (m) by " + stat + " level: band p10 to p90, line median, dashes mean",
                kWidth - 4);
    for (double v = 0.0; v <= topDistance + 1e-9; v += step) {
        svg.Line(kLeft, yOf(v), kWidth - kRight, yOf(v), "#ddd");
        svg.Text(kLeft - 8, yOf(v) + 4, Fixed(v, 0), "end", 11);
    }
    svg.Heading(kLeft, kTop + kPlot + kGap - 12, "Stage reached (mean, p10 and p90 dotted)", kWidth - 4);
    for (double v = 0.0; v <= topStage + 1e-9; v += stageStep) {
        svg.Line(kLeft, yStage(v), kWidth - kRight, yStage(v), "#ddd");
        svg.Text(kLeft - 8, yStage(v) + 4, Fixed(v, 0), "end", 11);
    }
    for (const SweepPoint& p : points) {
        svg.Text(xOf(p.level), kTop + kPlot + 16, std::to_string(p.level), "middle", 11);
        svg.Text(xOf(p.level), stageBottom + 16, std::to_string(p.level), "middle", 11);
    }
    svg.Text(kLeft + (kWidth - kRight - kLeft) / 2.0, stageBottom + 36, stat + " level", "middle", 12);

    std::vector<std::pair<double, double>> band, median, mean, stage, stageLow, stageHigh;
    // The outline runs along p90 from left to right and returns along p10 from right to left. With
    // both in the same direction the polygon would cross itself.
    for (const SweepPoint& p : points) band.emplace_back(xOf(p.level), yOf(p.summary.distance.p90));
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        band.emplace_back(xOf(it->level), yOf(it->summary.distance.p10));
    for (const SweepPoint& p : points) {
        median.emplace_back(xOf(p.level), yOf(p.summary.distance.p50));
        mean.emplace_back(xOf(p.level), yOf(p.summary.distance.mean));
        stage.emplace_back(xOf(p.level), yStage(p.summary.stage.mean));
        stageLow.emplace_back(xOf(p.level), yStage(p.summary.stage.p10));
        stageHigh.emplace_back(xOf(p.level), yStage(p.summary.stage.p90));
    }
    // The band goes in first so that the median and mean lines lie over it.
    svg.Open("series", "p10-p90");
    svg.Polygon(band, Colour(0), 0.25);
    svg.Close();
    svg.Open("series", "median");
    svg.Polyline(median, Colour(0), 2.5);
    for (const auto& [px, py] : median) svg.Circle(px, py, 3.5, Colour(0));
    svg.Close();
    svg.Open("series", "mean");
    svg.Polyline(mean, Colour(1), 2, "6 4");
    svg.Close();
    // One group holds three lines: p10 and p90 dotted, and the mean solid with dots. The solid
    // line in the distance plot above is the median instead.
    svg.Open("series", "stage");
    svg.Polyline(stageLow, Colour(2), 1, "2 3");
    svg.Polyline(stageHigh, Colour(2), 1, "2 3");
    svg.Polyline(stage, Colour(2), 2.5);
    for (const auto& [px, py] : stage) svg.Circle(px, py, 3.5, Colour(2));
    svg.Close();
    return svg.Done();
}

std::string CampaignChartSvg(const std::vector<int>& targets, const std::vector<CampaignResult>& results,
                             const std::string& title) {
    constexpr int kRight = 40, kRow = 30, kGap = 70;
    const auto groups = ByPolicy(results);
    int left = 190;
    // One top for all targets and policies, so that bars can be compared between the sections as
    // well as within one.
    double topHours = 0.0;
    std::vector<std::vector<TargetSpread>> spreads;  // [policy][target]
    for (const auto& [policy, careers] : groups) {
        spreads.emplace_back();
        for (std::size_t t = 0; t < targets.size(); ++t) {
            // The target is passed by its index, so `targets` must be the list, in the same order,
            // that the careers were measured against.
            spreads.back().push_back(SpreadToReach(careers, t));
            topHours = std::max(topHours, spreads.back().back().hours.p90);
        }
        // Leaves room for counts of two digits; the label itself is drawn with the real numbers.
        left = std::max(left, static_cast<int>(std::ceil(20 + TextWidth(policy + " (99 of 99)", 13))));
    }
    const int width = std::max(960, left + 500 + kRight);
    // When no target was reached the top is still 0, and the floor of 0.1 hours keeps the axis
    // usable.
    const double step = NiceStep(std::max(topHours, 0.1), 6);
    topHours = std::ceil(std::max(topHours, 0.1) / step) * step;
    const int section = static_cast<int>(groups.size()) * kRow + 20;
    Svg svg(width, 70 + static_cast<int>(targets.size()) * (section + kGap));
    svg.Text(width / 2.0, 30, title, "middle", FittingSize(title, 18, width - 20), "bold");
    const Axis x{static_cast<double>(left), static_cast<double>(width - kRight), topHours};
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const double top = 70 + static_cast<double>(t) * (section + kGap) + 20;
        const double bottom = top + section;
        svg.Heading(left, top - 12,
                    "Stage " + std::to_string(targets[t]) + ": hours of play to first reach it, bar p10 to p90, tick median",
                    width - 4);
        for (double v = 0.0; v <= topHours + 1e-9; v += step) {
            svg.Line(x.At(v), top, x.At(v), bottom, "#ddd");
            // The step decides the decimals: 0.5 needs one, 0.02 needs two, and 1 or more needs
            // none. The 1e-9 guards against a logarithm that comes out just below a whole number,
            // which would add a needless decimal.
            svg.Text(x.At(v), bottom + 16, Fixed(v, std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)))),
                     "middle", 11);
        }
        for (std::size_t p = 0; p < groups.size(); ++p) {
            // Spreads were filled in the order of the groups, so p picks the same policy in both,
            // as well as its colour.
            const TargetSpread& s = spreads[p][t];
            const double y = top + 10 + static_cast<double>(p) * kRow;
            svg.Open("series stage" + std::to_string(targets[t]), groups[p].first);
            svg.Text(left - 10, y + 15,
                     groups[p].first + " (" + std::to_string(s.reached) + " of " + std::to_string(s.careers) + ")",
                     "end");
            // Without a career that reached the stage there are no hours to draw, so words take
            // the place of a bar that would otherwise suggest zero hours.
            if (s.reached) {
                svg.Rect(x.At(s.hours.p10), y + 3, x.At(s.hours.p90) - x.At(s.hours.p10), kRow - 10, Colour(p), 0.35);
                svg.Line(x.At(s.hours.p50), y, x.At(s.hours.p50), y + kRow - 4, Colour(p), 3);
                BarLabel(svg, x.At(s.hours.p10), x.At(s.hours.p90), y + 15, left, width - 4,
                         "median " + Fixed(s.hours.p50, 2) + " h, " + Fixed(s.runs.p50, 0) +
                             (s.runs.p50 == 1.0 ? " run" : " runs"));
            } else {
                svg.Text(left + 6, y + 15, "not reached", "start", 11);
            }
            svg.Close();
        }
    }
    return svg.Done();
}

}  // namespace emberpath::balance
