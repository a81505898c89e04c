#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Base of everything that lives in a scene. Each object owns a slot in a process-wide
// table; weak handles (Ref) name the slot and its generation, so they read as gone the
// moment the object is freed, wherever they are kept.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t GetInstanceID() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // True once Destroy was asked for; the object is freed at the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    struct Handle {
        std::uint32_t slot = 0;  // 0: none
        std::uint32_t generation = 0;
        friend bool operator==(const Handle&, const Handle&) = default;
    };
    Handle handle() const { return {slot_, generation_}; }
    static Object* Resolve(Handle h);
    static std::size_t LiveCount();

  protected:
    bool destroyRequested_ = false;

  private:
    friend class Engine;
    std::string name_;
    std::uint32_t id_;
    std::uint32_t slot_;
    std::uint32_t generation_;
};

}  // namespace engine
