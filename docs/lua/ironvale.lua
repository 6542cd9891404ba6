---@meta
-- Annotations of the host's script-visible classes for the Lua language server. Generated from the
-- script binding's registry by `cmake --build --preset default --target lua_docs`; do not edit.

Engine = {}
Engine.Types = {}

---@class hotfix
hotfix = {}
---Fills the hotfix slot of a method ("ctor" for the constructor).
---@param class string
---@param method string
---@param fn function
function hotfix.set(class, method, fn) end
---Empties the hotfix slot of a method.
---@param class string
---@param method string
function hotfix.clear(class, method) end
---Calls the original body of a method whose slot is filled (the object first for instance methods).
---@param class string
---@param method string
---@return any
function hotfix.original(class, method, ...) end

---The application: quitting, the frame rate asked for, focus and data folders.
---@class Engine.Application
---@field targetFrameRate integer
---@field isFocused boolean
---@field persistentDataPath string
---@field dataPath string
Engine.Application = {}

---asks the host to quit after the current frame
function Engine.Application.Quit() end

---Host bytes: bytes.Length, bytes[i] from 0 (0..255), bytes:ToString() gives a Lua string; Engine.ByteArray(n) makes n zero bytes, Engine.ByteArray(s) the bytes of a string.
---@class Engine.ByteArray
Engine.ByteArray = {}

---A host callable: call it like a function.
---@class Engine.Callable
Engine.Callable = {}

---An RGBA colour of floats, each normally 0..1. A copy.
---@class Engine.Color
---@field r number
---@field g number
---@field b number
---@field a number
---@field grayscale number
---@field maxColorComponent number
---@field white Engine.Color
---@field black Engine.Color
---@field red Engine.Color
---@field green Engine.Color
---@field blue Engine.Color
---@field yellow Engine.Color
---@field cyan Engine.Color
---@field magenta Engine.Color
---@field gray Engine.Color
---@field grey Engine.Color
---@field clear Engine.Color
---@overload fun(r: number, g: number, b: number, a: number?): Engine.Color
---@overload fun(): Engine.Color
Engine.Color = {}

---@param a Engine.Color
---@param b Engine.Color
---@param t number
---@return Engine.Color
function Engine.Color.Lerp(a, b, t) end

---@param a Engine.Color
---@param b Engine.Color
---@param t number
---@return Engine.Color
function Engine.Color.LerpUnclamped(a, b, t) end

---Behaviour attached to a scene object.
---@class Engine.Component : Engine.Object
---@field gameObject Engine.GameObject
---@field transform Engine.Transform
---@field enabled boolean
---@field isActiveAndEnabled boolean
---@field tag string
Engine.Component = {}

---@param tag string
---@return boolean
function Engine.Component:CompareTag(tag) end

---@param type table
---@return Engine.Component?
---@overload fun(self: Engine.Component, typeName: string): Engine.Component?
function Engine.Component:GetComponent(type) end

---@param type table
---@param includeInactive boolean?
---@return Engine.Component?
function Engine.Component:GetComponentInChildren(type, includeInactive) end

---@param type table
---@param includeInactive boolean?
---@return Engine.Component?
function Engine.Component:GetComponentInParent(type, includeInactive) end

function Engine.Component:StopAllCoroutines() end

---calls a named handler after `delay` game seconds
---@param method string
---@param delay number
function Engine.Component:Invoke(method, delay) end

---@param method string
---@param delay number
---@param repeatRate number
function Engine.Component:InvokeRepeating(method, delay, repeatRate) end

---@param method string?
function Engine.Component:CancelInvoke(method) end

---@param method string
---@return boolean
function Engine.Component:IsInvoking(method) end

---A listener list: obj.onX:Add(fn), obj.onX:Remove(fn) (by identity), obj.onX.Count.
---@class Engine.Event
Engine.Event = {}

---A scene object: a name, tag, layer, active flags, its transform and its components.
---@class Engine.GameObject : Engine.Object
---@field transform Engine.Transform
---@field tag string
---@field layer integer
---@field activeSelf boolean
---@field activeInHierarchy boolean
---@overload fun(name: string?): Engine.GameObject
Engine.GameObject = {}

---an active object by name, or by slash path from a root
---@param nameOrPath string
---@return Engine.GameObject?
function Engine.GameObject.Find(nameOrPath) end

---@param tag string
---@return Engine.GameObject?
function Engine.GameObject.FindWithTag(tag) end

---@param tag string
---@return Engine.List
function Engine.GameObject.FindGameObjectsWithTag(tag) end

---@param active boolean
function Engine.GameObject:SetActive(active) end

---@param tag string
---@return boolean
function Engine.GameObject:CompareTag(tag) end

---@param method string
---@param arg string?
---@return boolean
function Engine.GameObject:SendMessage(method, arg) end

---adds a component of a registered component class
---@param type table
---@return Engine.Component?
function Engine.GameObject:AddComponent(type) end

---@param type table
---@return Engine.Component?
---@overload fun(self: Engine.GameObject, typeName: string): Engine.Component?
function Engine.GameObject:GetComponent(type) end

---@param type table
---@param includeInactive boolean?
---@return Engine.Component?
function Engine.GameObject:GetComponentInChildren(type, includeInactive) end

---@param type table
---@param includeInactive boolean?
---@return Engine.Component?
function Engine.GameObject:GetComponentInParent(type, includeInactive) end

---Touches, mouse buttons and keys as the current frame sees them.
---@class Engine.Input
---@field touchCount integer
---@field touches Engine.List a copy of this frame's touches
---@field anyKey boolean
---@field mousePosition Engine.Vector2
Engine.Input = {}

---the touch at index 0 ..< touchCount
---@param index integer
---@return Engine.Touch
function Engine.Input.GetTouch(index) end

---@param key Engine.KeyCode
---@return boolean
function Engine.Input.GetKey(key) end

---true in the frame the key went down
---@param key Engine.KeyCode
---@return boolean
function Engine.Input.GetKeyDown(key) end

---true in the frame the key went up
---@param key Engine.KeyCode
---@return boolean
function Engine.Input.GetKeyUp(key) end

---@param button integer
---@return boolean
function Engine.Input.GetMouseButton(button) end

---@param button integer
---@return boolean
function Engine.Input.GetMouseButtonDown(button) end

---@param button integer
---@return boolean
function Engine.Input.GetMouseButtonUp(button) end

---Keys of the keyboard.
---@enum Engine.KeyCode
Engine.KeyCode = {
  None = 0,
  Escape = 1,
  Space = 2,
  Return = 3,
  Backspace = 4,
  Tab = 5,
  LeftArrow = 6,
  RightArrow = 7,
  UpArrow = 8,
  DownArrow = 9,
  A = 10,
  B = 11,
  C = 12,
  D = 13,
  E = 14,
  F = 15,
  G = 16,
  H = 17,
  I = 18,
  J = 19,
  K = 20,
  L = 21,
  M = 22,
  N = 23,
  O = 24,
  P = 25,
  Q = 26,
  R = 27,
  S = 28,
  T = 29,
  U = 30,
  V = 31,
  W = 32,
  X = 33,
  Y = 34,
  Z = 35,
  Alpha0 = 36,
  Alpha1 = 37,
  Alpha2 = 38,
  Alpha3 = 39,
  Alpha4 = 40,
  Alpha5 = 41,
  Alpha6 = 42,
  Alpha7 = 43,
  Alpha8 = 44,
  Alpha9 = 45,
  LeftShift = 46,
  RightShift = 47,
  LeftControl = 48,
  RightControl = 49,
}

---A host list: list.Count, list[i] from 0, list:Add(v), Insert(i, v), Remove(v), RemoveAt(i), Clear(), Contains(v), IndexOf(v), ToTable(); pairs(list) gives index and element.
---@class Engine.List
Engine.List = {}

---A host map: map[key], map[key] = v (nil removes), map.Count, ContainsKey(k), Remove(k), Clear(), Get(k), Set(k, v); pairs(map) in the map's own order.
---@class Engine.Map
Engine.Map = {}

---The base of every engine object: a name and an identity that ends when it is destroyed.
---@class Engine.Object
---@field name string
Engine.Object = {}

---unique for the life of the process
---@return integer
function Engine.Object:GetInstanceID() end

---destroys a scene object or component at the end of the frame, or after `delay` game seconds
---@param obj Engine.Object?
---@param delay number?
function Engine.Object.Destroy(obj, delay) end

---destroys at once
---@param obj Engine.Object?
function Engine.Object.DestroyImmediate(obj) end

---keeps the object's root across scene loads
---@param obj Engine.Object?
function Engine.Object.DontDestroyOnLoad(obj) end

---true for nil and for a destroyed object
---@param obj Engine.Object?
---@return boolean
function Engine.Object.IsNull(obj) end

---The stored preferences: integers, floats and strings by key, kept in the persistent folder. A getter answers its default (0, 0.0 or an empty string when not given) for an absent key or one of another type.
---@class Engine.Prefs
Engine.Prefs = {}

---@param key string
---@param defaultValue integer?
---@return integer
function Engine.Prefs.GetInt(key, defaultValue) end

---@param key string
---@param value integer
function Engine.Prefs.SetInt(key, value) end

---@param key string
---@param defaultValue number?
---@return number
function Engine.Prefs.GetFloat(key, defaultValue) end

---@param key string
---@param value number
function Engine.Prefs.SetFloat(key, value) end

---@param key string
---@param defaultValue string?
---@return string
function Engine.Prefs.GetString(key, defaultValue) end

---@param key string
---@param value string
function Engine.Prefs.SetString(key, value) end

---@param key string
---@return boolean
function Engine.Prefs.HasKey(key) end

---@param key string
function Engine.Prefs.DeleteKey(key) end

function Engine.Prefs.DeleteAll() end

---writes the file now; false when it cannot be written
---@return boolean
function Engine.Prefs.Save() end

---A rotation. Euler angles are (x, y, z) in degrees, applied z, then x, then y; a positive angle about world up turns +z towards +x. A copy.
---@class Engine.Quaternion
---@field x number
---@field y number
---@field z number
---@field w number
---@field eulerAngles Engine.Vector3 each in [0, 360)
---@field normalized Engine.Quaternion
---@field identity Engine.Quaternion
---@overload fun(x: number, y: number, z: number, w: number): Engine.Quaternion
---@overload fun(): Engine.Quaternion
Engine.Quaternion = {}

---@param x number
---@param y number
---@param z number
---@return Engine.Quaternion
---@overload fun(euler: Engine.Vector3): Engine.Quaternion
function Engine.Quaternion.Euler(x, y, z) end

---@param angle number
---@param axis Engine.Vector3
---@return Engine.Quaternion
function Engine.Quaternion.AngleAxis(angle, axis) end

---@param forward Engine.Vector3
---@return Engine.Quaternion
---@overload fun(forward: Engine.Vector3, upwards: Engine.Vector3): Engine.Quaternion
function Engine.Quaternion.LookRotation(forward) end

---@param from Engine.Vector3
---@param to Engine.Vector3
---@return Engine.Quaternion
function Engine.Quaternion.FromToRotation(from, to) end

---@param a Engine.Quaternion
---@param b Engine.Quaternion
---@param t number
---@return Engine.Quaternion
function Engine.Quaternion.Slerp(a, b, t) end

---@param a Engine.Quaternion
---@param b Engine.Quaternion
---@param t number
---@return Engine.Quaternion
function Engine.Quaternion.SlerpUnclamped(a, b, t) end

---@param from Engine.Quaternion
---@param to Engine.Quaternion
---@param maxDegreesDelta number
---@return Engine.Quaternion
function Engine.Quaternion.RotateTowards(from, to, maxDegreesDelta) end

---@param a Engine.Quaternion
---@param b Engine.Quaternion
---@return number
function Engine.Quaternion.Angle(a, b) end

---@param rotation Engine.Quaternion
---@return Engine.Quaternion
function Engine.Quaternion.Inverse(rotation) end

---@param a Engine.Quaternion
---@param b Engine.Quaternion
---@return number
function Engine.Quaternion.Dot(a, b) end

---An axis-aligned rectangle by its minimum corner and size. A copy.
---@class Engine.Rect
---@field x number
---@field y number
---@field width number
---@field height number
---@field xMin number
---@field yMin number
---@field xMax number
---@field yMax number
---@field position Engine.Vector2
---@field size Engine.Vector2
---@field center Engine.Vector2
---@field min Engine.Vector2
---@field max Engine.Vector2
---@field zero Engine.Rect
---@overload fun(x: number, y: number, width: number, height: number): Engine.Rect
---@overload fun(position: Engine.Vector2, size: Engine.Vector2): Engine.Rect
---@overload fun(): Engine.Rect
Engine.Rect = {}

---@param xmin number
---@param ymin number
---@param xmax number
---@param ymax number
---@return Engine.Rect
function Engine.Rect.MinMaxRect(xmin, ymin, xmax, ymax) end

---@param point Engine.Vector2
---@return boolean
function Engine.Rect:Contains(point) end

---@param other Engine.Rect
---@return boolean
function Engine.Rect:Overlaps(other) end

---The frame a transform operation is given in.
---@enum Engine.Space
Engine.Space = {
  World = 0,
  Self = 1,
}

---The engine's clocks, in seconds: scaled game time unless named unscaled.
---@class Engine.Time
---@field time number the scaled game clock (the fixed clock during fixed steps)
---@field deltaTime number the scaled duration of the last frame (the fixed step during fixed steps)
---@field unscaledTime number
---@field unscaledDeltaTime number
---@field fixedTime number
---@field fixedDeltaTime number
---@field timeScale number negative values are clamped to 0
---@field maximumDeltaTime number
---@field realtimeSinceStartup number
---@field frameCount integer
---@field inFixedTimeStep boolean
Engine.Time = {}

---One finger on the screen in the current frame. A copy.
---@class Engine.Touch
---@field fingerId integer
---@field position Engine.Vector2
---@field deltaPosition Engine.Vector2 movement since the last frame
---@field phase Engine.TouchPhase
---@field tapCount integer
Engine.Touch = {}

---@enum Engine.TouchPhase
Engine.TouchPhase = {
  Began = 0,
  Moved = 1,
  Stationary = 2,
  Ended = 3,
  Canceled = 4,
}

---Position, rotation and scale of a scene object, and its parent and children.
---@class Engine.Transform : Engine.Component
---@field position Engine.Vector3
---@field localPosition Engine.Vector3
---@field rotation Engine.Quaternion
---@field localRotation Engine.Quaternion
---@field eulerAngles Engine.Vector3
---@field localEulerAngles Engine.Vector3
---@field localScale Engine.Vector3
---@field lossyScale Engine.Vector3
---@field forward Engine.Vector3
---@field right Engine.Vector3
---@field up Engine.Vector3
---@field parent Engine.Transform?
---@field root Engine.Transform
---@field childCount integer
Engine.Transform = {}

---@param parent Engine.Transform?
---@param worldPositionStays boolean
---@return boolean
---@overload fun(self: Engine.Transform, parent: Engine.Transform?): boolean
function Engine.Transform:SetParent(parent, worldPositionStays) end

---@param index integer
---@return Engine.Transform?
function Engine.Transform:GetChild(index) end

---a child by name, or a descendant by slash path
---@param path string
---@return Engine.Transform?
function Engine.Transform:Find(path) end

---@return integer
function Engine.Transform:GetSiblingIndex() end

---@param index integer
function Engine.Transform:SetSiblingIndex(index) end

function Engine.Transform:SetAsFirstSibling() end

function Engine.Transform:SetAsLastSibling() end

---@param ancestor Engine.Transform
---@return boolean
function Engine.Transform:IsChildOf(ancestor) end

---@param position Engine.Vector3
---@param rotation Engine.Quaternion
function Engine.Transform:SetPositionAndRotation(position, rotation) end

---@param worldPosition Engine.Vector3
---@overload fun(self: Engine.Transform, worldPosition: Engine.Vector3, worldUp: Engine.Vector3)
---@overload fun(self: Engine.Transform, target: Engine.Transform)
---@overload fun(self: Engine.Transform, target: Engine.Transform, worldUp: Engine.Vector3)
function Engine.Transform:LookAt(worldPosition) end

---@param translation Engine.Vector3
---@overload fun(self: Engine.Transform, translation: Engine.Vector3, relativeTo: Engine.Space)
function Engine.Transform:Translate(translation) end

---@param eulerAngles Engine.Vector3
---@overload fun(self: Engine.Transform, eulerAngles: Engine.Vector3, relativeTo: Engine.Space)
---@overload fun(self: Engine.Transform, axis: Engine.Vector3, angle: number)
---@overload fun(self: Engine.Transform, axis: Engine.Vector3, angle: number, relativeTo: Engine.Space)
function Engine.Transform:Rotate(eulerAngles) end

---@param position Engine.Vector3
---@return Engine.Vector3
function Engine.Transform:TransformPoint(position) end

---@param position Engine.Vector3
---@return Engine.Vector3
function Engine.Transform:InverseTransformPoint(position) end

---@param direction Engine.Vector3
---@return Engine.Vector3
function Engine.Transform:TransformDirection(direction) end

---@param direction Engine.Vector3
---@return Engine.Vector3
function Engine.Transform:InverseTransformDirection(direction) end

---@param vector Engine.Vector3
---@return Engine.Vector3
function Engine.Transform:TransformVector(vector) end

---A 2-vector of floats (screen and canvas points). A copy: changing a field changes this value only.
---@class Engine.Vector2
---@field x number
---@field y number
---@field magnitude number
---@field sqrMagnitude number
---@field normalized Engine.Vector2
---@field zero Engine.Vector2
---@field one Engine.Vector2
---@field up Engine.Vector2
---@field down Engine.Vector2
---@field left Engine.Vector2
---@field right Engine.Vector2
---@overload fun(x: number, y: number): Engine.Vector2
---@overload fun(): Engine.Vector2
Engine.Vector2 = {}

---@param a Engine.Vector2
---@param b Engine.Vector2
---@return number
function Engine.Vector2.Distance(a, b) end

---@param a Engine.Vector2
---@param b Engine.Vector2
---@return number
function Engine.Vector2.Dot(a, b) end

---@param a Engine.Vector2
---@param b Engine.Vector2
---@param t number
---@return Engine.Vector2
function Engine.Vector2.Lerp(a, b, t) end

---@param a Engine.Vector2
---@param b Engine.Vector2
---@param t number
---@return Engine.Vector2
function Engine.Vector2.LerpUnclamped(a, b, t) end

---@param from Engine.Vector2
---@param to Engine.Vector2
---@return number
function Engine.Vector2.Angle(from, to) end

---A 3-vector of floats: positions, directions and motions in world space, y up. A copy: changing a field changes this value only (transform.position.x = 1 does not move the transform).
---@class Engine.Vector3
---@field x number
---@field y number
---@field z number
---@field magnitude number
---@field sqrMagnitude number
---@field normalized Engine.Vector3 the zero vector when the length is 0.00001 or less
---@field zero Engine.Vector3
---@field one Engine.Vector3
---@field up Engine.Vector3
---@field down Engine.Vector3
---@field left Engine.Vector3
---@field right Engine.Vector3
---@field forward Engine.Vector3
---@field back Engine.Vector3
---@overload fun(x: number, y: number, z: number): Engine.Vector3
---@overload fun(x: number, y: number): Engine.Vector3
---@overload fun(): Engine.Vector3
Engine.Vector3 = {}

---@param a Engine.Vector3
---@param b Engine.Vector3
---@return number
function Engine.Vector3.Distance(a, b) end

---@param a Engine.Vector3
---@param b Engine.Vector3
---@return number
function Engine.Vector3.Dot(a, b) end

---@param a Engine.Vector3
---@param b Engine.Vector3
---@return Engine.Vector3
function Engine.Vector3.Cross(a, b) end

---@param v Engine.Vector3
---@return Engine.Vector3
function Engine.Vector3.Normalize(v) end

---@param a Engine.Vector3
---@param b Engine.Vector3
---@return Engine.Vector3
function Engine.Vector3.Scale(a, b) end

---@param a Engine.Vector3
---@param b Engine.Vector3
---@return Engine.Vector3
function Engine.Vector3.Min(a, b) end

---@param a Engine.Vector3
---@param b Engine.Vector3
---@return Engine.Vector3
function Engine.Vector3.Max(a, b) end

---@param a Engine.Vector3
---@param b Engine.Vector3
---@param t number
---@return Engine.Vector3
function Engine.Vector3.Lerp(a, b, t) end

---@param a Engine.Vector3
---@param b Engine.Vector3
---@param t number
---@return Engine.Vector3
function Engine.Vector3.LerpUnclamped(a, b, t) end

---@param a Engine.Vector3
---@param b Engine.Vector3
---@param t number
---@return Engine.Vector3
function Engine.Vector3.Slerp(a, b, t) end

---@param current Engine.Vector3
---@param target Engine.Vector3
---@param maxDistanceDelta number
---@return Engine.Vector3
function Engine.Vector3.MoveTowards(current, target, maxDistanceDelta) end

---degrees, 0..180
---@param from Engine.Vector3
---@param to Engine.Vector3
---@return number
function Engine.Vector3.Angle(from, to) end

---@param from Engine.Vector3
---@param to Engine.Vector3
---@param axis Engine.Vector3
---@return number
function Engine.Vector3.SignedAngle(from, to, axis) end

---@param vector Engine.Vector3
---@param maxLength number
---@return Engine.Vector3
function Engine.Vector3.ClampMagnitude(vector, maxLength) end

---@param vector Engine.Vector3
---@param onNormal Engine.Vector3
---@return Engine.Vector3
function Engine.Vector3.Project(vector, onNormal) end

---@param vector Engine.Vector3
---@param planeNormal Engine.Vector3
---@return Engine.Vector3
function Engine.Vector3.ProjectOnPlane(vector, planeNormal) end

---@param direction Engine.Vector3
---@param normal Engine.Vector3
---@return Engine.Vector3
function Engine.Vector3.Reflect(direction, normal) end

---A 4-vector of floats (material parameters). A copy.
---@class Engine.Vector4
---@field x number
---@field y number
---@field z number
---@field w number
---@field magnitude number
---@field zero Engine.Vector4
---@field one Engine.Vector4
---@overload fun(x: number, y: number, z: number, w: number): Engine.Vector4
---@overload fun(): Engine.Vector4
Engine.Vector4 = {}

---@param a Engine.Vector4
---@param b Engine.Vector4
---@return number
function Engine.Vector4.Dot(a, b) end

---@param a Engine.Vector4
---@param b Engine.Vector4
---@param t number
---@return Engine.Vector4
function Engine.Vector4.Lerp(a, b, t) end

---built-in type descriptor
---@class Engine.Types.Boolean
Engine.Types.Boolean = {}

---built-in type descriptor
---@class Engine.Types.Byte
Engine.Types.Byte = {}

---built-in type descriptor
---@class Engine.Types.Double
Engine.Types.Double = {}

---built-in type descriptor
---@class Engine.Types.Int16
Engine.Types.Int16 = {}

---built-in type descriptor
---@class Engine.Types.Int32
Engine.Types.Int32 = {}

---built-in type descriptor
---@class Engine.Types.Int64
Engine.Types.Int64 = {}

---built-in type descriptor
---@class Engine.Types.SByte
Engine.Types.SByte = {}

---built-in type descriptor
---@class Engine.Types.Single
Engine.Types.Single = {}

---built-in type descriptor
---@class Engine.Types.String
Engine.Types.String = {}

---built-in type descriptor
---@class Engine.Types.UInt16
Engine.Types.UInt16 = {}

---built-in type descriptor
---@class Engine.Types.UInt32
Engine.Types.UInt32 = {}

---built-in type descriptor
---@class Engine.Types.UInt64
Engine.Types.UInt64 = {}

