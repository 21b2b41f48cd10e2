#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PageHost.h"
#include "app/gtk/BackgroundWork.h"

namespace tavelo {

// The window's side of export and import: the page's choices, the native file choosers, the
// work on a thread of its own with its progress on the page, and an import file's contents
// shown before anything is written.
class ImportExport {
public:
    // What the person asked to export.
    struct ExportChoice {
        std::string format;  // "ics" or "csv"
        std::string from;    // "YYYY-MM-DD" or "" for no bound
        std::string to;
        int lunarYears = 0;  // lunar repeats also written as dates for that many years; 0 for not
        bool notesAsEvents = false;
        std::string file;
    };
    // What an iCalendar file would bring, read before anything is written.
    struct ImportReading {
        std::string file;
        std::vector<std::string> lines;    // "提醒 3 条（新增 2，更新 1）" and the like
        std::vector<std::string> skipped;  // what is left out, and why
        std::uint64_t writable = 0;        // entries that would be added or changed
        // Writes them all in one go, or nothing; answers what was done.
        std::function<std::string(IProgress&)> apply;
    };
    // The work itself; run on the worker thread.
    struct Services {
        std::function<std::string(const ExportChoice&, IProgress&)> exportFile;
        std::function<ImportReading(const std::string& file, IProgress&)> readImport;
    };

    // The program's own exports and import.
    static Services TheServices();

    ImportExport(GtkWindow* parent, IPageHost& page, Services services,
                 std::function<void()> onImported);
    ~ImportExport();

    ImportExport(const ImportExport&) = delete;
    ImportExport& operator=(const ImportExport&) = delete;

    // A request of the page (module "exchange"). Throws ServiceError for a choice it cannot use.
    void Request(const std::string& action, const std::string& a1, const std::string& a2,
                 const std::string& a3, const std::string& a4);

    // The page's functions.
    static constexpr const char* kStarted = "tvExchangeStarted";
    static constexpr const char* kProgress = "tvExchangeProgress";
    static constexpr const char* kEnded = "tvExchangeEnded";
    static constexpr const char* kState = "tvExchangeState";

    // Reads the page's export choices: the format, the range and the options' JSON text.
    static ExportChoice ParseChoice(const std::string& format, const std::string& from,
                                    const std::string& to, const std::string& options);

private:
    // Runs a step from the main loop once the current request has returned.
    void Later(std::function<void()> step);
    void Export(ExportChoice choice);
    void ChooseImport();
    void ApplyImport();
    void Start(std::string what, LongWork::Job work);
    void Ended(const BackgroundWork::Outcome& outcome);
    std::string PlanJson() const;

    GtkWindow* m_parent;
    IPageHost& m_page;
    Services m_services;
    std::function<void()> m_onImported;
    std::string m_what;
    // The file read and waiting for the person's word; taken by the import.
    std::optional<ImportReading> m_reading;
    // Set by the worker while a file is read; handed to the page when the reading ends.
    std::shared_ptr<std::optional<ImportReading>> m_read;
    bool m_applying = false;
    std::function<void()> m_later;
    BackgroundWork m_work;
};

}  // namespace tavelo
