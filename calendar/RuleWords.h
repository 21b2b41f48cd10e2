#pragma once

#include <string>

#include "calendar/RepeatRule.h"

namespace tavelo {

// A repeat rule told in plain Chinese words, as the dialogs and the list show it: "每年农历八月十五",
// "每周一、三，共 5 次", "每月 31 日（不足 31 天的月份在最后一天）".
class RuleWords {
public:
    static std::string Of(const RepeatRule& rule);
};

}  // namespace tavelo
