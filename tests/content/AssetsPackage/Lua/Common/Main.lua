-- Loaded first: the frame calls of the host.
function Update(deltaTime, unscaledDeltaTime) end
function LateUpdate() end
