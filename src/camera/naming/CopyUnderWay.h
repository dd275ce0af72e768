#pragma once
// A copy into an output folder while it is under way, as far as whoever gives up on it needs to
// know: the files it has made that must not outlast it (the note beside its source, its hidden
// copy). A write or a sync to a slow USB stick can hold the copy's thread in the disk for many
// seconds, and a thread held in the kernel can neither be waited for nor stopped: a program that
// ends then takes those files away itself, and the copy, when the disk lets it go, finds itself
// given up and names nothing. Shared by the copy's thread and the one that gives up; one copy at
// a time goes through it (one after the other, as a recovery copies).
#include <mutex>
#include <string>
#include <vector>

class CopyUnderWay {
 public:
  // The copy's side. A copy begins; false once given up: it stops before it makes anything.
  bool begin();
  // A file the copy made that is to go unless the copy names its capture: false once given up
  // (the copy then removes it itself and stops).
  bool leaves(const std::string& path);
  // The copy has what it needs to name its capture, or has ended: from here on its files are its
  // own to name or remove, and giving up leaves them alone. False once given up: they are gone,
  // and the copy stops without naming anything.
  bool settle();

  // The giving-up side, once the wait for the copy is over: every later question of the copy is
  // answered no, and the files of a copy that has begun and not settled are removed now. Whether
  // such a copy was stopped (false: none had begun, or the one under way is naming its capture
  // and ends by itself), and the files removed.
  struct GivenUp {
    bool stoppedACopy = false;
    std::vector<std::string> removed;
  };
  GivenUp giveUp();

 private:
  std::mutex mutex_;
  bool givenUp_ = false;              // guarded by mutex_
  bool underWay_ = false;             // begun and not settled; guarded by mutex_
  std::vector<std::string> leaves_;   // guarded by mutex_
};
