/*
 * Returns the about box as one string of title, HTML markup and button caption joined by "|", with
 * TAVELO_VERSION pasted in as an adjacent string literal.
 */
#include "services/About.h"

#include "tavelo/ProgramIdentity.h"

namespace tavelo {

std::string AboutInit() {
    return "关于|"
           "<div style='padding:4px 0 4px 0;'>Tavelo日历记事本" TAVELO_VERSION "版</div>"
           "<div style='padding:0 0 4px 0;'>欢迎访问 "
           "<a href='javascript:gotoWeb();'>tavelo.example.org</a></div>"
           "<div style='padding:0 0 14px 0;'>电子邮箱 hello@tavelo.example.org</div>"
           "<div style='padding:0 0 4px 0;'>© 2026 Tavelo 开发组 版权所有</div>"
           "|关闭";
}

}  // namespace tavelo
