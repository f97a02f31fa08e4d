// Runs the benchmarks, then checks the declared ratios between medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support.h"

// Gathers ratio checks during static initialization, and main compares their medians once the
// benchmarks have run. The list is a function-local static, so it exists at the first registration
// whatever order the files initialize in. The exit status is 1 when a ratio or a bound reported
// through benchfailure is missed.
static std::vector<RatioCheck>& ratios() {
    static std::vector<RatioCheck> all;
    return all;
}

static int missedbounds = 0;

void benchfailure(const std::string& what) {
    std::printf("FAIL %s\n", what.c_str());
    ++missedbounds;
}

// Returns a value only so that a static int's initializer can make the call before main.
int registerratio(RatioCheck check) {
    ratios().push_back(check);
    return 0;
}

namespace {

// Keeps the median of every benchmark, by name and arguments, besides
// printing as usual.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Keys look like BM_Cp/1000000, the form registered ratios must use.
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

// The editors run here, and the one in this process, keep their files
// for the user (recovery data, positions) in the scratch directory.
static void privatehome() {
    setenv("HOME", scratchdir().c_str(), 1);
    setenv("XDG_STATE_HOME", (scratchdir() + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratchdir() + "/config").c_str(), 1);
}

int main(int argc, char** argv) {
    privatehome();
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int failures = missedbounds;
    for (const RatioCheck& c : ratios()) {
        auto fast = reporter.medians.find(c.fast);
        auto slow = reporter.medians.find(c.slow);
        if (fast == reporter.medians.end() || slow == reporter.medians.end())
            continue;
        double ratio = slow->second / fast->second;
        bool ok = ratio <= c.factor;
        std::printf("%s %s / %s = %.2f (limit %.1f)\n", ok ? "ok  " : "FAIL", c.slow, c.fast, ratio, c.factor);
        failures += !ok;
    }
    return failures == 0 ? 0 : 1;
}
