#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <utility>

// Benchmarks measure peak memory in a child process, so that each figure is
// the measured work's own.
namespace taskgrid::bench {

// Runs `work` in a child process: the seconds it gave, and its peak resident
// size in MiB.
inline std::pair<double, double> inChild(const std::function<double()>& work)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        std::exit(1);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const double taken = work();
        if (::write(pipeFds[1], &taken, sizeof taken) != sizeof taken)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    double taken = 0;
    if (::read(pipeFds[0], &taken, sizeof taken) != sizeof taken)
        taken = -1;
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage
    {
    };
    ::wait4(child, &status, 0, &usage);
    return {taken, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

} // namespace taskgrid::bench
