-- Loaded first, on every Lua machine: the frame calls of the host. `Frame` keeps the
-- clock that the other modules read; GameMain hangs its per-frame work on `Frame.onUpdate`.
Frame = { time = 0, count = 0, onUpdate = nil }

function Update(deltaTime, unscaledDeltaTime)
  Frame.time = Frame.time + deltaTime
  Frame.count = Frame.count + 1
  if Frame.onUpdate then Frame.onUpdate(deltaTime) end
end

function LateUpdate() end

function FixedUpdate(fixedDeltaTime) end
