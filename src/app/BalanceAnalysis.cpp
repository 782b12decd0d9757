/*
 * Turns the reports of lab runs into one JSON document of per-minute bands, milestone times and
 * warnings. The summary gathers the runs of a tuning record that have a timeline, lines up one
 * value per minute from each, and takes quantiles across the runs; milestone times go the same
 * way. Gaps in a report do not stop the work: a series carries on from the last known value, an
 * unreached milestone counts as infinity inside the quantiles, and a result that is not finite
 * leaves as null. Warnings are found run by run, from the timeline and the ledger. The functions
 * keep no state between calls beyond constant tables.
 */
#include "app/BalanceAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>

namespace Lodgecraft::App::Balance {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A value that is absent, null or of another type gives the fallback, and so does a record that is
// not an object, so callers can pass the null entries of ByMinute without checking them first.
double Number(const nlohmann::json& record, const std::string& key, double fallback) {
    if (!record.is_object()) return fallback;
    const auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<double>() : fallback;
}

// A null time means the milestone was not reached, and it stays distinct from a time of 0.
std::optional<double> Minutes(const nlohmann::json& seconds) {
    if (!seconds.is_number()) return std::nullopt;
    return seconds.get<double>() / 60.0;
}

// The record of each minute 1..gameMinutes (null where the timeline has none).
std::vector<nlohmann::json> ByMinute(const nlohmann::json& timeline, int gameMinutes) {
    // One entry more than there are minutes, so that a minute is its own index; entry 0 stays
    // null.
    std::vector<nlohmann::json> out(static_cast<std::size_t>(gameMinutes) + 1);
    if (!timeline.is_array()) return out;
    for (const auto& record : timeline) {
        const double m = Number(record, "minute", -1);
        // The range check comes before the cast, which keeps the index inside the vector. If two
        // records name the same minute, the later one wins.
        if (m >= 1 && m <= gameMinutes) out[static_cast<std::size_t>(m)] = record;
    }
    return out;
}

// Calls f(from, to) for every stretch of consecutive minutes where `inside(minute)` holds that is at
// least `length` long.
template <typename In, typename F>
void Stretches(int gameMinutes, int length, In&& inside, F&& f) {
    int start = -1;
    // Runs one minute past the end, where `in` is false without asking `inside`, so that a stretch
    // lasting to the final minute is closed too. With 10 minutes, a length of 5 and minutes 6 to
    // 10 inside, m = 11 gives 11 - 6 = 5 and calls f(6, 10).
    for (int m = 1; m <= gameMinutes + 1; ++m) {
        const bool in = m <= gameMinutes && inside(m);
        if (in && start < 0) start = m;
        if (!in && start >= 0) {
            if (m - start >= length) f(start, m - 1);
            start = -1;
        }
    }
}

// Rounds to a whole number; the warnings use it for counts of groups and purchases as well as for
// money.
std::string Money(double v) { return fmt::format("{:.0f}", v); }

}  // namespace

const char* StatusName(LabRun::Status status) {
    switch (status) {
        case LabRun::Status::Ok: return "ok";
        case LabRun::Status::Failed: return "failed";
        case LabRun::Status::Stalled: return "stalled";
    }
    // Reached just for a value outside the enum, as the switch covers the named ones.
    return "?";
}

// Takes the values by copy because it sorts them. An empty list gives NaN, which Summarise writes
// as null.
double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return std::nan("");
    std::sort(values.begin(), values.end());
    // The quantile's place among the sorted values, counted from 0. For 10, 20, 30, 40 and q = 0.5
    // it is 1.5, so lo = 1, hi = 2, share = 0.5 and the result is 25.
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const auto hi = std::min(lo + 1, values.size() - 1);
    const double share = at - static_cast<double>(lo);
    // Returns before the interpolation where infinity would spoil it: infinity minus infinity, or
    // infinity times a share of 0, is NaN.
    if (share == 0 || std::isinf(values[lo])) return values[lo];
    if (std::isinf(values[hi])) return kInf;
    return values[lo] + (values[hi] - values[lo]) * share;
}

const std::vector<Metric>& PlottedMetrics() {
    // The keys serve twice: they name the bands in the summary and are the timeline fields that
    // Series reads. The exception is "incomePerMinute", which Series derives from the "income"
    // field.
    static const std::vector<Metric> metrics = {
        {"money", "Money held", "money"},
        {"incomePerMinute", "Income per minute", "money per minute"},
        {"roomsUnlocked", "Rooms unlocked", "rooms"},
        {"zonesUnlocked", "Zones unlocked", "zones"},
        {"staffHired", "Staff hired", "staff"},
        {"groupsServed", "Groups served", "groups"},
    };
    return metrics;
}

std::vector<double> Series(const nlohmann::json& timeline, const std::string& metric, int gameMinutes) {
    const auto records = ByMinute(timeline, gameMinutes);
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(gameMinutes));
    // Minutes before the first known value read as 0.
    double last = 0;
    double lastIncome = 0;
    for (int m = 1; m <= gameMinutes; ++m) {
        const nlohmann::json& r = records[static_cast<std::size_t>(m)];
        if (metric == "incomePerMinute") {
            // The timeline's income is a running total. A minute without a record yields 0 here,
            // and the next known one takes the whole rise: totals of 100, none, 250 give 100, 0,
            // 150.
            const double income = Number(r, "income", lastIncome);
            out.push_back(income - lastIncome);
            lastIncome = income;
            continue;
        }
        last = Number(r, metric, last);
        out.push_back(last);
    }
    return out;
}

std::vector<LabWarning> FindWarnings(const LabRun& run, int gameMinutes) {
    std::vector<LabWarning> out;
    auto warn = [&](const char* kind, int from, int to, std::string text) {
        out.push_back({run.config, run.seed, kind, from, to, std::move(text)});
    };
    if (run.status != LabRun::Status::Ok) {
        warn("run failed", 0, 0, fmt::format("the run {}: {}", StatusName(run.status), run.detail));
        // A failed or stalled run that still wrote a report goes on to the checks below, so it can
        // have further warnings.
        if (run.report.is_null()) return out;
    }
    const nlohmann::json& timeline = run.report.contains("timeline") ? run.report["timeline"] : nlohmann::json();
    const auto records = ByMinute(timeline, gameMinutes);
    auto at = [&](int m, const char* key, double fallback) { return Number(records[static_cast<std::size_t>(m)], key, fallback); };
    // The object test must come first, since value() throws on a null record. A minute without a
    // record therefore counts as having nothing on offer.
    auto onOffer = [&](int m) { return records[static_cast<std::size_t>(m)].is_object() &&
                                       records[static_cast<std::size_t>(m)].value("cheapestOnOffer", nlohmann::json()).is_number(); };

    // The minutes the hotel was played: a run that won its hotel went on in the next one, which the
    // lab does not watch, so the minutes after it are no stall.
    int played = 0;
    // Ends up as the last minute with a record; gaps before it do not shorten the span.
    for (int m = 1; m <= gameMinutes; ++m) {
        if (records[static_cast<std::size_t>(m)].is_object()) played = m;
    }
    // A stall: the served count did not move for kStallMinutes or more (from the start, too).
    Stretches(played, kStallMinutes,
              [&](int m) { return at(m, "groupsServed", 0) <= (m == 1 ? 0 : at(m - 1, "groupsServed", 0)); },
              [&](int from, int to) {
                  // Starts the warning a minute earlier, at the last record before the count stood
                  // still. If 3 groups were served by minute 4 and still 3 at minute 9, the
                  // stretch is 5 to 9 and the warning says 4 to 9; from the start it says 0.
                  warn("stall", from - 1, to,
                       fmt::format("no group served from minute {} to {} ({} served by then; {} waiting at the desk at the end)", from - 1,
                                   to, Money(at(to, "groupsServed", 0)), Money(at(to, "groupsWaiting", 0))));
              });
    Stretches(played, kUnaffordableMinutes,
              [&](int m) {
                  // Nothing bought in the minute, and at its end the money is still short of the cheapest offer.
                  const double before = m == 1 ? at(1, "leftToBuy", 0) : at(m - 1, "leftToBuy", 0);
                  // An unchanged leftToBuy is the sign that nothing was bought. Minute 1 has no
                  // predecessor and is compared with itself, so there the offer and the money
                  // alone decide. Money equal to the price ends the stretch.
                  return onOffer(m) && at(m, "leftToBuy", 0) >= before && at(m, "money", 0) < at(m, "cheapestOnOffer", 0);
              },
              [&](int from, int to) {
                  warn("nothing affordable", from - 1, to,
                       fmt::format("nothing bought from minute {} to {}: the cheapest offer {} against money {} to {}", from - 1, to,
                                   Money(at(from, "cheapestOnOffer", 0)), Money(at(from, "money", 0)), Money(at(to, "money", 0))));
              });
    // Needs no cut at the last played minute: the test for a record already ends the stretch
    // there, and without it missing minutes would pass as having no offer.
    Stretches(gameMinutes, kIdleMoneyMinutes, [&](int m) { return records[static_cast<std::size_t>(m)].is_object() && !onOffer(m); },
              [&](int from, int to) {
                  const double gained = at(to, "money", 0) - at(from, "money", 0);
                  // Having nothing on offer is worth a warning just when the money grew between
                  // the first and last minute of the stretch.
                  if (gained <= 0) return;
                  const double left = at(to, "leftToBuy", 0);
                  warn("money piling up", from, to,
                       left > 0 ? fmt::format("nothing on offer from minute {} to {} ({} purchases not in sight); money grew by {} to {}",
                                              from, to, Money(left), Money(gained), Money(at(to, "money", 0)))
                                : fmt::format("nothing left to buy from minute {} to {}; money grew by {} to {}", from, to, Money(gained),
                                              Money(at(to, "money", 0))));
              });
    if (run.report.contains("ledger")) {
        const double imbalance = Number(run.report["ledger"], "imbalance", 0);
        // The ledger figure belongs to the run as a whole, so the warning spans all its minutes.
        if (imbalance != 0) warn("ledger imbalance", 0, gameMinutes, fmt::format("the money ledger is off by {}", Money(imbalance)));
    }
    return out;
}

std::vector<std::pair<std::string, std::optional<double>>> MilestoneList(const nlohmann::json& milestones) {
    std::vector<std::pair<std::string, std::optional<double>>> out;
    if (!milestones.is_object()) return out;
    // Labels the steps by place: three rooms become "room 1 (first)", "room 2" and "room 3 (every
    // room)". A single step is both first and last and takes the last name. Null steps keep their
    // place and number, with no time.
    auto list = [&](const char* key, const char* name, const char* lastName) {
        const nlohmann::json& steps = milestones.value(key, nlohmann::json::array());
        if (!steps.is_array()) return;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            std::string label = fmt::format("{} {}", name, k + 1);
            if (lastName && k + 1 == steps.size()) label += fmt::format(" ({})", lastName);
            else if (k == 0) label += " (first)";
            out.emplace_back(label, Minutes(steps[k]));
        }
    };
    list("rooms", "room", "every room");
    list("zones", "zone", "every zone");
    // A missing key becomes an entry without a time, so the milestone stays in the list as not
    // reached.
    out.emplace_back("upgrade desk shown", Minutes(milestones.value("upgradeDesk", nlohmann::json())));
    list("hires", "hire", "every hire");
    if (const auto& max = milestones.value("upgradesAtMax", nlohmann::json::object()); max.is_object()) {
        static const std::map<std::string, std::string> kNames = {{"playerCapability", "player capability"},
                                                                   {"playerCleaningSpeed", "player cleaning speed"},
                                                                   {"staffCapability", "staff capability"},
                                                                   {"staffCleaningSpeed", "staff cleaning speed"}};
        for (const auto& [key, t] : max.items()) {
            const auto name = kNames.find(key);
            // A key without a readable name in the table is shown as it stands.
            out.emplace_back((name != kNames.end() ? name->second : key) + " at max", Minutes(t));
        }
    }
    out.emplace_back("hotel complete (every room and zone)", Minutes(milestones.value("hotelComplete", nlohmann::json())));
    out.emplace_back("everything bought", Minutes(milestones.value("everythingBought", nlohmann::json())));
    return out;
}

nlohmann::ordered_json Summarise(const std::vector<std::string>& configs, const std::vector<LabRun>& runs, int gameMinutes) {
    nlohmann::ordered_json out;
    nlohmann::ordered_json minutes = nlohmann::ordered_json::array();
    for (int m = 1; m <= gameMinutes; ++m) minutes.push_back(m);
    out["gameMinutes"] = gameMinutes;
    out["minutes"] = minutes;
    out["metrics"] = nlohmann::ordered_json::array();
    for (const Metric& metric : PlottedMetrics()) out["metrics"].push_back({{"key", metric.key}, {"title", metric.title}, {"axis", metric.axis}});

    // Milestone names in the order of the first report that has them.
    std::vector<std::string> milestoneNames;
    for (const LabRun& run : runs) {
        if (run.report.is_object() && run.report.contains("milestones")) {
            // These names are the rows for all the tuning records, and the runs are matched to
            // them by text. A milestone that the first report lacks does not appear.
            for (const auto& [name, t] : MilestoneList(run.report["milestones"])) milestoneNames.push_back(name);
            break;
        }
    }

    std::map<std::string, std::map<std::string, double>> medians;  // config -> milestone -> median
    out["configs"] = nlohmann::ordered_json::array();
    for (const std::string& config : configs) {
        nlohmann::ordered_json c;
        c["label"] = config;
        // Selected by having a timeline, not by status, so a stalled run with a report still feeds
        // the bands, while `total` counts it either way.
        std::vector<const LabRun*> done;
        int total = 0;
        for (const LabRun& run : runs) {
            if (run.config != config) continue;
            ++total;
            if (run.report.is_object() && run.report.contains("timeline")) done.push_back(&run);
        }
        c["runs"] = total;
        c["completed"] = done.size();
        nlohmann::ordered_json bands;
        for (const Metric& metric : PlottedMetrics()) {
            std::vector<std::vector<double>> series;
            for (const LabRun* run : done) series.push_back(Series(run->report["timeline"], metric.key, gameMinutes));
            nlohmann::ordered_json p10 = nlohmann::ordered_json::array(), p50 = p10, p90 = p10;
            // Without a usable run the bands stay empty arrays. Index 0 of a series is minute 1.
            for (int m = 0; m < gameMinutes && !series.empty(); ++m) {
                std::vector<double> at;
                for (const auto& s : series) at.push_back(s[static_cast<std::size_t>(m)]);
                p10.push_back(Quantile(at, 0.1));
                p50.push_back(Quantile(at, 0.5));
                p90.push_back(Quantile(at, 0.9));
            }
            bands[metric.key] = {{"p10", p10}, {"p50", p50}, {"p90", p90}};
        }
        c["bands"] = bands;
        nlohmann::ordered_json milestones = nlohmann::ordered_json::array();
        for (const std::string& name : milestoneNames) {
            std::vector<double> values;
            nlohmann::ordered_json perRun = nlohmann::ordered_json::array();
            int reached = 0;
            for (const LabRun* run : done) {
                std::optional<double> t;
                for (const auto& [n, v] : MilestoneList(run->report.value("milestones", nlohmann::json()))) {
                    if (n == name) t = v;
                }
                // An unreached milestone counts as infinitely late instead of dropping out, which
                // would make the median look too early. Times of 10, 20 and never give a median of
                // 20; 10, 20, never, never give an infinite one, written as null.
                values.push_back(t.value_or(kInf));
                perRun.push_back(t ? nlohmann::ordered_json(*t) : nlohmann::ordered_json(nullptr));
                reached += t ? 1 : 0;
            }
            // JSON has no number for infinity or NaN.
            auto finite = [](double v) { return std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json(nullptr); };
            const double median = Quantile(values, 0.5);
            // Kept just when finite, so that a missing entry below means there is no median to
            // compare.
            if (std::isfinite(median)) medians[config][name] = median;
            milestones.push_back({{"name", name},
                                  {"reached", reached},
                                  {"of", values.size()},
                                  {"median", finite(median)},
                                  {"p10", finite(Quantile(values, 0.1))},
                                  {"p90", finite(Quantile(values, 0.9))},
                                  {"perRun", perRun}});
        }
        c["milestones"] = milestones;
        out["configs"].push_back(c);
    }
    // Differences of the medians to the first record, where both reached the milestone.
    for (std::size_t i = 1; i < configs.size(); ++i) {
        // The summaries were pushed in the order of `configs`, so the index fits both. The first
        // record is the base and gets no "minusBase".
        auto& c = out["configs"][i];
        for (auto& m : c["milestones"]) {
            const std::string name = m["name"].get<std::string>();
            const auto a = medians[configs[0]].find(name);
            const auto b = medians[configs[i]].find(name);
            // Negative means sooner than the base: medians of 12 and 9.5 minutes give -2.5.
            m["minusBase"] = a != medians[configs[0]].end() && b != medians[configs[i]].end() ? nlohmann::ordered_json(b->second - a->second)
                                                                                               : nlohmann::ordered_json(nullptr);
        }
    }

    out["warnings"] = nlohmann::ordered_json::array();
    for (const LabRun& run : runs) {
        for (const LabWarning& w : FindWarnings(run, gameMinutes)) {
            out["warnings"].push_back({{"config", w.config}, {"seed", w.seed}, {"kind", w.kind}, {"fromMinute", w.fromMinute},
                                       {"toMinute", w.toMinute}, {"text", w.text}});
        }
    }
    out["runs"] = nlohmann::ordered_json::array();
    for (const LabRun& run : runs) {
        // Lists the runs without a report too, with their status and detail. The wall time is
        // rounded to a tenth of a second, 12.34 to 12.3.
        out["runs"].push_back({{"config", run.config}, {"seed", run.seed}, {"status", StatusName(run.status)}, {"detail", run.detail},
                               {"wallSeconds", std::round(run.wallSeconds * 10) / 10}});
    }
    return out;
}

}  // namespace Lodgecraft::App::Balance
