// Waiting on a socket with a deadline, for the guard's looks that must never
// hang: the bus check before Qt exists and the hand-over to a running copy.
#pragma once

#include <cerrno>
#include <chrono>
#include <poll.h>

namespace plitar {

// What poll reported for fd (a mask of events, POLLHUP and POLLERR among
// them) once it is ready for `events`; 0 when the deadline passes first or
// poll fails. Interrupted waits go on with the time left.
inline short pollUntil(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left));
        if (n > 0)
            return p.revents;
        if (n < 0 && errno != EINTR)
            return 0;
    }
}

}  // namespace plitar
