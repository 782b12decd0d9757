#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Lodgecraft::App::Balance {

// One (tuning record, seed) game of the balance lab and how it ended.
struct LabRun {
    std::string config;  // the record's label
    std::uint32_t seed = 0;
    enum class Status { Ok, Failed, Stalled } status = Status::Failed;
    std::string detail;      // why a run failed or stalled
    double wallSeconds = 0;
    nlohmann::json report;   // the run's report; null when it wrote none
};
const char* StatusName(LabRun::Status status);

// Something a designer should look at, in one run.
struct LabWarning {
    std::string config;
    std::uint32_t seed = 0;
    std::string kind;  // "stall", "nothing affordable", "money piling up", "ledger imbalance", "run failed"
    int fromMinute = 0;
    int toMinute = 0;
    std::string text;
};

inline constexpr int kStallMinutes = 5;        // nothing served this long is a stall
inline constexpr int kUnaffordableMinutes = 5; // nothing bought, the money short of every offer, this long
inline constexpr int kIdleMoneyMinutes = 5;    // money growing with nothing on offer this long

std::vector<LabWarning> FindWarnings(const LabRun& run, int gameMinutes);

// The q-quantile (0..1) of the values, interpolated between neighbours; infinite values (a
// milestone never reached) sort last and make any quantile that touches them infinite.
double Quantile(std::vector<double> values, double q);

// The per-minute series of one metric of a run's timeline, minutes 1..gameMinutes; a missing
// minute repeats the last known value. "incomePerMinute" is the difference of the income.
std::vector<double> Series(const nlohmann::json& timeline, const std::string& metric, int gameMinutes);

// The metrics the page plots: key in the series, title, axis label.
struct Metric {
    const char* key;
    const char* title;
    const char* axis;
};
const std::vector<Metric>& PlottedMetrics();

// A run's milestones by name, in table order, in game minutes (null: not reached); read from the
// report's `milestones`.
std::vector<std::pair<std::string, std::optional<double>>> MilestoneList(const nlohmann::json& milestones);

// The page's figures for every tuning record: per-minute median and 10-90 % bands, milestone
// medians and spreads, differences to the first record. `configs` in command-line order.
nlohmann::ordered_json Summarise(const std::vector<std::string>& configs, const std::vector<LabRun>& runs, int gameMinutes);

}  // namespace Lodgecraft::App::Balance
