/*
 * Turns analytics records into JSON lines and appends each to the file of its service. Write gets
 * the stream from FileFor, which opens it on the first record and then keeps it, and Line builds
 * the text. A service whose name, opening or writing fails is marked, and its later records are
 * dropped while other services carry on. Nothing is written when the constructor could not prepare
 * the folder.
 */
#include "platform/services/JsonLinesAnalyticsSink.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace Engine {
namespace {

// Service names become file names: only plain lower-case names are taken.
bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // The accepted set has no dot or slash, so a name can neither leave the folder nor alter the
    // extension.
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path folder) : m_Folder(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(m_Folder, ec);
    if (ec || !std::filesystem::is_directory(m_Folder)) {
        Log::Error("Cannot create the analytics folder {}: {}. Choose another folder with --analytics-dir, or set "
                   "the analytics output to log or none",
                   m_Folder.string(), ec ? ec.message() : std::string("it is not a folder"));
        return;
    }
    m_Usable = true;
}

std::string JsonLinesAnalyticsSink::Line(const AnalyticsRecord& record) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : record.params) {
        if (const int* number = std::get_if<int>(&value)) params[key] = *number;
        else params[key] = std::get<std::string>(value);
    }
    // The ordered type keeps insertion order, so a line reads event, params, time.
    nlohmann::ordered_json line;
    line["event"] = record.event;
    line["params"] = std::move(params);
    line["time"] = record.gameTime;
    // Texts that are not valid UTF-8 are written with replacement characters instead of failing.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::ofstream* JsonLinesAnalyticsSink::FileFor(const std::string& service) {
    if (auto it = m_Files.find(service); it != m_Files.end()) return &it->second;
    // Answering from the mark avoids a new attempt, and a new error line, for each further event.
    if (m_Failed.count(service)) return nullptr;
    if (!PlainName(service)) {
        Log::Error("An analytics client has the name '{}', which cannot be a file name; its events are dropped",
                   service);
        m_Failed[service] = true;
        return nullptr;
    }
    const std::filesystem::path path = m_Folder / (service + ".jsonl");
    // Append mode keeps lines from earlier runs; binary mode keeps the line break a single byte on
    // every platform.
    std::ofstream file(path, std::ios::out | std::ios::app | std::ios::binary);
    if (!file) {
        Log::Error("Cannot open the analytics file {} for writing: its events are dropped. Choose another folder "
                   "with --analytics-dir",
                   path.string());
        m_Failed[service] = true;
        return nullptr;
    }
    // Map nodes stay put, so this pointer survives the adding of other services and ends only when
    // Write erases the entry.
    return &m_Files.emplace(service, std::move(file)).first->second;
}

void JsonLinesAnalyticsSink::Write(const AnalyticsRecord& record) {
    if (!m_Usable) return;
    std::ofstream* file = FileFor(record.service);
    if (!file) return;
    *file << Line(record) << '\n';
    file->flush();
    // Tested after the flush, because a buffered write may not show its failure before then.
    if (!*file) {
        Log::Error("Writing to the analytics file of '{}' in {} failed: its events are dropped from now on",
                   record.service, m_Folder.string());
        // This destroys the stream that file points to, so file must not be used below.
        m_Files.erase(record.service);
        m_Failed[record.service] = true;
    }
}

}  // namespace Engine
