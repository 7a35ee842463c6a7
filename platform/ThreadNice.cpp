#include "platform/ThreadNice.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace ThreadNice {

ThreadId currentThread()
{
    return ThreadId(gettid());
}

std::optional<int> of(ThreadId thread)
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(thread));
    if (errno != 0)
        return std::nullopt;
    return nice;
}

bool set(ThreadId thread, int nice)
{
    return setpriority(PRIO_PROCESS, id_t(thread), std::clamp(nice, Highest, Lowest)) == 0;
}

} // namespace ThreadNice
