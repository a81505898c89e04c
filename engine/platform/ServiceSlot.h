#pragma once

#include <memory>
#include <utility>

#include "engine/core/Engine.h"

namespace engine {

// The current engine's instance of an outside service: the one installed, else a `Local`
// made on first use. It ends with the engine (engine::Services), so a new engine starts
// with none installed.
template <class Service, class Local>
class ServiceSlot {
  public:
    static Service& Get() {
        auto& s = Current();
        if (!s)
            s = std::make_shared<Local>();
        return *s;
    }
    static void Set(std::shared_ptr<Service> service) { Current() = std::move(service); }

  private:
    struct Installed {
        std::shared_ptr<Service> service;
    };
    static std::shared_ptr<Service>& Current() {
        return Engine::CurrentServices().Get<Installed>().service;
    }
};

}  // namespace engine
