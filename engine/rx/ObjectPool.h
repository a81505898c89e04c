#pragma once

#include <algorithm>
#include <memory>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Routine.h"
#include "engine/rx/detail/RingQueue.h"

namespace engine::rx {

// A pool of scene objects found through their component T. Idle instances wait in a
// first-in first-out queue, deactivated; Rent hands out the oldest one (or makes one)
// and activates it. Idle instances destroyed by someone else (a scene unload) are
// skipped. The pool never destroys instances except through Clear and Shrink.
template <class T>
class ObjectPool {
    static_assert(std::is_base_of_v<Component, T>, "ObjectPool holds components");

  public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    virtual ~ObjectPool() = default;

    // The oldest idle instance, or a new one; null (logged) if none could be made.
    T* Rent() {
        T* instance = PopIdle();
        if (!instance) {
            instance = TryCreate();
            if (!instance)
                return nullptr;
        }
        OnBeforeRent(*instance);
        return instance;
    }

    // Puts `instance` back (deactivated) at the end of the queue. Only instances this
    // pool made belong here, and each once: the base pool does not check.
    void Return(T& instance) {
        OnBeforeReturn(instance);
        idle_.emplace_back(&instance);
    }

    // Idle instances.
    int Count() const {
        Prune();
        return static_cast<int>(idle_.size());
    }

    // Ends every idle instance with OnClear (after OnBeforeRent when asked).
    void Clear(bool callOnBeforeRent = false) {
        while (T* instance = PopIdle()) {
            if (callOnBeforeRent)
                OnBeforeRent(*instance);
            OnClear(*instance);
        }
    }

    // Ends idle instances until `instanceCountRatio` of them remain, but no fewer than
    // `minSize`.
    void Shrink(float instanceCountRatio, int minSize, bool callOnBeforeRent = false) {
        const float ratio = std::clamp(instanceCountRatio, 0.0f, 1.0f);
        const int size = std::max(minSize, static_cast<int>(static_cast<float>(Count()) * ratio));
        while (Count() > size) {
            T* instance = PopIdle();
            if (!instance)
                break;
            if (callOnBeforeRent)
                OnBeforeRent(*instance);
            OnClear(*instance);
        }
    }

    // Once subscribed, makes instances with CreateInstance and returns each at once,
    // `threshold` per frame (the first batch inside Subscribe, then one batch in each
    // following frame's update), until `preloadCount` are idle; then emits once and
    // completes (inside Subscribe if there are enough already). If making an instance
    // fails (an exception, or no instance), the stream fails with that error and stops.
    // Needs an installed RxSystem; the pool must outlive the subscription or the
    // stream fails at its next step.
    Observable<Unit> PreloadAsync(int preloadCount, int threshold) {
        std::weak_ptr<int> alive = alive_;
        return FromCoroutine<Unit>([this, alive, preloadCount, threshold](ObserverPtr<Unit> o) {
            return PreloadCore(this, alive, preloadCount, std::max(1, threshold), false,
                               std::move(o));
        });
    }

    // As PreloadAsync, but until the pool has made `total` instances in all (rented ones
    // count): a pool brought to its high-water mark this way never makes one in Rent,
    // whatever is out at the time.
    Observable<Unit> GrowAsync(int total, int threshold) {
        std::weak_ptr<int> alive = alive_;
        return FromCoroutine<Unit>([this, alive, total, threshold](ObserverPtr<Unit> o) {
            return PreloadCore(this, alive, total, std::max(1, threshold), true, std::move(o));
        });
    }

    // Instances this pool has made so far.
    int Made() const { return made_; }

  protected:
    virtual T* CreateInstance() = 0;
    virtual void OnBeforeRent(T& instance) { instance.gameObject().SetActive(true); }
    virtual void OnBeforeReturn(T& instance) { instance.gameObject().SetActive(false); }
    virtual void OnClear(T& instance) { Engine::Current().Destroy(instance.gameObject()); }

  private:
    static Routine PreloadCore(ObjectPool* pool, std::weak_ptr<int> alive, int count, int batch,
                               bool countMade, ObserverPtr<Unit> o) {
        const auto have = [pool, countMade] { return countMade ? pool->made_ : pool->Count(); };
        for (;;) {
            if (alive.expired()) {
                o->OnError(MakeError("PreloadAsync: the pool no longer exists"));
                co_return;
            }
            const int missing = count - have();
            if (missing <= 0)
                break;
            for (int i = 0; i < std::min(missing, batch); ++i) {
                T* instance = nullptr;
                try {
                    instance = pool->CreateInstance();
                } catch (...) {
                    o->OnError(std::current_exception());
                    co_return;
                }
                if (!instance) {
                    o->OnError(MakeError("PreloadAsync: CreateInstance made no instance"));
                    co_return;
                }
                pool->Made(*instance);
                pool->Return(*instance);
            }
            if (have() >= count)
                break;
            co_await NextFrame();
        }
        o->OnNext(Unit{});
        o->OnCompleted();
    }

    T* TryCreate() {
        try {
            if (T* t = CreateInstance()) {
                Made(*t);
                return t;
            }
            Log::Error("ObjectPool: CreateInstance made no instance");
        } catch (const std::exception& e) {
            Log::Error(std::string("ObjectPool: CreateInstance failed: ") + e.what());
        } catch (...) {
            Log::Error("ObjectPool: CreateInstance failed");
        }
        return nullptr;
    }
    // Counted, and room kept for it among the idle: returns never allocate.
    void Made(T&) {
        ++made_;
        idle_.reserve(static_cast<std::size_t>(made_));
    }
    T* PopIdle() {
        while (!idle_.empty()) {
            T* t = idle_.front().get();
            idle_.pop_front();
            if (t)
                return t;
        }
        return nullptr;
    }
    void Prune() const {
        idle_.erase_if([](const Ref<T>& r) { return !r; });
    }

    mutable detail::RingQueue<Ref<T>> idle_;
    int made_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine::rx
