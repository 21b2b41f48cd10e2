// Arbitrary bytes read as an iCalendar file to import: nothing crashes, a file is either refused
// with a reason or planned with counts that add up, what is planned is written, and reading the
// same file again finds nothing left to write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "services/IcsImport.h"
#include "storage/Database.h"
#include "storage/Schema.h"

namespace {

void Require(bool holds, int line = __builtin_LINE()) {
    if (!holds) {
        std::fprintf(stderr, "IcsImportFuzzer.cpp:%d: the property does not hold\n", line);
        std::abort();
    }
}

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

std::uint64_t Planned(const tavelo::IcsImport::Count& c) { return c.added + c.updated; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/tavelo-fuzz-ics-XXXXXX";
    Require(mkdtemp(folder) != nullptr && chdir(folder) == 0);
    Folder() = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(Folder(), ec);
    });
    tavelo::DbConnection db = tavelo::OpenDatabase();
    Require(tavelo::CreateMissingTables(db.get()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream("in.ics", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    tavelo::NoProgress none;
    const tavelo::IcsImport::Options options{2, {2026, 12, 13}};
    try {
        const tavelo::IcsImport::Plan plan = tavelo::IcsImport::Read("in.ics", options, none);
        Require(plan.items.size() == Planned(plan.reminders) + Planned(plan.notes) + Planned(plan.ledger));
        tavelo::IcsImport::Apply(plan, none);
        Require(tavelo::IcsImport::Read("in.ics", options, none).items.empty());
    } catch (const tavelo::IcsImport::Refused& e) {
        Require(*e.what() != '\0');
    }
    tavelo::DbConnection db = tavelo::OpenDatabase();
    tavelo::ExecuteSql(db.get(), "delete from shzl; delete from shzlRepeat; delete from shzlUid");
    return 0;
}
