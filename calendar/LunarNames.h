#pragma once

#include <string>

namespace tavelo {

// Lunar months and days named as Chinese calendars write them.
class LunarNames {
public:
    // "正月", "二月" … "十一月", "闰六月"; the twelfth is "腊月" when `la`, else "十二月" as the
    // calendar page writes it.
    static std::string Month(int month, bool leap, bool la);

    // "初一" … "初十", "十一" … "二十", "廿一" … "三十".
    static std::string Day(int day);
};

}  // namespace tavelo
