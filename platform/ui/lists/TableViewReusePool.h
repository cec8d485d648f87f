#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// Cells that left the view, queued by reuse identifier until a data source asks for one
// (tables and collections). Each queue keeps at most `limit` cells; more are let go, so a
// fast scroll through a long list cannot pile them up.
template <typename Cell>
class TableViewReusePool {
  public:
    explicit TableViewReusePool(std::size_t limit = 16) : limit_(limit) {}

    void enqueue(const std::string& identifier, std::shared_ptr<Cell> cell) {
        if (identifier.empty() || !cell) return;
        auto& queue = queues_[identifier];
        if (queue.size() < limit_) queue.push_back(std::move(cell));
    }

    std::shared_ptr<Cell> dequeue(const std::string& identifier) {
        auto it = queues_.find(identifier);
        if (it == queues_.end() || it->second.empty()) return nullptr;
        auto cell = std::move(it->second.back());
        it->second.pop_back();
        return cell;
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& [id, queue] : queues_) n += queue.size();
        return n;
    }

    void clear() { queues_.clear(); }

  private:
    std::size_t limit_;
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> queues_;
};

}  // namespace ui
