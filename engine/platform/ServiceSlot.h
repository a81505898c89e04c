#pragma once

#include <memory>
#include <utility>

#include "engine/core/Engine.h"

namespace engine {

// The current engine's instance of an outside service: the one installed, else a `Local`
// made on first use. It ends with the engine (engine::Services), so a new engine starts
// with none installed; with no engine, the process's own set holds it (tools, fuzz targets).
template <class Service, class Local>
class ServiceSlot {
  public:
    static Service& Get() { return *Shared(); }
    static std::shared_ptr<Service> Shared() {
        auto& s = Current();
        if (!s)
            s = std::make_shared<Local>();
        return s;
    }
    // Null puts the `Local` back, made on the next use.
    static void Set(std::shared_ptr<Service> service) { Current() = std::move(service); }
    // The one in use, or null when nothing asked for it yet: makes nothing.
    static Service* Installed() {
        const Holder* holder = Engine::CurrentServices().Find<Holder>();
        return holder ? holder->service.get() : nullptr;
    }

  private:
    struct Holder {
        std::shared_ptr<Service> service;
    };
    static std::shared_ptr<Service>& Current() {
        return Engine::CurrentServices().Get<Holder>().service;
    }
};

}  // namespace engine
