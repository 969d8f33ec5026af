#pragma once
// An event with listeners bound in templates (a button's click calling a component's operation)
// and listeners added and removed at run time.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// An authored binding of an event: the component it calls and the operation's name, kept so a
// template can be written back as it was read.
struct EventBinding {
  Ref<Object> target;
  std::string method;
};

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  std::uint32_t AddListener(Listener listener) {
    const std::uint32_t id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  void RemoveListener(std::uint32_t id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
    Compact();
  }
  // Safe from inside Invoke too: the running listener is freed once the event has finished.
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
    Compact();
  }
  // Bound by the template loader; survives RemoveAllListeners, as authored bindings do.
  void AddPersistentListener(Listener listener) { persistent_.push_back(std::move(listener)); }
  void AddPersistentListener(Listener listener, EventBinding binding) {
    persistent_.push_back(std::move(listener));
    bindings_.push_back(std::move(binding));
  }
  const std::vector<EventBinding>& bindings() const { return bindings_; }
  std::size_t persistentCount() const { return persistent_.size(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  // Room for this many listeners (an owner that adds them in play takes no heap memory then).
  void ReserveListeners(std::size_t count) { listeners_.reserve(count); }

  void Invoke(Args... args) {
    for (std::size_t i = 0; i < persistent_.size(); ++i) persistent_[i](args...);
    // Listeners may remove themselves while the event runs: call by index, compact afterwards.
    ++invoking_;
    for (std::size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i].fn) {
        // A copy, so a listener that removes itself does not destroy the function it runs in.
        Listener running = listeners_[i].fn;
        running(args...);
      }
    --invoking_;
    Compact();
  }

 private:
  struct Entry {
    std::uint32_t id;
    Listener fn;
  };
  void Compact() {
    if (invoking_) return;
    std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
  }
  std::vector<Listener> persistent_;
  std::vector<EventBinding> bindings_;
  std::vector<Entry> listeners_;
  std::uint32_t nextId_ = 1;
  int invoking_ = 0;
};

}  // namespace engine
