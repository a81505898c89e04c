#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Connection.h"

namespace engine {

// A listener for bus events of type E. The bus keeps room for every listener alive, so one
// made ahead (a pooled object's) starts listening in play without growing its list.
template <class E>
class EventListener {
  public:
    EventListener();
    EventListener(const EventListener&);
    EventListener& operator=(const EventListener&) = default;
    virtual ~EventListener();
    virtual void OnEvent(const E& event) = 0;
};

// The process-wide publish/subscribe bus, keyed by the event's type. Raising delivers
// synchronously to the listeners registered when the raise began; a listener whose link
// ends during a raise is not called afterwards. Listening returns the link: end it (or
// hold it in a ScopedConnection) to stop listening. Adding a listener that is already
// listening adds nothing and hands back another link to the same registration.
class EventBus {
  public:
    template <class E>
    static Connection AddListener(EventListener<E>* listener) {
        const std::shared_ptr<Listeners<E>>& r = Registry<E>();
        for (const auto& item : r->items) {
            if (item.listener == listener && item.id != 0)
                return Connection(r, item.id);
        }
        const std::uint32_t id = ++r->lastId;
        r->items.push_back({id, listener});
        return Connection(r, id);
    }

    template <class E>
    static void Raise(const E& event) {
        // The registry lives as long as the process: no need to hold it during the raise.
        Listeners<E>& r = *Registry<E>();
        ++r.raising;
        const std::size_t n = r.items.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Item<E> item = r.items[i];
            if (item.id != 0)
                item.listener->OnEvent(event);
        }
        --r.raising;
        r.Compact();
    }

    template <class E>
    static std::size_t ListenerCount() {
        const auto& items = Registry<E>()->items;
        return static_cast<std::size_t>(
            std::count_if(items.begin(), items.end(), [](const auto& i) { return i.id != 0; }));
    }

  private:
    template <class>
    friend class EventListener;

    // Room for twice the listeners alive: the holes a raise leaves, then the ones added
    // during it.
    template <class E>
    static void ListenerMade() {
        Listeners<E>& r = *Registry<E>();
        const std::size_t room = 2 * ++r.alive;
        if (r.items.capacity() < room)
            r.items.reserve(std::bit_ceil(room));
    }
    template <class E>
    static void ListenerGone() {
        Listeners<E>& r = *Registry<E>();
        if (r.alive > 0)
            --r.alive;
    }

    template <class E>
    struct Item {
        std::uint32_t id;
        EventListener<E>* listener;
    };
    template <class E>
    struct Listeners final : core_detail::LinkList {
        std::vector<Item<E>> items;
        std::uint32_t lastId = 0;
        std::size_t alive = 0;
        int raising = 0;
        bool holes = false;

        void Unlink(std::uint32_t id) override {
            for (auto& i : items) {
                if (i.id == id && id != 0) {
                    i.id = 0;
                    holes = true;
                }
            }
            Compact();
        }
        bool Linked(std::uint32_t id) const override {
            return id != 0 && std::any_of(items.begin(), items.end(),
                                          [id](const Item<E>& i) { return i.id == id; });
        }
        void Compact() {
            if (raising > 0 || !holes)
                return;
            std::erase_if(items, [](const Item<E>& i) { return i.id == 0; });
            holes = false;
        }
    };
    template <class E>
    static const std::shared_ptr<Listeners<E>>& Registry() {
        static const std::shared_ptr<Listeners<E>> r = std::make_shared<Listeners<E>>();
        return r;
    }
};

template <class E>
EventListener<E>::EventListener() {
    EventBus::ListenerMade<E>();
}
template <class E>
EventListener<E>::EventListener(const EventListener&) {
    EventBus::ListenerMade<E>();
}
template <class E>
EventListener<E>::~EventListener() {
    EventBus::ListenerGone<E>();
}

}  // namespace engine
