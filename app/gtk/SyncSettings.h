#pragma once

#include <memory>
#include <string>

#include "app/PageHost.h"
#include "app/gtk/BackgroundWork.h"
#include "app/gtk/WindowSync.h"

namespace tavelo {

// The window's side of the sync page: the account as it is, the calendars a login leads to and
// the account set up (on a thread of their own, as they go over the network), sync now and off.
class SyncSettings {
public:
    SyncSettings(IPageHost& page, WindowSync& sync);

    SyncSettings(const SyncSettings&) = delete;
    SyncSettings& operator=(const SyncSettings&) = delete;

    // A request of the page (module "sync").
    void Request(const std::string& action, const std::string& a1);
    // Tells the page how the account stands now (after a sync has ended).
    void ShowState();

    // The page's functions.
    static constexpr const char* kState = "tvSyncState";
    static constexpr const char* kFound = "tvSyncFound";
    static constexpr const char* kSetUp = "tvSyncSetUp";

private:
    void Found(const BackgroundWork::Outcome& outcome);

    IPageHost& m_page;
    WindowSync& m_sync;
    // What the work under way is: "find" or "setup", and for a setup the password it keeps for
    // this run when it is not kept in the Secret Service.
    std::string m_doing;
    std::string m_password;
    bool m_askPassword = false;
    BackgroundWork m_work;
};

}  // namespace tavelo
