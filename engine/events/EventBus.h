#pragma once

#include <algorithm>
#include <vector>

namespace engine {

// A listener for bus events of type E.
template <class E>
class EventListener {
  public:
    virtual ~EventListener() = default;
    virtual void OnEvent(const E& event) = 0;
};

// The process-wide publish/subscribe bus, keyed by the event's type. Raising delivers
// synchronously to the listeners registered when the raise began; a listener removed
// during a raise is not called afterwards. Adding a listener twice has no effect.
class EventBus {
  public:
    template <class E>
    static void AddListener(EventListener<E>* listener) {
        auto& r = Registry<E>();
        if (std::find(r.items.begin(), r.items.end(), listener) != r.items.end())
            return;
        r.items.push_back(listener);
    }

    template <class E>
    static void RemoveListener(EventListener<E>* listener) {
        auto& r = Registry<E>();
        auto it = std::find(r.items.begin(), r.items.end(), listener);
        if (it == r.items.end())
            return;
        *it = nullptr;
        r.holes = true;
        r.Compact();
    }

    template <class E>
    static void Raise(const E& event) {
        auto& r = Registry<E>();
        ++r.raising;
        const std::size_t n = r.items.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (EventListener<E>* l = r.items[i])
                l->OnEvent(event);
        }
        --r.raising;
        r.Compact();
    }

    template <class E>
    static std::size_t ListenerCount() {
        const auto& r = Registry<E>();
        return static_cast<std::size_t>(
            std::count_if(r.items.begin(), r.items.end(), [](auto* l) { return l; }));
    }

  private:
    template <class E>
    struct Listeners {
        std::vector<EventListener<E>*> items;
        int raising = 0;
        bool holes = false;
        void Compact() {
            if (raising > 0 || !holes)
                return;
            std::erase(items, nullptr);
            holes = false;
        }
    };
    template <class E>
    static Listeners<E>& Registry() {
        static Listeners<E> r;
        return r;
    }
};

}  // namespace engine
