#pragma once

#include <memory>
#include <utility>

namespace engine {

// The process-wide instance of an outside service: the one installed, else a `Local`
// made on first use.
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
    static std::shared_ptr<Service>& Current() {
        static std::shared_ptr<Service> service;
        return service;
    }
};

}  // namespace engine
