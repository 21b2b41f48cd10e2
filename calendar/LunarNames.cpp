/*
 * Names lunar months and days by composing Chinese numerals from one digit table whose entry 0 is
 * empty.
 */
#include "calendar/LunarNames.h"

namespace tavelo {
namespace {

const char* const kDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

}  // namespace

std::string LunarNames::Month(int month, bool leap, bool la) {
    const std::string number = month == 1          ? "正"
                               : month == 12 && la ? "腊"
                               : month <= 10       ? kDigits[month]
                                                   : std::string("十") + kDigits[month - 10];
    return (leap ? "闰" : "") + number + "月";
}

std::string LunarNames::Day(int day) {
    if (day == 10) {
        return "初十";
    }
    if (day == 20) {
        return "二十";
    }
    if (day == 30) {
        return "三十";
    }
    static const char* const kTens[] = {"初", "十", "廿"};
    // Tens prefix plus unit digit, e.g. 15 gives 十五 and 21 gives 廿一. 10, 20 and 30 are returned
    // above: the prefix alone would give 十 or 廿, and 30 has no prefix.
    return std::string(kTens[day / 10]) + kDigits[day % 10];
}

}  // namespace tavelo
