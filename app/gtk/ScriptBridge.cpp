/*
 * Answers page script's ServerFun requests. Answer checks the origin, method and six-text body,
 * then runs the route with m_inRequest set. While it is set, CallScript and LoadPage queue into
 * m_calls and m_load instead of reaching the view. The queued calls, the last page asked for and
 * any error are then packed into one JSON answer, and the queue is emptied. Outside a request the
 * same methods reach the view at once.
 */
#include "app/gtk/ScriptBridge.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "services/PictureShow.h"
#include "storage/StorageError.h"

namespace tavelo {

namespace {

// A refusal keeps the answer's shape, an empty calls list plus an error, so the page reads it like
// any other answer.
BridgeReply Refuse(int status, const std::string& message) {
    return {status, nlohmann::json{{"calls", nlohmann::json::array()}, {"error", message}}.dump()};
}

}  // namespace

BridgeReply ScriptBridge::Answer(const std::string& origin, const std::string& method,
                                 const std::string& body) {
    // Only the program's own pages may reach the native side; a frame of any other origin
    // (including an opaque one) is turned away before anything is read.
    if (origin != ResourceScheme::kAppOrigin) {
        return Refuse(403, "ServerFun: refused for a page that is not the program's own");
    }
    if (method != "ServerFun" || !m_route) {
        return Refuse(404, "unknown bridge method " + method);
    }
    // A second request while a route is running is refused, since it would share the one queue.
    if (m_inRequest) {
        return Refuse(409, "ServerFun: a request is already running");
    }
    Arguments args;
    try {
        const nlohmann::json parsed = nlohmann::json::parse(body);
        // Exactly six elements are needed, and get<std::string> throws on any that is not a
        // string, so both cases end as 400.
        if (!parsed.is_array() || parsed.size() != args.size()) {
            return Refuse(400, "ServerFun: expects six texts");
        }
        for (std::size_t i = 0; i < args.size(); ++i) {
            args[i] = parsed[i].get<std::string>();
        }
    } catch (const nlohmann::json::exception&) {
        return Refuse(400, "ServerFun: expects six texts");
    }

    m_inRequest = true;
    // Cleared before the route runs, so nothing queued outside a finished request can leak into
    // this answer.
    m_calls.clear();
    m_load.reset();
    std::string error;
    try {
        m_route(args);
    } catch (const ServiceError& e) {
        error = e.what();
    } catch (const StorageError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = std::string("ServerFun failed: ") + e.what();
    } catch (...) {
        error = "ServerFun failed";
    }
    // Reset before the answer is built, so later calls reach the view directly even when the route
    // threw.
    m_inRequest = false;

    nlohmann::json answer{{"calls", nlohmann::json::array()}};
    for (const auto& [function, argument] : m_calls) {
        answer["calls"].push_back({function, argument});
    }
    if (m_load) {
        answer["load"] = *m_load;
    }
    if (!error.empty()) {
        answer["error"] = error;
    }
    m_calls.clear();
    m_load.reset();
    // Stored texts are not always valid UTF-8; replacing bad bytes keeps the answer readable.
    return {200, answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

void ScriptBridge::CallScript(const std::string& function, const std::string& argument) {
    if (m_inRequest) {
        m_calls.emplace_back(function, argument);
    } else {
        m_view.CallPageFunction(function, argument);
    }
}

void ScriptBridge::LoadPage(int id) {
    if (m_inRequest) {
        // Only the last LoadPage of a request survives.
        m_load = id;
    } else {
        m_view.LoadPage(id);
    }
}

std::string ScriptBridge::OpenTarget(const std::string& target) {
    return m_opener.OpenTarget(target);
}

}  // namespace tavelo
