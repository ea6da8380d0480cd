#pragma once
// Timing a step over several runs, for the benchmark programs: the best and
// the median run, in milliseconds.

#include <QElapsedTimer>
#include <QVector>

#include <algorithm>
#include <functional>

struct BenchTiming {
    double best = 0;
    double median = 0;
};

// Runs that time themselves (each gives the milliseconds it measured), for
// steps whose setup must not be counted.
inline BenchTiming timeSelfTimedRuns(int runs, const std::function<double()>& run)
{
    QVector<double> ms;
    for (int i = 0; i < runs; ++i)
        ms << run();
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms[ms.size() / 2]};
}

// `runs` timed runs of `step`; `prepare`, when given, runs before each and is
// not counted.
inline BenchTiming timeRuns(int runs, const std::function<void()>& step, const std::function<void()>& prepare = {})
{
    return timeSelfTimedRuns(runs, [&] {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        step();
        return double(t.nsecsElapsed()) / 1e6;
    });
}
