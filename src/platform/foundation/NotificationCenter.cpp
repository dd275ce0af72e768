/*
 * Keeps a list of observers and calls those whose name matches on the posting thread, while tokens
 * control how long each one stays registered. A post copies the matching entries under the
 * center's lock, then marks each entry as being delivered around its handler call. Removal takes
 * the entry off the list, marks it dead and waits until no other thread is inside its handler.
 * Handlers run with neither lock held, so they may post, add or remove observers themselves.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace platform {

struct NotificationCenter::Entry {
  std::string name;
  Handler handler;
  std::mutex mutex;
  std::condition_variable idle;
  bool alive = true;                              // guarded by mutex
  std::vector<std::thread::id> deliveringThreads;  // guarded by mutex
};

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = new NotificationCenter;  // lives as long as the process
  return *center;
}

ObserverToken NotificationCenter::addObserver(std::string name, Handler handler) {
  auto entry = std::make_shared<Entry>();
  entry->name = std::move(name);
  entry->handler = std::move(handler);
  std::lock_guard lock(mutex_);
  entries_.push_back(entry);
  return ObserverToken(this, entry);
}

void NotificationCenter::post(const std::string& name, std::any object,
                              std::map<std::string, std::any> userInfo) {
  const Notification note{name, std::move(object), std::move(userInfo)};
  // The shared pointers keep an entry valid if it is removed during this post. An observer added
  // meanwhile is not in the copy and misses this notification.
  std::vector<std::shared_ptr<Entry>> matching;
  {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_)
      if (e->name == name) matching.push_back(e);
  }
  const auto self = std::this_thread::get_id();
  for (const auto& e : matching) {
    {
      std::lock_guard lock(e->mutex);
      // The entry may have been removed after the copy was made.
      if (!e->alive) continue;
      e->deliveringThreads.push_back(self);
    }
    e->handler(note);
    {
      std::lock_guard lock(e->mutex);
      // A handler that posts its own name lists this thread twice; erasing a single occurrence
      // leaves the outer delivery recorded.
      auto it = std::find(e->deliveringThreads.begin(), e->deliveringThreads.end(), self);
      e->deliveringThreads.erase(it);
    }
    e->idle.notify_all();
  }
}

void NotificationCenter::remove(const std::shared_ptr<Entry>& entry) {
  {
    // This lock is released before the wait below, since a running handler may need it to finish.
    std::lock_guard lock(mutex_);
    entries_.erase(std::remove(entries_.begin(), entries_.end(), entry), entries_.end());
  }
  const auto self = std::this_thread::get_id();
  std::unique_lock lock(entry->mutex);
  // Once this is false no new delivery can begin, so the wait only has to outlast those already
  // listed.
  entry->alive = false;
  // Deliveries on this very thread (the handler removing itself) cannot be waited for.
  entry->idle.wait(lock, [&] {
    return std::all_of(entry->deliveringThreads.begin(), entry->deliveringThreads.end(),
                       [&](std::thread::id t) { return t == self; });
  });
}

ObserverToken::ObserverToken(NotificationCenter* center,
                             std::shared_ptr<NotificationCenter::Entry> entry)
    : center_(center), entry_(std::move(entry)) {}

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : center_(other.center_), entry_(std::move(other.entry_)) {
  other.center_ = nullptr;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
  if (this != &other) {
    // The observer held so far is removed first, which may wait for its running handler.
    reset();
    center_ = other.center_;
    entry_ = std::move(other.entry_);
    other.center_ = nullptr;
  }
  return *this;
}

ObserverToken::~ObserverToken() { reset(); }

void ObserverToken::reset() {
  if (center_ && entry_) center_->remove(entry_);
  center_ = nullptr;
  entry_.reset();
}

void ObserverSet::add(std::string name, NotificationCenter::Handler handler,
                      NotificationCenter& center) {
  tokens_.push_back(center.addObserver(std::move(name), std::move(handler)));
}

}  // namespace platform
