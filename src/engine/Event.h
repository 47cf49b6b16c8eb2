#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

// Multicast event. Handlers run synchronously in subscription order. The handler list may change
// while the event is raised: handlers removed during a raise are not called afterwards, handlers
// added during a raise are first called on the next raise.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Handle = std::uint64_t;

    Handle Subscribe(Handler h) {
        auto e = std::make_shared<Entry>(Entry{++next_, std::move(h), true});
        entries_.push_back(e);
        return e->id;
    }
    Handle operator+=(Handler h) { return Subscribe(std::move(h)); }

    void Unsubscribe(Handle id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                entries_.erase(it);
                return;
            }
        }
    }
    void Clear() {
        for (auto& e : entries_) e->alive = false;
        entries_.clear();
    }
    bool HasSubscribers() const { return !entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }

    void Raise(Args... args) {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->alive) e->fn(args...);
    }
    void operator()(Args... args) { Raise(args...); }

private:
    struct Entry {
        Handle id;
        Handler fn;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Handle next_ = 0;
};

}  // namespace eng
