// The balance lab's page and the raw files beside it.
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "app/BalanceLab.h"

namespace Lodgecraft::App::Balance {
namespace fs = std::filesystem;
namespace {

// Makes text fit for element content and double-quoted attributes; single quotes pass unchanged,
// so attributes must use double ones. Apply it once per text: "a<b" becomes "a&lt;b", and a second
// pass would turn that into "a&amp;lt;b".
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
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

// Encodes groups of 3 bytes as 4 digits and pads the last group with "=". The reserve rounds up to
// whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
std::string Base64(const std::string& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        // Packs up to three bytes into 24 bits, with zeros for the missing ones. The cast to
        // unsigned char keeps bytes of 0x80 and above from being sign-extended over their
        // neighbours.
        for (std::size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes fill n + 1 digits and the rest is padding: the single byte "A" (0x41) gives v =
        // 0x410000, digits 16 and 16, and so "QQ==".
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// A file that cannot be opened reads as an empty string; WritePage takes that as a sign to leave
// the image out.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A value that is not a number, such as null for a step not reached, becomes a dash. The result is
// already HTML and must not go through Escape.
std::string Minutes(const nlohmann::json& v) { return v.is_number() ? fmt::format("{:.1f}", v.get<double>()) : std::string("&mdash;"); }

// Quotes a field only when it holds a comma, a quote or a line feed, and doubles the quotes
// inside: a"b,c becomes "a""b,c".
std::string Csv(const std::string& field) {
    if (field.find_first_of(",\"\n") == std::string::npos) return field;
    std::string out = "\"";
    for (const char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Null leaves the cell empty, so a missing figure is not mistaken for 0; booleans become 1 and 0
// so that they can be plotted or summed like the other columns.
std::string CsvValue(const nlohmann::json& v) {
    if (v.is_null()) return "";
    if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
    if (v.is_string()) return Csv(v.get<std::string>());
    return v.dump();
}

// The style goes into the page through a stream and not through fmt::format, so its braces are not
// doubled. The short class names here (l, good, bad, note, warn, ok) are the ones WritePage puts
// on its elements.
const char* kStyle = R"(body{font:14px/1.45 sans-serif;margin:24px auto;max-width:1200px;color:#222}
h1{font-size:22px}h2{font-size:18px;margin-top:32px;border-bottom:1px solid #ccc}
table{border-collapse:collapse;margin:8px 0}td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}
th{background:#f2f2f2}td.l,th.l{text-align:left}.bad{color:#b00}.good{color:#070}.note{color:#666}
.warn{background:#fff3f0;border-left:4px solid #d33;padding:6px 10px;margin:6px 0}.ok{background:#f0fff0;border-left:4px solid #3a3;padding:6px 10px}
img{max-width:100%;border:1px solid #ddd;margin:6px 0}details{margin:6px 0}code{background:#f4f4f4;padding:0 3px})";

}  // namespace

// Writes the same runs twice: the CSV has one row per timeline record, the JSON one entry per run
// with its milestones and ledger. A run without a timeline adds no CSV row but still appears in
// the JSON with its status and detail.
void WriteTimelines(const fs::path& dir, const std::vector<LabRun>& runs) {
    // Serves both the header and the rows, so the columns cannot drift apart; a name added here
    // appears in both. A record that lacks a field gets an empty cell.
    static const char* kFields[] = {"minute",       "money",        "income",         "roomsUnlocked",   "zonesUnlocked",
                                    "groupsSpawned", "groupsServed", "roomsCleaned",   "groupsWaiting",   "staffHired",
                                    "upgradeDesk",  "cheapestOnOffer", "leftToBuy"};
    std::ofstream csv(dir / "timelines.csv");
    csv << "config,seed,status";
    for (const char* f : kFields) csv << "," << f;
    // These four names label the entries of a record's "upgrades" array by position. Their number
    // and order must match the loop that writes them.
    csv << ",playerCapabilityLevel,playerCleaningSpeedLevel,staffCapabilityLevel,staffCleaningSpeedLevel\n";
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const LabRun& run : runs) {
        nlohmann::ordered_json entry;
        entry["config"] = run.config;
        entry["seed"] = run.seed;
        entry["status"] = StatusName(run.status);
        entry["detail"] = run.detail;
        // The json value() call throws on anything but an object, so a run whose report is missing
        // or was dropped gets empty defaults instead.
        const bool has = run.report.is_object();
        entry["timeline"] = has ? run.report.value("timeline", nlohmann::json::array()) : nlohmann::json::array();
        entry["milestones"] = has ? run.report.value("milestones", nlohmann::json()) : nlohmann::json();
        entry["ledger"] = has ? run.report.value("ledger", nlohmann::json()) : nlohmann::json();
        for (const auto& record : entry["timeline"]) {
            csv << Csv(run.config) << "," << run.seed << "," << StatusName(run.status);
            for (const char* f : kFields) csv << "," << CsvValue(record.value(f, nlohmann::json()));
            const auto upgrades = record.value("upgrades", nlohmann::json::array());
            // Writes four cells whatever the array's length, so the columns stay aligned: two
            // upgrades give two values and two empty cells.
            for (std::size_t k = 0; k < 4; ++k) csv << "," << (k < upgrades.size() ? CsvValue(upgrades[k]) : std::string());
            csv << "\n";
        }
        all.push_back(std::move(entry));
    }
    std::ofstream json(dir / "timelines.json");
    json << all.dump() << "\n";
    // Both files are closed before the test, because an error in the last buffered write shows
    // only then.
    csv.close();
    json.close();
    if (!csv || !json) throw std::runtime_error("cannot write the timelines into '" + dir.string() + "'");
}

void WritePage(const fs::path& dir, const nlohmann::ordered_json& summary, const nlohmann::json& plots, const std::string& plotNote,
               const std::vector<std::string>& configPaths) {
    // The page is put together in memory and reaches the disk at the very end, so an exception on
    // the way leaves no half-written page. `summary` must hold gameMinutes, configs, warnings and
    // runs; autoplay and startSave have defaults.
    std::ostringstream html;
    const auto& configs = summary["configs"];
    html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Lodgecraft balance lab</title><style>" << kStyle
         << "</style></head><body>\n<h1>Lodgecraft balance lab</h1>\n";
    html << fmt::format("<p>{} game minutes per run, autoplay <code>{}</code>{}. Every run is the real game, headless, one seed each.</p>\n",
                        summary["gameMinutes"].get<int>(), summary.value("autoplay", std::string("play")),
                        summary.value("startSave", std::string()).empty()
                            ? std::string(", from a new save")
                            : fmt::format(", from the save <code>{}</code>", Escape(summary["startSave"].get<std::string>())));
    html << "<table><tr><th class=l>tuning record</th><th class=l>file</th><th>runs</th><th>completed</th><th>warnings</th>"
            "<th>hotel complete, min</th><th>everything bought, min</th><th>money at the end</th><th>income per minute, last 10 min</th>"
            "</tr>\n";
    // Counts warnings, not runs: a run with three of them adds 3 to its record's cell. The
    // Warnings section below counts the seeds concerned instead.
    std::map<std::string, int> warningCount;
    for (const auto& w : summary["warnings"]) ++warningCount[w["config"].get<std::string>()];
    for (std::size_t i = 0; i < configs.size(); ++i) {
        const auto& c = configs[i];
        const std::string label = c["label"].get<std::string>();
        const int runs = c["runs"].get<int>(), done = c["completed"].get<int>();
        // At a glance: medians across the seeds.
        auto milestone = [&](const std::string& name) {
            // Steps are found by their exact text, so the two names asked for in the row below
            // must match those in the summary; an unknown name shows a dash.
            for (const auto& m : c["milestones"]) {
                if (m["name"] == name) return Minutes(m["median"]);
            }
            return std::string("&mdash;");
        };
        const auto& money = c["bands"]["money"]["p50"];
        const auto& income = c["bands"]["incomePerMinute"]["p50"];
        double recent = 0;
        std::size_t counted = 0;
        // Averages at most the last ten entries: 60 entries start at index 50, and 4 entries start
        // at 0 and are divided by 4. With none, `counted` stays 0 and the cell shows a dash, which
        // avoids a division by zero.
        for (std::size_t m = income.size() > 10 ? income.size() - 10 : 0; m < income.size(); ++m, ++counted) recent += income[m].get<double>();
        // "(base)" appears only when there is something to compare with. An empty path stands for
        // the shipped record, so its file name is written out, and the completed count is green
        // only if it equals the number of runs.
        html << fmt::format("<tr><td class=l>{}{}</td><td class=l>{}</td><td>{}</td><td class={}>{}</td><td class={}>{}</td><td>{}</td>"
                            "<td>{}</td><td>{}</td><td>{}</td></tr>\n",
                            Escape(label), i == 0 && configs.size() > 1 ? " (base)" : "",
                            Escape(i < configPaths.size() && !configPaths[i].empty() ? configPaths[i] : "assets/config/game_configs.json"),
                            runs, done == runs ? "good" : "bad", done, warningCount[label] ? "bad" : "good", warningCount[label],
                            milestone("hotel complete (every room and zone)"), milestone("everything bought"),
                            money.empty() ? std::string("&mdash;") : fmt::format("{:.0f}", money.back().get<double>()),
                            counted ? fmt::format("{:.0f}", recent / static_cast<double>(counted)) : std::string("&mdash;"));
    }
    html << "</table>\n";

    // Warnings first: they are what a designer acts on.
    html << "<h2>Warnings</h2>\n";
    if (summary["warnings"].empty()) {
        html << "<div class=ok>No warnings: every run ended, something was served at least every " << kStallMinutes
             << " minutes, nothing stayed out of reach for " << kUnaffordableMinutes << " minutes, and the ledger balanced.</div>\n";
    } else {
        // Groups by record and then by kind. The pointers lead into `summary`, which is const here
        // and outlives them. Going through `configs` below keeps the records in their given order,
        // while the kinds come out sorted by name.
        std::map<std::string, std::map<std::string, std::vector<const nlohmann::ordered_json*>>> grouped;
        for (const auto& w : summary["warnings"]) grouped[w["config"].get<std::string>()][w["kind"].get<std::string>()].push_back(&w);
        for (const auto& c : configs) {
            const std::string label = c["label"].get<std::string>();
            for (const auto& [kind, list] : grouped[label]) {
                // A map of seeds counts a run once however many warnings of this kind it has:
                // seeds 3, 3 and 5 read "in 2 of" the runs, with three lines in the list.
                std::map<std::uint32_t, int> seeds;
                for (const auto* w : list) ++seeds[(*w)["seed"].get<std::uint32_t>()];
                html << fmt::format("<div class=warn><b>{}: {}</b> in {} of {} runs<details><summary>the runs</summary><ul>", Escape(label),
                                    Escape(kind), seeds.size(), c["runs"].get<int>());
                for (const auto* w : list) {
                    html << fmt::format("<li>seed {}: {}</li>", (*w)["seed"].get<std::uint32_t>(), Escape((*w)["text"].get<std::string>()));
                }
                html << "</ul></details></div>\n";
            }
        }
    }
    // The limits come from constants, also used in the all-clear text above, so the explanation
    // changes along with them.
    html << fmt::format("<p class=note>A <b>stall</b>: no group served for {} minutes or more. <b>Nothing affordable</b>: for {} minutes "
                        "or more nothing was bought and the player's money stayed below the cheapest thing on offer (slots in sight; "
                        "hires and upgrades once the desk is shown). <b>Money piling up</b>: for {} minutes or more nothing was on offer while the money grew. "
                        "<b>Ledger imbalance</b>: money made or lost between the start and the end.</p>\n",
                        kStallMinutes, kUnaffordableMinutes, kIdleMoneyMinutes);

    html << "<h2>Over game time</h2>\n<p class=note>Line: the median across seeds; band: 10&ndash;90 % of the seeds; one colour per "
            "tuning record.</p>\n";
    // The note takes the place of the images, and the reader is pointed to the figures, which are
    // written whether or not the plots were drawn.
    if (plots.empty()) {
        html << "<div class=warn><b>" << Escape(plotNote) << "</b>. The figures are in <code>bands.json</code>; the raw timelines in "
             << "<code>timelines.csv</code> and <code>timelines.json</code>.</div>\n";
    }
    // The images are embedded as data, so the page shows them without the files beside it. The
    // type is fixed as PNG, so that is what the script must deliver. A plot without a title is
    // named after its file.
    for (const auto& plot : plots) {
        const std::string file = plot.value("file", std::string());
        const std::string bytes = ReadAll(dir / file);
        // A file that is missing or empty is left out, so the page has no broken image.
        if (bytes.empty()) continue;
        html << fmt::format("<figure><img alt=\"{0}\" src=\"data:image/png;base64,{1}\"><figcaption class=note>{0} ({2})</figcaption></figure>\n",
                            Escape(plot.value("title", file)), Base64(bytes), Escape(file));
    }

    html << "<h2>Milestones</h2>\n<p class=note>Game minutes to reach each step: median, and 10&ndash;90 % of the seeds; a step not "
            "reached in a run counts as never (&mdash; when the median or the edge of the spread was never reached).";
    if (configs.size() > 1) html << " The last columns are the difference of the medians to the base (negative: sooner).";
    html << "</p>\n<table><tr><th class=l>milestone</th>";
    // The two header rows and the body must produce the same columns: one for the name, three per
    // record and one for each record after the base. Three records make 1 + 9 + 2 = 12.
    for (std::size_t i = 0; i < configs.size(); ++i) {
        html << fmt::format("<th colspan=3>{}</th>", Escape(configs[i]["label"].get<std::string>()));
    }
    for (std::size_t i = 1; i < configs.size(); ++i) {
        html << fmt::format("<th>{} &minus; {}</th>", Escape(configs[i]["label"].get<std::string>()),
                            Escape(configs[0]["label"].get<std::string>()));
    }
    html << "</tr>\n<tr><th></th>";
    for (std::size_t i = 0; i < configs.size(); ++i) html << "<th>median</th><th>10&ndash;90 %</th><th>reached</th>";
    for (std::size_t i = 1; i < configs.size(); ++i) html << "<th>min</th>";
    html << "</tr>\n";
    // The first record sets the rows, and the others are matched by position and not by name, so
    // their milestones must come in the same order. Without records there are no rows, and
    // configs[0] is not touched.
    const std::size_t rows = configs.empty() ? 0 : configs[0]["milestones"].size();
    for (std::size_t r = 0; r < rows; ++r) {
        html << "<tr><td class=l>" << Escape(configs[0]["milestones"][r]["name"].get<std::string>()) << "</td>";
        for (const auto& c : configs) {
            if (r >= c["milestones"].size()) {
                // A record with a shorter list gets three empty cells, or the difference columns
                // would slide to the left.
                html << "<td></td><td></td><td></td>";
                continue;
            }
            const auto& m = c["milestones"][r];
            // A median or edge that was not reached is null and shows as a dash through Minutes.
            // The count is green only when each of the counted runs got there.
            html << fmt::format("<td>{}</td><td>{}&ndash;{}</td><td class={}>{}/{}</td>", Minutes(m["median"]), Minutes(m["p10"]),
                                Minutes(m["p90"]), m["reached"] == m["of"] ? "good" : "bad", m["reached"].get<int>(), m["of"].get<int>());
        }
        for (std::size_t i = 1; i < configs.size(); ++i) {
            const auto& ms = configs[i]["milestones"];
            // A missing or null difference becomes a dash below. Both branches are turned into
            // nlohmann::json because the summary is an ordered_json and the conditional needs one
            // type.
            const nlohmann::json d = r < ms.size() ? nlohmann::json(ms[r].value("minusBase", nlohmann::ordered_json())) : nlohmann::json();
            // Sooner than the base is green and later is red, while no difference has no colour:
            // -1.5 prints as "-1.5" and 2 as "+2.0".
            html << (d.is_number() ? fmt::format("<td class={}>{:+.1f}</td>", d.get<double>() < 0 ? "good" : d.get<double>() > 0 ? "bad" : "",
                                                 d.get<double>())
                                   : std::string("<td>&mdash;</td>"));
        }
        html << "</tr>\n";
    }
    html << "</table>\n";

    html << "<h2>Runs</h2>\n<table><tr><th class=l>tuning record</th><th>seed</th><th class=l>status</th><th>wall s</th><th class=l>files</th></tr>\n";
    for (const auto& run : summary["runs"]) {
        // Rebuilds the file name that the lab gave the run's report and log. The links are
        // relative, so they work as long as runs/ stays beside the page.
        const std::string name = fmt::format("{}-seed{}", run["config"].get<std::string>(), run["seed"].get<std::uint32_t>());
        const std::string status = run["status"].get<std::string>();
        html << fmt::format("<tr><td class=l>{}</td><td>{}</td><td class=\"l {}\">{}{}</td><td>{:.1f}</td><td class=l><a href=\"runs/{}.json\">report</a> "
                            "<a href=\"runs/{}.log\">log</a></td></tr>\n",
                            Escape(run["config"].get<std::string>()), run["seed"].get<std::uint32_t>(), status == "ok" ? "good" : "bad",
                            Escape(status), run["detail"].get<std::string>().empty() ? "" : ": " + Escape(run["detail"].get<std::string>()),
                            run["wallSeconds"].get<double>(), Escape(name), Escape(name));
    }
    html << "</table>\n<p>Raw data beside this page: <a href=\"timelines.csv\">timelines.csv</a>, <a href=\"timelines.json\">timelines.json</a>, "
            "<a href=\"summary.json\">summary.json</a> (the figures of this page), <code>runs/</code> (each run's report and log).</p>\n";
    html << "</body></html>\n";
    // The text goes to a temporary name in the same folder and is then renamed over index.html. If
    // the writing fails, the page of an earlier lab stays whole, and a reader does not find half a
    // page.
    const fs::path temp = dir / "index.html.writing";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << html.str();
        // The inner block ends the stream before the rename, and the explicit close lets a failed
        // flush be noticed first.
        out.close();
        if (!out) throw std::runtime_error("cannot write '" + temp.string() + "'");
    }
    // This form of rename throws a filesystem_error on failure, which derives from std::exception
    // and so reaches the caller the same way as a failed write.
    fs::rename(temp, dir / "index.html");
}

}  // namespace Lodgecraft::App::Balance
