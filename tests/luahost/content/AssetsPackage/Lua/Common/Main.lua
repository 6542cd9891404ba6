-- The common main module: counts the frame calls it receives.
frames = { update = 0, late = 0, fixed = 0 }
function Update(deltaTime, unscaledDeltaTime)
  frames.update = frames.update + 1
  frames.deltaTime, frames.unscaledDeltaTime = deltaTime, unscaledDeltaTime
end
function LateUpdate() frames.late = frames.late + 1 end
function FixedUpdate(fixedDeltaTime)
  frames.fixed = frames.fixed + 1
  frames.fixedDeltaTime = fixedDeltaTime
end
