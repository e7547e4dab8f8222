/*
 * Answers whether a network interface is in use by pairing a probe with a clock, both of which can
 * be passed in. IsReachable reuses its last answer until kRecheckSeconds have gone by, and logs
 * only the first probe and later changes. Being forced offline comes before both and leaves the
 * stored answer untouched, so switching it off may bring back an answer up to a second old.
 */
#include "platform/services/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/web/WebPage.h"

namespace platform {

namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

NetworkReachability::NetworkReachability()
    : NetworkReachability(&NetworkReachability::HasRunningInterface, &SteadySeconds) {}

NetworkReachability::NetworkReachability(Probe probe, Clock clock)
    : probe(std::move(probe)), clock(std::move(clock)) {}

bool NetworkReachability::IsReachable() {
    if (forcedOffline) return false;
    const double now = clock();
    // `checked` covers the first call: a clock that starts near zero, say at 0.4, would otherwise
    // be within a second of the initial checkedAt.
    if (checked && now - checkedAt < kRecheckSeconds) return reachable;
    const bool was = reachable;
    reachable = probe();
    if (!checked || reachable != was)
        Log::Debug(reachable ? "Network: reachable" : "Network: unreachable");
    checked = true;
    checkedAt = now;
    return reachable;
}

bool NetworkReachability::HasRunningInterface() {
    // The browser lists no interfaces; the page knows whether it is online.
    if (web::IsWebBuild()) return web::IsOnline();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        Log::Warning(Format("Network: cannot list interfaces ({0})", std::strerror(errno)));
        return false;
    }
    bool found = false;
    for (const ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // An interface without an address is listed with a null ifa_addr.
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        const unsigned flags = a->ifa_flags;
        found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) &&
                (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return found;
}

}  // namespace platform
