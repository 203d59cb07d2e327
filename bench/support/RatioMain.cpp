// The main of every benchmark program: runs the benchmarks as usual, then prints, for each
// benchmark NAME that has a NAMEBaseline beside it, how many times the baseline it costs.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const std::string suffix = "Baseline";
        for (const auto& [name, time] : m_times) {
            std::string base = BaselineOf(name, suffix);
            auto baseline = m_times.find(base);
            if (baseline != m_times.end() && baseline->second > 0) {
                std::printf("ratio %-40s %6.2f x %s\n", name.c_str(), time / baseline->second,
                            base.c_str());
            }
        }
    }

private:
    // "Name/arg" pairs with "NameBaseline/arg".
    static std::string BaselineOf(const std::string& name, const std::string& suffix) {
        std::size_t slash = name.find('/');
        std::string head = name.substr(0, slash);
        std::string tail = slash == std::string::npos ? "" : name.substr(slash);
        return head + suffix + tail;
    }

    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
