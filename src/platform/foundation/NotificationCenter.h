#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct Notification {
  std::string name;
  std::any object;                          // empty stands for nil
  std::map<std::string, std::any> userInfo;
};

class ObserverToken;

// Named notifications delivered synchronously on the posting thread, in registration order.
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // The observer stays registered as long as the returned token lives.
  [[nodiscard]] ObserverToken addObserver(std::string name, Handler handler);

  void post(const std::string& name, std::any object = {},
            std::map<std::string, std::any> userInfo = {});

  struct Entry;

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;  // guarded by mutex_
  friend class ObserverToken;
  void remove(const std::shared_ptr<Entry>& entry);
};

// Removes its observer when destroyed. Removal waits for a delivery running on another thread
// to end, so the handler never runs once its owner is gone; a handler may remove itself.
class ObserverToken {
 public:
  ObserverToken() = default;
  ObserverToken(NotificationCenter* center, std::shared_ptr<NotificationCenter::Entry> entry);
  ObserverToken(ObserverToken&& other) noexcept;
  ObserverToken& operator=(ObserverToken&& other) noexcept;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;
  ~ObserverToken();

  void reset();

 private:
  NotificationCenter* center_ = nullptr;
  std::shared_ptr<NotificationCenter::Entry> entry_;
};

// The observers of one owner, removed together when the owner goes.
class ObserverSet {
 public:
  void add(std::string name, NotificationCenter::Handler handler,
           NotificationCenter& center = NotificationCenter::defaultCenter());
  void clear() { tokens_.clear(); }
  std::size_t size() const { return tokens_.size(); }

 private:
  std::vector<ObserverToken> tokens_;
};

}  // namespace platform
