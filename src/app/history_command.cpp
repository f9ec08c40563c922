/*
 * Reads the connection journal from its XDG path and builds a timeline up to the current instant.
 * It narrows that timeline to the requested number of days and prints it as a table or as CSV. A
 * journal that cannot be read or parsed is reported on the error stream and ends with
 * kCommandFailed.
 */
#include "app/history_command.hpp"

#include <ostream>

#include "history/history_report.hpp"
#include "history/journal_format.hpp"
#include "platform/ports/run_time_error.hpp"
#include "platform/posix_connection_journal.hpp"
#include "platform/system_instant_clock.hpp"
#include "platform/xdg_paths.hpp"
#include "settings/settings_command.hpp"

namespace vellicord {

namespace {

// Table title: 0 days means every day, 1 gives "Today", and 7 gives "Last 7 days".
std::string RangeTitle(int days) {
    if (days == 0)
        return "All days";
    return days == 1 ? "Today" : "Last " + std::to_string(days) + " days";
}

}  // namespace

int RunHistoryCommand(const ProgramOptions& options, std::ostream& out, std::ostream& error) {
    // Kept outside the try so that the journal-version handler can prefix its message with the
    // file.
    std::string path;
    try {
        path = XdgPaths(SystemEnvironment()).JournalFile();
        PosixConnectionJournal journal(path);
        const JournalContents contents = journal.Read();
        const SystemUtcOffsets offsets;
        const std::int64_t now = SystemInstantClock().Now().epochSeconds;
        const Timeline timeline = BuildTimeline(contents.records, now);
        const HistoryRange range = MakeHistoryRange(timeline, options.historyDays, now, offsets);
        if (options.csv)
            out << FormatHistoryCsv(range, timeline, offsets);
        else
            out << FormatHistoryTable(range, RangeTitle(options.historyDays));
        // Skipped lines do not fail the command: the report is still printed and the exit code
        // stays 0.
        if (contents.unreadableLines > 0)
            error << path << ": " << contents.unreadableLines << " unreadable line(s) skipped\n";
        return 0;
    } catch (const JournalVersionError& problem) {
        error << path << ": " << problem.what() << '\n';
    } catch (const RunTimeError& problem) {
        error << problem.Description() << '\n';
    }
    return kCommandFailed;
}

}  // namespace vellicord
