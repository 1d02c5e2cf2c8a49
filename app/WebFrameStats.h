// Frame times of the page, for its tests and figures: the time each frame's work took (input,
// the engine's frame with its drawing calls, audio), by scene, and the time between the
// browser's animation frames. The last kWindow values of each are kept.
#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sp {

class WebFrameStats {
public:
    static constexpr size_t kWindow = 600;

    void addWork(const std::string& scene, double ms) { push(work_[scene], ms); }
    void addInterval(double ms) { push(intervals_, ms); }

    // {SCENE: {"count","mean","p50","p95","max"}} in milliseconds.
    nlohmann::json workJson() const {
        nlohmann::json all = nlohmann::json::object();
        for (const auto& [scene, values] : work_) all[scene] = summary(values);
        return all;
    }
    nlohmann::json intervalJson() const { return summary(intervals_); }

private:
    static void push(std::deque<double>& values, double ms) {
        values.push_back(ms);
        if (values.size() > kWindow) values.pop_front();
    }

    static nlohmann::json summary(const std::deque<double>& values) {
        if (values.empty()) return {{"count", 0}};
        std::vector<double> sorted(values.begin(), values.end());
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double v : sorted) sum += v;
        auto at = [&sorted](double q) { return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))]; };
        return {{"count", sorted.size()}, {"mean", sum / static_cast<double>(sorted.size())},
                {"p50", at(0.5)}, {"p95", at(0.95)}, {"max", sorted.back()}};
    }

    std::map<std::string, std::deque<double>> work_;
    std::deque<double> intervals_;
};

}  // namespace sp
