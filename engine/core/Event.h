#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Connection.h"

namespace engine {

// A multicast event: handlers are called in the order added. Handlers added while the
// event is being raised are first called by the next raise; disconnected ones are skipped
// at once. Adding returns the handler's Connection. Raising allocates nothing. Moving an
// event keeps its connections; it cannot be copied.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    ~Event() = default;

    Connection Add(Handler handler) {
        if (!core_)
            core_ = std::make_shared<Core>();
        const std::uint32_t id = ++core_->lastId;
        core_->entries.push_back({id, std::move(handler)});
        return Connection(core_, id);
    }

    // Drops every handler, as assigning an empty delegate would.
    void Clear() {
        if (core_)
            core_->UnlinkWhere([](std::uint32_t) { return true; });
    }

    void Raise(Args... args) {
        if (!core_)
            return;
        // A handler may destroy the event's owner: the list lives until the raise ends.
        const std::shared_ptr<Core> keep = core_;
        Core& c = *keep;
        ++c.raising;
        const std::size_t n = c.entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (c.entries[i].id != 0) {
                auto& h = c.entries[i].handler;
                if (h)
                    h(args...);
            }
        }
        --c.raising;
        c.Compact();
    }

    std::size_t Count() const {
        std::size_t n = 0;
        if (core_) {
            for (const auto& e : core_->entries)
                n += e.id != 0;
        }
        return n;
    }
    bool Empty() const { return Count() == 0; }

  private:
    struct Entry {
        std::uint32_t id;
        Handler handler;
    };
    struct Core final : core_detail::LinkList {
        std::vector<Entry> entries;
        std::uint32_t lastId = 0;
        int raising = 0;
        bool dirty = false;

        void Unlink(std::uint32_t id) override {
            if (id != 0)
                UnlinkWhere([id](std::uint32_t e) { return e == id; });
        }
        bool Linked(std::uint32_t id) const override {
            if (id == 0)
                return false;
            for (const auto& e : entries) {
                if (e.id == id)
                    return true;
            }
            return false;
        }
        template <class Match>
        void UnlinkWhere(Match match) {
            for (auto& e : entries) {
                if (e.id != 0 && match(e.id)) {
                    e.id = 0;
                    // A handler may end its own link while it runs: free it after the raise.
                    if (raising == 0)
                        e.handler = nullptr;
                    dirty = true;
                }
            }
            Compact();
        }
        void Compact() {
            if (raising > 0 || !dirty)
                return;
            std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
            dirty = false;
        }
    };

    std::shared_ptr<Core> core_;
};

}  // namespace engine
