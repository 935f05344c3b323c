// Times the computation of one night's events (the darkness calculator computes 60 nights at a time)
// over several sites and dates and prints the figures.

#include "CNightEvents.h"

#include <chrono>
#include <cstdio>

int main()
{
    const SiteSettings sites[] = {
        {51.4778, -0.0015, 0.0, false}, {-33.8688, 151.2093, 10.0, false}, {60.1699, 24.9384, 2.0, false},
        {69.6492, 18.9553, 1.0, false}, {-1.2921, 36.8219, 3.0, false},
    };
    const std::int64_t firstNoon = 1704110400;   // 1 January 2024, 12:00 UT
    const int nightsPerSite = 60;
    double checksum = 0.0;
    int computed = 0;
    auto begin = std::chrono::steady_clock::now();
    for (const SiteSettings& site : sites) {
        CNightEvents events(site);
        for (int night = 0; night < nightsPerSite; ++night) {
            events.ComputeNightEvents(firstNoon + night * 6 * 86400LL, false, false);
            checksum += events.m_DsdHours + events.m_SunSet;
            ++computed;
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("night events: %d nights in %.1f ms, %.3f ms a night (goal under 1 ms); checksum %.3f\n",
                computed, seconds * 1000.0, seconds * 1000.0 / computed, checksum);
    return 0;
}
