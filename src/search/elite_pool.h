// The few best distinct layouts the runs of a search have found, cheapest
// first: where a stagnating run starts again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace gridlp::search {

class ElitePool {
public:
    explicit ElitePool(std::size_t capacity) : capacity_(capacity) {}

    // Keeps the layout when it is among the best; a layout of a cost already
    // held is taken for the same one, so that copies do not crowd out others.
    void offer(double cost, const std::vector<int>& cells) {
        for (const Member& member : members_)
            if (member.cost == cost) return;
        if (members_.size() == capacity_ && cost >= members_.back().cost) return;
        if (members_.size() == capacity_) members_.pop_back();
        const auto place = std::find_if(members_.begin(), members_.end(),
                                        [cost](const Member& member) { return cost < member.cost; });
        members_.insert(place, Member{cost, cells});
    }

    std::size_t size() const { return members_.size(); }
    double costOf(std::size_t index) const { return members_[index].cost; }
    const std::vector<int>& cellsOf(std::size_t index) const { return members_[index].cells; }

private:
    struct Member {
        double cost;
        std::vector<int> cells;
    };
    std::size_t capacity_;
    std::vector<Member> members_;
};

}  // namespace gridlp::search
