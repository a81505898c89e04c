#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

using EventHandlerId = std::uint32_t;

// A multicast event: handlers are called in the order added. Handlers added while the
// event is being raised are first called by the next raise; removed ones are skipped
// at once. Raising allocates nothing.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    EventHandlerId Add(Handler handler) {
        const EventHandlerId id = ++lastId_;
        entries_.push_back({id, std::move(handler)});
        return id;
    }

    void Remove(EventHandlerId id) {
        for (auto& e : entries_) {
            if (e.id == id) {
                e.id = 0;
                // A handler may remove itself while it runs: free it only after the raise.
                if (raising_ == 0)
                    e.handler = nullptr;
                dirty_ = true;
            }
        }
        Compact();
    }

    // Drops every handler, as assigning an empty delegate would.
    void Clear() {
        for (auto& e : entries_) {
            e.id = 0;
            if (raising_ == 0)
                e.handler = nullptr;
        }
        dirty_ = true;
        Compact();
    }

    void Raise(Args... args) {
        ++raising_;
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (entries_[i].id != 0) {
                auto& h = entries_[i].handler;
                if (h)
                    h(args...);
            }
        }
        --raising_;
        Compact();
    }

    std::size_t Count() const {
        std::size_t c = 0;
        for (const auto& e : entries_)
            c += e.id != 0;
        return c;
    }
    bool Empty() const { return Count() == 0; }

  private:
    struct Entry {
        EventHandlerId id;
        Handler handler;
    };
    void Compact() {
        if (raising_ > 0 || !dirty_)
            return;
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
        dirty_ = false;
    }

    std::vector<Entry> entries_;
    EventHandlerId lastId_ = 0;
    int raising_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
