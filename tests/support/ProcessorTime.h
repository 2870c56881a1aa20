#pragma once

#include <algorithm>
#include <ctime>

// Processor seconds of the fastest of a few runs, trying again only while over the limit:
// a busy machine slows one run, while work that is really too slow stays too slow.
template <class Run> double FastestProcessorSeconds(Run&& run, double limit, int tries = 3)
{
    double fastest = 0;
    for (int i = 0; i < tries; ++i) {
        const std::clock_t start = std::clock();
        run();
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        fastest = i == 0 ? seconds : std::min(fastest, seconds);
        if (fastest < limit)
            break;
    }
    return fastest;
}
