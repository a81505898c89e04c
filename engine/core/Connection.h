#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

namespace core_detail {

// The list a connection was made on (an event's handlers, the bus's listeners of one
// type). Connections hold it weakly: ending a link whose list is gone does nothing.
class LinkList {
  public:
    virtual void Unlink(std::uint32_t id) = 0;
    virtual bool Linked(std::uint32_t id) const = 0;

  protected:
    ~LinkList() = default;
};

}  // namespace core_detail

// One handler's link to an event or to the bus. Move-only: exactly one holder can end it.
// Dropping a Connection leaves the handler in place (for handlers that live as long as
// what they listen to); hold a ScopedConnection to end the link with its holder.
class Connection {
  public:
    Connection() = default;
    Connection(std::weak_ptr<core_detail::LinkList> list, std::uint32_t id)
        : list_(std::move(list)), id_(id) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept
        : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        list_ = std::move(other.list_);
        id_ = std::exchange(other.id_, 0);
        return *this;
    }
    ~Connection() = default;

    // Removes the handler (at once, even during a raise: it is not called again). Safe
    // after the event is gone and when already ended.
    void Disconnect() {
        if (auto list = list_.lock())
            list->Unlink(id_);
        list_.reset();
        id_ = 0;
    }
    // True while the handler is still on a live event.
    bool Connected() const {
        const auto list = list_.lock();
        return list && list->Linked(id_);
    }
    explicit operator bool() const { return Connected(); }

  private:
    std::weak_ptr<core_detail::LinkList> list_;
    std::uint32_t id_ = 0;
};

// A Connection that ends its link when it is destroyed or given another one.
class ScopedConnection {
  public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT(google-explicit-constructor)
    ScopedConnection(ScopedConnection&&) noexcept = default;
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            c_.Disconnect();
            c_ = std::move(other.c_);
        }
        return *this;
    }
    ScopedConnection& operator=(Connection c) {
        c_.Disconnect();
        c_ = std::move(c);
        return *this;
    }
    ~ScopedConnection() { c_.Disconnect(); }

    void Disconnect() { c_.Disconnect(); }
    bool Connected() const { return c_.Connected(); }
    explicit operator bool() const { return c_.Connected(); }
    // Hands the link back without ending it.
    Connection Release() { return std::move(c_); }

  private:
    Connection c_;
};

}  // namespace engine
