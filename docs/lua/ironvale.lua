---@meta
-- Annotations of the host's script-visible classes for the Lua language server. Generated from the
-- script binding's registry by `cmake --build --preset default --target lua_docs`; do not edit.

CustomDataStruct = {}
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

---Raised when a broadcast's arguments do not match the signature of the event's listeners.
---@class BroadcastException
---@field Message string
---@overload fun(msg: string): BroadcastException
BroadcastException = {}

---Waits on a waitable or a Lua coroutine, then calls back.
---@class CoroutineRunner : Engine.Component
CoroutineRunner = {}

---@param toYield any
---@param callback (fun())?
function CoroutineRunner:YieldAndCallback(toYield, callback) end

---A callable of an action or bus callback type: call it like a function.
---@class Delegate
---@field Type table its Action or Callback type descriptor
---@field Count integer the number of callables in its invocation list
Delegate = {}

---Signed calls to the game server. A call posts to the base URL, "/" and the command; its parameters (a ParamDictionary, or nil for none) get "cmd" set to the command and then "sig" to the signature: the pairs "key=value" of every other parameter, keys in the culture-aware order of the configured locale ("en-US" unless set), joined by "&", followed by the game key, signed with HMAC-SHA256 under the game key and written as 64 lower-case hex digits. Values are written in their text form (see ParamDictionary). The body holds the pairs in insertion order, so the caller's keys come first, then cmd and sig. The callback is a function(status, content) (see HttpHandle).
---@class GameHttpTool
GameHttpTool = {}

---sets the server's base URL (no trailing slash) and the signing key; may be called again to switch
---@param host string
---@param gameKey string
function GameHttpTool.Init(host, gameKey) end

---a signed call with HttpSender.DefaultTimeout; nil without a base URL, after the callback ran with -1
---@param cmd string
---@param param ParamDictionary?
---@param callback (fun(a1: integer, a2: string))?
---@return HttpHandle?
function GameHttpTool.GamePost(cmd, param, callback) end

---the same with its own time-out in seconds
---@param cmd string
---@param param ParamDictionary?
---@param timeout integer
---@param callback (fun(a1: integer, a2: string))?
---@return HttpHandle?
function GameHttpTool.GamePostTimeout(cmd, param, timeout, callback) end

---One HTTP call, as GameHttpTool.GamePost and HttpSender.Post answer it; it runs by itself. Its callback (HttpHandle.Callback) is a function(status, content): status 0 with the response text when the server answered with an HTTP status below 400; 1 with empty text for any failure (no connection, time-out, HTTP 400 and above, whatever the body); -1 with empty text, at once and without a handle, when GameHttpTool has no server. The callback runs on the main thread; an error in it is logged and the call still ends.
---@class HttpHandle
---@field ID integer the request number: 1 for the first call of a fresh sender, then one more per call
HttpHandle = {}

---drops the callback and stops the request: the caller hears nothing more; nothing once the call ended
function HttpHandle:Abort() end

---The runner of HTTP calls: a component on a scene object of its own, "HttpSender", that survives scene loads and is made on first use. It numbers the calls (from 1 for a fresh sender) and drives each one once per frame on the main thread until it ends. Posts send the dictionary's pairs in insertion order as the body, without escaping (see ParamDictionary), with "Content-Type: application/x-www-form-urlencoded".
---@class HttpSender : Engine.Component
---@field DefaultTimeout integer seconds, 10 at start; a new value applies to every later Post, not to PostTimeout or running calls
HttpSender = {}

---a POST with the time-out DefaultTimeout has at this moment; param (a ParamDictionary) and callback may be nil
---@param url string
---@param param ParamDictionary?
---@param callback (fun(a1: integer, a2: string))?
---@return HttpHandle?
function HttpSender.Post(url, param, callback) end

---a POST with its own time-out in seconds
---@param url string
---@param param ParamDictionary?
---@param timeout integer
---@param callback (fun(a1: integer, a2: string))?
---@return HttpHandle?
function HttpSender.PostTimeout(url, param, timeout, callback) end

---forgets a running call; nothing when it is not running
---@param handle HttpHandle
function HttpSender.Remove(handle) end

---Raised when a listener is added to an event whose listeners have another signature.
---@class ListenerException
---@field Message string
---@overload fun(msg: string): ListenerException
ListenerException = {}

---Typed host objects for scripts: components by type, typed lists and maps, composed types and bound callables.
---@class LuaHelper
LuaHelper = {}

---@param go Engine.GameObject
---@param cmpType table
---@return Engine.Component?
function LuaHelper.AddMissingComponent(go, cmpType) end

---@param itemType table
---@param itemCount integer
---@return any
function LuaHelper.CreateArrayInstance(itemType, itemCount) end

---@param itemType table
---@return any
function LuaHelper.CreateListInstance(itemType) end

---@param keyType table
---@param valueType table
---@return any
function LuaHelper.CreateDictionaryInstance(keyType, valueType) end

---@param itemType table
---@return table
function LuaHelper.MakeGenericListType(itemType) end

---@param keyType table
---@param valueType table
---@return table
function LuaHelper.MakeGenericDictionaryType(keyType, valueType) end

---@param paramTypes Engine.List?
---@return table
function LuaHelper.MakeGenericActionType(paramTypes) end

---@param paramTypes Engine.List?
---@return table
function LuaHelper.MakeGenericCallbackType(paramTypes) end

---@param type table
---@param methodName string
---@param paramTypes Engine.List?
---@param ... any
---@return Delegate?
---@overload fun(target: any, methodName: string, paramTypes: Engine.List?): Delegate?
function LuaHelper.CreateActionDelegate(type, methodName, paramTypes, ...) end

---@param type table
---@param methodName string
---@param paramTypes Engine.List?
---@param ... any
---@return Delegate?
---@overload fun(target: any, methodName: string, paramTypes: Engine.List?): Delegate?
function LuaHelper.CreateCallbackDelegate(type, methodName, paramTypes, ...) end

---The Lua host: owns the machine, loads and decrypts modules, runs the entry points.
---@class LuaManager : Engine.Component
---@field Instance LuaManager?
---@field HasGameStart boolean
---@field AssetBundleName string
---@field luaAssetBundleAssetName string
---@field luaScriptsFolder string
---@field commonMainScriptName string
---@field gameMainScriptName string
LuaManager = {}

function LuaManager:Startup() end

function LuaManager:DestroySelf() end

function LuaManager:OnInit() end

---@param restart boolean
function LuaManager:StartHotfix(restart) end

function LuaManager:StopHotfix() end

function LuaManager:StartGame() end

---stops the hotfix, disposes the machine and builds a new one
function LuaManager:Restart() end

---@param scriptName string
function LuaManager:ReloadScript(scriptName) end

---@param scriptContent string
function LuaManager:SafeDoString(scriptContent) end

function LuaManager:Dispose() end

---the module's bytes (or nil) and the chunk name it runs under
---@param filepath string
---@return string?
---@return string
function LuaManager.CustomLoader(filepath) end

---The scripts' door to the message bus: listeners of declared types, broadcasts with converted arguments.
---@class LuaMessenger
---@field MessageNameTypeMap Engine.Map event name to its callable type (a Callback type descriptor)
LuaMessenger = {}

---@param eventType string
---@param func (fun())?
---@return Delegate?
function LuaMessenger.CreateDelegate(eventType, func) end

---@param eventType string
---@param handler Delegate?
function LuaMessenger.AddListener(eventType, handler) end

---@param eventType string
---@param handler Delegate?
function LuaMessenger.RemoveListener(eventType, handler) end

---@param eventType string
---@param arg1 any
---@overload fun(eventType: string, arg1: any, arg2: any)
---@overload fun(eventType: string, arg1: any, arg2: any, arg3: any)
function LuaMessenger.Broadcast(eventType, arg1) end

---@param type table
---@param valueObj any
---@return any
function LuaMessenger.CastType(type, valueObj) end

---Forwards frame, late-frame and physics-step calls to the globals Update, LateUpdate and FixedUpdate.
---@class LuaUpdater : Engine.Component
LuaUpdater = {}

---reads the globals of the calling machine
---@param ... any
function LuaUpdater:OnInit(...) end

---reads the globals of the calling machine again
---@param ... any
function LuaUpdater:Restart(...) end

function LuaUpdater:OnDispose() end

---Names of the message bus's events.
---@class MessageName
---@field MN_TEST_MSG string
MessageName = {}

---The process-wide message bus: listeners by event name, one signature per event.
---@class Messenger
---@field eventTable Engine.Map event name to its combined listener (read-only: change it with AddListener and RemoveListener)
---@field permanentMessages Engine.List
---@field messengerHelper MessengerHelper?
Messenger = {}

---@param eventType string
function Messenger.MarkAsPermanent(eventType) end

function Messenger.Cleanup() end

function Messenger.PrintEventTable() end

---@param eventType string
---@param listenerBeingAdded Delegate?
function Messenger.OnListenerAdding(eventType, listenerBeingAdded) end

---@param eventType string
---@param listenerBeingRemoved Delegate?
function Messenger.OnListenerRemoving(eventType, listenerBeingRemoved) end

---@param eventType string
function Messenger.OnListenerRemoved(eventType) end

---@param eventType string
function Messenger.OnBroadcasting(eventType) end

---@param eventType string
function Messenger.RemovedUIMgrOnBroad(eventType) end

---@param eventType string
---@return BroadcastException?
function Messenger.CreateBroadcastSignatureException(eventType) end

---@param eventType string
---@param handler Delegate?
function Messenger.AddListener(eventType, handler) end

---@param eventType string
---@param handler Delegate?
function Messenger.RemoveListener(eventType, handler) end

---to listeners without parameters; LuaMessenger.Broadcast carries arguments
---@param eventType string
function Messenger.Broadcast(eventType) end

---The message bus's scene object: forgets non-permanent events after each scene load.
---@class MessengerHelper : Engine.Component
MessengerHelper = {}

---The parameters of an HTTP call: a host map (Engine.Map) that keeps its keys in the order they were first set. `local d = ParamDictionary()` makes an empty one; `d.level = 3` or `d["level"] = 3` adds a key at the end, setting a key again replaces its value and keeps its place, `d.level = nil` removes it; pairs(d) walks it in insertion order; d.Count, d:ContainsKey(k), d:Remove(k), d:Clear(), and d:Get(k) / d:Set(k, v) for keys named like these members. Values are strings, integers, floats or booleans and keep their Lua kind (math.type of a value read back is what was set). Passed to GameHttpTool.GamePost, HttpSender.Post and the like, the dictionary itself goes to the host, so "cmd" and "sig" appear in it after the call. A plain Lua table is accepted too and copied, but a table has no order of its own: its pairs are sent in Lua's traversal order. Text form of the values, the same in the signed text and in the request body: strings as they are (no escaping), integers in decimal (3 gives "3", math.maxinteger "9223372036854775807"), floats in the shortest form that reads back to the same value (0.5 gives "0.5", 1/3 "0.3333333333333333", 1e16 "1e+16", inf "inf"), so a float with an integral value such as 3.0 is sent as "3" like the integer 3, though it stays a float in the dictionary; booleans "True" and "False". Inside a hotfix replacement of the dictionary's own methods (Set, Remove, Clear, ContainsKey, IndexOf, Count, Empty), self is the dictionary as the same kind of map.
---@class ParamDictionary
---@overload fun(): ParamDictionary
ParamDictionary = {}

---Writes values in the standard binary encoding (see BinaryWriterExtensions).
---@class CustomDataStruct.BinaryWriter
CustomDataStruct.BinaryWriter = {}

function CustomDataStruct.BinaryWriter:Flush() end

---@param arg1 integer
function CustomDataStruct.BinaryWriter:Write7BitEncodedInt(arg1) end

---Named writes on a binary writer, one per encoding.
---@class CustomDataStruct.BinaryWriterExtensions
CustomDataStruct.BinaryWriterExtensions = {}

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 integer
function CustomDataStruct.BinaryWriterExtensions.WriteByte(arg1, arg2) end

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 integer
function CustomDataStruct.BinaryWriterExtensions.WriteSbyte(arg1, arg2) end

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 boolean
function CustomDataStruct.BinaryWriterExtensions.WriteBool(arg1, arg2) end

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 integer
function CustomDataStruct.BinaryWriterExtensions.WriteShort(arg1, arg2) end

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 integer
function CustomDataStruct.BinaryWriterExtensions.WriteUShort(arg1, arg2) end

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 integer
function CustomDataStruct.BinaryWriterExtensions.WriteInt(arg1, arg2) end

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 integer
function CustomDataStruct.BinaryWriterExtensions.WriteUInt(arg1, arg2) end

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 integer
function CustomDataStruct.BinaryWriterExtensions.WriteLong(arg1, arg2) end

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 integer
function CustomDataStruct.BinaryWriterExtensions.WriteULong(arg1, arg2) end

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 number
function CustomDataStruct.BinaryWriterExtensions.WriteFloat(arg1, arg2) end

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 number
function CustomDataStruct.BinaryWriterExtensions.WriteDouble(arg1, arg2) end

---a Lua number as a 16-byte decimal
---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 number
function CustomDataStruct.BinaryWriterExtensions.WriteDecimal(arg1, arg2) end

---one UTF-16 unit
---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 integer
function CustomDataStruct.BinaryWriterExtensions.WriteChar(arg1, arg2) end

---the characters of a Lua string as UTF-8, no length
---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 string
function CustomDataStruct.BinaryWriterExtensions.WriteChars(arg1, arg2) end

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 string
function CustomDataStruct.BinaryWriterExtensions.WriteString(arg1, arg2) end

---@param arg1 CustomDataStruct.BinaryWriter
---@param arg2 CustomDataStruct.ByteArray
---@overload fun(arg1: CustomDataStruct.BinaryWriter, arg2: CustomDataStruct.ByteArray, arg3: integer, arg4: integer)
function CustomDataStruct.BinaryWriterExtensions.WriteBuffer(arg1, arg2) end

---A fixed-length byte array shared by reference (pooled arrays keep their identity).
---@class CustomDataStruct.ByteArray
---@field Length integer
---@overload fun(arg1: integer): CustomDataStruct.ByteArray
CustomDataStruct.ByteArray = {}

---@param arg1 integer
---@return integer
function CustomDataStruct.ByteArray:Get(arg1) end

---@param arg1 integer
---@param arg2 integer
function CustomDataStruct.ByteArray:Set(arg1, arg2) end

---a Lua string of the same bytes
---@return string
function CustomDataStruct.ByteArray:ToString() end

---@param arg1 string
---@return CustomDataStruct.ByteArray?
function CustomDataStruct.ByteArray.FromString(arg1) end

---A fixed-size byte buffer with a stream view, a binary reader and writer.
---@class CustomDataStruct.StreamBuffer
---@field canWrite boolean
---@field canRead boolean
---@field size integer
---@field binaryWriter CustomDataStruct.BinaryWriter
---@field Position integer
---@overload fun(arg1: integer, arg2: boolean, arg3: boolean): CustomDataStruct.StreamBuffer
CustomDataStruct.StreamBuffer = {}

---@param arg1 CustomDataStruct.ByteArray
---@param arg2 integer
---@param arg3 integer
---@param arg4 integer
function CustomDataStruct.StreamBuffer:CopyFrom(arg1, arg2, arg3, arg4) end

---@param arg1 CustomDataStruct.ByteArray
---@param arg2 integer
---@param arg3 integer
---@param arg4 integer
function CustomDataStruct.StreamBuffer:CopyTo(arg1, arg2, arg3, arg4) end

---@return CustomDataStruct.ByteArray?
---@overload fun(self: CustomDataStruct.StreamBuffer, arg1: integer, arg2: integer): CustomDataStruct.ByteArray?
function CustomDataStruct.StreamBuffer:ToArray() end

---@return CustomDataStruct.ByteArray?
function CustomDataStruct.StreamBuffer:GetBuffer() end

function CustomDataStruct.StreamBuffer:ClearBuffer() end

function CustomDataStruct.StreamBuffer:ResetStream() end

function CustomDataStruct.StreamBuffer:Dispose() end

---The process-wide pool of stream buffers and byte arrays by exact size.
---@class CustomDataStruct.StreamBufferPool
---@field streamCount integer
---@field bufferCount integer
---@field BUFFER_POOL_SIZE integer
CustomDataStruct.StreamBufferPool = {}

---@param arg1 integer
---@param arg2 boolean
---@param arg3 boolean
---@return CustomDataStruct.StreamBuffer?
function CustomDataStruct.StreamBufferPool.GetStream(arg1, arg2, arg3) end

---@param arg1 CustomDataStruct.StreamBuffer?
function CustomDataStruct.StreamBufferPool.RecycleStream(arg1) end

---@param arg1 integer
---@return CustomDataStruct.ByteArray?
---@overload fun(arg1: CustomDataStruct.StreamBuffer): CustomDataStruct.ByteArray?
---@overload fun(arg1: CustomDataStruct.StreamBuffer, arg2: integer, arg3: integer): CustomDataStruct.ByteArray?
function CustomDataStruct.StreamBufferPool.GetBuffer(arg1) end

---@param arg1 CustomDataStruct.ByteArray?
---@return CustomDataStruct.ByteArray?
function CustomDataStruct.StreamBufferPool.DeepCopy(arg1) end

---@param arg1 CustomDataStruct.ByteArray?
function CustomDataStruct.StreamBufferPool.RecycleBuffer(arg1) end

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

