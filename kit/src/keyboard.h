// The BIOS keyboard buffer: a ring of 16 two-byte slots in the BIOS data
// area, of which 15 can hold keystrokes (one stays free to tell full from
// empty). The keyboard interrupt drops a keystroke that finds it full.
#ifndef KIT_KEYBOARD_H
#define KIT_KEYBOARD_H

#include <array>
#include <cstdint>

namespace kit {

struct Keystroke {
  uint8_t key = 0;
  uint8_t aux = 0;
};

class KeyBuffer {
 public:
  static constexpr int kCapacity = 15;

  // False when the buffer was full and the keystroke was dropped.
  bool push(Keystroke k) {
    const int next = (tail_ + 1) % kSlots;
    if (next == head_) return false;
    slots_[tail_] = k;
    tail_ = next;
    return true;
  }
  bool empty() const { return head_ == tail_; }
  int size() const { return (tail_ - head_ + kSlots) % kSlots; }
  // The oldest keystroke, left in the buffer; {0, 0} when none waits.
  Keystroke peek() const { return empty() ? Keystroke{} : slots_[head_]; }
  // The oldest keystroke, removed; {0, 0} when none waits.
  Keystroke pop() {
    if (empty()) return {};
    Keystroke k = slots_[head_];
    head_ = (head_ + 1) % kSlots;
    return k;
  }
  void clear() { head_ = tail_ = 0; }

 private:
  static constexpr int kSlots = kCapacity + 1;
  std::array<Keystroke, kSlots> slots_{};
  int head_ = 0, tail_ = 0;
};

}  // namespace kit

#endif
