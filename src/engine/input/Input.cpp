/*
 * Buffers injected touches, keys and mouse state and turns them into a stable picture once a
 * frame. The injection methods write only to the pending list and the Next fields, so readers see
 * no change until BeginFrame runs. BeginFrame then ages the touches, applies the queued events in
 * order of arrival and shifts Next to current and current to Prev. The Down and Up queries compare
 * those last two, so they hold until the next BeginFrame.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

namespace {
bool InRange(int button, int n) { return button >= 0 && button < n; }
}  // namespace

// The range test must come first: it keeps a button outside 0 to 2 from indexing the array and
// makes it read as not pressed.
bool Input::GetMouseButton(int b) const { return InRange(b, kMouseButtons) && mouse_[b]; }
bool Input::GetMouseButtonDown(int b) const { return InRange(b, kMouseButtons) && mouse_[b] && !mousePrev_[b]; }
bool Input::GetMouseButtonUp(int b) const { return InRange(b, kMouseButtons) && !mouse_[b] && mousePrev_[b]; }
// Indexes directly, so k must be below Count; ScriptInput tests this for scripts.
bool Input::GetKey(KeyCode k) const { return keys_[int(k)]; }
bool Input::GetKeyDown(KeyCode k) const { return keys_[int(k)] && !keysPrev_[int(k)]; }
bool Input::GetKeyUp(KeyCode k) const { return !keys_[int(k)] && keysPrev_[int(k)]; }
bool Input::AnyKey() const {
  return std::any_of(std::begin(keys_), std::end(keys_), [](bool b) { return b; }) ||
         std::any_of(std::begin(mouse_), std::end(mouse_), [](bool b) { return b; });
}

void Input::BeginTouch(int id, Vector2 p) { pendingTouches_.push_back({id, p, Pending::Begin}); }
void Input::MoveTouch(int id, Vector2 p) { pendingTouches_.push_back({id, p, Pending::Move}); }
// The position stays empty because BeginFrame does not read it for an end or a cancel: the touch
// keeps its last one.
void Input::EndTouch(int id) { pendingTouches_.push_back({id, {}, Pending::End}); }
void Input::CancelTouch(int id) { pendingTouches_.push_back({id, {}, Pending::Cancel}); }
void Input::SetMouseButton(int b, bool pressed) {
  // Only the last value set before a frame counts; buttons out of range are ignored.
  if (InRange(b, kMouseButtons)) mouseNext_[b] = pressed;
}
void Input::SetMousePosition(Vector2 p) { mousePositionNext_ = p; }
void Input::SetKey(KeyCode k, bool pressed) {
  // None is refused, so its array element stays false and does not make AnyKey true.
  if (k != KeyCode::None && k != KeyCode::Count) keysNext_[int(k)] = pressed;
}

void Input::BeginFrame() {
  // Touches that ended last frame are gone; the rest hold still unless told otherwise.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  // Runs before the events are applied, so movement adds up from zero for this frame alone.
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  // Each frame shows a finger's beginning and its end: one that goes down and up before a
  // frame sees it shows Began for a frame, then Ended; what follows an end (another tap
  // of the same finger) waits for the frame after.
  std::vector<TouchEvent> later;
  std::vector<int> begun, ended;
  auto has = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  for (const TouchEvent& ev : pendingTouches_) {
    // Once one event of a finger is put off, all its later ones must be too, or they would
    // overtake it. Down, up, down before one frame gives Began in the first frame, Ended in the
    // second and Began again in the third.
    const bool waits = std::any_of(later.begin(), later.end(), [&](const TouchEvent& l) { return l.fingerId == ev.fingerId; });
    const bool ends = ev.kind == Pending::End || ev.kind == Pending::Cancel;
    if (waits || has(ended, ev.fingerId) || (ends && has(begun, ev.fingerId))) {
      later.push_back(ev);
      continue;
    }
    if (ev.kind == Pending::Begin) begun.push_back(ev.fingerId);
    if (ends) ended.push_back(ev.fingerId);
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == ev.fingerId; });
    switch (ev.kind) {
      case Pending::Begin:
        if (it == touches_.end()) {
          touches_.push_back({ev.fingerId, ev.position, {0, 0}, TouchPhase::Began, 1});
        } else {
          *it = {ev.fingerId, ev.position, {0, 0}, TouchPhase::Began, 1};
        }
        break;
      case Pending::Move:
        if (it != touches_.end()) {
          // Several moves in one frame add up: from x = 10 to 14 and then to 20 gives a delta of
          // 10. A move of an unknown finger is dropped.
          it->deltaPosition += ev.position - it->position;
          it->position = ev.position;
          // A finger that goes down and moves before the same frame stays Began, so readers do not
          // miss its start.
          if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        }
        break;
      case Pending::End:
      case Pending::Cancel:
        if (it != touches_.end()) it->phase = ev.kind == Pending::End ? TouchPhase::Ended : TouchPhase::Canceled;
        break;
    }
  }
  pendingTouches_ = std::move(later);
  // Prev must take the old values before they are overwritten; in the other order the two would be
  // equal and Down and Up would not be seen.
  std::copy(std::begin(mouse_), std::end(mouse_), std::begin(mousePrev_));
  std::copy(std::begin(mouseNext_), std::end(mouseNext_), std::begin(mouse_));
  mousePosition_ = mousePositionNext_;
  std::copy(std::begin(keys_), std::end(keys_), std::begin(keysPrev_));
  std::copy(std::begin(keysNext_), std::end(keysNext_), std::begin(keys_));
}

}  // namespace engine
