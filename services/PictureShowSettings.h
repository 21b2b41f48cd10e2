#pragma once

#include <string>

namespace tavelo {

// How the picture show cycles: the seconds each picture stays and the order the pictures come
// in. Kept in the parameter row "tpx" (parameter1 the seconds, parameter2 "name" or "random").
class PictureShowSettings {
public:
    int m_nSeconds = 2;
    bool m_bRandom = false;

    // The stored settings; the defaults (2 seconds, by name) when there are none or the row
    // holds values the show does not offer.
    static PictureShowSettings Load();

    // Stores the settings from the texts the page sends. Throws ServiceError, saying why, for a
    // value the show does not offer or when the row could not be written; nothing changes then.
    static void Save(const std::string& seconds, const std::string& order);

    // The settings as the page reads them: {"seconds":2,"order":"name"}.
    std::string ToJson() const;
};

}  // namespace tavelo
