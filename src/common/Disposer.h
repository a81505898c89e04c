#pragma once

#include <vector>

#include "engine/rx/Disposable.h"

namespace tessvane::common {

// A reusable bag of subscriptions disposed together, in the order they were added.
// Unlike a disposed CompositeDisposable, it accepts new entries after Dispose.
class Disposer {
  public:
    static Disposer Create() { return Disposer(); }

    Disposer& Add(const engine::rx::Subscription& disposable) {
        disposables.push_back(disposable);
        return *this;
    }

    void Dispose() {
        // Entries may add to the bag while being disposed; those wait for the next Dispose.
        std::vector<engine::rx::Subscription> taken;
        taken.swap(disposables);
        for (const auto& d : taken)
            d.Dispose();
    }

    std::size_t Count() const { return disposables.size(); }

  private:
    std::vector<engine::rx::Subscription> disposables;
};

// `subscription.AddTo(disposer)`, spelled as a free function.
inline const engine::rx::Subscription& AddTo(const engine::rx::Subscription& s,
                                             Disposer& disposer) {
    disposer.Add(s);
    return s;
}

}  // namespace tessvane::common
