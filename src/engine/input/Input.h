#pragma once
// Touches, mouse buttons and keys as the frame sees them. Nothing reads a device here:
// tests, the demo and platform layers inject input, which takes effect at the input
// step of the next frame. "Down" and "Up" hold for exactly the frame of the change.
// Touch positions are screen pixels from the bottom left. A touch is Began in the frame
// it appears (also when it ended before that frame: its end then comes a frame later),
// Moved or Stationary while it stays, and Ended or Canceled in its last frame.

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  SCRIPT_VALUE(Touch)
  int fingerId = 0;
  Vector2 position{0.0f};
  Vector2 deltaPosition{0.0f};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

enum class KeyCode {
  None, Escape, Space, Return, Backspace, Tab, LeftArrow, RightArrow, UpArrow, DownArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  LeftShift, RightShift, LeftControl, RightControl, Count
};

class Input {
 public:
  // Reading, during a frame.
  int TouchCount() const { return int(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(size_t(index)); }
  const std::vector<Touch>& Touches() const { return touches_; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vector2 MousePosition() const { return mousePosition_; }
  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  bool AnyKey() const;

  // Injection, applied at the next frame's input step.
  void BeginTouch(int fingerId, Vector2 position);
  void MoveTouch(int fingerId, Vector2 position);
  void EndTouch(int fingerId);
  void CancelTouch(int fingerId);
  void SetMouseButton(int button, bool pressed);
  void SetMousePosition(Vector2 position);
  void SetKey(KeyCode key, bool pressed);

  // Called by the engine at the input step.
  void BeginFrame();

 private:
  enum class Pending { Begin, Move, End, Cancel };
  struct TouchEvent {
    int fingerId;
    Vector2 position;
    Pending kind;
  };
  static constexpr int kMouseButtons = 3;

  std::vector<Touch> touches_;
  std::vector<TouchEvent> pendingTouches_;
  bool mouse_[kMouseButtons] = {};
  bool mousePrev_[kMouseButtons] = {};
  bool mouseNext_[kMouseButtons] = {};
  Vector2 mousePosition_{0.0f};
  Vector2 mousePositionNext_{0.0f};
  bool keys_[int(KeyCode::Count)] = {};
  bool keysPrev_[int(KeyCode::Count)] = {};
  bool keysNext_[int(KeyCode::Count)] = {};
};

}  // namespace engine
