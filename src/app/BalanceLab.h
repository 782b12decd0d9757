#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BalanceAnalysis.h"
#include "app/Options.h"

namespace Lodgecraft::App {

// `lodgecraft balance`: plays every (tuning record, seed) pair as its own headless autoplay game of
// this very executable, several at once, and writes DIR/index.html with the plots, the milestone
// table and the warnings, and the raw timelines beside it. Exit code 0 when every run ended, 1 when
// any failed or stalled, 2 for a bad command line or an unusable folder, 130 when stopped by a
// signal (its games are stopped with it).
class BalanceLab {
public:
    static int Run(const Options::Balance& options);
};

namespace Balance {

// The page and the files beside it, from the summary and the runs. `plots` lists the images the
// plotting script drew ({"file", "title"}); `plotNote` says why there are none when empty. Both
// throw std::exception when a file cannot be written.
void WritePage(const std::filesystem::path& dir, const nlohmann::ordered_json& summary, const nlohmann::json& plots,
               const std::string& plotNote, const std::vector<std::string>& configPaths);
void WriteTimelines(const std::filesystem::path& dir, const std::vector<LabRun>& runs);

}  // namespace Balance
}  // namespace Lodgecraft::App
