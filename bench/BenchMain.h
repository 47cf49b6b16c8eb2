#pragma once
// What every benchmark program shares: `--smoke`, and an exit status that says whether every
// benchmark ran.
//
// `--smoke` runs each benchmark once, as briefly as it allows (one iteration, no minimum time),
// so CI sees a benchmark that no longer builds, starts or finishes; its times mean nothing.
// A benchmark that reports an error (SkipWithError) makes the program exit 1 in either mode.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace benchmain {

// Known before main: the benchmarks are registered (with their iteration counts) as the program
// loads, so the flag is read from the process's own command line.
inline bool Smoke() {
    static const bool on = [] {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        for (std::string arg; std::getline(in, arg, '\0');)
            if (arg == "--smoke") return true;
        return false;
    }();
    return on;
}

// `--view=WxH`: the headless view the game's benchmarks draw (720x1280 unless given; a phone
// of today is 1080x2400). Read before main, as Smoke() is.
struct ViewSize {
    int width = 720, height = 1280;
};
inline ViewSize View() {
    static const ViewSize view = [] {
        ViewSize v;
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        for (std::string arg; std::getline(in, arg, '\0');) {
            int w = 0, h = 0;
            if (arg.rfind("--view=", 0) == 0 && std::sscanf(arg.c_str() + 7, "%dx%d", &w, &h) == 2 && w >= 90 && h >= 160)
                v = ViewSize{w, h};
        }
        return v;
    }();
    return view;
}
inline std::string ViewName() { return std::to_string(View().width) + "x" + std::to_string(View().height); }

// A benchmark's own iteration count, or one in a smoke run.
inline int Iterations(int n) { return Smoke() ? 1 : n; }

// The console output, noting every run that ended in an error.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.error_occurred) failed.push_back(r.benchmark_name() + ": " + r.error_message);
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<std::string> failed;
};

// Initialize, run what the flags select, report. `before` runs after the flags are read and
// before the first benchmark; false from it ends the program with 1.
template <typename Before>
int Run(int argc, char** argv, Before before) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke") != 0 && std::strncmp(argv[i], "--view=", 7) != 0) args.push_back(argv[i]);
    static char minTime[] = "--benchmark_min_time=0";
    if (Smoke()) args.push_back(minTime);
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    if (!before()) return 1;
    Reporter reporter;
    size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (auto& f : reporter.failed) std::cerr << "benchmark failed: " << f << "\n";
    if (ran == 0) std::cerr << "no benchmark matched\n";
    return reporter.failed.empty() && ran > 0 ? 0 : 1;
}
inline int Run(int argc, char** argv) {
    return Run(argc, argv, [] { return true; });
}

}  // namespace benchmain
