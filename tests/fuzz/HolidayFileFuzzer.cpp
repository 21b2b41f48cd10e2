// Arbitrary bytes read as a file of days off and workdays: nothing crashes, a file is either
// refused with a reason or read whole, and what is read is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "calendar/HolidayFile.h"

namespace {

void Require(bool holds, int line = __builtin_LINE()) {
    if (!holds) {
        std::fprintf(stderr, "HolidayFileFuzzer.cpp:%d: the property does not hold\n", line);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const tavelo::HolidaySchedule schedule = tavelo::HolidayFile::Read(text);
        Require(!schedule.Years().empty());
        const std::string written = schedule.ToJson();
        Require(tavelo::HolidayFile::Read(written).ToJson() == written);
    } catch (const tavelo::HolidayFile::Refused& e) {
        Require(!e.reason().empty());
    }
    return 0;
}
