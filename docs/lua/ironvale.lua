---@meta
-- Annotations of the host's script-visible classes for the Lua language server. Generated from the
-- script binding's registry by `cmake --build --preset default --target lua_docs`; do not edit.

AssetBundles = {}
CustomDataStruct = {}
Engine = {}
GameChannel = {}
Networks = {}
battle = {}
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

---The design resolution (750 x 1334) and the screen's ratio values, read from the screen at first use. All but DevRate and WidthBlackAdapt are writable.
---@class Adapt
---@field DevWidth number
---@field DevHeight number
---@field ScreenWidth integer
---@field ScreenHeight integer
---@field ScreenRate number screen height / width
---@field CameraRectHeightRate number DevHeight / (DevWidth / width * height)
---@field CameraRectWidthRate number DevWidth / (DevHeight / height * width)
---@field DevRate number DevHeight / DevWidth
---@field WidthBlackAdapt boolean the screen is wider than the design in proportion
Adapt = {}

---reads the screen again and recomputes the values
function Adapt.Refresh() end

---the centred full-height rectangle of the design's ratio
---@return Engine.Rect
function Adapt.NarrowedRect() end

---A unit's aiming guide: from its fire point along its attack direction, segments of BattleConfig.AimLineLen that bounce off walls, drawn into the line renderer on this object every frame from the show time on.
---@class AimLineScript : Engine.Component
---@field Points Engine.List the line's points of the last frame; a copy
---@field ShowTime number
AimLineScript = {}

---angle: degrees about world up added to the attack direction; shows delayTime seconds from now
---@param pawn PawnScript?
---@param muzzleIndex integer
---@param bounce integer
---@param angle integer
---@param delayTime number
function AimLineScript:Init(pawn, muzzleIndex, bounce, angle, delayTime) end

---empties the line; shows again delayTime from now
---@param delayTime number
function AimLineScript:Restart(delayTime) end

---The failure of a Java bridge object made off the main thread; its text ends with the thrower's stack.
---@class AndroidJavaThreadCheckException
---@field Message string
---@overload fun(): AndroidJavaThreadCheckException
---@overload fun(message: string): AndroidJavaThreadCheckException
AndroidJavaThreadCheckException = {}

---@return string
function AndroidJavaThreadCheckException:ToString() end

---@class AndroidTool
AndroidTool = {}

---a java.util.HashMap of a table of texts ("yes" and "no" become "true" and "false"); main thread only
---@param parameters Engine.Map?
---@return Engine.AndroidJavaObject?
function AndroidTool.CreateJavaHashMap(parameters) end

---The resource updater on the launch view: version check, download of changed bundles, restart of the Lua host, start of the game.
---@class AssetBundleUpdater : Engine.Component
---@field UPDATE_FAIL_KEY string
---@field MAX_DOWNLOAD_NUM integer
AssetBundleUpdater = {}

---starts the check sequence; once per process
function AssetBundleUpdater:StartCheckUpdate() end

---"512K" below 1024, else megabytes with one decimal ("1.5M")
---@param kbSize integer
---@return string
function AssetBundleUpdater.KBSizeToString(kbSize) end

---The install-attribution service; its conversion callbacks are written to the service's log.
---@class AttributionSDK : Engine.Component
---@field Instance AttributionSDK? the singleton, found or created under "Boot"
---@field RevenueKey string
AttributionSDK = {}

---does nothing: reading Instance first creates the singleton
function AttributionSDK:Startup() end

---Dispose, forget the instance, destroy its object
function AttributionSDK:DestroySelf() end

function AttributionSDK:Dispose() end

function AttributionSDK:Initialize() end

---@param payload string
function AttributionSDK:OnConversionDataReceived(payload) end

---@param error string
function AttributionSDK:OnConversionDataFailed(error) end

---@param payload string
function AttributionSDK:OnAppOpenAttribution(payload) end

---@param error string
function AttributionSDK:OnAppOpenAttributionFailed(error) end

---@param eventName string
---@param values Engine.Map
function AttributionSDK.SendEvent(eventName, values) end

---@param data Engine.Map
function AttributionSDK.SetAdditionalData(data) end

---@param id string
function AttributionSDK.SetCustomerUserId(id) end

---The music and sound switches of the scene's mixer (-2 dB on, -80 dB off).
---@class AudioMixerScript : Engine.Component
---@field mixer Engine.AudioMixer? the mixer asset set in the scene
AudioMixerScript = {}

function AudioMixerScript:Init() end

---"BGMVolume"
---@param on boolean
function AudioMixerScript:SetBGMOn(on) end

---"AudioVolume"
---@param on boolean
function AudioMixerScript:SetAudioOn(on) end

---Quality level and render resolution from the frame rate, focus and back-key events, the delayed quit.
---@class AutoSetGameQuality : Engine.Component
---@field OnLostFocusEvent Engine.Event
---@field OnBackEvent Engine.Event
---@field MAX_WIDTH number
---@field MIN_WIDTH number
AutoSetGameQuality = {}

---@param qualityLevel integer
function AutoSetGameQuality:SetQualityLevel(qualityLevel) end

---@return integer
function AutoSetGameQuality:GetQualityLevel() end

function AutoSetGameQuality:StartCalc() end

function AutoSetGameQuality:CalcQualityLevel() end

---@param width number
function AutoSetGameQuality:SetResolution(width) end

function AutoSetGameQuality.QuitApplication() end

---The battle's tuning values (lengths in world units, times in seconds, speeds in units per second). Set them, if at all, before a battle starts; no component changes them.
---@class BattleConfig
---@field Gravity number an arcing bullet's gravity when its parameters give none; monster jumps
---@field DropItemGravity number thrown drops and the split-off monster hop
---@field MonsterBornGravity number a monster thrown in at birth
---@field PawnMinDistance number safety margin added to every capsule sweep of a moving unit
---@field BulletRadius number bullet radius when the parameters give 0 or less; laser and guardian sweeps
---@field BulletMinSpeed number lowest speed of a decelerating straight bullet
---@field BulletStraightFlyPassCount integer passes granted to a straight or tracking bullet whose parameters set Pass
---@field BulletDropInitY number height above its target at which a dropping bullet starts
---@field BulletHitReturnAngleSpeed number no component reads it
---@field MoveRepulsedDisRate number factor by which each knock-back step shrinks
---@field MoveRepulsedCount integer steps of a knock-back
---@field MasterMoveTime number no component reads it
---@field DropItemThrowTime Engine.List lower and upper bound of a thrown drop's flight time
---@field DropItemBounceMinSpeed number vertical speed under which a bouncing drop stops bouncing (DropItemGravity × 0.1)
---@field DropItemCollectSpeed number start speed of a drop flying to its collector
---@field DropItemCollectAcceleration number acceleration of a drop flying to its collector
---@field MonsterLookAtTime number a monster's turn towards its move target
---@field MonsterMeleeAttackInterval number least time between two melee touches of one monster on the player
---@field MonsterBornThrowSpeed number horizontal speed of a monster thrown in at birth
---@field AimLineLen number length of each segment of the aiming line
---@field AimLinePointCount integer points of the aiming line
---@field WingmanLookAtTime number no component reads it
---@field WingmanFollowDis number follow distance of a wingman behind the player
---@field GuardianRadianSpeed number radians a second of a guardian circling its owner (4π/3)
---@field GuardianRotateRadius number radius of that circle
---@field GuardianHeight number height of that circle above the owner
---@field MoveEventInterval number distance a monster travels between two move events
---@field FlyHeight number height from which a wingman flies in and to which it flies away
---@field DrawLineHitInterval number least time between two hits of one drawn line
---@field LaserHitInterval number least time between two hits of one laser beam
BattleConfig = {}

---The battle's one random generator: every random choice of the battle comes from it, so a battle with the same seed and the same inputs replays identically. Seed it when a battle starts; a new engine starts from seed 0.
---@class BattleRandom
---@field Seed integer the seed last set
---@field Draws integer numbers drawn since the seed was set
BattleRandom = {}

---restarts the stream from this seed
---@param seed integer
function BattleRandom.SetSeed(seed) end

---a float in [0, 1], both ends included
---@return number
function BattleRandom.Value() end

---a float in [min, max], both ends included
---@param min number
---@param max number
---@return number
function BattleRandom.Range(min, max) end

---an integer in [min, max), max excluded; min when max is not above it
---@param min integer
---@param max integer
---@return integer
function BattleRandom.RangeInt(min, max) end

---a unit vector, uniform over the sphere
---@return Engine.Vector3
function BattleRandom.OnUnitSphere() end

---A Bezier curve of any degree through its control points, evaluated in single precision.
---@class BezierMaker
---@overload fun(ctrlNodes: Engine.List): BezierMaker
BezierMaker = {}

---the first point at 0 or less, the last at 1 or more, the Bernstein sum between
---@param progress number
---@return Engine.Vector3
function BezierMaker:Bezier(progress) end

---1 for 1 or less, else num times Factorial(num - 1)
---@param num number
---@return number
function BezierMaker.Factorial(num) end

---Blurs the background camera's picture behind pop-up windows; one active at a time.
---@class BgBlurEffect : Engine.Component
---@field iterations integer
---@field blurSpread number
---@field downSample integer
BgBlurEffect = {}

---@param mat Engine.Material?
---@param blurCamera Engine.Camera?
function BgBlurEffect.ApplyEffect(mat, blurCamera) end

function BgBlurEffect.StopBgBlurEffect() end

---@param mat Engine.Material?
---@param blurCamera Engine.Camera?
function BgBlurEffect:Init(mat, blurCamera) end

---Draws each frame of its camera through BloomMaterial.
---@class Bloom : Engine.Component
---@field BloomMaterial Engine.Material?
Bloom = {}

---Renders its camera once a frame with the bloom source shader in place of every material's.
---@class BloomRenderer : Engine.Component
---@field mainCamera Engine.Camera?
---@field renderBloomTexShader Engine.Shader?
BloomRenderer = {}

---Raised when a broadcast's arguments do not match the signature of the event's listeners.
---@class BroadcastException
---@field Message string
---@overload fun(msg: string): BroadcastException
BroadcastException = {}

---The names of the launcher's version files and the comparison of version texts.
---@class BuildUtils
---@field ManifestBundleName string
---@field ChannelNameFileName string
---@field AppVersionFileName string
---@field ResVersionFileName string
---@field NoticeVersionFileName string
---@field AssetBundlesSizeFileName string
---@field UpdateNoticeFileName string
---@field UpdateIncompleteFileName string
BuildUtils = {}

---true when targetVersion is newer, comparing major.minor.patch
---@param sourceVersion string
---@param targetVersion string
---@return boolean
function BuildUtils.CheckIsNewVersion(sourceVersion, targetVersion) end

---Flight kind 10: a random cubic Bezier curve (BattleRandom) to TargetPosition in distance / Speed seconds, hitting only layers 11 and up on the way; its arrival is a hit without pawn.
---@class BulletFlyBezier : IBulletFly
---@field TargetLayerMask integer the mask in effect, bits 0 to 10 cleared
---@field TotalTime number the flight time, distance / Speed
BulletFlyBezier = {}

function BulletFlyBezier:Update() end

---ignored
---@param dir Engine.Vector3
function BulletFlyBezier:Pass(dir) end

---makes the curve from here to the target and restarts its clock
function BulletFlyBezier:BuildBezier() end

---the curve's point; 0 the start, 1 the target
---@param progress number
---@return Engine.Vector3
function BulletFlyBezier:PointAt(progress) end

---Flight kind 7: straight at Speed, bending at a random speed between FlyParam1 and FlyParam2 degrees a second (BattleRandom) until past ±90°; ends at any hit.
---@class BulletFlyCrook : IBulletFly
---@field AngleSpeed number the bend speed drawn, degrees a second
---@field CurAngle number the bend so far, degrees
BulletFlyCrook = {}

function BulletFlyCrook:Update() end

---ignored
---@param dir Engine.Vector3
function BulletFlyCrook:Pass(dir) end

---Flight kind 3: waits FlyParam1 seconds 33 above TargetPosition, then falls at Speed; its landing, at ground level, is its only hit.
---@class BulletFlyDrop : IBulletFly
---@field StartTime number when the fall begins
BulletFlyDrop = {}

function BulletFlyDrop:Update() end

---new direction; range and time restart
---@param dir Engine.Vector3
function BulletFlyDrop:Pass(dir) end

---Flight kind 6: a flame that never moves; Speed seconds after it starts it reports every hit over MaxDistance and ends, every frame.
---@class BulletFlyFlamer : IBulletFly
---@field HitTime number when it first fires
BulletFlyFlamer = {}

function BulletFlyFlamer:Update() end

---ignored
---@param dir Engine.Vector3
function BulletFlyFlamer:Pass(dir) end

---Flight kind 4: a chain from the bullet to one unit above TargetPosition, swept every frame without moving; ends at the target point every frame.
---@class BulletFlyFxChain : IBulletFly
---@field TotalDis number the span's length
BulletFlyFxChain = {}

function BulletFlyFxChain:Update() end

---ends the flight where the bullet is
---@param dir Engine.Vector3
function BulletFlyFxChain:Pass(dir) end

---Flight kind 5: a beam to MaxDistance or the first wall, less 2, made every frame: every hit along it nearest first, a pass on the nearest pawn, a bounce at the wall while bounces are left; ends every frame.
---@class BulletFlyLaser : IBulletFly
---@field BounceCount integer bounces raised
---@field PierceCount integer pawns reported, over every frame the beam lives
BulletFlyLaser = {}

function BulletFlyLaser:Update() end

---ignored
---@param dir Engine.Vector3
function BulletFlyLaser:Pass(dir) end

---Flight kind 2: an arc through TargetPosition at Speed horizontally, clearing walls for the first half of its flight time; ends at any hit or on landing.
---@class BulletFlyParabolic : IBulletFly
---@field TotalTime number the planned flight time
---@field YSpeed number the start vertical speed
---@field Gravity number the gravity in effect
BulletFlyParabolic = {}

function BulletFlyParabolic:Update() end

---ends the flight where the shell is
---@param dir Engine.Vector3
function BulletFlyParabolic:Pass(dir) end

---Flight kind 9: a sine wave about the direction at Speed, wavelength FlyParam1 and amplitude FlyParam2 (1 when 0 or less); ends at any hit.
---@class BulletFlySine : IBulletFly
---@field Wavelength number
---@field Amplitude number
BulletFlySine = {}

function BulletFlySine:Update() end

---ignored
---@param dir Engine.Vector3
function BulletFlySine:Pass(dir) end

---Flight kind 1: straight, with a speed change after FlyParam1 units (FlyParam2 a second); walls by the thin ray, the rest by the sphere; pierces, bounces and passes as the record allows.
---@class BulletFlyStraight : IBulletFly
---@field Speed number the current speed
---@field BounceCount integer bounces made
---@field PierceCount integer units pierced
---@field PassCount integer passes offered
BulletFlyStraight = {}

function BulletFlyStraight:Update() end

---new direction; the range restarts here
---@param dir Engine.Vector3
function BulletFlyStraight:Pass(dir) end

---the wall ray and the sphere, the nearer winning: hit, RaycastHit
---@param moveDis number
---@return boolean
---@return Engine.RaycastHit
function BulletFlyStraight:CheckHit(moveDis) end

---Flight kind 8: the straight kind at constant Speed, homing on the track target past FlyParam2 units at FlyParam1 degrees a second until its first hit.
---@class BulletFlyTrack : IBulletFly
---@field Direction Engine.Vector3 its own flight direction
---@field Tracking boolean homing is on
---@field BounceCount integer bounces made
---@field PierceCount integer units pierced
---@field PassCount integer passes offered
BulletFlyTrack = {}

function BulletFlyTrack:Update() end

---new direction; the range restarts; homing on again
---@param dir Engine.Vector3
function BulletFlyTrack:Pass(dir) end

---What a bullet's hit event carries. A copy.
---@class BulletHitInfo
---@field PawnID integer the hit pawn's id; 0 for a wall, the ground or another obstacle without pawn
---@field Position Engine.Vector3 the hit point
---@field Normal Engine.Vector3 the surface normal there, or (0, 0, 1) for a landing without a surface
---@field PierceCount integer pawns pierced before this hit
---@field BounceCount integer bounces made so far, one made at this hit included
---@overload fun(): BulletHitInfo
BulletHitInfo = {}

---A bullet's flight back to a node (BulletScript.Return): over the ground at Speed, reporting what it crosses; ends within 0.5 of the node, at an obstacle, or beyond MaxDistance.
---@class BulletReturnFly
---@field Target Engine.Transform? the node it returns to
BulletReturnFly = {}

---one frame of the return
function BulletReturnFly:Update() end

---A bullet: Init starts the flight kind its record names; it steps every frame and reports through onMoveEnd, onHit, onHitBullet, onPass and onBounce. It never ends itself: after onMoveEnd it goes on until Stop.
---@class BulletScript : Engine.Component
---@field onMoveEnd Engine.Event the flight has ended: (position)
---@field onHit Engine.Event a pawn, a wall or the ground was hit: (BulletHitInfo)
---@field onHitBullet Engine.Event another bullet was hit: (id, point, normal)
---@field onPass Engine.Event the bullet may pass a pawn; call SetPass to let it: (point, pawnID)
---@field onBounce Engine.Event a beam bounces: (point, new direction, bounce count)
---@field ID integer
---@field Radius number the hit sphere's radius in effect
---@field InPass boolean
---@field BonusPassCount integer
---@field TrackTarget Engine.GameObject?
---@field Param BulletScriptParam a copy of the record given to Init, its LastHitPawnID kept up to date
---@field Fly IBulletFly? the running flight kind, or nil
---@field ReturnFly BulletReturnFly? the running return flight, or nil
BulletScript = {}

---starts the flight kind of param.FlyType
---@param param BulletScriptParam
function BulletScript:Init(param) end

---drops the flight, the return flight and the track target; no event
function BulletScript:Stop() end

---drops the flight and the return flight
function BulletScript:Dispose() end

---redirects the flight; without one, onMoveEnd where it is
---@param dir Engine.Vector3
function BulletScript:Pass(dir) end

---Stop, then fly back to this node
---@param target Engine.Transform?
function BulletScript:Return(target) end

---during onPass: the bullet goes on through the pawn
function BulletScript:SetPass() end

---one more pass in this flight
function BulletScript:BonusPass() end

---the homing kind's target
---@param target Engine.GameObject?
function BulletScript:SetTrackTarget(target) end

---where this frame's hit tests start
---@param first boolean
---@param dir Engine.Vector3
---@return Engine.Vector3
function BulletScript:GetHitOrigin(first, dir) end

---how long they are
---@param first boolean
---@param moveDis number
---@return number
function BulletScript:GetHitCheckDis(first, moveDis) end

---the sphere sweep: hit, RaycastHit
---@param first boolean
---@param dir Engine.Vector3
---@param moveDis number
---@param layerMask integer
---@return boolean
---@return Engine.RaycastHit
function BulletScript:CheckHit(first, dir, moveDis, layerMask) end

---a thin ray along the centre line against walls only: hit, RaycastHit
---@param first boolean
---@param dir Engine.Vector3
---@param moveDis number
---@return boolean
---@return Engine.RaycastHit
function BulletScript:CheckHitWall(first, dir, moveDis) end

---the sphere sweep, every hit into the buffer, nearest first; how many
---@param first boolean
---@param dir Engine.Vector3
---@param moveDis number
---@param hitInfoBuffer Engine.RaycastHitBuffer
---@param layerMask integer
---@return integer
function BulletScript:CheckHitAll(first, dir, moveDis, hitInfoBuffer, layerMask) end

---@param position Engine.Vector3
function BulletScript:InvokeMoveEnd(position) end

---raises onHit unless the pawn is the one last reported
---@param pawn PawnScript?
---@param position Engine.Vector3
---@param hitNormal Engine.Vector3
---@param pierceCount integer
---@param bounceCount integer
function BulletScript:InvokeHit(pawn, position, hitNormal, pierceCount, bounceCount) end

---raises onHitBullet unless that bullet is gone or the one last reported
---@param bullet BulletScript?
---@param position Engine.Vector3
---@param normal Engine.Vector3
function BulletScript:InvokeHitBullet(bullet, position, normal) end

---clears InPass, then raises onPass
---@param origin Engine.Vector3
---@param pawnID integer
function BulletScript:InvokePass(origin, pawnID) end

---@param origin Engine.Vector3
---@param dir Engine.Vector3
---@param bounceCount integer
function BulletScript:InvokeBounce(origin, dir, bounceCount) end

---What starts a bullet (BulletScript.Init); a table of its fields serves as well. A copy.
---@class BulletScriptParam
---@field ID integer the bullet's identity, reported to bullets it hits or is hit by
---@field Radius number the hit sphere's radius; 0 or less: BattleConfig.BulletRadius
---@field FlyType integer the flight kind, 1 to 10; any other value: no flight
---@field FlyParam1 number the flight kind's first parameter
---@field FlyParam2 number the flight kind's second parameter
---@field CanBeHit boolean the bullet's own sphere collider is on
---@field Direction Engine.Vector3 launch direction; any length
---@field TargetPosition Engine.Vector3 the target point of kinds that fly to a point
---@field Speed number world units a second (the flamer's delay in seconds)
---@field MaxDistance number range from where the flight, or its last pass, began
---@field TargetLayerMask integer what the bullet hits
---@field LastHitPawnID integer a pawn whose hits are not reported until something else was hit (0: none)
---@field BounceCount integer bounces allowed in all
---@field CurBounceCount integer bounces made already
---@field Pass boolean the bullet may pass pawns
---@field Pierce boolean a pawn hit does not end the flight
---@field Gravity number the arcing kind's gravity; 0 or less: BattleConfig.Gravity
---@overload fun(): BulletScriptParam
BulletScriptParam = {}

---On a camera: on a screen wider than the design, narrows the viewport to the design's ratio and paints the side bars black before each render.
---@class CameraAdapt : Engine.Component
CameraAdapt = {}

---the viewport was narrowed (and the bars are painted)
---@return boolean
function CameraAdapt:Adapted() end

---The cloud analytics service; events logged before it is ready wait, in order, and go out once it is.
---@class CloudAnalyticsSDK
---@field IsReady boolean
---@field WaitingCount integer
CloudAnalyticsSDK = {}

function CloudAnalyticsSDK.Initialize() end

---one text parameter per entry of `values` (a table), or none
---@param name string
---@param values Engine.Map?
function CloudAnalyticsSDK.LogEvent(name, values) end

---parameters of numbers and texts
---@param name string
---@param parameters any
function CloudAnalyticsSDK.LogTypedEvent(name, parameters) end

---fails with "test exception please ignore"
function CloudAnalyticsSDK.TestCrash() end

---Fields of battle.ntf_battle_frame_data.cmd_with_frame by number: 1 server_frame; 2 cmd.
---@class CmdWithFrameDecorator
---@overload fun(): CmdWithFrameDecorator
CmdWithFrameDecorator = {}

---@param target ProtoMessage
---@param value ValueObject
---@param fieldNumber integer
function CmdWithFrameDecorator:SetValue(target, value, fieldNumber) end

---@param target ProtoMessage
---@param fieldNumber integer
---@return ValueObject
function CmdWithFrameDecorator:GetValue(target, fieldNumber) end

---The pool of battle.ntf_battle_frame_data.cmd_with_frame: a recycled entry returns its command.
---@class CmdWithFramePool : IProtoPool
---@field POOL_SIZE_LIMIT integer
---@overload fun(): CmdWithFramePool
CmdWithFramePool = {}

---Colours from hexadecimal and HTML text.
---@class ColorUtil
ColorUtil = {}

---AARRGGBB or RRGGBB ("#"s ignored); opaque black for text shorter than 6; nil when not hexadecimal
---@param colorName string
---@return Engine.Color?
function ColorUtil.ToColor(colorName) end

---#RGB, #RRGGBB, #RGBA, #RRGGBBAA or a colour name; (0, 0, 0, 0) when it cannot be parsed
---@param htmlColor string
---@return Engine.Color
function ColorUtil.TryParseHtmlString(htmlColor) end

---@class CommonTool
CommonTool = {}

---flat JSON text of a table of texts
---@param dic Engine.Map?
---@return string
function CommonTool.DictionaryToJson(dic) end

---The launcher's global switches.
---@class Config
---@field Debug boolean the platform services' debug-log switch
---@field IOS boolean
---@field NetCheckSwitch string replaced by the value that the URL list delivers
---@field DevReload boolean true in a development run (`ironvale run --dev`): newer scripts on the resource server are loaded and `GameMain.Start()` runs again on them, in the same process
Config = {}

---Waits on a waitable or a Lua coroutine, then calls back.
---@class CoroutineRunner : Engine.Component
CoroutineRunner = {}

---@param toYield any
---@param callback (fun())?
function CoroutineRunner:YieldAndCallback(toYield, callback) end

---Starts the crash-reporting service and supplies the extra device data of its reports.
---@class CrashReportSDK
---@field appId string
CrashReportSDK = {}

function CrashReportSDK.Init() end

---@return Engine.Map
function CrashReportSDK.ExtraDataHandler() end

---@param id string
---@return boolean
function CrashReportSDK.IsValidAppId(id) end

---A calendar date and time of day without a zone, in 100-nanosecond ticks since 0001-01-01. A copy.
---@class DateTime
---@field UtcNow DateTime
---@field Now DateTime the local wall clock
---@field Ticks integer
---@field Year integer
---@field Month integer
---@field Day integer
---@field Hour integer
---@field Minute integer
---@field Second integer
---@field Millisecond integer
---@field TicksPerSecond integer
---@field UnixEpochTicks integer
---@overload fun(year: integer, month: integer, day: integer, hour: integer?, minute: integer?, second: integer?, millisecond: integer?): DateTime
---@overload fun(): DateTime
DateTime = {}

---@param ticks integer
---@return DateTime
function DateTime.FromTicks(ticks) end

---@param ticks integer
---@return DateTime
function DateTime:AddTicks(ticks) end

---@param seconds number
---@return DateTime
function DateTime:AddSeconds(seconds) end

---@return string
function DateTime:Format_yyyyMMddHHmmss() end

---A callable of an action or bus callback type: call it like a function.
---@class Delegate
---@field Type table its Action or Callback type descriptor
---@field Count integer the number of callables in its invocation list
Delegate = {}

---The assumed processor of the platform.
---@class DeviceUtil
DeviceUtil = {}

---the maximum processor frequency in kHz: 1600000
---@return integer
function DeviceUtil.PlugingetMaxCpuFreq() end

---What starts a drawn line (DrawLineScript.Init). Shared: the line keeps this record.
---@class DrawLineParam
---@field Origin Engine.Vector3 where the drawn end starts
---@field Dir Engine.Vector3 the direction it moves in; its length scales the speed
---@field WaitTime number delay before the drawing starts, seconds
---@field DrawTime number duration of the drawing, seconds; 0 or less: drawn at once
---@field DrawDis number distance the drawn end covers in DrawTime
---@field TargetLayerMask integer what the line hits
---@overload fun(): DrawLineParam
DrawLineParam = {}

---A line drawn from a muzzle to a tip that moves from Origin along Dir: effects at the tip, a pawn between muzzle and tip reported at most every BattleConfig.DrawLineHitInterval seconds; onMoveEnd every frame once drawn.
---@class DrawLineScript : Engine.Component
---@field onMoveEnd Engine.Event the line is drawn (raised every frame from then on)
---@field onHit Engine.Event the line touches a pawn: (pawnID)
---@field Param DrawLineParam?
---@field StartTime number when the drawing starts: Init time + WaitTime
---@field DrawSpeed number DrawDis / DrawTime (0 for a line drawn at once)
---@field LastHitTime number
---@field kHitRadius number
DrawLineScript = {}

---starts the line now
---@param muzzle Engine.GameObject?
---@param lineFx Engine.GameObject?
---@param pointFx Engine.GameObject?
---@param tailFx Engine.GameObject?
---@param param DrawLineParam?
function DrawLineScript:Init(muzzle, lineFx, pointFx, tailFx, param) end

---forgets the muzzle
function DrawLineScript:Dispose() end

---the tip t seconds into the drawing
---@param t number
---@return Engine.Vector3
function DrawLineScript:TipAt(t) end

---A drop's throw: bouncing arcs under BattleConfig.DropItemGravity.
---@class DropItemMoveParabolic : IDropItemMove
---@field MoveTime number the first arc's planned time
---@field XSpeed number the current arc's horizontal speed
---@field YSpeed number the current arc's launch speed upwards
---@field Dir Engine.Vector3 horizontal unit direction to the target
DropItemMoveParabolic = {}

function DropItemMoveParabolic:Update() end

function DropItemMoveParabolic:Stop() end

---A drop's flight to its collector, accelerating by BattleConfig.DropItemCollectAcceleration.
---@class DropItemMoveStraight : IDropItemMove
---@field Speed number the current speed
DropItemMoveStraight = {}

function DropItemMoveStraight:Update() end

function DropItemMoveStraight:Stop() end

---An item dropped in battle: thrown out in bouncing arcs (MoveThrow), later flown to its collector (MoveStraightTo); each movement ends with onMoveEnd.
---@class DropItemScript : Engine.Component
---@field onMoveEnd Engine.Event the movement ended: the drop rests, or reached its collector
---@field CurrentMove IDropItemMove? the running movement, nil for none
DropItemScript = {}

---drops the running movement
function DropItemScript:Init() end

---drops the running movement
function DropItemScript:Stop() end

---drops the running movement
function DropItemScript:Dispose() end

---throws the drop towards target
---@param target Engine.Vector3
function DropItemScript:MoveThrow(target) end

---flies the drop to target's position + offset
---@param target Engine.GameObject?
---@param offset Engine.Vector3
function DropItemScript:MoveStraightTo(target, offset) end

---drops the movement, then onMoveEnd
function DropItemScript:InvokeMoveEnd() end

---The destroyed-aware null test of engine objects.
---@class EngineObjectExtention
EngineObjectExtention = {}

---true for nil and for an object whose destruction was asked for (its own or an ancestor's)
---@param o Engine.Object?
---@return boolean
function EngineObjectExtention.IsNull(o) end

---The event-analytics service: events with properties (tables of names to values), first-time and timed events, super and user properties.
---@class EventAnalyticsSDK
---@field APPID string
---@field SERVER string
---@field DistinctID string
EventAnalyticsSDK = {}

function EventAnalyticsSDK.Initialize() end

---@param accountID string
function EventAnalyticsSDK.Login(accountID) end

function EventAnalyticsSDK.FirstDeviceAdd() end

---@param eventName string
---@param properties any
---@param firstCheckId string
function EventAnalyticsSDK.SendFirstEvent(eventName, properties, firstCheckId) end

---@param eventName string
---@param properties any
function EventAnalyticsSDK.Track(eventName, properties) end

---@param eventName string
function EventAnalyticsSDK.TimeEventStart(eventName) end

---@param eventName string
function EventAnalyticsSDK.TimeEventEnd(eventName) end

---@param atk integer
---@param hp integer
---@param title integer
---@param normal_level_id integer
---@param elite_level_id integer
---@param diamond integer
---@param crystal integer
---@param energy integer
---@param metal_chest_key integer
---@param obsidian_chest_key integer
function EventAnalyticsSDK.SetSuperProperties(atk, hp, title, normal_level_id, elite_level_id, diamond, crystal, energy, metal_chest_key, obsidian_chest_key) end

---@param login_binding string
---@param atk integer
---@param hp integer
---@param title integer
---@param normal_level_id integer
---@param elite_level_id integer
---@param tech_level integer
---@param subscription_month boolean
---@param subscription_month_end_time string
---@param subscription_week boolean
---@param subscription_week_end_time string
---@param battle_pass boolean
---@param last_login_time string
---@param last_pay_time string
---@param diamond integer
---@param crystal integer
---@param energy integer
---@param metal_chest_key integer
---@param obsidian_chest_key integer
---@param login_day_count integer
function EventAnalyticsSDK.UserSet(login_binding, atk, hp, title, normal_level_id, elite_level_id, tech_level, subscription_month, subscription_month_end_time, subscription_week, subscription_week_end_time, battle_pass, last_login_time, last_pay_time, diamond, crystal, energy, metal_chest_key, obsidian_chest_key, login_day_count) end

---@param pay_amount number
---@param pay_num integer
---@param ad_revenue_num number
---@param ad_num integer
---@param fight_times integer
---@param login_times integer
---@param diamond_get_num integer
---@param crystal_get_num integer
---@param energy_get_num integer
---@param metal_chest_key_get_num integer
---@param obsidian_chest_key_get_num integer
---@param diamond_cost_num integer
---@param crystal_cost_num integer
---@param energy_cost_num integer
---@param metal_chest_key_cost_num integer
---@param obsidian_chest_key_cost_num integer
---@overload fun(name: string, value: any)
function EventAnalyticsSDK.UserAdd(pay_amount, pay_num, ad_revenue_num, ad_num, fight_times, login_times, diamond_get_num, crystal_get_num, energy_get_num, metal_chest_key_get_num, obsidian_chest_key_get_num, diamond_cost_num, crystal_cost_num, energy_cost_num, metal_chest_key_cost_num, obsidian_chest_key_cost_num) end

---@param name string
---@param value any
function EventAnalyticsSDK.UserSetOnce(name, value) end

---@param eventName string
---@return boolean
function EventAnalyticsSDK.IsTimedEventRunning(eventName) end

---The keys of the event-analytics super properties.
---@class EventAnalyticsSuperProperties
---@field atk string
---@field hp string
---@field title string
---@field normal_level_id string
---@field elite_level_id string
---@field diamond string
---@field crystal string
---@field energy string
---@field metal_chest_key string
---@field obsidian_chest_key string
EventAnalyticsSuperProperties = {}

---The keys of the event-analytics user properties.
---@class EventAnalyticsUserProperties
---@field login_day_count string
---@field pay_amount string
---@field pay_num string
---@field ad_revenue_num string
---@field ad_num string
---@field fight_times string
---@field login_times string
---@field diamond_get_num string
---@field crystal_get_num string
---@field energy_get_num string
---@field metal_chest_key_get_num string
---@field obsidian_chest_key_get_num string
---@field diamond_cost_num string
---@field crystal_cost_num string
---@field energy_cost_num string
---@field metal_chest_key_cost_num string
---@field obsidian_chest_key_cost_num string
---@field first_login_type string
---@field first_login_time string
---@field first_pay_time string
---@field login_binding_time string
---@field login_binding string
---@field atk string
---@field hp string
---@field title string
---@field normal_level_id string
---@field elite_level_id string
---@field tech_level string
---@field subscription_month string
---@field subscription_month_end_time string
---@field subscription_week string
---@field subscription_week_end_time string
---@field battle_pass string
---@field last_login_time string
---@field last_pay_time string
---@field diamond string
---@field crystal string
---@field energy string
---@field metal_chest_key string
---@field obsidian_chest_key string
EventAnalyticsUserProperties = {}

---A depth-first search for a descendant by name (or slash path): at every level the direct children before any grandchild, the first subtree in child order winning; the node searched from is never compared.
---@class FindChildTool
FindChildTool = {}

---the node found, or nil
---@param trans Engine.Transform?
---@param goName string
---@return Engine.Transform?
---@overload fun(trans: Engine.Transform?, goName: string, type: table): Engine.Component?
function FindChildTool.FindChild(trans, goName) end

---An effect flying along a direction for ever.
---@class FxFlyStraightDir : IFxFly
FxFlyStraightDir = {}

function FxFlyStraightDir:Update() end

---An effect flying to a point, where it stays.
---@class FxFlyStraightTarget : IFxFly
---@field EndTime number when it arrives
FxFlyStraightTarget = {}

function FxFlyStraightTarget:Update() end

---An effect that flies straight: along a direction, or to a point.
---@class FxScript : Engine.Component
---@field Fly IFxFly? the running flight, nil for none
FxScript = {}

---flies along dir at speed, for ever
---@param from Engine.Vector3
---@param dir Engine.Vector3
---@param speed number
function FxScript:MoveDir(from, dir, speed) end

---flies to the point at speed
---@param from Engine.Vector3
---@param to Engine.Vector3
---@param speed number
function FxScript:MoveTargetPos(from, to, speed) end

---drops the flight
function FxScript:Stop() end

---drops the flight and removes this component
function FxScript:Dispose() end

---drops the flight if it is this one
---@param fly IFxFly?
function FxScript:EndFly(fly) end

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

---The launch sequence of the first scene: services, version reconciliation, channel, resources, the Lua host's hotfix entry, the launch view and the notice dialog, then the resource updater.
---@class GameLaunch : Engine.Component
---@field launchPrefabPath string
---@field noticeTipPrefabPath string
GameLaunch = {}

---Sign-in to the platform's game services; answers are raised as events on the main thread.
---@class GameServicesSDK
---@field OnLoginOver Engine.Event the silent sign-in at start-up answered
---@field OnAlreadyAuthenticate Engine.Event
---@field OnManualOver Engine.Event OnManualAuthenticateOver: 1 signed in, 0 failed
---@overload fun(): GameServicesSDK
GameServicesSDK = {}

function GameServicesSDK.Initialize() end

function GameServicesSDK:ManualAuthenticate() end

---@return boolean
function GameServicesSDK.GetIsLoginOver() end

---nil until signed in
---@return string?
function GameServicesSDK.GetUserID() end

---Safe file operations: each Safe one logs a failure with its path and reason and reports it as its result (false or nil), never as an error. Paths are absolute, inside the data folder (read and write) or the package folder (read only); others fail.
---@class GameUtility
GameUtility = {}

---@param outFile string
---@param outBytes Engine.ByteArray
---@return boolean
function GameUtility.SafeWriteAllBytes(outFile, outBytes) end

---@param outFile string
---@param outLines Engine.List
---@return boolean
function GameUtility.SafeWriteAllLines(outFile, outLines) end

---@param outFile string
---@param text string
---@return boolean
function GameUtility.SafeWriteAllText(outFile, text) end

---nil for a missing file (not logged)
---@param inFile string
---@return Engine.ByteArray?
function GameUtility.SafeReadAllBytes(inFile) end

---nil for a missing file (not logged)
---@param inFile string
---@return Engine.List?
function GameUtility.SafeReadAllLines(inFile) end

---nil for a missing file (not logged)
---@param inFile string
---@return string?
function GameUtility.SafeReadAllText(inFile) end

---@param folderPath string
---@return boolean
function GameUtility.SafeClearDir(folderPath) end

---@param folderPath string
---@return boolean
function GameUtility.SafeDeleteDir(folderPath) end

---@param filePath string
---@return boolean
function GameUtility.SafeDeleteFile(filePath) end

---@param sourceFileName string
---@param destFileName string
---@return boolean
function GameUtility.SafeRenameFile(sourceFileName, destFileName) end

---@param fromFile string
---@param toFile string
---@return boolean
function GameUtility.SafeCopyFile(fromFile, toFile) end

---depth first; a failure is an error
---@param dirPath string
function GameUtility.DeleteDirectory(dirPath) end

---@param filePath string
function GameUtility.CheckFileAndCreateDirWhenNeeded(filePath) end

---@param folderPath string
function GameUtility.CheckDirAndCreateWhenNeeded(folderPath) end

---every \ becomes /
---@param path string
---@return string
function GameUtility.NormalizePath(path) end

---with its dot, in lower case
---@param path string
---@return string
function GameUtility.GetFileExtension(path) end

---A diagnostic aid: when created, lists the renderers on its object and below (inactive ones too) on the console and moves their own material instances to the render queue 8000.
---@class GetRenders : Engine.Component
---@field RenderQueue integer
GetRenders = {}

---One HTTP call, as GameHttpTool.GamePost and HttpSender.Post answer it; it runs by itself. Its callback (HttpHandle.Callback) is a function(status, content): status 0 with the response text when the server answered with an HTTP status below 400; 1 with empty text for any failure (no connection, time-out, HTTP 400 and above, whatever the body); -1 with empty text, at once and without a handle, when GameHttpTool has no server. The callback runs on the main thread; an error in it is logged and the call still ends.
---@class HttpHandle
---@field ID integer the request number: 1 for the first call of a fresh sender, then one more per call
HttpHandle = {}

---runs the call's request and gives what to wait on; a call runs once, and HttpSender started it, so this ends at once
---@return Engine.RunningSequence
function HttpHandle:Run() end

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

---A flight kind of a bullet: Update steps one frame, Pass redirects it after a pass.
---@class IBulletFly
IBulletFly = {}

---one frame of flight
function IBulletFly:Update() end

---redirect after a pass
---@param dir Engine.Vector3
function IBulletFly:Pass(dir) end

---A movement of a drop: Update steps one frame, Stop is called when it is dropped.
---@class IDropItemMove
IDropItemMove = {}

---one frame
function IDropItemMove:Update() end

function IDropItemMove:Stop() end

---A flight of an effect: Update steps one frame.
---@class IFxFly
IFxFly = {}

---one frame
function IFxFly:Update() end

---A monster's birth motion: Update steps one frame until it calls the monster's BornOver.
---@class IMonsterBorn
IMonsterBorn = {}

---one frame
function IMonsterBorn:Update() end

---A monster's movement kind: Update steps one frame, Stop ends it when its time is out, CanBeRepulsed tells whether a knock-back may start meanwhile.
---@class IMonsterMove
IMonsterMove = {}

---one frame
function IMonsterMove:Update() end

---the end of its time
function IMonsterMove:Stop() end

---@return boolean
function IMonsterMove:CanBeRepulsed() end

---A pool of message objects of one type.
---@class IProtoPool
IProtoPool = {}

---an idle object, or a new one
---@return ProtoMessage?
function IProtoPool:Get() end

---returns the object with its children; other types are ignored
---@param data ProtoMessage?
function IProtoPool:Recycle(data) end

---@param data ProtoMessage
function IProtoPool:ClearData(data) end

---an independent copy; an error unless the pool can copy
---@param data ProtoMessage
---@return ProtoMessage?
function IProtoPool:DeepCopy(data) end

---drops every idle object
function IProtoPool:Dispose() end

---The address-family step before a connect; this platform answers IPv4 with the host as given.
---@class IPv6SupportMidleware
IPv6SupportMidleware = {}

---returns newServerIp and mIPType
---@param serverIp string
---@param serverPorts string
---@return string
---@return Networks.AddressFamily
function IPv6SupportMidleware.getIPType(serverIp, serverPorts) end

---What starts a laser beam (LaserScript.Init). Shared: the beam keeps this record.
---@class LaserParam
---@field Time number how long the beam lasts, seconds
---@field Radius number the hit sweep's radius; 0 or less: BattleConfig.BulletRadius, written back
---@field TargetLayerMask integer what the beam hits
---@overload fun(): LaserParam
LaserParam = {}

---A sustained beam on a muzzle: stops at the first wall, stretches its effect, reports a pawn it touches at most every BattleConfig.LaserHitInterval seconds; onMoveEnd every frame once its time is out.
---@class LaserScript : Engine.Component
---@field onMoveEnd Engine.Event the beam's time is out (raised every frame from then on)
---@field onHit Engine.Event the beam touches a pawn: (pawnID, point, normal)
---@field Param LaserParam?
---@field StartTime number
---@field LastHitTime number
---@field Length number the beam's length in the last frame
---@field kMaxLength number
LaserScript = {}

---starts the beam now
---@param muzzle Engine.GameObject?
---@param laserFx Engine.GameObject?
---@param param LaserParam?
function LaserScript:Init(muzzle, laserFx, param) end

---forgets the muzzle
function LaserScript:Dispose() end

---The physics layers of the battle scene, and two masks made of them (bit n stands for layer n).
---@class Layer
---@field Player integer
---@field Monster integer
---@field Scene integer
---@field Bullet integer
---@field TileWall integer
---@field TileWater integer
---@field Wingman integer
---@field Guardian integer
---@field MonsterBulletBlock integer
---@field StaticBlockLayer integer
---@field BulletBlockLayer integer
Layer = {}

---Raised when a listener is added to an event whose listeners have another signature.
---@class ListenerException
---@field Message string
---@overload fun(msg: string): ListenerException
ListenerException = {}

---The host's log: console lines with a time stamp, and error report lines for the crash reporter and the upload.
---@class Logger
---@field clientVersion string
---@field loginUid string
---@field localIP string
---@field platName string
---@field sceneName string
---@field DEBUG_BUILD_VER string
---@field platChannel string
---@field useMemory string
Logger = {}

---Log(s, ...) writes the time-stamped message with its "{0}"-style values; Log(o) writes o as it is
---@param ... any
---@return any
function Logger.Log(...) end

---@param ... any
---@return any
function Logger.LogToMainThread(...) end

---@param ... any
---@return any
function Logger.LogErrorToMainThread(...) end

---@param ... any
---@return any
function Logger.Assert(...) end

---@param ... any
---@return any
function Logger.LogError(...) end

---@param str string
function Logger.LogStackTrace(str) end

function Logger.CheckReportError() end

---Brings log messages from other threads to the main thread, forwards the engine's errors, runs the upload timer.
---@class LoggerHelper : Engine.Component
---@field Instance LoggerHelper? the singleton, found or created under "Boot"
LoggerHelper = {}

---does nothing: reading Instance first creates the singleton
function LoggerHelper:Startup() end

---Dispose, forget the instance, destroy its object
function LoggerHelper:DestroySelf() end

function LoggerHelper:Dispose() end

---any thread
---@param type LoggerHelper.LOG_TYPE
---@param msg string
function LoggerHelper.LogToMainThread(type, msg) end

function LoggerHelper:CheckReport() end

---Runs actions queued from any thread on the main thread, in queue order, once per frame.
---@class Loom : Engine.Component
---@field ins Loom? the dispatcher, created on first use
---@field isInitialized boolean
Loom = {}

function Loom.Initialize() end

---runs action(param) in the next frame, or once `time` game seconds have passed
---@param ... any
---@return any
function Loom.QueueOnMainThread(...) end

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
---@param first any
---@overload fun(eventType: string, first: any, second: any)
---@overload fun(eventType: string, first: any, second: any, third: any)
function LuaMessenger.Broadcast(eventType, first) end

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

---Grades the game view through a 3D lookup table, leaving the interface untouched.
---@class MLPEColorGrading3DLUT : MLPostEffectsBase
---@field lutTex Engine.Texture2D?
---@field lutAmount number
---@field updateParams boolean
---@field mainShader Engine.Shader?
---@field mainMaterial Engine.Material?
---@field converted3DLut Engine.Texture3D?
MLPEColorGrading3DLUT = {}

---@param temp2DTex Engine.Texture2D?
function MLPEColorGrading3DLUT:Convert(temp2DTex) end

---@param tex2d Engine.Texture2D?
---@return boolean
function MLPEColorGrading3DLUT:ValidDimensions(tex2d) end

function MLPEColorGrading3DLUT:Clear3DLut() end

function MLPEColorGrading3DLUT:SetIdentityLut() end

---The base of the camera image effects: device support and effect materials.
---@class MLPostEffectsBase : Engine.Component
---@field supportHDRTextures boolean
---@field supportDX11 boolean
---@field isSupported boolean
---@field graphicsTier integer
MLPostEffectsBase = {}

---@param needDepth boolean?
---@param needHdr boolean?
---@return boolean
function MLPostEffectsBase:CheckSupport(needDepth, needHdr) end

---@param s Engine.Shader?
---@param m2Create Engine.Material?
---@return Engine.Material?
function MLPostEffectsBase:CheckShaderAndCreateMaterial(s, m2Create) end

function MLPostEffectsBase:NotSupported() end

---@return boolean
function MLPostEffectsBase:Dx11Support() end

---The player's tank's animation commands: attacks to the gun's animator, driving to the others, Walk to all.
---@class MasterAnimator
---@field TurretAnimator Engine.Animator? the gun's animator, nil for none
---@field Count integer how many animators besides the gun's
MasterAnimator = {}

---on the gun: floats AttackPreTime and AttackSpeed, then the trigger named
---@param triggerName string
---@param attackPreTime number
---@param attackSpeed number
function MasterAnimator:Attack(triggerName, attackPreTime, attackSpeed) end

---on the gun: trigger BreakAttack
function MasterAnimator:BreakAttack() end

---bool Walk on the gun, then on the others
---@param walk boolean
function MasterAnimator:Walk(walk) end

---float WalkSpeed on all but the gun
---@param speed number
function MasterAnimator:SetWalkSpeed(speed) end

---the other animator at index (from 0), nil when gone
---@param index integer
---@return Engine.Animator?
function MasterAnimator:Get(index) end

---On the tank gun's wind-up state: on entry, AttackPreSpeed set so that the state lasts AttackPreTime seconds (1000 for 0 or less).
---@class MasterAttackPreStateScript : Engine.StateBehaviour
MasterAttackPreStateScript = {}

---@param animator Engine.Animator
---@param stateInfo Engine.AnimatorStateInfo
---@param layerIndex integer
function MasterAttackPreStateScript:OnStateEnter(animator, stateInfo, layerIndex) end

---A knock-back of the player's tank: steps through its character controller that halve each frame.
---@class MasterMoveRepulsed
---@field IsOver boolean MoveRepulsedCount steps were made
---@field Dir Engine.Vector3 the unit direction (zero for none)
---@field Distance number the next step's length
---@field MoveCount integer steps made
MasterMoveRepulsed = {}

---one step; false once it is over
---@return boolean
function MasterMoveRepulsed:Update() end

---The player's tank: moves through its character controller, shoves monsters, plays knock-backs, keeps the gun on the hull and answers the camera's aim point. The scripts drive it with Move.
---@class MasterScript : Engine.Component
---@field FixedRotation Engine.GameObject? a child kept at world rotation identity; nil for none
---@field Master MasterScript? the current player tank, nil for none
---@field Anim MasterAnimator? the MasterAnimator; nil before Init and after Dispose
---@field isGrounded boolean height 0 or less, else the controller's grounded flag
---@field Repulsed MasterMoveRepulsed? the running knock-back, nil for none
---@field Pusher PawnPusher? the PawnPusher, nil before Init and after Dispose
---@field RoomLeftWallX number
---@field RoomRightWallX number
---@field cameraWallDistance number
---@field cameraMaxXOffset number
MasterScript = {}

---sets the tank up and makes it current
---@param turret TurretScript?
---@param vehicle VehicleScript?
function MasterScript:Init(turret, vehicle) end

---moves by motion (a third while pushing monsters; never below height 0): the collision flags
---@param motion Engine.Vector3
---@return Engine.CollisionFlags
function MasterScript:Move(motion) end

---starts a knock-back, replacing one
---@param dir Engine.Vector3
---@param distance number
function MasterScript:BeRepulsed(dir, distance) end

---drops pusher, controller and animator; no longer current
function MasterScript:Dispose() end

---@param adjust boolean
---@param boss Engine.GameObject?
function MasterScript:SetAdjustCamera(adjust, boss) end

---@param x number
---@param y number
---@param width number
---@param height number
function MasterScript:SetRoomInfo(x, y, width, height) end

---3 × frame time with a boss, 4.2 × frame time without
---@return number
function MasterScript:GetCameraLerp() end

---the camera's aim point
---@return Engine.Vector3
function MasterScript:GetCameraTargetPosition() end

---Plane geometry helpers.
---@class MathUtil
MathUtil = {}

---`local ok, point = MathUtil.getCrossPoint(...)`: whether the segments p1-p2 and p3-p4 meet, and where; (0, 0) when not
---@param p1_x number
---@param p1_y number
---@param p2_x number
---@param p2_y number
---@param p3_x number
---@param p3_y number
---@param p4_x number
---@param p4_y number
---@return boolean
---@return Engine.Vector2
function MathUtil.getCrossPoint(p1_x, p1_y, p2_x, p2_y, p3_x, p3_y, p4_x, p4_y) end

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

---On attack states: one onAnimHit per visit on the owner monster, with the muzzles below, in the first update past HitNormalizedTime of the pass or on leaving at the latest; on entry, CostIntName counted down by 1.
---@class MonsterAnimStateScript : Engine.StateBehaviour
---@field CostIntName string an integer parameter counted down on entry; empty for none
---@field HitEvent boolean whether the state raises a hit (true)
---@field HitNormalizedTime number the hit moment, a fraction of one pass (0)
---@field MuzzleIndex integer muzzles of the hit, -1 for none
---@field MuzzleIndex1 integer
---@field MuzzleIndex2 integer
---@field MuzzleIndex3 integer
---@field MuzzleIndex4 integer
---@field MuzzleIndex5 integer
---@field HitRaised boolean the hit of the current visit was raised
MonsterAnimStateScript = {}

---@param animator Engine.Animator
---@param stateInfo Engine.AnimatorStateInfo
---@param layerIndex integer
function MonsterAnimStateScript:OnStateEnter(animator, stateInfo, layerIndex) end

---@param animator Engine.Animator
---@param stateInfo Engine.AnimatorStateInfo
---@param layerIndex integer
function MonsterAnimStateScript:OnStateUpdate(animator, stateInfo, layerIndex) end

---@param animator Engine.Animator
---@param stateInfo Engine.AnimatorStateInfo
---@param layerIndex integer
function MonsterAnimStateScript:OnStateExit(animator, stateInfo, layerIndex) end

---A monster's animation commands, passed to every animator of the monster (the turret's first). Born, Attack, BreakAttack, Walk and WalkBack skip an animator without a controller.
---@class MonsterAnimator
---@field Count integer how many animators the commands reach
MonsterAnimator = {}

---float BornTime
---@param bornTime number
function MonsterAnimator:Born(bornTime) end

---floats AttackPreTime and AttackSpeed, then the trigger named
---@param triggerName string
---@param attackPreTime number
---@param attackSpeed number
function MonsterAnimator:Attack(triggerName, attackPreTime, attackSpeed) end

---trigger BreakAttack
function MonsterAnimator:BreakAttack() end

---bool Walk, float WalkTime
---@param walk boolean
---@param walkTime number
function MonsterAnimator:Walk(walk, walkTime) end

---bool WalkBack
---@param walkBack boolean
function MonsterAnimator:WalkBack(walkBack) end

---bool Aim
---@param aim boolean
function MonsterAnimator:Aim(aim) end

---@param name string
---@param value integer
function MonsterAnimator:SetInteger(name, value) end

---@param name string
function MonsterAnimator:SetTrigger(name) end

---bool Drill false
function MonsterAnimator:DrillUp() end

---bool Drill true
function MonsterAnimator:DrillDown() end

---disables every animator: the animation stops where it is
function MonsterAnimator:Freeze() end

---the animator at index (from 0), nil when gone or out of range
---@param index integer
---@return Engine.Animator?
function MonsterAnimator:Get(index) end

---The muzzles of an attack animation's hit moment (PawnScript.GetMuzzle indices, -1 for none). A copy.
---@class MonsterAnimatorHit
---@field MuzzleIndex integer
---@field MuzzleIndex1 integer
---@field MuzzleIndex2 integer
---@field MuzzleIndex3 integer
---@field MuzzleIndex4 integer
---@field MuzzleIndex5 integer
---@overload fun(): MonsterAnimatorHit
MonsterAnimatorHit = {}

---On a wind-up state: on entry, AttackPreSpeed set so that the state lasts AttackPreTime seconds (1000 for 0 or less).
---@class MonsterAttackPreStateScript : Engine.StateBehaviour
MonsterAttackPreStateScript = {}

---@param animator Engine.Animator
---@param stateInfo Engine.AnimatorStateInfo
---@param layerIndex integer
function MonsterAttackPreStateScript:OnStateEnter(animator, stateInfo, layerIndex) end

---On the birth state: on entry, BornSpeed set so that the state lasts BornTime seconds (1000 for 0 or less).
---@class MonsterBornStateScript : Engine.StateBehaviour
---@field BornTime number the birth time read on the last entry
MonsterBornStateScript = {}

---@param animator Engine.Animator
---@param stateInfo Engine.AnimatorStateInfo
---@param layerIndex integer
function MonsterBornStateScript:OnStateEnter(animator, stateInfo, layerIndex) end

---Birth by throw: an arc at BattleConfig.MonsterBornThrowSpeed across the ground under BattleConfig.MonsterBornGravity; over when its height drops below 0, on the landing point.
---@class MonsterBornThrow : IMonsterBorn
---@field FlightTime number seconds across the ground, given to the animator's Born
---@field YSpeed number the initial upward speed
MonsterBornThrow = {}

function MonsterBornThrow:Update() end

---Birth by walking: across the ground to the end point over the given time, against the monster's block mask; over when the time is out or a step is blocked. The walk animation is left on.
---@class MonsterBornWalk : IMonsterBorn
---@field Speed number units a second
---@field EndTime number game time at which the walk is over
MonsterBornWalk = {}

function MonsterBornWalk:Update() end

---On idle states: on entry, the owner monster's onAnimReset.
---@class MonsterIdleStateScript : Engine.StateBehaviour
MonsterIdleStateScript = {}

---@param animator Engine.Animator
---@param stateInfo Engine.AnimatorStateInfo
---@param layerIndex integer
function MonsterIdleStateScript:OnStateEnter(animator, stateInfo, layerIndex) end

---A jump: a ballistic arc along the ground part of the direction under BattleConfig.Gravity, back at the start height when its time is out, without collision test; Stop puts the monster at height 0.
---@class MonsterJumpToDir : IMonsterMove
---@field Dir Engine.Vector3 unit direction
---@field YSpeed number the upward start speed: time × Gravity / 2
---@field StartPosition Engine.Vector3
MonsterJumpToDir = {}

function MonsterJumpToDir:Update() end

---height 0
function MonsterJumpToDir:Stop() end

---false
---@return boolean
function MonsterJumpToDir:CanBeRepulsed() end

---A marker: animation controllers on or below an object carrying it report to no monster (no onAnimHit, no onAnimReset), even under a MonsterScript.
---@class MonsterLod : Engine.Component
MonsterLod = {}

---The contact reporter on a monster's melee trigger: while the player's tank stays inside, the monster's onCollideMaster(point, normal), at most once per BattleConfig.MonsterMeleeAttackInterval.
---@class MonsterMeleeColliderScript : Engine.Component
---@field Monster MonsterScript?
---@field LastCollideMasterTime number game time of the last reported contact; 0 after Init
MonsterMeleeColliderScript = {}

---binds it to its monster
---@param monster MonsterScript?
function MonsterMeleeColliderScript:Init(monster) end

---@param other Engine.Collider
function MonsterMeleeColliderScript:OnTriggerStay(other) end

---From point to point across the ground at the monster's scaled speed, landing on each; through monsters, scene objects, tile walls and water. Blocked steps are skipped without a report.
---@class MonsterMoveByPath : IMonsterMove
---@field Path Engine.List the points, a copy of those given
---@field PathIndex integer the next point's index, from 0
---@field ColliderLayerMask integer the mask in effect
MonsterMoveByPath = {}

function MonsterMoveByPath:Update() end

---nothing
function MonsterMoveByPath:Stop() end

---false
---@return boolean
function MonsterMoveByPath:CanBeRepulsed() end

---A monster's distance counter: while on, raises the monster's onMove(mark) each time another BattleConfig.MoveEventInterval was travelled since Start (0.5, 1.0, ...).
---@class MonsterMoveEventGen
---@field On boolean
---@field TotalDis number distance travelled since the last Start
---@field LastEventDis number the mark of the last onMove
MonsterMoveEventGen = {}

---on, both totals 0
function MonsterMoveEventGen:Start() end

---off
function MonsterMoveEventGen:Stop() end

---counts a move of the monster
---@param monster MonsterScript
---@param motion Engine.Vector3
function MonsterMoveEventGen:Move(monster, motion) end

---A knock-back: BattleConfig.MoveRepulsedCount pushes, each MoveRepulsedDisRate times the last, against the monster's block mask; blocked pushes are lost.
---@class MonsterMoveRepulsed : IMonsterMove
---@field Dir Engine.Vector3
---@field Distance number the next push's length
---@field MoveCount integer pushes made
MonsterMoveRepulsed = {}

function MonsterMoveRepulsed:Update() end

---nothing
function MonsterMoveRepulsed:Stop() end

---true
---@return boolean
function MonsterMoveRepulsed:CanBeRepulsed() end

---all pushes made
---@return boolean
function MonsterMoveRepulsed:IsOver() end

---A sine wave about a direction at a fixed speed (wavelength and amplitude 1 when 0 or less), facing where it goes; onMoveEnd(false) in every blocked frame, rejoining its curve when free.
---@class MonsterMoveSineToDir : IMonsterMove
---@field Wavelength number
---@field Amplitude number
---@field CollideLayerMask integer
MonsterMoveSineToDir = {}

function MonsterMoveSineToDir:Update() end

---nothing
function MonsterMoveSineToDir:Stop() end

---false
---@return boolean
function MonsterMoveSineToDir:CanBeRepulsed() end

---Straight along a horizontal direction at the monster's scaled speed. Blocked: onMoveEnd(false) each frame, or with bounce the direction mirrored on the surface met and no event.
---@class MonsterMoveToDir : IMonsterMove
---@field Dir Engine.Vector3 the current direction (unit)
---@field RawSpeed number the speed before the monster's speed rate
---@field CollideLayerMask integer
---@field Bounce boolean
MonsterMoveToDir = {}

function MonsterMoveToDir:Update() end

---nothing
function MonsterMoveToDir:Stop() end

---true
---@return boolean
function MonsterMoveToDir:CanBeRepulsed() end

---Chases a node across the ground at the monster's scaled speed, turning towards it every frame and sliding along walls; onMoveEnd(false) when the slide is blocked too. Never reports arrival.
---@class MonsterMoveToTarget : IMonsterMove
---@field Target Engine.Transform? the chased node; nil once gone
---@field RawSpeed number
---@field CollideLayerMask integer
MonsterMoveToTarget = {}

function MonsterMoveToTarget:Update() end

---nothing
function MonsterMoveToTarget:Stop() end

---true
---@return boolean
function MonsterMoveToTarget:CanBeRepulsed() end

---Rises or sinks at a constant speed to a height, set directly; onMoveEnd(true) in the frame it crosses it. Stop puts the monster on the height.
---@class MonsterMoveVertical : IMonsterMove
---@field TargetY number
---@field VerticalSpeed number signed, units a second
MonsterMoveVertical = {}

function MonsterMoveVertical:Update() end

---on the target height
function MonsterMoveVertical:Stop() end

---false
---@return boolean
function MonsterMoveVertical:CanBeRepulsed() end

---A monster: the scripts start its birth, movements, knock-backs and aim; it steps them every frame and reports through onMoveEnd, onCollideMaster, onAnimHit, onMove, onAnimReset and onBornOver. Its object carries a capsule collider, its body.
---@class MonsterScript : Engine.Component
---@field onMoveEnd Engine.Event a movement's time is out (true) or it is blocked (false): (ended)
---@field onCollideMaster Engine.Event the melee collider touches the player's tank: (point, normal)
---@field onAnimHit Engine.Event an attack animation reached its hit moment: (MonsterAnimatorHit)
---@field onMove Engine.Event another BattleConfig.MoveEventInterval travelled: (distance mark)
---@field onAnimReset Engine.Event the animation entered an idle state
---@field onBornOver Engine.Event the birth motion ended
---@field MeleeCollider Engine.Collider? the body part that hurts the player on contact; nil for none
---@field Anim MonsterAnimator? the MonsterAnimator; nil before Init and after Dispose
---@field Radius number body radius: capsule radius × world scale z
---@field Movable boolean pushes may move it
---@field CurrentBorn IMonsterBorn? the running birth motion, or nil
---@field CurrentMove IMonsterMove? the running movement, or nil
---@field CurrentRepulsed MonsterMoveRepulsed? the running knock-back, or nil
---@field MoveEvent MonsterMoveEventGen? the distance counter; nil before Init and after Dispose
---@field Melee MonsterMeleeColliderScript? the melee reporter, or nil
---@field Capsule Engine.CapsuleCollider? the body capsule, or nil
---@field StopTime number game time at which the running movement ends
---@field AimTarget Engine.GameObject?
---@field AimPaused boolean
---@field MoveSpeedRate number
---@field BlockMask integer
---@field Anchor Engine.GameObject? the object followed, or nil
---@field Ready boolean Init ran and Dispose has not since
---@field Disposed boolean
---@field AimRotateSpeed number
MonsterScript = {}

---sets the monster up: animator, body capsule (made a trigger), radius, block mask, melee reporter
---@param movable boolean
---@param turret TurretScript?
---@param blockMask integer
function MonsterScript:Init(movable, turret, blockMask) end

---drops animator, movements, melee reporter, anchor and distance counter; no more steps
function MonsterScript:Dispose() end

---1: thrown in (time unused); 2: walks in over time; other: nothing
---@param bornType integer
---@param fromPos Engine.Vector3
---@param toPos Engine.Vector3
---@param time number
function MonsterScript:Born(bornType, fromPos, toPos, time) end

---drops the birth motion, then onBornOver
function MonsterScript:BornOver() end

---multiplies the speed-scaled movements' speeds
---@param rate number
function MonsterScript:SetMoveSpeedRate(rate) end

---rawSpeed × the speed rate
---@param rawSpeed number
---@return number
function MonsterScript:Speed(rawSpeed) end

---the distance counter on, from 0
function MonsterScript:StartMoveEvent() end

---straight along dir (on the ground) for time seconds
---@param time number
---@param dir Engine.Vector3
---@param speed number
---@param collideLayerMask integer
---@param bounce boolean
function MonsterScript:MoveToDir(time, dir, speed, collideLayerMask, bounce) end

---MoveToDir towards targetPos when the way there is free (the player aside); whether it started
---@param time number
---@param targetPos Engine.Vector3
---@param speed number
---@param collideLayerMask integer
---@return boolean
function MonsterScript:TryMoveStraightToPosition(time, targetPos, speed, collideLayerMask) end

---along the two-point path, through monsters, scene objects, walls and water
---@param time number
---@param speed number
---@param p1 Engine.Vector3
---@param p2 Engine.Vector3
---@param collideLayerMask integer
function MonsterScript:MoveByPath2(time, speed, p1, p2, collideLayerMask) end

---faces dir and backs away from it
---@param time number
---@param dir Engine.Vector3
---@param speed number
---@param collideLayerMask integer
function MonsterScript:MoveBackToDir(time, dir, speed, collideLayerMask) end

---chases the node, sliding along walls
---@param time number
---@param target Engine.Transform?
---@param speed number
---@param collideLayerMask integer
function MonsterScript:MoveToTarget(time, target, speed, collideLayerMask) end

---a jump, back on the ground after time
---@param time number
---@param dir Engine.Vector3
---@param speed number
function MonsterScript:JumpToDir(time, dir, speed) end

---rises or sinks to targetY
---@param time number
---@param targetY number
function MonsterScript:MoveVertical(time, targetY) end

---the hop of a split-off monster, ending at height y (collideLayerMask unused)
---@param time number
---@param dir Engine.Vector3
---@param speed number
---@param y number
---@param collideLayerMask integer
function MonsterScript:SplitMove(time, dir, speed, y, collideLayerMask) end

---a sine wave about dir, wavelength a and amplitude b
---@param time number
---@param dir Engine.Vector3
---@param speed number
---@param a number
---@param b number
---@param collideLayerMask integer
function MonsterScript:MoveSineToDir(time, dir, speed, a, b, collideLayerMask) end

---drops the movement without onMoveEnd; distance counter and walk animations off
function MonsterScript:Stop() end

---a knock-back beside the movement; false while a movement runs that allows none
---@param dir Engine.Vector3
---@param distance number
---@return boolean
function MonsterScript:BeRepulsed(dir, distance) end

---bit TileWall of the block mask: it blocks pushing units
---@return boolean
function MonsterScript:IsBlock() end

---when movable, MonsterCapsuleMove against the block mask; else false
---@param motion Engine.Vector3
---@return boolean
function MonsterScript:MonsterMovePushed(motion) end

---the whole motion or none, tested against the mask when it is above 0: moved, and the blocking RaycastHit
---@param motion Engine.Vector3
---@param layerMask integer
---@return boolean
---@return Engine.RaycastHit
function MonsterScript:MonsterCapsuleMove(motion, layerMask) end

---turns towards this object while no movement runs; nil keeps the current
---@param target Engine.GameObject?
function MonsterScript:StartAim(target) end

function MonsterScript:StopAim() end

---then one aim step at once
---@param pause boolean
function MonsterScript:PauseAim(pause) end

---scales the turning rate; 0 or less: no turning
---@param ratio number
function MonsterScript:AimRatio(ratio) end

---one aim step
function MonsterScript:TryAim() end

---a linear turn towards position + dir over time seconds
---@param dir Engine.Vector3
---@param time number
function MonsterScript:Rotate(dir, time) end

---the body capsule and the melee reporter on or off
---@param enable boolean
function MonsterScript:EnableCollide(enable) end

---the body swept forward over radius + distance against the player: hit, position, normal
---@param distance number
---@return boolean
---@return Engine.Vector3
---@return Engine.Vector3
function MonsterScript:MeleeAttack(distance) end

---copies this object's pose every frame; nil clears it
---@param anchor Engine.GameObject?
function MonsterScript:FollowAnchor(anchor) end

---the monster an animator on this object reports to: up through the parents, none past a MonsterLod
---@param from Engine.GameObject?
---@return MonsterScript?
function MonsterScript.FindOwner(from) end

---the ratio AimRatio set; 1 after Init
---@return number
function MonsterScript:GetAimRatio() end

---The hop of a split-off monster: the jump's arc under BattleConfig.DropItemGravity, without collision test; Stop puts the monster at its final height.
---@class MonsterSplitMoveToDir : IMonsterMove
---@field Dir Engine.Vector3 unit direction
---@field YSpeed number the upward start speed: time × DropItemGravity / 2
---@field FinalHeight number
MonsterSplitMoveToDir = {}

function MonsterSplitMoveToDir:Update() end

---the final height
function MonsterSplitMoveToDir:Stop() end

---false
---@return boolean
function MonsterSplitMoveToDir:CanBeRepulsed() end

---Fields of battle.ntf_battle_frame_data by number: 1, 5, 6, 7, 8 integers; 3 appends a slot / the list.
---@class NtfBattleFrameDataDecorator
---@overload fun(): NtfBattleFrameDataDecorator
NtfBattleFrameDataDecorator = {}

---@param target ProtoMessage
---@param value ValueObject
---@param fieldNumber integer
function NtfBattleFrameDataDecorator:SetValue(target, value, fieldNumber) end

---@param target ProtoMessage
---@param fieldNumber integer
---@return ValueObject
function NtfBattleFrameDataDecorator:GetValue(target, fieldNumber) end

---The pool of battle.ntf_battle_frame_data: a recycled frame returns its slots.
---@class NtfBattleFrameDataPool : IProtoPool
---@field POOL_SIZE_LIMIT integer
---@overload fun(): NtfBattleFrameDataPool
NtfBattleFrameDataPool = {}

---Fields of battle.one_cmd by number: 1 cmd_id; 2 UID (unsigned); 3 cmd_data (a byte array).
---@class OneCmdDecorator
---@overload fun(): OneCmdDecorator
OneCmdDecorator = {}

---@param target ProtoMessage
---@param value ValueObject
---@param fieldNumber integer
function OneCmdDecorator:SetValue(target, value, fieldNumber) end

---@param target ProtoMessage
---@param fieldNumber integer
---@return ValueObject
function OneCmdDecorator:GetValue(target, fieldNumber) end

---The pool of battle.one_cmd: a recycled command returns its payload to the buffer pool; DeepCopy copies it.
---@class OneCmdPool : IProtoPool
---@field POOL_SIZE_LIMIT integer
---@overload fun(): OneCmdPool
OneCmdPool = {}

---Fields of battle.ntf_battle_frame_data.one_slot by number: 1 slot; 3 appends a command / the list.
---@class OneSlotDecorator
---@overload fun(): OneSlotDecorator
OneSlotDecorator = {}

---@param target ProtoMessage
---@param value ValueObject
---@param fieldNumber integer
function OneSlotDecorator:SetValue(target, value, fieldNumber) end

---@param target ProtoMessage
---@param fieldNumber integer
---@return ValueObject
function OneSlotDecorator:GetValue(target, fieldNumber) end

---The pool of battle.ntf_battle_frame_data.one_slot: a recycled slot returns its commands.
---@class OneSlotPool : IProtoPool
---@field POOL_SIZE_LIMIT integer
---@overload fun(): OneSlotPool
OneSlotPool = {}

---A lookup table and its amount, set in the scene.
---@class PEConfig : Engine.Component
---@field lutTex Engine.Texture2D?
---@field lutAmount number
PEConfig = {}

---The parameters of an HTTP call: a host map (Engine.Map) that keeps its keys in the order they were first set. `local d = ParamDictionary()` makes an empty one; `d.level = 3` or `d["level"] = 3` adds a key at the end, setting a key again replaces its value and keeps its place, `d.level = nil` removes it; pairs(d) walks it in insertion order; d.Count, d:ContainsKey(k), d:Remove(k), d:Clear(), and d:Get(k) / d:Set(k, v) for keys named like these members. Values are strings, integers, floats or booleans and keep their Lua kind (math.type of a value read back is what was set). Passed to GameHttpTool.GamePost, HttpSender.Post and the like, the dictionary itself goes to the host, so "cmd" and "sig" appear in it after the call. A plain Lua table is accepted too and copied, but a table has no order of its own: its pairs are sent in Lua's traversal order. Text form of the values, the same in the signed text and in the request body: strings as they are (no escaping), integers in decimal (3 gives "3", math.maxinteger "9223372036854775807"), floats in the shortest form that reads back to the same value (0.5 gives "0.5", 1/3 "0.3333333333333333", 1e16 "1e+16", inf "inf"), so a float with an integral value such as 3.0 is sent as "3" like the integer 3, though it stays a float in the dictionary; booleans "True" and "False". Inside a hotfix replacement of the dictionary's own methods (Set, Remove, Clear, ContainsKey, IndexOf, Count, Empty), self is the dictionary as the same kind of map.
---@class ParamDictionary
---@overload fun(): ParamDictionary
ParamDictionary = {}

---On an effect: divides the local scale of every particle system on its object and below by CameraRectWidthRate.
---@class ParticleScaleAdapt : Engine.Component
ParticleScaleAdapt = {}

---A unit's hit flash: a white rim for frames 0 to 3, a red one for 4 to 7, none from 8; made by PawnScript.Init over the unit's renderers.
---@class PawnHitFlash
---@field Over boolean no flash runs
---@field Frame integer frames since the flash started
PawnHitFlash = {}

---starts the flash again from frame 0
function PawnHitFlash:Show() end

---one frame of the flash
function PawnHitFlash:Update() end

---"_RimColor" and "_RimPower" on every collected renderer's own material
---@param color Engine.Color
---@param power number
function PawnHitFlash:SetRimLight(color, power) end

---forgets the collected renderers
function PawnHitFlash:Clear() end

---Lets a moving unit shove the blocking monsters ahead of it by a third of its motion; made with the unit's object (its character controller, else its capsule collider).
---@class PawnPusher
---@overload fun(unit: Engine.GameObject?): PawnPusher
PawnPusher = {}

---pushes the blocking monsters ahead of a planned move: whether any was met, and whether any could not move (then the unit should not move)
---@param position Engine.Vector3
---@param motion Engine.Vector3
---@return boolean
---@return boolean
function PawnPusher:TryPush(position, motion) end

---drops the unit and its colliders
function PawnPusher:Dispose() end

---The unit component on every battle unit: its identity, kind, muzzles, attack position and direction, and its hit and dying flashes.
---@class PawnScript : Engine.Component
---@field PawnType string one of the PawnType strings; empty until set
---@field PawnID integer the unit's identity; distinct units carry distinct ids; 0 means no pawn
---@field Movable boolean kept for the scripts; no component reads it
---@field MuzzleFx Engine.GameObject? where the muzzle flash effect is placed
---@field Muzzle Engine.GameObject? fire point 0
---@field Muzzle1 Engine.GameObject?
---@field Muzzle2 Engine.GameObject?
---@field Muzzle3 Engine.GameObject?
---@field Muzzle4 Engine.GameObject?
---@field Muzzle5 Engine.GameObject?
---@field Muzzle6 Engine.GameObject?
---@field Muzzle7 Engine.GameObject?
---@field Muzzle8 Engine.GameObject?
---@field Muzzle9 Engine.GameObject?
---@field Radius number the body radius given to Init
---@field Turret TurretScript? the turret found by Init; nil without one
---@field HitFlash PawnHitFlash? nil before Init and after Dispose
---@field WaitDeadFlash PawnWaitDeadFlash? nil until ShowWaitDeadFlash
---@field MuzzleCount integer
PawnScript = {}

---stores the body radius, finds the turret on the same object, makes the hit flash over the renderers
---@param radius number
function PawnScript:Init(radius) end

---restarts the hit flash at frame 0
function PawnScript:ShowHitFlash() end

---starts the dying flash, once; hit flashes stop showing
function PawnScript:ShowWaitDeadFlash() end

---drops both flashes, leaving a white rim of power 0
function PawnScript:Dispose() end

---0: Muzzle, 1 to 9: Muzzle1 to Muzzle9, else nil
---@param index integer
---@return Engine.GameObject?
function PawnScript:GetMuzzle(index) end

---the muzzle's world position, else the turret's attack position, else the unit's position
---@param index integer
---@return Engine.Vector3
function PawnScript:GetAttackPosition(index) end

---@return Engine.Vector3
function PawnScript:GetPosition() end

---the turret's attack direction, else the unit's forward with y set to 0 (not renormalised)
---@return Engine.Vector3
function PawnScript:GetAttackDirection() end

---the turret's muzzle object; nil without one
---@return Engine.GameObject?
function PawnScript:GetMasterMuzzle() end

---MuzzleFx, else the turret's muzzle object, else the unit's object
---@return Engine.GameObject?
function PawnScript:GetMuzzleFx() end

---What kind of unit a pawn is: triggers react only to "Player"; bullets treat a "Scene" pawn like a wall.
---@class PawnType
---@field Player string
---@field Monster string
---@field Wingman string
---@field Scene string
PawnType = {}

---A dying unit's flash: red, white and off in turns of two frames, brighter by 0.2 every three frames.
---@class PawnWaitDeadFlash
---@field Frame integer frames since the flash started
PawnWaitDeadFlash = {}

---one frame of the flash
function PawnWaitDeadFlash:Update() end

---The smaller base of image effects: disabled where image effects do not run.
---@class PostEffectsBase : Engine.Component
PostEffectsBase = {}

---Encodes and decodes the battle messages in the standard protocol-buffer encoding, pooled.
---@class ProtoBufSerializer
---@field Instance ProtoBufSerializer
ProtoBufSerializer = {}

function ProtoBufSerializer:Init() end

function ProtoBufSerializer:Dispose() end

---writes the message at the stream buffer's position and moves past it; an error when it does not fit
---@param dest CustomDataStruct.StreamBuffer
---@param instance ProtoMessage
function ProtoBufSerializer.Serialize(dest, instance) end

---one message of `type` from the next `length` bytes at the position; nil (logged) for bad bytes
---@param source CustomDataStruct.StreamBuffer
---@param type table
---@param length integer
---@return ProtoMessage?
---@overload fun(source: CustomDataStruct.ByteArray?, type: table, length: integer): ProtoMessage?
function ProtoBufSerializer.Deserialize(source, type, length) end

---The message pools by message type.
---@class ProtoFactory
ProtoFactory = {}

---the first pool registered for a type stays
---@param protoType table
---@param protoPool IProtoPool?
function ProtoFactory.AddProtoPool(protoType, protoPool) end

---@param protoType table
function ProtoFactory.RemoveProtoPool(protoType) end

---an object from the type's pool; nil when the type has none
---@param protoType table
---@return ProtoMessage?
function ProtoFactory.Get(protoType) end

---back to the pools with every child, in one call
---@param protoData ProtoMessage?
function ProtoFactory.Recycle(protoData) end

---the pool's copy (an error when the pool cannot copy); nil without a pool
---@param protoData ProtoMessage?
---@return ProtoMessage?
function ProtoFactory.DeepCopy(protoData) end

function ProtoFactory.Dispose() end

function ProtoFactory.ClearProtoPool() end

---The base of the battle messages: pooled objects that keep the fields they do not recognise.
---@class ProtoMessage
ProtoMessage = {}

---Local notifications scheduled by name on the channel "NotificationId".
---@class PushNotification
---@field name2NotificationID Engine.Map the names scheduled in this run, to their ids
---@field NotificationIdKey string
PushNotification = {}

function PushNotification.Init() end

---@param id integer
---@param name string
---@param delay integer
---@param repeat_ integer
---@param title string
---@param body string
function PushNotification.AddPushNotification(id, name, delay, repeat_, title, body) end

---@param name string
function PushNotification.RemovePushNotification(name) end

function PushNotification.RemoveAllPushNotification() end

---On a raw image: on a screen wider than the design, shows the centred section of its texture.
---@class RawImageAdapt : Engine.Component
RawImageAdapt = {}

---Reusable 20-record hit buffers for the all-hits queries, first in, first out. Return each buffer in the frame you took it.
---@class RaycastHitPool
---@field Count integer buffers waiting in the queue
---@field BufferLength integer
RaycastHitPool = {}

---the oldest returned buffer, or a new Engine.RaycastHitBuffer of 20 records
---@return Engine.RaycastHitBuffer?
function RaycastHitPool.GetRaycastHitBuff() end

---puts a buffer back at the end
---@param raycast Engine.RaycastHitBuffer?
function RaycastHitPool.RecycleRaycastHit(raycast) end

---Physics queries shaped for the battle; each answers whether something on the layer mask was hit.
---@class RaycastTool
RaycastTool = {}

---a ray at height 0.5 from above `from` to above `to`, as long as their horizontal distance
---@param from Engine.Vector3
---@param to Engine.Vector3
---@param layerMask integer
---@return boolean
function RaycastTool.CheckHitFromTo(from, to, layerMask) end

---a ray from `from` along `direction`, `distance` long
---@param from Engine.Vector3
---@param direction Engine.Vector3
---@param distance number
---@param layerMask integer
---@return boolean
function RaycastTool.CheckHitDirection(from, direction, distance, layerMask) end

---a sweep of the collider's capsule, upright whatever the node's rotation
---@param capsule Engine.CapsuleCollider
---@param dir Engine.Vector3
---@param maxDistance number
---@param layerMask integer
---@return boolean
function RaycastTool.CapsuleCast(capsule, dir, maxDistance, layerMask) end

---the same sweep; the first hit as a second result
---@param capsule Engine.CapsuleCollider
---@param dir Engine.Vector3
---@param maxDistance number
---@param layerMask integer
---@return boolean
---@return Engine.RaycastHit
function RaycastTool.CapsuleCastHit(capsule, dir, maxDistance, layerMask) end

---a sweep of the collider's box, turned with its node
---@param box Engine.BoxCollider
---@param dir Engine.Vector3
---@param maxDistance number
---@param layerMask integer
---@return boolean
function RaycastTool.BoxCast(box, dir, maxDistance, layerMask) end

---Fans game events out to attribution and cloud analytics; play time, tutorial steps, once-only events.
---@class ReporterTool
---@field isStarted boolean
---@field lastTime integer start of the current play interval, Unix seconds
---@field OnlineTimeKey string
---@field EventOnlineTime string
---@field EventNewbieGuide string
ReporterTool = {}

---@param eventName string
---@param values Engine.Map?
function ReporterTool.ReportEvent(eventName, values) end

---@param eventName string
---@param values Engine.Map?
---@param isOnce boolean
function ReporterTool.SendAttributionEvent(eventName, values, isOnce) end

---@param stepID string
function ReporterTool.ReportNewbieGuide(stepID) end

---@param seconds integer
function ReporterTool.ReportOnlineTime(seconds) end

function ReporterTool.Start() end

---@param focus boolean
function ReporterTool.OnApplicationFocus(focus) end

function ReporterTool.RecordOnlineTime() end

---@param dic Engine.Map?
---@return string
function ReporterTool.DictionaryToJson(dic) end

---the source of now in Unix seconds (nil: the system clock)
---@param clock (fun(): integer)?
function ReporterTool.SetClock(clock) end

---Rewarded video ads: one ad kept loaded, failed loads retried after 2, 4, ... 64 s, the platform's callbacks raised as events on the main thread, ad revenue reported to attribution and analytics.
---@class RewardedVideo
---@field OnRewardedVideoAdPlayClosed Engine.Event OnRewardedVideoAdPlayClosedEvent: raised with true when the viewer earned the reward
---@field OnRewardedVideoAdLoaded Engine.Event
---@field OnRewardedVideoAdPlay Engine.Event
---@field OnRewardedVideoAdPlayFailed Engine.Event
---@field OnRewardedVideoAdClicked Engine.Event
---@field TLVStageDic Engine.Map the revenue milestones in order: event name to accumulated revenue (US dollars)
---@field CurrentLTV number the accumulated ad revenue
---@field RetryAttempt integer consecutive load failures
---@field IsRetryPending boolean
---@field LTVKey string
---@field TaichiTroasCache string
---@field EventADSuccessRevenue string
RewardedVideo = {}

function RewardedVideo.InitializeSdk() end

function RewardedVideo.InitializeRewardedAds() end

---true when an ad is ready; otherwise starts a load unless a retry waits
---@return boolean
function RewardedVideo.IsRewardedAdReady() end

---@param scenario string
function RewardedVideo.ShowRewardedAd(scenario) end

---the last load failure's code; 204 (no fill) while a load runs
---@return integer
function RewardedVideo.GetLastErrorCode() end

---@class SDK
SDK = {}

---starts every platform service in its fixed order, the crash reporter first
function SDK.Initialize() end

---Objects from the built-in resources, and lookups by a path of child names.
---@class SceneObjectTool
SceneObjectTool = {}

---a copy of the built-in template at `url`, kept across scene loads; nil when there is none
---@param url string
---@return Engine.GameObject?
function SceneObjectTool.Instantiate(url) end

---walks from `parent` one direct child per "/"-separated name; nil for an absent parent or a missing step
---@param parent Engine.GameObject?
---@param url string
---@return Engine.GameObject?
function SceneObjectTool.Find(parent, url) end

---Sets the global shader float _UnscaledTime to the seconds since start-up, every frame.
---@class ShaderGlobal : Engine.Component
ShaderGlobal = {}

---Draws each frame of its camera through SkyLightMaterial.
---@class SkyLight : PostEffectsBase
---@field SkyLightMaterial Engine.Material?
SkyLight = {}

---The scene tags of the interface camera, the game camera rig and the game camera.
---@class Tag
---@field GuiCamera string
---@field GameCameraRoot string
---@field MainCamera string
Tag = {}

---@class ThreadCheckAndroidJavaClass
ThreadCheckAndroidJavaClass = {}

---the Java class; off the main thread it logs and fails
---@param className string
---@return Engine.AndroidJavaClass?
function ThreadCheckAndroidJavaClass.New(className) end

---@class ThreadCheckAndroidJavaObject
ThreadCheckAndroidJavaObject = {}

---a new Java object; off the main thread it logs and fails
---@param className string
---@param ... any
---@return Engine.AndroidJavaObject?
function ThreadCheckAndroidJavaObject.New(className, ...) end

---@class ThreadUtil
---@field mainThreadId integer the main thread's managed id; 0 until recorded
ThreadUtil = {}

function ThreadUtil.InitMainThread() end

---@return boolean
function ThreadUtil.IsCurrentMainThread() end

---Unix time stamps (32-bit seconds; fractions round to the nearest, ties to even) and date texts.
---@class TimeUtil
TimeUtil = {}

---seconds from 1970-01-01 00:00:00 to `time`, read as it is
---@param time DateTime
---@return integer
---@overload fun(): integer
function TimeUtil.GetTimestamp(time) end

---the local time now read as if it were UTC
---@return integer
function TimeUtil.GetLocalTimestamp() end

---plus the local offset from UTC
---@param timestamp integer
---@return integer
function TimeUtil.TimestampToLocal(timestamp) end

---the local time now, "yyyy-MM-dd HH:mm:ss"
---@return string
function TimeUtil.GetyyyyMMddHHmmss() end

---the Unix time in the fixed zone UTC+8, "yyyy-MM-dd HH:mm:ss"
---@param timestamp integer
---@return string
function TimeUtil.GetyyyyMMddHHmmssByTimestamp(timestamp) end

---to the nearest, ties to even, clamped to 32 bits
---@param seconds number
---@return integer
function TimeUtil.RoundToInt32(seconds) end

---A trigger area that reports the player's tank inside it at most once every interval (onCollideMaster).
---@class TrapScript : Engine.Component
---@field onCollideMaster Engine.Event the player's tank is inside
---@field Interval number
---@field LastCollideMasterTime number
TrapScript = {}

---seconds between two reports; the first after 0.5 + interval
---@param interval number
function TrapScript:Init(interval) end

---scales the trap to radius
---@param radius number
function TrapScript:ResizeSphere(radius) end

---sizes the box collider (x, 2, max(x, z)), reaching x / 2 behind the trap
---@param x number
---@param z number
function TrapScript:ResizeCube(x, z) end

---The rotating gun of a unit: bound by name to a gun node below the unit, it turns towards an aim target by RotateSpeed of the remaining turn each frame, and answers where and in which direction the gun shoots.
---@class TurretScript : Engine.Component
---@field RotateSpeed number fraction of the remaining turn made each frame (0.3)
---@field Turret Engine.GameObject? the gun object
---@field MuzzleTrans Engine.Transform? the gun's child "Muzzle", or nil
---@field TurretName string the path given to Init or Reload
---@field AimTarget Engine.Transform? the node aimed at, or nil
TurretScript = {}

---the same as Reload
---@param turretName string
---@param aim boolean
function TurretScript:Init(turretName, aim) end

---binds the gun node at this slash path below the unit (with its child "Muzzle"); clears the target and the pause; logs "<unit>.<path> find turret fail" and changes nothing else when there is none
---@param turretName string
---@param aim boolean
function TurretScript:Reload(turretName, aim) end

---aims at this object from now on; nil keeps the target
---@param aimTarget Engine.GameObject?
function TurretScript:StartAim(aimTarget) end

---forgets the target and sets the gun straight at once
function TurretScript:StopAim() end

---clearing the pause runs one aim step at once
---@param pause boolean
function TurretScript:PauseAim(pause) end

---multiplies RotateSpeed; 0 or less stops turning
---@param ratio number
function TurretScript:AimRatio(ratio) end

---turns the gun linearly over time to look along dir
---@param dir Engine.Vector3
---@param time number
function TurretScript:Rotate(dir, time) end

---the gun's forward with y set to 0
---@return Engine.Vector3
function TurretScript:GetAttackDirection() end

---the muzzle's position, else gun position + (0, 0.2, 0) + 0.2 × attack direction
---@return Engine.Vector3
function TurretScript:GetAttackPosition() end

---one aim step
function TurretScript:TryAim() end

---On the interface camera: the same viewport narrowing, without painting the bars.
---@class UICameraAdapt : Engine.Component
UICameraAdapt = {}

---The launcher's modal message box: a title, a message and one, two or three buttons.
---@class UINoticeTip : Engine.Component
---@field Instance UINoticeTip? the singleton, found or created under "Boot"
---@field LastClickIndex integer the last pressed button; -1 while a box is open and unanswered
---@field IsShowing boolean
---@field ViewObject Engine.GameObject? the view, parts found by path
---@field isDone boolean
---@field progress number
UINoticeTip = {}

---does nothing: reading Instance first creates the singleton
function UINoticeTip:Startup() end

---Dispose, forget the instance, destroy its object
function UINoticeTip:DestroySelf() end

function UINoticeTip:Dispose() end

---@param title string
---@param content string
---@param btnText string
---@param callback (fun())?
function UINoticeTip:ShowOneButtonTip(title, content, btnText, callback) end

---@param title string
---@param content string
---@param btnText1 string
---@param btnText2 string
---@param callback1 (fun())?
---@param callback2 (fun())?
function UINoticeTip:ShowTwoButtonTip(title, content, btnText1, btnText2, callback1, callback2) end

---@param title string
---@param content string
---@param btnText1 string
---@param btnText2 string
---@param btnText3 string
---@param callback1 (fun())?
---@param callback2 (fun())?
---@param callback3 (fun())?
function UINoticeTip:ShowThreeButtonTip(title, content, btnText1, btnText2, btnText3, callback1, callback2, callback3) end

---hides the view; the box still waits for its answer
function UINoticeTip:HideTip() end

---@return UINoticeTip.Response
function UINoticeTip:WaitForResponse() end

---The server addresses of the launcher, the updater and the platform services.
---@class URLSetting
---@field START_UP_URL string the release start-up URL, or the test one when "TestMode" > 0
---@field SERVER_RESOURCE_URL string
---@field APP_DOWNLOAD_URL string
---@field LOGIN_URL string
---@field REPORT_ERROR_URL string empty: the log does not capture the engine's errors for upload
---@field SERVER_LIST_URL string
---@field NOTICE_URL string
---@field TEST_MODE_KEY string
URLSetting = {}

---A box for one field value crossing an accessor: Get wraps, Value unwraps.
---@class ValueObject
---@field HasValue boolean
---@overload fun(): ValueObject
ValueObject = {}

---@param value integer
---@return ValueObject
---@overload fun(value: number): ValueObject
---@overload fun(value: boolean): ValueObject
---@overload fun(value: CustomDataStruct.ByteArray?): ValueObject
---@overload fun(value: ProtoMessage?): ValueObject
function ValueObject.Get(value) end

---the value held: a number, boolean, byte array, message, a Lua list of messages, or nil
---@param ... any
---@return any
function ValueObject:Value(...) end

---The hull's looks of the player's tank: the gun's anchor, track textures that scroll with the distance driven, exhaust trails.
---@class VehicleScript : Engine.Component
---@field TurretAnchor Engine.GameObject? where the gun sits on the hull
---@field Dir number sign (and factor) of the track scroll (1)
---@field SpeedRate number texture offset per world unit driven (0.3)
---@field TailRate number kept for the scripts (8)
---@field WaitSpeed number texture offset per second while standing; 0: still (0)
---@field TrackRender Engine.List the track renderers; a copy
---@field Tail Engine.List the trail particle systems; a copy
---@field UvOffset Engine.Vector2 the current track texture offset
---@field TrackMaterialCount integer how many track materials were collected
VehicleScript = {}

---switches every trail's object on or off
---@param show boolean
function VehicleScript:ShowTail(show) end

---Loads one asset by its package path: done at once when it was cached, else when its bundle loader is done.
---@class AssetBundles.AssetAsyncLoader : AssetBundles.BaseAssetAsyncLoader
---@field Sequence integer the object's number in its pool, from 1, kept for life
---@field sequence integer objects made so far
---@field isOver boolean
---@field assetbundleLoader AssetBundles.BaseAssetBundleAsyncLoader? the bundle loader it waits on, or nil
---@field AssetName string the package path of the asset
AssetBundles.AssetAsyncLoader = {}

---advances by one frame (the manager does this)
function AssetBundles.AssetAsyncLoader:Update() end

---@return boolean
function AssetBundles.AssetAsyncLoader:IsDone() end

---0..1; 1 once done
---@return number
function AssetBundles.AssetAsyncLoader:Progress() end

---clears the operation and returns it to its pool; once per operation
function AssetBundles.AssetAsyncLoader:Dispose() end

---done at once with asset (one the manager or its operations hold, or nil)
---@param assetName string
---@param asset Engine.Object?
---@overload fun(self: AssetBundles.AssetAsyncLoader, assetName: string, loader: AssetBundles.BaseAssetBundleAsyncLoader?)
function AssetBundles.AssetAsyncLoader:Init(assetName, asset) end

---Loads one bundle with its dependencies; once done, every asset of the bundle is in the manager's asset cache. Progress before that: the share of awaited bundles arrived, each still awaited counting with its request's progress, at most 0.99.
---@class AssetBundles.AssetBundleAsyncLoader : AssetBundles.BaseAssetBundleAsyncLoader
---@field Sequence integer the object's number in its pool, from 1, kept for life
---@field sequence integer objects made so far
---@field waitingList Engine.List the bundles still awaited
---@field waitingCount integer the bundles awaited at the start
---@field isOver boolean
AssetBundles.AssetBundleAsyncLoader = {}

---advances by one frame (the manager does this)
function AssetBundles.AssetBundleAsyncLoader:Update() end

---@return boolean
function AssetBundles.AssetBundleAsyncLoader:IsDone() end

---0..1; 1 once done
---@return number
function AssetBundles.AssetBundleAsyncLoader:Progress() end

---clears the operation and returns it to its pool; once per operation
function AssetBundles.AssetBundleAsyncLoader:Dispose() end

---@param name string
---@param dependences Engine.List
function AssetBundles.AssetBundleAsyncLoader:Init(name, dependences) end

---The fixed names of the bundle layout.
---@class AssetBundles.AssetBundleConfig
---@field AssetBundlesFolderName string
---@field AssetBundleSuffix string
---@field AssetsFolderName string
---@field AssetsPathMapFileName string
---@field AssetBundleServerUrlFileName string
---@field CommonMapPattern string
---@field RepairListFileName string
AssetBundles.AssetBundleConfig = {}

---Loads bundles and assets with their dependencies, caches them, counts references to bundles and runs every data request through one queue with at most five in flight. Its operations are waitable: yield them to a CoroutineRunner or poll isDone.
---@class AssetBundles.AssetBundleManager : Engine.Component
---@field Instance AssetBundles.AssetBundleManager? the singleton, found or created under "Boot"
---@field curManifest AssetBundles.Manifest?
---@field DownloadUrl string the resource server's base URL
---@field IsProcessRunning boolean true while requests or loaders are active
---@field MAX_ASSET_BUNDLE_CREATE_NUM integer
---@field ManifestBundleName string
AssetBundles.AssetBundleManager = {}

---does nothing: reading Instance first creates the singleton
function AssetBundles.AssetBundleManager:Startup() end

---Dispose, forget the instance, destroy its object
function AssetBundles.AssetBundleManager:DestroySelf() end

function AssetBundles.AssetBundleManager:Dispose() end

---@param assetBundleName string
---@param resident boolean
function AssetBundles.AssetBundleManager:SetAssetBundleResident(assetBundleName, resident) end

---@param assetBundleName string
---@return boolean
function AssetBundles.AssetBundleManager:IsAssetBundleResident(assetBundleName) end

---@param assetBundleName string
---@return boolean
function AssetBundles.AssetBundleManager:IsAssetBundleLoaded(assetBundleName) end

---@param assetBundleName string
---@return Engine.AssetBundle?
function AssetBundles.AssetBundleManager:GetAssetBundleCache(assetBundleName) end

---0 when not counted
---@param assetBundleName string
---@return integer
function AssetBundles.AssetBundleManager:GetReferenceCount(assetBundleName) end

---@param assetName string
---@return boolean
function AssetBundles.AssetBundleManager:IsAssetLoaded(assetName) end

---@param assetName string
---@return Engine.Object?
function AssetBundles.AssetBundleManager:GetAssetCache(assetName) end

---caches asset (one the manager or its operations hold, or nil) under assetName, replacing an entry
---@param assetName string
---@param asset Engine.Object?
function AssetBundles.AssetBundleManager:AddAssetCache(assetName, asset) end

---@param assetName string
function AssetBundles.AssetBundleManager:ClearAssetsCacheByName(assetName) end

function AssetBundles.AssetBundleManager:ClearAssetsCache() end

---caches the loaded bundle's assets (those ending in postfix, when it is not empty)
---@param assetBundleName string
---@param postfix string
function AssetBundles.AssetBundleManager:AddAssetBundleAssetsCache(assetBundleName, postfix) end

---a plain GET of url; timeout in seconds, 0: none
---@param url string
---@param timeout integer?
---@return AssetBundles.ResourceWebRequester?
function AssetBundles.AssetBundleManager:DownloadWebResourceAsync(url, timeout) end

---DownloadUrl followed by filePath, without a time limit; nil when DownloadUrl is empty
---@param filePath string
---@param ab boolean?
---@param timeout integer?
---@return AssetBundles.ResourceWebRequester?
function AssetBundles.AssetBundleManager:DownloadAssetFileAsync(filePath, ab, timeout) end

---@param filePath string
---@param timeout integer?
---@return AssetBundles.ResourceWebRequester?
function AssetBundles.AssetBundleManager:DownloadAssetBundleAsync(filePath, timeout) end

---a data file, the persistent copy first unless streamingAssetsOnly
---@param filePath string
---@param streamingAssetsOnly boolean?
---@return AssetBundles.ResourceWebRequester?
function AssetBundles.AssetBundleManager:RequestAssetFileAsync(filePath, streamingAssetsOnly) end

---@param assetBundleName string
---@return AssetBundles.ResourceWebRequester?
function AssetBundles.AssetBundleManager:RequestAssetBundleAsync(assetBundleName) end

---@param assetBundleName string
---@return AssetBundles.ResourceWebRequester?
function AssetBundles.AssetBundleManager:GetAssetBundleAsyncCreator(assetBundleName) end

---@param assetBundleName string
---@return AssetBundles.BaseAssetBundleAsyncLoader?
function AssetBundles.AssetBundleManager:LoadAssetBundleAsync(assetBundleName) end

---nil (logged) for a path the mapping does not know; assetType restricts nothing
---@param assetPath string
---@param assetType Engine.AssetKind?
---@return AssetBundles.BaseAssetAsyncLoader?
function AssetBundles.AssetBundleManager:LoadAssetAsync(assetPath, assetType) end

---@param assetPath string
---@return boolean
---@return string
---@return string
function AssetBundles.AssetBundleManager:MapAssetPath(assetPath) end

---false, nothing unloaded, while the bundle is referenced
---@param assetBundleName string
---@param unloadAllLoadedObjects boolean
---@param unloadDependencies boolean
---@return boolean
function AssetBundles.AssetBundleManager:UnloadUnusedAssetBundle(assetBundleName, unloadAllLoadedObjects, unloadDependencies) end

---the number of bundles unloaded
---@param unloadAllLoadedObjects boolean
---@param unloadDependencies boolean
---@return integer
function AssetBundles.AssetBundleManager:UnloadAllUnusedResidentAssetBundles(unloadAllLoadedObjects, unloadDependencies) end

---loads the manifest and the mapping, then calls callback (may be nil); wait on the result
---@param callback (fun())?
---@return Engine.RunningSequence
function AssetBundles.AssetBundleManager:Initialize(callback) end

---waits for the requests in flight, empties the caches, then calls callback (may be nil); wait on the result
---@param callback (fun())?
---@return Engine.RunningSequence
function AssetBundles.AssetBundleManager:Cleanup(callback) end

---Where bundles and data files are (the persistent copy first), and asset path rules.
---@class AssetBundles.AssetBundleUtility
AssetBundles.AssetBundleUtility = {}

---the package's bundle folder, joined with assetPath when given
---@param assetPath string?
---@return string
function AssetBundles.AssetBundleUtility.GetStreamingAssetsFilePath(assetPath) end

---the same as GetStreamingAssetsFilePath
---@param assetPath string?
---@return string
function AssetBundles.AssetBundleUtility.GetStreamingAssetsDataPath(assetPath) end

---the persistent bundle folder, joined with assetPath when given
---@param assetPath string?
---@return string
function AssetBundles.AssetBundleUtility.GetPersistentDataPath(assetPath) end

---"file://" followed by the persistent data path
---@param assetPath string?
---@return string
function AssetBundles.AssetBundleUtility.GetPersistentFilePath(assetPath) end

---@param filePath string
---@return boolean
function AssetBundles.AssetBundleUtility.CheckPersistentFileExists(filePath) end

---the persistent copy when it exists, else the package's
---@param filePath string
---@return string
function AssetBundles.AssetBundleUtility.GetAssetBundleFileUrl(filePath) end

---@param assetPath string
---@return string
function AssetBundles.AssetBundleUtility.PackagePathToAssetsPath(assetPath) end

---@param assetPath string
---@return boolean
function AssetBundles.AssetBundleUtility.IsPackagePath(assetPath) end

---@param assetPath string
---@return string
function AssetBundles.AssetBundleUtility.AssetsPathToPackagePath(assetPath) end

---"UI/Prefabs/View" gives "ui/prefabs/view.assetbundle"
---@param assetPath string
---@return string
function AssetBundles.AssetBundleUtility.AssetBundlePathToAssetBundleName(assetPath) end

---false for "..", absolute paths, backslashes, empty segments
---@param assetPath string
---@return boolean
function AssetBundles.AssetBundleUtility.IsSafeAssetPath(assetPath) end

---Which bundle holds which asset, read from the text of "AssetsMap.bytes".
---@class AssetBundles.AssetsPathMapping
---@field AssetName string "Assets/AssetsPackage/AssetsMap.bytes"
---@field AssetBundleName string "assetsmap_bytes.assetbundle"
---@field PATTREN string
---@overload fun(): AssetBundles.AssetsPathMapping
AssetBundles.AssetsPathMapping = {}

---parses the mapping text; bad lines are logged and skipped
---@param content string
function AssetBundles.AssetsPathMapping:Initialize(content) end

---true, the bundle and the package path when the mapping knows assetPath
---@param assetPath string
---@return boolean
---@return string
---@return string
function AssetBundles.AssetsPathMapping:MapAssetPath(assetPath) end

---in file order; empty for an unknown bundle
---@param assetbundleName string
---@return Engine.List
function AssetBundles.AssetsPathMapping:GetAllAssetNames(assetbundleName) end

---@param assetName string
---@return string?
function AssetBundles.AssetsPathMapping:GetAssetBundleName(assetName) end

---Answers the engine's late-binding atlas requests by loading the atlas through the asset bundle manager.
---@class AssetBundles.AtlasLoader : Engine.Component
---@field pathFormat string
AssetBundles.AtlasLoader = {}

---What LoadAssetAsync hands out: the asset, once done.
---@class AssetBundles.BaseAssetAsyncLoader : AssetBundles.ResourceAsyncOperation
---@field asset Engine.Object? nil until done, and when the asset could not be loaded
AssetBundles.BaseAssetAsyncLoader = {}

---What LoadAssetBundleAsync hands out: the bundle, once done.
---@class AssetBundles.BaseAssetBundleAsyncLoader : AssetBundles.ResourceAsyncOperation
---@field assetBundleName string
---@field assetBundle Engine.AssetBundle? nil until done, and when the bundle could not be read
AssetBundles.BaseAssetBundleAsyncLoader = {}

---The bundle manifest of one build: names, 128-bit content hashes and dependencies.
---@class AssetBundles.Manifest
---@field assetBundleManifest any the loaded manifest object, or nil
---@field Length integer
---@field AssetBundleName string
---@field assetName string
---@overload fun(): AssetBundles.Manifest
AssetBundles.Manifest = {}

---@param assetBundle Engine.AssetBundle?
function AssetBundles.Manifest:LoadFromAssetBundle(assetBundle) end

---keeps the raw file bytes
---@param bytes Engine.ByteArray
function AssetBundles.Manifest:SaveBytes(bytes) end

---writes the kept bytes to the persistent "AssetBundles" file
function AssetBundles.Manifest:SaveToDiskCache() end

---32 hexadecimal digits; all zero without a manifest
---@param name string
---@return string
function AssetBundles.Manifest:GetAssetBundleHash(name) end

---@return Engine.List
function AssetBundles.Manifest:GetAllAssetBundleNames() end

---@return Engine.List
function AssetBundles.Manifest:GetAllAssetBundlesWithVariant() end

---transitive
---@param assetBundleName string
---@return Engine.List
function AssetBundles.Manifest:GetAllDependencies(assetBundleName) end

---@param assetBundleName string
---@return Engine.List
function AssetBundles.Manifest:GetDirectDependencies(assetBundleName) end

---the bundles of otherManifest that this one lacks or has with another hash, in its order
---@param otherManifest AssetBundles.Manifest
---@return Engine.List
function AssetBundles.Manifest:CompareTo(otherManifest) end

---A waitable operation of the asset bundle manager: wait until isDone (a CoroutineRunner waits on it directly), read the result, Dispose it once.
---@class AssetBundles.ResourceAsyncOperation
---@field isDone boolean
---@field progress number 0..1
AssetBundles.ResourceAsyncOperation = {}

---true while the operation is not done
---@return boolean
function AssetBundles.ResourceAsyncOperation:MoveNext() end

---always nil
function AssetBundles.ResourceAsyncOperation:Current() end

---does nothing
function AssetBundles.ResourceAsyncOperation:Reset() end

---A web request of the asset bundle manager: a bundle or plain data from the package, the persistent folder or a server. Queued until the manager starts it (at most five at once).
---@class AssetBundles.ResourceWebRequester : AssetBundles.ResourceAsyncOperation
---@field Sequence integer the object's number in its pool, from 1, kept for life
---@field sequence integer objects made so far
---@field text string? the downloaded data as text; nil before the request starts
---@field bytes Engine.ByteArray? the downloaded data as bytes (a copy); nil before the request starts
---@field assetBundle Engine.AssetBundle? the downloaded bundle; nil when it failed or is not a bundle
---@field isAssetBundleValid boolean whether an engine request exists
---@field error string? nil, or why the request failed
---@field isOver boolean
---@field timeout integer seconds; 0: none
---@field noCache boolean true when the caller, not the manager, consumes the result
---@field assetBundleName string the key it was requested under
---@field ab boolean a bundle download
---@field url string
---@field maxBytes integer the most bytes the response may hold, set before the request starts; 0: the settings' web.response_cap_mb
AssetBundles.ResourceWebRequester = {}

---advances by one frame (the manager does this)
function AssetBundles.ResourceWebRequester:Update() end

---@return boolean
function AssetBundles.ResourceWebRequester:IsDone() end

---0..1; 1 once done
---@return number
function AssetBundles.ResourceWebRequester:Progress() end

---clears the operation and returns it to its pool; once per operation
function AssetBundles.ResourceWebRequester:Dispose() end

---@param name string
---@param url string
---@param noCache boolean
---@param ab boolean
---@param timeout integer
function AssetBundles.ResourceWebRequester:Init(name, url, noCache, ab, timeout) end

function AssetBundles.ResourceWebRequester:Start() end

---One line of the asset path mapping. A copy.
---@class AssetBundles.ResourcesMapItem
---@field assetbundleName string
---@field assetName string the package path
---@overload fun(): AssetBundles.ResourcesMapItem
AssetBundles.ResourcesMapItem = {}

---Reads values in the binary writer's encoding; reading past the end is an error.
---@class CustomDataStruct.BinaryReader
CustomDataStruct.BinaryReader = {}

---@return boolean
function CustomDataStruct.BinaryReader:ReadBoolean() end

---@return integer
function CustomDataStruct.BinaryReader:ReadByte() end

---@return integer
function CustomDataStruct.BinaryReader:ReadSByte() end

---@return integer
function CustomDataStruct.BinaryReader:ReadInt16() end

---@return integer
function CustomDataStruct.BinaryReader:ReadUInt16() end

---@return integer
function CustomDataStruct.BinaryReader:ReadInt32() end

---@return integer
function CustomDataStruct.BinaryReader:ReadUInt32() end

---@return integer
function CustomDataStruct.BinaryReader:ReadInt64() end

---@return integer
function CustomDataStruct.BinaryReader:ReadUInt64() end

---@return number
function CustomDataStruct.BinaryReader:ReadSingle() end

---@return number
function CustomDataStruct.BinaryReader:ReadDouble() end

---a 16-byte decimal as a Lua number
---@return number
function CustomDataStruct.BinaryReader:ReadDecimal() end

---one UTF-16 unit
---@return integer
function CustomDataStruct.BinaryReader:ReadChar() end

---`count` UTF-16 units as a UTF-8 Lua string
---@param count integer
---@return string
function CustomDataStruct.BinaryReader:ReadChars(count) end

---@return string
function CustomDataStruct.BinaryReader:ReadString() end

---a pooled array
---@param count integer
---@return CustomDataStruct.ByteArray?
function CustomDataStruct.BinaryReader:ReadBytes(count) end

---@return integer
function CustomDataStruct.BinaryReader:Read7BitEncodedInt() end

---Writes values in the standard binary encoding (see BinaryWriterExtensions).
---@class CustomDataStruct.BinaryWriter
CustomDataStruct.BinaryWriter = {}

function CustomDataStruct.BinaryWriter:Flush() end

---@param value integer
function CustomDataStruct.BinaryWriter:Write7BitEncodedInt(value) end

---Named writes on a binary writer, one per encoding.
---@class CustomDataStruct.BinaryWriterExtensions
CustomDataStruct.BinaryWriterExtensions = {}

---@param writer CustomDataStruct.BinaryWriter
---@param value integer
function CustomDataStruct.BinaryWriterExtensions.WriteByte(writer, value) end

---@param writer CustomDataStruct.BinaryWriter
---@param value integer
function CustomDataStruct.BinaryWriterExtensions.WriteSbyte(writer, value) end

---@param writer CustomDataStruct.BinaryWriter
---@param value boolean
function CustomDataStruct.BinaryWriterExtensions.WriteBool(writer, value) end

---@param writer CustomDataStruct.BinaryWriter
---@param value integer
function CustomDataStruct.BinaryWriterExtensions.WriteShort(writer, value) end

---@param writer CustomDataStruct.BinaryWriter
---@param value integer
function CustomDataStruct.BinaryWriterExtensions.WriteUShort(writer, value) end

---@param writer CustomDataStruct.BinaryWriter
---@param value integer
function CustomDataStruct.BinaryWriterExtensions.WriteInt(writer, value) end

---@param writer CustomDataStruct.BinaryWriter
---@param value integer
function CustomDataStruct.BinaryWriterExtensions.WriteUInt(writer, value) end

---@param writer CustomDataStruct.BinaryWriter
---@param value integer
function CustomDataStruct.BinaryWriterExtensions.WriteLong(writer, value) end

---@param writer CustomDataStruct.BinaryWriter
---@param value integer
function CustomDataStruct.BinaryWriterExtensions.WriteULong(writer, value) end

---@param writer CustomDataStruct.BinaryWriter
---@param value number
function CustomDataStruct.BinaryWriterExtensions.WriteFloat(writer, value) end

---@param writer CustomDataStruct.BinaryWriter
---@param value number
function CustomDataStruct.BinaryWriterExtensions.WriteDouble(writer, value) end

---a Lua number as a 16-byte decimal
---@param writer CustomDataStruct.BinaryWriter
---@param value number
function CustomDataStruct.BinaryWriterExtensions.WriteDecimal(writer, value) end

---one UTF-16 unit (0 to 0xFFFF, not half of a surrogate pair) as UTF-8; any other value is an error
---@param writer CustomDataStruct.BinaryWriter
---@param value integer
function CustomDataStruct.BinaryWriterExtensions.WriteChar(writer, value) end

---the characters of a Lua string as UTF-8, no length (a byte that is not UTF-8 is written as U+FFFD)
---@param writer CustomDataStruct.BinaryWriter
---@param chars string
---@overload fun(writer: CustomDataStruct.BinaryWriter, chars: string, index: integer, count: integer)
function CustomDataStruct.BinaryWriterExtensions.WriteChars(writer, chars) end

---@param writer CustomDataStruct.BinaryWriter
---@param value string
function CustomDataStruct.BinaryWriterExtensions.WriteString(writer, value) end

---@param writer CustomDataStruct.BinaryWriter
---@param buffer CustomDataStruct.ByteArray
---@overload fun(writer: CustomDataStruct.BinaryWriter, buffer: CustomDataStruct.ByteArray, index: integer, count: integer)
function CustomDataStruct.BinaryWriterExtensions.WriteBuffer(writer, buffer) end

---A fixed-length byte array shared by reference (pooled arrays keep their identity). arr[i] from 0 (0..255), arr[i] = v, #arr and arr.Length; an index outside 0 ..< Length is an error. Bytes to every parameter that takes bytes; a parameter of this class that only reads it takes an Engine.ByteArray or a Lua string as a copy.
---@class CustomDataStruct.ByteArray
---@field Length integer
---@field [integer] integer
---@overload fun(length: integer): CustomDataStruct.ByteArray
CustomDataStruct.ByteArray = {}

---@param index integer
---@return integer
function CustomDataStruct.ByteArray:Get(index) end

---@param index integer
---@param value integer
function CustomDataStruct.ByteArray:Set(index, value) end

---a Lua string of the same bytes
---@return string
function CustomDataStruct.ByteArray:ToString() end

---a new array holding the bytes of a Lua string
---@param s string
---@return CustomDataStruct.ByteArray?
function CustomDataStruct.ByteArray.FromString(s) end

---A seekable stream over the whole of one byte array; it never grows.
---@class CustomDataStruct.MemoryStream
---@field Length integer
---@field Position integer
CustomDataStruct.MemoryStream = {}

---the next byte, or -1 at the end
---@return integer
function CustomDataStruct.MemoryStream:ReadByte() end

---@param value integer
function CustomDataStruct.MemoryStream:WriteByte(value) end

---the array itself, not a copy
---@return CustomDataStruct.ByteArray?
function CustomDataStruct.MemoryStream:GetBuffer() end

---A fixed-size byte buffer with a stream view, a binary reader and writer.
---@class CustomDataStruct.StreamBuffer
---@field canWrite boolean
---@field canRead boolean
---@field size integer
---@field memStream CustomDataStruct.MemoryStream
---@field binaryReader CustomDataStruct.BinaryReader
---@field binaryWriter CustomDataStruct.BinaryWriter
---@overload fun(bufferSize: integer, canWrite: boolean, canRead: boolean): CustomDataStruct.StreamBuffer
CustomDataStruct.StreamBuffer = {}

---@return integer
function CustomDataStruct.StreamBuffer:Position() end

---@param offset integer
function CustomDataStruct.StreamBuffer:SetPosition(offset) end

---@param src CustomDataStruct.ByteArray
---@param srcOffset integer
---@param dstOffest integer
---@param length integer
function CustomDataStruct.StreamBuffer:CopyFrom(src, srcOffset, dstOffest, length) end

---@param dst CustomDataStruct.ByteArray
---@param srcOffset integer
---@param dstOffest integer
---@param length integer
---@overload fun(self: CustomDataStruct.StreamBuffer, dst: Engine.ByteArray, srcOffset: integer, dstOffest: integer, length: integer)
function CustomDataStruct.StreamBuffer:CopyTo(dst, srcOffset, dstOffest, length) end

---a pooled copy of the whole buffer
---@return CustomDataStruct.ByteArray?
---@overload fun(self: CustomDataStruct.StreamBuffer, start: integer, length: integer): CustomDataStruct.ByteArray?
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

---@param expectedSize integer
---@param canWrite boolean
---@param canRead boolean
---@return CustomDataStruct.StreamBuffer?
function CustomDataStruct.StreamBufferPool.GetStream(expectedSize, canWrite, canRead) end

---@param stream CustomDataStruct.StreamBuffer?
function CustomDataStruct.StreamBufferPool.RecycleStream(stream) end

---@param expectedSize integer
---@return CustomDataStruct.ByteArray?
---@overload fun(streamBuffer: CustomDataStruct.StreamBuffer): CustomDataStruct.ByteArray?
---@overload fun(streamBuffer: CustomDataStruct.StreamBuffer, start: integer, length: integer): CustomDataStruct.ByteArray?
function CustomDataStruct.StreamBufferPool.GetBuffer(expectedSize) end

---@param bytes CustomDataStruct.ByteArray?
---@return CustomDataStruct.ByteArray?
function CustomDataStruct.StreamBufferPool.DeepCopy(bytes) end

---@param buffer CustomDataStruct.ByteArray?
function CustomDataStruct.StreamBufferPool.RecycleBuffer(buffer) end

---A reference to a Java class, for its static methods and fields.
---@class Engine.AndroidJavaClass : Engine.AndroidJavaObject
---@overload fun(className: string): Engine.AndroidJavaClass
Engine.AndroidJavaClass = {}

---A reference to a Java object. Java null is nil; booleans, numbers and strings are Lua's own; other objects are AndroidJavaObjects. Main thread only.
---@class Engine.AndroidJavaObject
---@field className string
---@field isNull boolean neither an object nor a class
---@overload fun(className: string, ...: any): Engine.AndroidJavaObject
Engine.AndroidJavaObject = {}

---calls a method of the object; its result (nil for void)
---@param method string
---@param ... any
---@return any
function Engine.AndroidJavaObject:Call(method, ...) end

---calls a static method of the object's class
---@param method string
---@param ... any
---@return any
function Engine.AndroidJavaObject:CallStatic(method, ...) end

---@param field string
---@return any
function Engine.AndroidJavaObject:GetStatic(field) end

---@param field string
---@param value any
function Engine.AndroidJavaObject:SetStatic(field, value) end

---Runs an animator controller: parameters by name, layers of states with transitions, state behaviours and animation events. Disabled, it holds where it is; without a controller it accepts every call and does nothing.
---@class Engine.Animator : Engine.Component
---@field controller Engine.AnimatorController? the controller asset; setting one starts it from its default states
---@field speed number multiplies the frame time for the whole animator
---@field layerCount integer
Engine.Animator = {}

---@param name string
---@param value boolean
function Engine.Animator:SetBool(name, value) end

---@param name string
---@param value number
function Engine.Animator:SetFloat(name, value) end

---@param name string
---@param value integer
function Engine.Animator:SetInteger(name, value) end

---set until a transition that tests it is taken
---@param name string
function Engine.Animator:SetTrigger(name) end

---@param name string
function Engine.Animator:ResetTrigger(name) end

---false for a name the controller lacks
---@param name string
---@return boolean
function Engine.Animator:GetBool(name) end

---0 for a name the controller lacks
---@param name string
---@return number
function Engine.Animator:GetFloat(name) end

---0 for a name the controller lacks
---@param name string
---@return integer
function Engine.Animator:GetInteger(name) end

---@param layerIndex integer
---@return Engine.AnimatorStateInfo
function Engine.Animator:GetCurrentAnimatorStateInfo(layerIndex) end

---the destination of a running transition
---@param layerIndex integer
---@return Engine.AnimatorStateInfo
function Engine.Animator:GetNextAnimatorStateInfo(layerIndex) end

---@param layerIndex integer
---@return boolean
function Engine.Animator:IsInTransition(layerIndex) end

---jumps to a state at the next update; layer -1 (the default): the first that has it
---@param stateName string
---@param layer integer?
---@param normalizedTime number?
---@return boolean
function Engine.Animator:Play(stateName, layer, normalizedTime) end

---@param name string
---@return integer
function Engine.Animator.StringToHash(name) end

---An animator controller from a bundle: parameters, layers of states, transitions, events and state behaviours.
---@class Engine.AnimatorController : Engine.Object
---@field layerCount integer
---@field parameterCount integer
Engine.AnimatorController = {}

---A state of an animator as it plays. A copy.
---@class Engine.AnimatorStateInfo
---@field shortNameHash integer Animator.StringToHash of the state's name
---@field length number seconds one pass takes at the state's current speed and speed multiplier
---@field speed number the state's own speed
---@field speedMultiplier number its multiplier parameter's value; 1 without one
---@field normalizedTime number passes played since the state was entered: 2.25 is a quarter into the third pass
---@field loop boolean
Engine.AnimatorStateInfo = {}

---whether this is the state of that name
---@param name string
---@return boolean
function Engine.AnimatorStateInfo:IsName(name) end

---The application: quitting, the frame rate asked for, focus and data folders.
---@class Engine.Application
---@field targetFrameRate integer
---@field isFocused boolean
---@field persistentDataPath string
---@field dataPath string
Engine.Application = {}

---asks the host to quit after the current frame
function Engine.Application.Quit() end

---An asset bundle: assets stored under their asset-tree paths.
---@class Engine.AssetBundle : Engine.Object
---@field isUnloaded boolean
Engine.AssetBundle = {}

---any letter case
---@param assetName string
---@return boolean
function Engine.AssetBundle:Contains(assetName) end

---in archive order
---@return Engine.List
function Engine.AssetBundle:GetAllAssetNames() end

---nil when absent or damaged
---@param assetName string
---@return Engine.Object?
function Engine.AssetBundle:LoadAsset(assetName) end

---The kinds of assets that bundles hold; Any asks for every kind.
---@enum Engine.AssetKind
Engine.AssetKind = {
  Any = 0,
  Text = 1,
  Template = 2,
  Material = 3,
  AnimatorController = 4,
  Texture = 5,
  SpriteAtlas = 6,
  Manifest = 8,
  Mesh = 7,
}

---A mixer asset whose exposed float parameters are read and set by name.
---@class Engine.AudioMixer : Engine.Object
Engine.AudioMixer = {}

---@param parameter string
---@param defaultValue number
function Engine.AudioMixer:ExposeParameter(parameter, defaultValue) end

---false when the parameter is not exposed
---@param parameter string
---@param value number
---@return boolean
function Engine.AudioMixer:SetFloat(parameter, value) end

---found, value: `local ok, v = mixer:GetFloat(name)`; false, 0 when not exposed
---@param parameter string
---@return boolean
---@return number
function Engine.AudioMixer:GetFloat(parameter) end

---back to the default; false when not exposed
---@param parameter string
---@return boolean
function Engine.AudioMixer:ClearFloat(parameter) end

---A box along the object's axes, exact at its faces, edges and corners.
---@class Engine.BoxCollider : Engine.Collider
---@field size Engine.Vector3
---@field center Engine.Vector3 in the object's own space
Engine.BoxCollider = {}

---Render targets named by role.
---@enum Engine.BuiltinRenderTextureType
Engine.BuiltinRenderTextureType = {
  CameraTarget = 0,
  CurrentActive = 1,
}

---A clickable button: a tap on it (pressed and released over it, no drag) presses it.
---@class Engine.Button : Engine.Component
---@field onClick Engine.Event raised by a press of an interactable, active button
---@field interactable boolean its own flag
Engine.Button = {}

---its own flag and the canvas groups' above it
---@return boolean
function Engine.Button:IsInteractable() end

---what a tap does; false when it was ignored (inactive, disabled or not interactable)
---@return boolean
function Engine.Button:Press() end

---Host bytes: bytes.Length, bytes[i] from 0 (0..255), bytes:ToString() gives a Lua string; Engine.ByteArray(n) makes n zero bytes, Engine.ByteArray(b) a copy of a Lua string or another byte array. Bytes to every parameter that takes bytes.
---@class Engine.ByteArray
Engine.ByteArray = {}

---A host callable: call it like a function.
---@class Engine.Callable
Engine.Callable = {}

---Sees the scene in perspective or orthographically and draws it to a viewport of the screen or of its target texture. Screen points are pixels of the target from its bottom left, viewport points 0..1 of the viewport; their z is the distance in front of the camera.
---@class Engine.Camera : Engine.Component
---@field current Engine.Camera? the camera rendering right now (in its pre- and post-render hooks), else nil
---@field main Engine.Camera? the first enabled camera tagged "MainCamera", else nil
---@field rect Engine.Rect the viewport normalised to the target, clipped to 0..1
---@field pixelRect Engine.Rect the viewport in pixels of the target
---@field pixelWidth integer
---@field pixelHeight integer
---@field aspect number the viewport's width over its height (1 when it is empty)
---@field targetTexture Engine.Texture? the texture it renders into instead of the screen; nil for the screen
---@field clearFlags Engine.CameraClearFlags
---@field backgroundColor Engine.Color
---@field depth number lower depths render first
---@field cullingMask integer the layers it draws, one bit per layer
---@field orthographic boolean
---@field orthographicSize number half the height it sees
---@field fieldOfView number the vertical opening in degrees, kept within 0.01..179
---@field nearClipPlane number
---@field farClipPlane number
---@field commandBufferCount integer at every event together
Engine.Camera = {}

---runs the buffer at the event, after the buffers added there before
---@param evt Engine.CameraEvent
---@param buffer Engine.CommandBuffer?
function Engine.Camera:AddCommandBuffer(evt, buffer) end

---every attachment of it at the event
---@param evt Engine.CameraEvent
---@param buffer Engine.CommandBuffer?
function Engine.Camera:RemoveCommandBuffer(evt, buffer) end

---@param evt Engine.CameraEvent
function Engine.Camera:RemoveCommandBuffers(evt) end

function Engine.Camera:RemoveAllCommandBuffers() end

---in the order they run
---@param evt Engine.CameraEvent
---@return Engine.List
function Engine.Camera:GetCommandBuffers(evt) end

---renders the camera now (drawn only when frames are)
function Engine.Camera:Render() end

---renders the camera now with the shader in place of every material's (drawn only when frames are)
---@param shader Engine.Shader?
---@param replacementTag string
function Engine.Camera:RenderWithShader(shader, replacementTag) end

---z: the distance in front of the camera
---@param position Engine.Vector3
---@return Engine.Vector3
function Engine.Camera:WorldToScreenPoint(position) end

---@param position Engine.Vector3
---@return Engine.Vector3
function Engine.Camera:WorldToViewportPoint(position) end

---z: the distance in front of the camera
---@param position Engine.Vector3
---@return Engine.Vector3
function Engine.Camera:ScreenToWorldPoint(position) end

---@param position Engine.Vector3
---@return Engine.Vector3
function Engine.Camera:ViewportToWorldPoint(position) end

---@param position Engine.Vector3
---@return Engine.Vector3
function Engine.Camera:ScreenToViewportPoint(position) end

---@param position Engine.Vector3
---@return Engine.Vector3
function Engine.Camera:ViewportToScreenPoint(position) end

---from the near plane through the point
---@param position Engine.Vector3
---@return Engine.Ray
---@overload fun(self: Engine.Camera, position: Engine.Vector2): Engine.Ray
function Engine.Camera:ScreenPointToRay(position) end

---@param position Engine.Vector3
---@return Engine.Ray
function Engine.Camera:ViewportPointToRay(position) end

---What a camera clears of its viewport before drawing.
---@enum Engine.CameraClearFlags
Engine.CameraClearFlags = {
  Skybox = 0,
  SolidColor = 1,
  Depth = 2,
  Nothing = 3,
}

---The points of a camera's frame where command buffers run, in this order.
---@enum Engine.CameraEvent
Engine.CameraEvent = {
  BeforeDepthTexture = 0,
  AfterDepthTexture = 1,
  BeforeForwardOpaque = 2,
  AfterForwardOpaque = 3,
  BeforeSkybox = 4,
  AfterSkybox = 5,
  BeforeForwardAlpha = 6,
  AfterForwardAlpha = 7,
  BeforeImageEffects = 8,
  AfterImageEffects = 9,
  AfterEverything = 10,
}

---The root of an interface tree, over the screen or facing a camera; its size is the pixels it covers over its scale factor. A root canvas places its own Transform.
---@class Engine.Canvas : Engine.Component
---@field renderMode Engine.RenderMode
---@field sortingOrder integer higher orders lie above lower ones
---@field worldCamera Engine.Camera? the camera a ScreenSpaceCamera canvas faces (a WorldSpace canvas's camera for pointer tests)
---@field planeDistance number how far in front of its camera it lies
---@field isRootCanvas boolean no canvas above it in the hierarchy
---@field rootCanvas Engine.Canvas?
---@field scaleFactor number the root canvas's scaler factor (1 without a scaler)
---@field pixelRect Engine.Rect the pixels it covers: the screen, or its camera's viewport
---@field size Engine.Vector2 the canvas size in canvas units
---@field eventCamera Engine.Camera? the camera its elements are seen through; nil for an overlay
Engine.Canvas = {}

---places the root canvas now (the layout pass does it every frame)
function Engine.Canvas:Refresh() end

---The transparency and interaction switch of an interface subtree; groups above multiply their alphas and must all be interactable and block raycasts, up to one that ignores its parents.
---@class Engine.CanvasGroup : Engine.Component
---@field alpha number 0..1, clamped
---@field interactable boolean
---@field blocksRaycasts boolean false: pointer tests and taps pass through the elements below it
---@field ignoreParentGroups boolean
Engine.CanvasGroup = {}

---Scales a canvas with the pixels it covers against a reference resolution.
---@class Engine.CanvasScaler : Engine.Component
---@field uiScaleMode Engine.CanvasScaler.ScaleMode
---@field referenceResolution Engine.Vector2
---@field matchWidthOrHeight number 0 follows the width, 1 the height; clamped to 0..1
---@field scaleFactor number
Engine.CanvasScaler = {}

---A capsule along the object's x, y or z axis; its radius scales with the larger of the two other scales.
---@class Engine.CapsuleCollider : Engine.Collider
---@field radius number
---@field height number end to end, the caps counted
---@field direction integer 0 x, 1 y (default), 2 z
---@field center Engine.Vector3 in the object's own space
Engine.CapsuleCollider = {}

---An upright capsule that moves by collide-and-slide: never into or through what blocks it (colliders that are not triggers, on layers that meet its own).
---@class Engine.CharacterController : Engine.Collider
---@field isGrounded boolean whether the last Move met ground it can stand on
---@field collisionFlags Engine.CollisionFlags of the last Move
---@field radius number
---@field height number
---@field center Engine.Vector3
---@field skinWidth number
---@field stepOffset number
---@field slopeLimit number degrees
Engine.CharacterController = {}

---moves by motion as far as it can; the collision flags
---@param motion Engine.Vector3
---@return Engine.CollisionFlags
function Engine.CharacterController:Move(motion) end

---A shape on a scene object, on its object's layer, following its transform and scale. Queries hit it and triggers meet it while it is enabled and its object active.
---@class Engine.Collider : Engine.Component
---@field isTrigger boolean meets other colliders for trigger calls and blocks no character controller
Engine.Collider = {}

---Colliders for the overlap queries, kept and reused: Engine.ColliderBuffer(n), buffer[i] from 0 (nil once destroyed), buffer.Length.
---@class Engine.ColliderBuffer
---@field Length integer
---@field [integer] Engine.Collider?
---@overload fun(length: integer): Engine.ColliderBuffer
Engine.ColliderBuffer = {}

---What a character controller's move met, as bits.
---@enum Engine.CollisionFlags
Engine.CollisionFlags = {
  None = 0,
  Sides = 1,
  Above = 2,
  Below = 4,
}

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

---Drawing commands recorded once and run by cameras at their events.
---@class Engine.CommandBuffer
---@field name string
---@field sizeInCommands integer
---@overload fun(): Engine.CommandBuffer
Engine.CommandBuffer = {}

---removes every command
function Engine.CommandBuffer:Clear() end

---@param source Engine.Texture?
---@param dest Engine.Texture?
---@param mat Engine.Material?
---@param pass integer?
---@overload fun(self: Engine.CommandBuffer, source: Engine.Texture?, dest: Engine.BuiltinRenderTextureType, mat: Engine.Material?, pass: integer?)
---@overload fun(self: Engine.CommandBuffer, source: Engine.Texture?, dest: Engine.RenderTargetIdentifier, mat: Engine.Material?, pass: integer?)
---@overload fun(self: Engine.CommandBuffer, source: Engine.BuiltinRenderTextureType, dest: Engine.Texture?, mat: Engine.Material?, pass: integer?)
---@overload fun(self: Engine.CommandBuffer, source: Engine.BuiltinRenderTextureType, dest: Engine.BuiltinRenderTextureType, mat: Engine.Material?, pass: integer?)
---@overload fun(self: Engine.CommandBuffer, source: Engine.BuiltinRenderTextureType, dest: Engine.RenderTargetIdentifier, mat: Engine.Material?, pass: integer?)
---@overload fun(self: Engine.CommandBuffer, source: Engine.RenderTargetIdentifier, dest: Engine.Texture?, mat: Engine.Material?, pass: integer?)
---@overload fun(self: Engine.CommandBuffer, source: Engine.RenderTargetIdentifier, dest: Engine.BuiltinRenderTextureType, mat: Engine.Material?, pass: integer?)
---@overload fun(self: Engine.CommandBuffer, source: Engine.RenderTargetIdentifier, dest: Engine.RenderTargetIdentifier, mat: Engine.Material?, pass: integer?)
function Engine.CommandBuffer:Blit(source, dest, mat, pass) end

---@param rt Engine.Texture?
---@overload fun(self: Engine.CommandBuffer, rt: Engine.BuiltinRenderTextureType)
---@overload fun(self: Engine.CommandBuffer, rt: Engine.RenderTargetIdentifier)
function Engine.CommandBuffer:SetRenderTarget(rt) end

---@param clearDepth boolean
---@param clearColor boolean
---@param backgroundColor Engine.Color
function Engine.CommandBuffer:ClearRenderTarget(clearDepth, clearColor, backgroundColor) end

---@param renderer Engine.Renderer?
---@param material Engine.Material?
---@param submeshIndex integer?
---@param shaderPass integer?
function Engine.CommandBuffer:DrawRenderer(renderer, material, submeshIndex, shaderPass) end

---@param name string
---@param value number
function Engine.CommandBuffer:SetGlobalFloat(name, value) end

---@param name string
---@param value Engine.Color
function Engine.CommandBuffer:SetGlobalColor(name, value) end

---@param name string
---@param value Engine.Texture?
---@overload fun(self: Engine.CommandBuffer, name: string, value: Engine.BuiltinRenderTextureType)
function Engine.CommandBuffer:SetGlobalTexture(name, value) end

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

---Sizes its rectangle to the preferred size of the layout group beside it.
---@class Engine.ContentSizeFitter : Engine.Component
---@field horizontalFit Engine.ContentSizeFitter.FitMode
---@field verticalFit Engine.ContentSizeFitter.FitMode
Engine.ContentSizeFitter = {}

---sizes the rectangle now (the layout pass does it every frame)
function Engine.ContentSizeFitter:Fit() end

---The shape of a tween's progress; tweens ease OutQuad unless told otherwise.
---@enum Engine.Ease
Engine.Ease = {
  Linear = 0,
  InSine = 1,
  OutSine = 2,
  InOutSine = 3,
  InQuad = 4,
  OutQuad = 5,
  InOutQuad = 6,
}

---A listener list: obj.onX:Add(fn), obj.onX:Remove(fn) (by identity), obj.onX.Count.
---@class Engine.Event
Engine.Event = {}

---The interface's pointers: what lies under them, and the presses, clicks and drags the interface elements get.
---@class Engine.EventSystem
---@field pixelDragThreshold number how far a pointer moves, in pixels, before its press becomes a drag
Engine.EventSystem = {}

---an interface element under the finger with that id (false when there is none), or the mouse for -1
---@param pointerId integer
---@return boolean
---@overload fun(): boolean
function Engine.EventSystem.IsPointerOverGameObject(pointerId) end

---the objects under a screen point, the top one first
---@param screenPoint Engine.Vector2
---@return Engine.List
function Engine.EventSystem.RaycastAll(screenPoint) end

---How a texture is sampled between its pixels.
---@enum Engine.FilterMode
Engine.FilterMode = {
  Point = 0,
  Bilinear = 1,
  Trilinear = 2,
}

---A scene object: a name, tag, layer, active flags, its transform and its components.
---@class Engine.GameObject : Engine.Object
---@field transform Engine.Transform
---@field tag string
---@field layer integer
---@field activeSelf boolean
---@field activeInHierarchy boolean
---@overload fun(name: string?): Engine.GameObject
Engine.GameObject = {}

---an object with a primitive's mesh, the default material and a collider of its shape
---@param type Engine.PrimitiveType
---@return Engine.GameObject
function Engine.GameObject.CreatePrimitive(type) end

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

---A drawn interface element: its colour, and whether pointer tests and taps find it (a raycast target).
---@class Engine.Graphic : Engine.Component
---@field color Engine.Color
---@field raycastTarget boolean found by pointer tests and taps when its rectangle holds the point
---@field canvas Engine.Canvas? the nearest canvas at or above it
---@field rectTransform Engine.RectTransform?
Engine.Graphic = {}

---the colour's alpha times the canvas groups' above it
---@return number
function Engine.Graphic:AlphaInHierarchy() end

---Immediate drawing calls in the render phase.
---@class Engine.Graphics
Engine.Graphics = {}

---clears the whole current target (in a pre-render hook: before the camera's own clear)
---@param clearDepth boolean
---@param clearColor boolean
---@param backgroundColor Engine.Color
function Engine.Graphics.ClearRenderTarget(clearDepth, clearColor, backgroundColor) end

---draws source into dest (nil: the camera rendering now) through the material's pass (-1: every pass; no material: a copy); the material reads the source as _MainTex
---@param source Engine.Texture?
---@param dest Engine.Texture?
---@param material Engine.Material?
---@param pass integer?
function Engine.Graphics.Blit(source, dest, material, pass) end

---Lays out a rectangle's children in a row, left to right.
---@class Engine.HorizontalLayoutGroup : Engine.HorizontalOrVerticalLayoutGroup
Engine.HorizontalLayoutGroup = {}

---Lays out a rectangle's active children in a row or a column.
---@class Engine.HorizontalOrVerticalLayoutGroup : Engine.Component
---@field isVertical boolean
---@field padding Engine.RectOffset a copy: assign a whole Engine.RectOffset
---@field spacing number
---@field childAlignment Engine.TextAnchor
---@field childControlWidth boolean
---@field childControlHeight boolean
---@field childForceExpandWidth boolean
---@field childForceExpandHeight boolean
---@field reverseArrangement boolean
---@field preferredSize Engine.Vector2 the size that holds the children as they are
Engine.HorizontalOrVerticalLayoutGroup = {}

---lays out the children now (the layout pass does it every frame)
function Engine.HorizontalOrVerticalLayoutGroup:Arrange() end

---An interface image: a sprite tinted by its colour, whole or filled in part.
---@class Engine.Image : Engine.Graphic
---@field sprite Engine.Sprite? setting it sets spriteName too
---@field spriteName string the sprite's name, or a name given alone
---@field type Engine.Image.Type
---@field fillAmount number 0..1, clamped
---@field fillMethod Engine.Image.FillMethod setting another one puts fillOrigin back to 0
---@field fillOrigin integer where the fill starts: 0..1 for Horizontal (left, right) and Vertical (bottom, top), else 0..3
---@field fillClockwise boolean for the radial fills
Engine.Image = {}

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

---A line through the points its owner sets.
---@class Engine.LineRenderer : Engine.StripRenderer
---@field positionCount integer at most MaxPositions (more is logged and clamped); new points are (0, 0, 0)
---@field useWorldSpace boolean points in world space (else in the object's)
---@field loop boolean joins the last point to the first
---@field MaxPositions integer
Engine.LineRenderer = {}

---from 0; logged and (0, 0, 0) out of range
---@param index integer
---@return Engine.Vector3
function Engine.LineRenderer:GetPosition(index) end

---from 0; logged and ignored out of range
---@param index integer
---@param position Engine.Vector3
function Engine.LineRenderer:SetPosition(index, position) end

---a copy of every point
---@return Engine.List
function Engine.LineRenderer:GetPositions() end

---every point; the count becomes the list's
---@param positions Engine.List
function Engine.LineRenderer:SetPositions(positions) end

---A host list: list.Count, list[i] from 0, list:Add(v), Insert(i, v), Remove(v), RemoveAt(i), Clear(), Contains(v), IndexOf(v), ToTable(); pairs(list) gives index and element.
---@class Engine.List
Engine.List = {}

---How a looping tween repeats: from the start, or back and forth.
---@enum Engine.LoopType
Engine.LoopType = {
  Restart = 0,
  Yoyo = 1,
}

---A host map: map[key], map[key] = v (nil removes), map.Count, ContainsKey(k), Remove(k), Clear(), Get(k), Set(k, v); pairs(map) in the map's own order.
---@class Engine.Map
Engine.Map = {}

---A shader, a render queue and named shader properties; an asset the host owns.
---@class Engine.Material : Engine.Object
---@field shader Engine.Shader? never nil; not supported when the engine has no shader of its name
---@field shaderName string
---@field passCount integer
---@field renderQueue integer
---@field color Engine.Color "_Color"
---@field mainTexture Engine.Texture? "_MainTex"
---@field DefaultRenderQueue integer
---@overload fun(shader: Engine.Shader): Engine.Material
---@overload fun(source: Engine.Material): Engine.Material
Engine.Material = {}

---set on the material or declared by its shader
---@param name string
---@return boolean
function Engine.Material:HasProperty(name) end

---logged and ignored when the shader declares another kind
---@param name string
---@param value number
function Engine.Material:SetFloat(name, value) end

---the material's value, else the shader's default, else 0
---@param name string
---@return number
function Engine.Material:GetFloat(name) end

---@param name string
---@param value integer
function Engine.Material:SetInt(name, value) end

---@param name string
---@return integer
function Engine.Material:GetInt(name) end

---@param name string
---@param value Engine.Color
function Engine.Material:SetColor(name, value) end

---the material's value, else the shader's default, else clear (0, 0, 0, 0)
---@param name string
---@return Engine.Color
function Engine.Material:GetColor(name) end

---@param name string
---@param value Engine.Vector4
function Engine.Material:SetVector(name, value) end

---a colour reads as its (r, g, b, a)
---@param name string
---@return Engine.Vector4
function Engine.Material:GetVector(name) end

---a texture of the dimension the shader declares, or nil
---@param name string
---@param value Engine.Texture?
function Engine.Material:SetTexture(name, value) end

---nil when not set
---@param name string
---@return Engine.Texture?
function Engine.Material:GetTexture(name) end

---the texture's offset, the zw of "<name>_ST"
---@param name string
---@param value Engine.Vector2
function Engine.Material:SetTextureOffset(name, value) end

---@param name string
---@return Engine.Vector2
function Engine.Material:GetTextureOffset(name) end

---the texture's tiling, the xy of "<name>_ST"
---@param name string
---@param value Engine.Vector2
function Engine.Material:SetTextureScale(name, value) end

---@param name string
---@return Engine.Vector2
function Engine.Material:GetTextureScale(name) end

---@param source Engine.Material
function Engine.Material:CopyPropertiesFromMaterial(source) end

---@param keyword string
function Engine.Material:EnableKeyword(keyword) end

---@param keyword string
function Engine.Material:DisableKeyword(keyword) end

---@param keyword string
---@return boolean
function Engine.Material:IsKeywordEnabled(keyword) end

---The shape a mesh renderer draws; the primitives are the engine's own.
---@class Engine.Mesh : Engine.Object
---@field primitive Engine.PrimitiveType? the kind of a primitive mesh, else nil
---@field size Engine.Vector3 the extent of its bounding box, centred on the origin
---@field subMeshCount integer triangle ranges, one per material slot
---@field vertexCount integer
Engine.Mesh = {}

---the engine's shared mesh of a primitive kind
---@param type Engine.PrimitiveType
---@return Engine.Mesh?
function Engine.Mesh.GetPrimitive(type) end

---The mesh that the mesh renderer on the same object draws.
---@class Engine.MeshFilter : Engine.Component
---@field sharedMesh Engine.Mesh? templates name a primitive: "sharedMesh": "Cube"
---@field mesh Engine.Mesh? the same mesh: meshes are not copied per filter
Engine.MeshFilter = {}

---Draws the mesh of the MeshFilter on its object.
---@class Engine.MeshRenderer : Engine.Renderer
Engine.MeshRenderer = {}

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

---A particle effect: emits, moves and ages its particles after the frame's updates.
---@class Engine.ParticleSystem : Engine.Component
---@field scalingMode Engine.ParticleSystemScalingMode how the transform's scale reaches the particles
---@field playOnAwake boolean plays whenever it is enabled
---@field duration number seconds of one loop
---@field loop boolean
---@field startLifetime number seconds a particle lives
---@field startSpeed number
---@field startSize number
---@field startColor Engine.Color
---@field maxParticles integer alive at once; at most MaxParticles (more is logged and clamped)
---@field useUnscaledTime boolean
---@field randomSeed integer restarts the system's generator
---@field emission Engine.ParticleSystem.EmissionModule? the emission settings: emission.enabled, emission.rateOverTime
---@field isPlaying boolean
---@field isEmitting boolean
---@field isStopped boolean not playing and without particles
---@field particleCount integer
---@field time number seconds played within the current loop
---@field MaxParticles integer
Engine.ParticleSystem = {}

---the scale that reaches the particles' speed and size
---@return Engine.Vector3
function Engine.ParticleSystem:EffectiveScale() end

---starts emitting (again from time 0 unless it is playing); the systems below too unless withChildren is false
---@param withChildren boolean?
function Engine.ParticleSystem:Play(withChildren) end

---stops emitting; the particles alive live out their time unless stopBehavior is StopEmittingAndClear
---@param withChildren boolean?
---@param stopBehavior Engine.ParticleSystemStopBehavior?
function Engine.ParticleSystem:Stop(withChildren, stopBehavior) end

---removes the particles alive
---@param withChildren boolean?
function Engine.ParticleSystem:Clear(withChildren) end

---makes count particles at once (up to maxParticles)
---@param count integer
function Engine.ParticleSystem:Emit(count) end

---The renderer of a particle system's particles.
---@class Engine.ParticleSystemRenderer : Engine.Renderer
Engine.ParticleSystemRenderer = {}

---How a transform's scale reaches its particles.
---@enum Engine.ParticleSystemScalingMode
Engine.ParticleSystemScalingMode = {
  Hierarchy = 0,
  Local = 1,
  Shape = 2,
}

---What Stop does with the particles alive.
---@enum Engine.ParticleSystemStopBehavior
Engine.ParticleSystemStopBehavior = {
  StopEmittingAndClear = 0,
  StopEmitting = 1,
}

---Collision queries. First-hit casts answer hit, RaycastHit and skip colliders the shape starts in; the NonAlloc forms fill a RaycastHitBuffer nearest first (colliders the shape starts in first, at distance 0, point zero, normal against the cast) and answer the count. A ray never hits what it starts in. Triggers are hit unless queryTriggerInteraction says Ignore (or UseGlobal while queriesHitTriggers is false).
---@class Engine.Physics
---@field autoSyncTransforms boolean true: queries see every move made before them; false: the poses of the last SyncTransforms or fixed step
---@field queriesHitTriggers boolean
---@field AllLayers integer
Engine.Physics = {}

---@param origin Engine.Vector3
---@param direction Engine.Vector3
---@param maxDistance number?
---@param layerMask integer?
---@param queryTriggerInteraction Engine.QueryTriggerInteraction?
---@return boolean
---@return Engine.RaycastHit
function Engine.Physics.Raycast(origin, direction, maxDistance, layerMask, queryTriggerInteraction) end

---@param origin Engine.Vector3
---@param direction Engine.Vector3
---@param results Engine.RaycastHitBuffer
---@param maxDistance number?
---@param layerMask integer?
---@param queryTriggerInteraction Engine.QueryTriggerInteraction?
---@return integer
function Engine.Physics.RaycastNonAlloc(origin, direction, results, maxDistance, layerMask, queryTriggerInteraction) end

---@param origin Engine.Vector3
---@param radius number
---@param direction Engine.Vector3
---@param maxDistance number?
---@param layerMask integer?
---@param queryTriggerInteraction Engine.QueryTriggerInteraction?
---@return boolean
---@return Engine.RaycastHit
function Engine.Physics.SphereCast(origin, radius, direction, maxDistance, layerMask, queryTriggerInteraction) end

---@param origin Engine.Vector3
---@param radius number
---@param direction Engine.Vector3
---@param results Engine.RaycastHitBuffer
---@param maxDistance number?
---@param layerMask integer?
---@param queryTriggerInteraction Engine.QueryTriggerInteraction?
---@return integer
function Engine.Physics.SphereCastNonAlloc(origin, radius, direction, results, maxDistance, layerMask, queryTriggerInteraction) end

---@param point1 Engine.Vector3
---@param point2 Engine.Vector3
---@param radius number
---@param direction Engine.Vector3
---@param maxDistance number?
---@param layerMask integer?
---@param queryTriggerInteraction Engine.QueryTriggerInteraction?
---@return boolean
---@return Engine.RaycastHit
function Engine.Physics.CapsuleCast(point1, point2, radius, direction, maxDistance, layerMask, queryTriggerInteraction) end

---@param point1 Engine.Vector3
---@param point2 Engine.Vector3
---@param radius number
---@param direction Engine.Vector3
---@param results Engine.RaycastHitBuffer
---@param maxDistance number?
---@param layerMask integer?
---@param queryTriggerInteraction Engine.QueryTriggerInteraction?
---@return integer
function Engine.Physics.CapsuleCastNonAlloc(point1, point2, radius, direction, results, maxDistance, layerMask, queryTriggerInteraction) end

---@param center Engine.Vector3
---@param halfExtents Engine.Vector3
---@param direction Engine.Vector3
---@param orientation Engine.Quaternion?
---@param maxDistance number?
---@param layerMask integer?
---@param queryTriggerInteraction Engine.QueryTriggerInteraction?
---@return boolean
---@return Engine.RaycastHit
function Engine.Physics.BoxCast(center, halfExtents, direction, orientation, maxDistance, layerMask, queryTriggerInteraction) end

---@param center Engine.Vector3
---@param halfExtents Engine.Vector3
---@param direction Engine.Vector3
---@param results Engine.RaycastHitBuffer
---@param orientation Engine.Quaternion?
---@param maxDistance number?
---@param layerMask integer?
---@param queryTriggerInteraction Engine.QueryTriggerInteraction?
---@return integer
function Engine.Physics.BoxCastNonAlloc(center, halfExtents, direction, results, orientation, maxDistance, layerMask, queryTriggerInteraction) end

---@param position Engine.Vector3
---@param radius number
---@param results Engine.ColliderBuffer
---@param layerMask integer?
---@param queryTriggerInteraction Engine.QueryTriggerInteraction?
---@return integer
function Engine.Physics.OverlapSphereNonAlloc(position, radius, results, layerMask, queryTriggerInteraction) end

---@param center Engine.Vector3
---@param halfExtents Engine.Vector3
---@param results Engine.ColliderBuffer
---@param orientation Engine.Quaternion?
---@param layerMask integer?
---@param queryTriggerInteraction Engine.QueryTriggerInteraction?
---@return integer
function Engine.Physics.OverlapBoxNonAlloc(center, halfExtents, results, orientation, layerMask, queryTriggerInteraction) end

function Engine.Physics.SyncTransforms() end

---@param layer1 integer
---@param layer2 integer
---@param ignore boolean?
function Engine.Physics.IgnoreLayerCollision(layer1, layer2, ignore) end

---@param layer1 integer
---@param layer2 integer
---@return boolean
function Engine.Physics.GetIgnoreLayerCollision(layer1, layer2) end

---What a pointer did, as an interface handler is told it. A copy.
---@class Engine.PointerEventData
---@field pointerId integer the finger's id; -1 for the mouse
---@field position Engine.Vector2 screen pixels
---@field delta Engine.Vector2 since the last frame
---@field pressPosition Engine.Vector2
---@field pointerPress Engine.GameObject?
---@field pointerDrag Engine.GameObject?
---@field dragging boolean
---@field pressEventCamera Engine.Camera? nil for an overlay canvas
Engine.PointerEventData = {}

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

---The engine's own meshes.
---@enum Engine.PrimitiveType
Engine.PrimitiveType = {
  Sphere = 0,
  Capsule = 1,
  Cylinder = 2,
  Cube = 3,
  Plane = 4,
  Quad = 5,
}

---The quality level: 0 low, 1 medium (the start), 2 high.
---@class Engine.QualitySettings
Engine.QualitySettings = {}

---@return integer
function Engine.QualitySettings.GetQualityLevel() end

---@param index integer
---@param applyExpensiveChanges boolean?
function Engine.QualitySettings.SetQualityLevel(index, applyExpensiveChanges) end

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

---Whether a query hits trigger colliders.
---@enum Engine.QueryTriggerInteraction
Engine.QueryTriggerInteraction = {
  UseGlobal = 0,
  Ignore = 1,
  Collide = 2,
}

---An interface image showing a section of a texture.
---@class Engine.RawImage : Engine.Graphic
---@field texture Engine.Texture?
---@field uvRect Engine.Rect the texture section, normalised to the texture
Engine.RawImage = {}

---A ray: an origin and a unit direction. A copy.
---@class Engine.Ray
---@field origin Engine.Vector3
---@field direction Engine.Vector3 a unit vector (zero only when made from a zero direction)
---@overload fun(origin: Engine.Vector3, direction: Engine.Vector3): Engine.Ray
Engine.Ray = {}

---@param distance number
---@return Engine.Vector3
function Engine.Ray:GetPoint(distance) end

---One collider a query hit. A copy.
---@class Engine.RaycastHit
---@field point Engine.Vector3 on the collider's surface; zero for a collider the shape started in
---@field normal Engine.Vector3 the surface's normal there, towards the query
---@field distance number along the query's direction; 0 for a collider the shape started in
---@field collider Engine.Collider?
---@field transform Engine.Transform? the hit collider's transform
Engine.RaycastHit = {}

---Hit records for the all-hits queries, kept and reused: Engine.RaycastHitBuffer(n), buffer[i] from 0, buffer.Length. A query overwrites the records it reports and answers their count.
---@class Engine.RaycastHitBuffer
---@field Length integer
---@field [integer] Engine.RaycastHit
---@overload fun(length: integer): Engine.RaycastHitBuffer
Engine.RaycastHitBuffer = {}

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

---Insets from the four edges of a rectangle. A copy.
---@class Engine.RectOffset
---@field left number
---@field right number
---@field top number
---@field bottom number
---@overload fun(left: number, right: number, top: number, bottom: number): Engine.RectOffset
---@overload fun(): Engine.RectOffset
Engine.RectOffset = {}

---The rectangle layout of an interface object, beside its Transform, which it places: the Transform's local x, y are the anchors' reference point plus the anchored position, and moves of the Transform are taken up.
---@class Engine.RectTransform : Engine.Component
---@field anchorMin Engine.Vector2 0..1 of the parent's rectangle
---@field anchorMax Engine.Vector2
---@field pivot Engine.Vector2
---@field anchoredPosition Engine.Vector2 the pivot's offset from the anchors' reference point
---@field sizeDelta Engine.Vector2 the size beyond the anchors' span
---@field offsetMin Engine.Vector2 the lower-left corner from the lower-left anchor; setting it keeps the upper-right corner
---@field offsetMax Engine.Vector2 the upper-right corner from the upper-right anchor; setting it keeps the lower-left corner
---@field rect Engine.Rect the rectangle in its own space, from its pivot
Engine.RectTransform = {}

---the parent rectangle's size, else the canvas's
---@return Engine.Vector2
function Engine.RectTransform:ParentSize() end

---the corners in world space: bottom left, top left, top right, bottom right
---@return Engine.List
function Engine.RectTransform:GetWorldCorners() end

---lays out this rectangle and those above it now (the layout pass does it every frame)
function Engine.RectTransform:PlaceWithParents() end

---lays out this rectangle and everything below it now
function Engine.RectTransform:PlaceSubtree() end

---Conversions between screen points and interface rectangles, through the camera the rectangle is seen by (its canvas's eventCamera; nil for an overlay canvas).
---@class Engine.RectTransformUtility
Engine.RectTransformUtility = {}

---ok, worldPoint: where the point's ray meets the rectangle's plane; false when it does not
---@param rect Engine.RectTransform?
---@param screenPoint Engine.Vector2
---@param cam Engine.Camera?
---@return boolean
---@return Engine.Vector3
function Engine.RectTransformUtility.ScreenPointToWorldPointInRectangle(rect, screenPoint, cam) end

---ok, localPoint: that point in the rectangle's own space (from its pivot)
---@param rect Engine.RectTransform?
---@param screenPoint Engine.Vector2
---@param cam Engine.Camera?
---@return boolean
---@return Engine.Vector2
function Engine.RectTransformUtility.ScreenPointToLocalPointInRectangle(rect, screenPoint, cam) end

---@param rect Engine.RectTransform?
---@param screenPoint Engine.Vector2
---@param cam Engine.Camera?
---@return boolean
function Engine.RectTransformUtility.RectangleContainsScreenPoint(rect, screenPoint, cam) end

---through the camera, or (x, y) without one
---@param cam Engine.Camera?
---@param worldPoint Engine.Vector3
---@return Engine.Vector2
function Engine.RectTransformUtility.WorldToScreenPoint(cam, worldPoint) end

---Where a canvas draws.
---@enum Engine.RenderMode
Engine.RenderMode = {
  ScreenSpaceOverlay = 0,
  ScreenSpaceCamera = 1,
  WorldSpace = 2,
}

---A render target: a texture, or a built-in target when texture is nil.
---@class Engine.RenderTargetIdentifier
---@field builtin Engine.BuiltinRenderTextureType
---@field texture Engine.Texture?
---@overload fun(type: Engine.BuiltinRenderTextureType): Engine.RenderTargetIdentifier
---@overload fun(texture: Engine.Texture?): Engine.RenderTargetIdentifier
Engine.RenderTargetIdentifier = {}

---An image that cameras, command buffers and video players draw into; temporaries come from a pool.
---@class Engine.RenderTexture : Engine.Texture
---@field depth integer bits of its depth buffer, 0 for none
---@field format Engine.RenderTextureFormat Default reads as ARGB32, DefaultHDR as ARGBHalf
---@field temporariesInUse integer temporaries handed out and not given back: a leak check
---@overload fun(width: integer, height: integer, depth: integer?, format: Engine.RenderTextureFormat?): Engine.RenderTexture
Engine.RenderTexture = {}

---@return boolean
function Engine.RenderTexture:IsCreated() end

---makes the renderer's image now (it is made at first use anyway)
---@return boolean
function Engine.RenderTexture:Create() end

---drops the renderer's image; it is made again at the next use
function Engine.RenderTexture:Release() end

---a free pooled target of this size, depth and format, else a new one; give it back with ReleaseTemporary
---@param width integer
---@param height integer
---@param depth integer?
---@param format Engine.RenderTextureFormat?
---@return Engine.RenderTexture?
function Engine.RenderTexture.GetTemporary(width, height, depth, format) end

---gives a temporary back to the pool; nil does nothing, anything else is logged
---@param texture Engine.RenderTexture?
function Engine.RenderTexture.ReleaseTemporary(texture) end

---The colour format of a render texture.
---@enum Engine.RenderTextureFormat
Engine.RenderTextureFormat = {
  ARGB32 = 0,
  Depth = 1,
  ARGBHalf = 2,
  RGB565 = 3,
  ARGBFloat = 4,
  R8 = 5,
  RHalf = 6,
  Default = 7,
  DefaultHDR = 8,
}

---Draws its object with materials, shared until it asks for its own instance.
---@class Engine.Renderer : Engine.Component
---@field sharedMaterial Engine.Material? the first slot's material, shared; templates declare it as a .mat file holds one, or by a shader's name
---@field sharedMaterials Engine.List a copy of the slots' materials; templates declare them as sharedMaterial
---@field material Engine.Material? this renderer's own instance of its first material, made on first use; set: that material as it is, not copied
---@field materials Engine.List own instances of every slot; set: those materials, not copied
---@field sortingOrder integer
Engine.Renderer = {}

---@param slot integer?
---@return boolean
function Engine.Renderer:HasMaterialInstance(slot) end

---Work of the host that runs over several frames, as a script waits for it: yield it to a CoroutineRunner, or poll isDone. Done once the work has ended, or was stopped with the object that ran it. A copy.
---@class Engine.RunningSequence
---@field isDone boolean
Engine.RunningSequence = {}

---The screen: its size in pixels and its density.
---@class Engine.Screen
---@field width integer
---@field height integer
---@field dpi number
Engine.Screen = {}

---sizes of 0 or less are ignored
---@param width integer
---@param height integer
function Engine.Screen.SetResolution(width, height) end

---A scroll view: moves its content rectangle inside its viewport.
---@class Engine.ScrollRect : Engine.Component
---@field content Engine.RectTransform?
---@field viewport Engine.RectTransform? nil: its own rectangle is the view
---@field horizontal boolean drags move the content sideways
---@field vertical boolean drags move the content up and down
---@field movementType Engine.ScrollRect.MovementType
---@field elasticity number seconds an elastic return takes (about)
---@field inertia boolean
---@field decelerationRate number the fraction of its speed the content keeps after a second
---@field velocity Engine.Vector2
---@field horizontalScrollbar Engine.Scrollbar?
---@field verticalScrollbar Engine.Scrollbar?
---@field normalizedPosition Engine.Vector2 where the view lies in the content, 0..1 on each axis
---@field horizontalNormalizedPosition number
---@field verticalNormalizedPosition number
---@field contentBounds Engine.Rect in the viewport's space
---@field viewBounds Engine.Rect in the viewport's space
---@field isDragging boolean
---@field onValueChanged Engine.Event raised with the normalised position when the content has moved
Engine.ScrollRect = {}

function Engine.ScrollRect:StopMovement() end

---A scroll bar: a value 0..1 and a handle size 0..1.
---@class Engine.Scrollbar : Engine.Component
---@field value number kept within 0..1 (and on the steps, when set)
---@field size number how much of the bar the handle covers, 0..1
---@field numberOfSteps integer 0 for a continuous value
---@field direction Engine.Scrollbar.Direction
---@field interactable boolean
---@field handleRect Engine.RectTransform?
---@field onValueChanged Engine.Event raised with the new value when it changes
Engine.Scrollbar = {}

---@param value number
function Engine.Scrollbar:SetValueWithoutNotify(value) end

---A shader by name: the properties it reads with their defaults, its passes and queue.
---@class Engine.Shader : Engine.Object
---@field isSupported boolean false for a name the engine has no shader of
---@field passCount integer
---@field renderQueue integer
Engine.Shader = {}

---the shader of this name, or nil
---@param name string
---@return Engine.Shader?
function Engine.Shader.Find(name) end

---@return integer
function Engine.Shader:GetPropertyCount() end

----1 when it has none of that name
---@param name string
---@return integer
function Engine.Shader:FindPropertyIndex(name) end

---@param index integer
---@return string
function Engine.Shader:GetPropertyName(index) end

---@param index integer
---@return Engine.ShaderPropertyType
function Engine.Shader:GetPropertyType(index) end

---seen by every material that does not set it
---@param name string
---@param value number
function Engine.Shader.SetGlobalFloat(name, value) end

---@param name string
---@return number
function Engine.Shader.GetGlobalFloat(name) end

---@param name string
---@param value Engine.Color
function Engine.Shader.SetGlobalColor(name, value) end

---@param name string
---@return Engine.Color
function Engine.Shader.GetGlobalColor(name) end

---@param name string
---@param value Engine.Vector4
function Engine.Shader.SetGlobalVector(name, value) end

---@param name string
---@return Engine.Vector4
function Engine.Shader.GetGlobalVector(name) end

---@param name string
---@param value Engine.Texture?
function Engine.Shader.SetGlobalTexture(name, value) end

---@param name string
---@return Engine.Texture?
function Engine.Shader.GetGlobalTexture(name) end

---The kind of a shader property.
---@enum Engine.ShaderPropertyType
Engine.ShaderPropertyType = {
  Color = 0,
  Vector = 1,
  Float = 2,
  Range = 3,
  Texture = 4,
}

---Draws a mesh that bends with a skeleton of bones.
---@class Engine.SkinnedMeshRenderer : Engine.Renderer
---@field sharedMesh Engine.Mesh? templates name a primitive: "sharedMesh": "Capsule"
---@field rootBone Engine.Transform?
---@field bones Engine.List a copy; destroyed bones read as nil
Engine.SkinnedMeshRenderer = {}

---A slider between a minimum and a maximum.
---@class Engine.Slider : Engine.Component
---@field value number kept within minValue..maxValue
---@field minValue number
---@field maxValue number
---@field wholeNumbers boolean
---@field normalizedValue number 0..1 across the range
---@field direction Engine.Slider.Direction
---@field interactable boolean
---@field fillRect Engine.RectTransform? spans the filled part
---@field handleRect Engine.RectTransform? sits at the value
---@field onValueChanged Engine.Event raised with the new value when it changes
Engine.Slider = {}

---@param value number
function Engine.Slider:SetValueWithoutNotify(value) end

---@param min number
---@param max number
function Engine.Slider:SetRange(min, max) end

---The frame a transform operation is given in.
---@enum Engine.Space
Engine.Space = {
  World = 0,
  Self = 1,
}

---A sphere; scaled by the largest of its transform's scales.
---@class Engine.SphereCollider : Engine.Collider
---@field radius number
---@field center Engine.Vector3 in the object's own space
Engine.SphereCollider = {}

---A named rectangle of a texture (from a sprite atlas). Read-only.
---@class Engine.Sprite
---@field name string
---@field rect Engine.Rect pixels of the texture, x and y from the top left
---@field pivot Engine.Vector2
---@field texture Engine.Texture?
---@field atlasTag string
Engine.Sprite = {}

---Named sprites of one texture, found by the atlas's tag.
---@class Engine.SpriteAtlas : Engine.Object
---@field tag string
---@field spriteCount integer
Engine.SpriteAtlas = {}

---the sprite of that name (to show in an Engine.Image), or nil
---@param name string
---@return Engine.Sprite?
function Engine.SpriteAtlas:GetSprite(name) end

---A behaviour on a state of an animator controller, called when the state is entered, updated and left. Host classes derive from it; scripts register Lua classes with Register.
---@class Engine.StateBehaviour
Engine.StateBehaviour = {}

---registers a Lua class of state behaviours (a table with OnStateEnter, OnStateUpdate and OnStateExit, each (self, animator, stateInfo, layerIndex), and default field values) under a name the controllers use; replaces a script class of that name
---@param ... any
---@return any
function Engine.StateBehaviour.Register(...) end

---A strip through points whose width and colour run from their start values to their end values.
---@class Engine.StripRenderer : Engine.Renderer
---@field startWidth number at the first point; not below 0
---@field endWidth number at the last point; not below 0
---@field widthMultiplier number
---@field startColor Engine.Color
---@field endColor Engine.Color
Engine.StripRenderer = {}

---the width at fraction t (0..1) along the strip
---@param t number
---@return number
function Engine.StripRenderer:WidthAt(t) end

---@param t number
---@return Engine.Color
function Engine.StripRenderer:ColorAt(t) end

---What the device and its graphics hardware report.
---@class Engine.SystemInfo
---@field deviceModel string
---@field deviceName string
---@field deviceType string
---@field deviceUniqueIdentifier string
---@field operatingSystem string
---@field systemMemorySize integer MB
---@field graphicsDeviceID integer
---@field graphicsDeviceName string
---@field graphicsDeviceVendor string
---@field graphicsDeviceVendorID integer
---@field graphicsDeviceVersion string
---@field graphicsMemorySize integer MB
---@field supportsImageEffects boolean
---@field supports3DTextures boolean
---@field supportsComputeShaders boolean
---@field graphicsShaderLevel integer
---@field usedHeapSize integer bytes of the heap in use by the process now
Engine.SystemInfo = {}

---A text label; with rich text on, markup tags are part of the text.
---@class Engine.Text : Engine.Graphic
---@field text string
---@field supportRichText boolean
---@field fontSize integer
---@field onTextChanged Engine.Event raised with the new text whenever it changes
Engine.Text = {}

---the text without its markup tags (when rich text is on)
---@return string
function Engine.Text:PlainText() end

---Where things sit in a rectangle.
---@enum Engine.TextAnchor
Engine.TextAnchor = {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
}

---The raw bytes of a file in a bundle.
---@class Engine.TextAsset : Engine.Object
---@field text string the bytes as UTF-8 text
---@field bytes Engine.ByteArray a copy, as bytes
Engine.TextAsset = {}

---A named image of a given size; an asset the host owns.
---@class Engine.Texture : Engine.Object
---@field width integer
---@field height integer
---@field filterMode Engine.FilterMode
---@field wrapMode Engine.TextureWrapMode
---@field MaxSide integer
---@field MaxPixels integer
Engine.Texture = {}

---An image with its pixels (RGBA, 8 bits a channel, rows from the bottom); changed pixels reach the renderer at Apply.
---@class Engine.Texture2D : Engine.Texture
---@overload fun(width: integer, height: integer): Engine.Texture2D
Engine.Texture2D = {}

---y from the bottom; clear (0, 0, 0, 0) outside the texture
---@param x integer
---@param y integer
---@return Engine.Color
function Engine.Texture2D:GetPixel(x, y) end

---channels clamped to 0..1; nothing outside the texture
---@param x integer
---@param y integer
---@param color Engine.Color
function Engine.Texture2D:SetPixel(x, y, color) end

---every pixel, rows from the bottom
---@return Engine.List
function Engine.Texture2D:GetPixels() end

---one colour per pixel, rows from the bottom; an error for another count
---@param colors Engine.List
function Engine.Texture2D:SetPixels(colors) end

---hands the changed pixels to the renderer
function Engine.Texture2D:Apply() end

---A volume of RGBA texels for colour lookup tables; texel (x, y, z) at index x + y * width + z * width * height.
---@class Engine.Texture3D : Engine.Texture
---@field depth integer
---@field MaxSide integer
---@overload fun(width: integer, height: integer, depth: integer): Engine.Texture3D
Engine.Texture3D = {}

---clear (0, 0, 0, 0) outside the volume
---@param x integer
---@param y integer
---@param z integer
---@return Engine.Color
function Engine.Texture3D:GetPixel(x, y, z) end

---one colour per texel in index order; an error for another count
---@param colors Engine.List
function Engine.Texture3D:SetPixels(colors) end

---hands the changed texels to the renderer
function Engine.Texture3D:Apply() end

---What a texture shows outside 0..1.
---@enum Engine.TextureWrapMode
Engine.TextureWrapMode = {
  Repeat = 0,
  Clamp = 1,
  Mirror = 2,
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

---A trail of the positions its object passed, each kept `time` game seconds.
---@class Engine.TrailRenderer : Engine.StripRenderer
---@field time number game seconds a point lives
---@field minVertexDistance number how far the object moves before a new point is recorded
---@field emitting boolean records new points (old ones still expire)
---@field positionCount integer
---@field MaxPoints integer
Engine.TrailRenderer = {}

---0 the oldest; (0, 0, 0) out of range
---@param index integer
---@return Engine.Vector3
function Engine.TrailRenderer:GetPosition(index) end

---every point, oldest first
---@return Engine.List
function Engine.TrailRenderer:GetPositions() end

---removes every point
function Engine.TrailRenderer:Clear() end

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

---Trigger calls of its object as events with the other collider: onEnter on the first fixed step a pair meets, onStay on each later one, onExit on the first after it parted.
---@class Engine.TriggerEvents : Engine.Component
---@field onEnter Engine.Event
---@field onStay Engine.Event
---@field onExit Engine.Event
Engine.TriggerEvents = {}

---Makes tweens: values that change over a duration by themselves, one step a frame after Update. Each function answers the tween (Engine.Tweener) so that settings chain: Engine.Tween.Move(t, to, 0.5):SetEase(Engine.Ease.InSine):OnComplete(fn). A tween reads its start value when it starts (after its delay), runs on game time unless SetUnscaled(true), eases out-quad unless told otherwise, and ends on exactly its end value; then its OnComplete function runs once. A tween whose target is destroyed stops silently and calls nothing. Errors in callbacks are logged; a setter that errors stops its tween.
---@class Engine.Tween
Engine.Tween = {}

---the world position
---@param transform Engine.Transform
---@param to Engine.Vector3
---@param duration number
---@return Engine.Tweener
function Engine.Tween.Move(transform, to, duration) end

---the local position
---@param transform Engine.Transform
---@param to Engine.Vector3
---@param duration number
---@return Engine.Tweener
function Engine.Tween.LocalMove(transform, to, duration) end

---the world rotation, along the shorter way; `to` a rotation or Euler angles (Vector3)
---@param transform Engine.Transform
---@param to Engine.Quaternion
---@param duration number
---@return Engine.Tweener
---@overload fun(transform: Engine.Transform, eulerAngles: Engine.Vector3, duration: number): Engine.Tweener
function Engine.Tween.Rotate(transform, to, duration) end

---turns until the forward axis points at the world point, seen from where the transform is when the tween starts; up is world up unless given
---@param transform Engine.Transform
---@param point Engine.Vector3
---@param duration number
---@param up Engine.Vector3
---@return Engine.Tweener
---@overload fun(transform: Engine.Transform, point: Engine.Vector3, duration: number): Engine.Tweener
function Engine.Tween.LookAt(transform, point, duration, up) end

---the local scale; a number scales all three axes
---@param transform Engine.Transform
---@param to Engine.Vector3
---@param duration number
---@return Engine.Tweener
---@overload fun(transform: Engine.Transform, to: number, duration: number): Engine.Tweener
function Engine.Tween.Scale(transform, to, duration) end

---an image's fill amount
---@param image Engine.Image
---@param to number
---@param duration number
---@return Engine.Tweener
function Engine.Tween.Fill(image, to, duration) end

---a rectangle's anchored position
---@param rect Engine.RectTransform
---@param to Engine.Vector2
---@param duration number
---@return Engine.Tweener
function Engine.Tween.AnchorPos(rect, to, duration) end

---the colour of an image or a text label
---@param image Engine.Image
---@param to Engine.Color
---@param duration number
---@return Engine.Tweener
---@overload fun(text: Engine.Text, to: Engine.Color, duration: number): Engine.Tweener
function Engine.Tween.Color(image, to, duration) end

---calls setter(value) every step with a number, Vector2 or Vector3 between from and to, the last time with exactly to
---@param from number
---@param to number
---@param duration number
---@param setter (fun(a1: number))?
---@return Engine.Tweener
---@overload fun(from: Engine.Vector2, to: Engine.Vector2, duration: number, setter: (fun(a1: Engine.Vector2))?): Engine.Tweener
---@overload fun(from: Engine.Vector3, to: Engine.Vector3, duration: number, setter: (fun(a1: Engine.Vector3))?): Engine.Tweener
function Engine.Tween.Value(from, to, duration, setter) end

---an empty sequence: fill it with Append, Join, AppendCallback and AppendInterval
---@return Engine.Tweener
function Engine.Tween.Sequence() end

---stops every tween on the object, linked to it or on a component of it (and every sequence holding one) without callbacks; how many
---@param target Engine.Object?
---@return integer
function Engine.Tween.Kill(target) end

---completes every tween on the object, linked to it or on a component of it at once: end values, then callbacks; how many
---@param target Engine.Object?
---@return integer
function Engine.Tween.Complete(target) end

---A running tween or sequence, as the functions of Engine.Tween make it: a small value that names the tween (t1 == t2 when both name one). Settings answer the tween itself so that they chain. Once the tween ended or was killed, its value changes nothing: settings do nothing, Kill and Complete answer false.
---@class Engine.Tweener
Engine.Tweener = {}

---a wait before it starts; only before it starts
---@param seconds number
---@return Engine.Tweener
function Engine.Tweener:SetDelay(seconds) end

---an Engine.Ease
---@param ease Engine.Ease
---@return Engine.Tweener
function Engine.Tweener:SetEase(ease) end

---true: runs on real time, also while the time scale is 0
---@param unscaled boolean
---@return Engine.Tweener
function Engine.Tweener:SetUnscaled(unscaled) end

---true: positions, scales, anchored positions and values are rounded to whole units
---@param snapping boolean
---@return Engine.Tweener
function Engine.Tweener:SetSnapping(snapping) end

---plays loops times (negative: without end), Engine.LoopType.Restart or Yoyo; not for sequences
---@param loops integer
---@param loopType Engine.LoopType
---@return Engine.Tweener
---@overload fun(self: Engine.Tweener, loops: integer): Engine.Tweener
function Engine.Tweener:SetLoops(loops, loopType) end

---ties the tween to an object: Engine.Tween.Kill(object) reaches it, and it stops when the object is destroyed
---@param object Engine.Object?
---@return Engine.Tweener
function Engine.Tweener:SetLink(object) end

---called once when the tween completes; replaces an earlier one
---@param callback (fun())?
---@return Engine.Tweener
function Engine.Tweener:OnComplete(callback) end

---stops it where it is, without its callback; false when it was not running
---@return boolean
function Engine.Tweener:Kill() end

---writes its end value and calls its callback at once; false when it was not running
---@return boolean
function Engine.Tweener:Complete() end

---true while it runs (waiting counts)
---@return boolean
function Engine.Tweener:IsActive() end

---sequences: the tween (or sequence) runs after every step added so far
---@param tween Engine.Tweener
---@return Engine.Tweener
function Engine.Tweener:Append(tween) end

---sequences: the tween runs alongside the step added last
---@param tween Engine.Tweener
---@return Engine.Tweener
function Engine.Tweener:Join(tween) end

---sequences: called when the sequence reaches this point
---@param callback (fun())?
---@return Engine.Tweener
function Engine.Tweener:AppendCallback(callback) end

---sequences: a wait
---@param seconds number
---@return Engine.Tweener
function Engine.Tweener:AppendInterval(seconds) end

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

---Lays out a rectangle's children in a column, top to bottom.
---@class Engine.VerticalLayoutGroup : Engine.HorizontalOrVerticalLayoutGroup
Engine.VerticalLayoutGroup = {}

---Prepares a video and plays it into a render texture. The desktop stand-in decodes nothing: it prepares after the setting video.prepare_seconds and plays a video of video.length_seconds at video.frame_rate.
---@class Engine.VideoPlayer : Engine.Component
---@field url string the source; a new one stops the player
---@field source Engine.VideoSource
---@field renderMode Engine.VideoRenderMode
---@field targetTexture Engine.RenderTexture? drawn into in RenderTexture mode
---@field isLooping boolean
---@field playOnAwake boolean
---@field isPrepared boolean
---@field isPlaying boolean
---@field isPaused boolean
---@field time number seconds into the video
---@field frame integer the frame shown, -1 before the first
---@field frameRate number 0 until prepared
---@field frameCount integer 0 until prepared
---@field length number seconds; 0 until prepared
---@field prepareCompleted Engine.Event (player) once the source is prepared
---@field started Engine.Event (player) when it starts playing
---@field loopPointReached Engine.Event (player) at the end of the video
---@field errorReceived Engine.Event (player, message)
Engine.VideoPlayer = {}

---prepareCompleted once it is prepared; errorReceived without a url
function Engine.VideoPlayer:Prepare() end

---prepares first when needed
function Engine.VideoPlayer:Play() end

function Engine.VideoPlayer:Pause() end

---back to the start; the preparation is dropped
function Engine.VideoPlayer:Stop() end

---Where a video player draws.
---@enum Engine.VideoRenderMode
Engine.VideoRenderMode = {
  CameraFarPlane = 0,
  CameraNearPlane = 1,
  RenderTexture = 2,
  MaterialOverride = 3,
  APIOnly = 4,
}

---Where a video player's video comes from.
---@enum Engine.VideoSource
Engine.VideoSource = {
  VideoClip = 0,
  Url = 1,
}

---A virtual joystick from a dragged finger, or from W A S D and the arrow keys; Update once a frame, then read Direction.
---@class Engine.VirtualJoystick
---@field Radius number drag in pixels for full tilt (100)
---@field DeadZone number fraction of Radius that reads as none (0.1)
---@field Direction Engine.Vector2 x right, y up the screen; length 0 to 1
---@field Active boolean a finger or a key holds the stick
---@field FingerId integer the finger holding the stick, -1 for none
---@field Origin Engine.Vector2 the stick's centre: where its finger went down
---@overload fun(): Engine.VirtualJoystick
Engine.VirtualJoystick = {}

---reads this frame's touches and keys
function Engine.VirtualJoystick:Update() end

---One web request: configure, Send, then read the result once isDone (in a later frame, never inside Send). Keep a reference until it is done: a request that scripts drop is aborted.
---@class Engine.WebRequest
---@field timeout integer whole-request limit in seconds; 0: none
---@field maxBytes integer the most bytes the response may hold (past it the request fails); 0: the settings' web.response_cap_mb
---@field body string
---@field chunkedTransfer boolean
---@field downloadFile string write the body to this file (replaced only on success) instead of memory
---@field method string
---@field url string
---@field kind Engine.WebRequestKind
---@field isSent boolean
---@field isDone boolean
---@field isAborted boolean
---@field error string empty while running and after success
---@field hasError boolean
---@field responseCode integer 0 before a response and for files
---@field downloadProgress number 0..1; 1 once it succeeded
---@field downloadedBytes integer
---@field text string the body held in memory
---@field bytes Engine.ByteArray a copy of the body held in memory, as bytes
---@overload fun(method: string, url: string, kind: Engine.WebRequestKind?): Engine.WebRequest
Engine.WebRequest = {}

---@param url string
---@return Engine.WebRequest?
function Engine.WebRequest.Get(url) end

---@param url string
---@return Engine.WebRequest?
function Engine.WebRequest.GetAssetBundle(url) end

---@param url string
---@param body string?
---@return Engine.WebRequest?
function Engine.WebRequest.Post(url, body) end

---the file:// URL of a local file
---@param file string
---@return string
function Engine.WebRequest.FileUrl(file) end

---false, nothing set, for an empty name or one with ':' or a line break, or a value with a line break
---@param name string
---@param value string
---@return boolean
function Engine.WebRequest:SetRequestHeader(name, value) end

---called once with the request when it completes (not after Abort); nil removes it
---@param callback (fun())?
function Engine.WebRequest:SetCompleted(callback) end

---false when sent or aborted before, or when no engine runs
---@return boolean
function Engine.WebRequest:Send() end

---done with the error "Request aborted", no callback
function Engine.WebRequest:Abort() end

---moves the body out, leaving the request's copy empty
---@return string
function Engine.WebRequest:TakeData() end

---What a web request fetches.
---@enum Engine.WebRequestKind
Engine.WebRequestKind = {
  Data = 0,
  AssetBundle = 1,
}

---How a canvas scaler scales.
---@enum Engine.CanvasScaler.ScaleMode
Engine.CanvasScaler.ScaleMode = {
  ConstantPixelSize = 0,
  ScaleWithScreenSize = 1,
}

---Whether an axis takes the preferred size.
---@enum Engine.ContentSizeFitter.FitMode
Engine.ContentSizeFitter.FitMode = {
  Unconstrained = 0,
  PreferredSize = 1,
}

---How an image fills.
---@enum Engine.Image.FillMethod
Engine.Image.FillMethod = {
  Horizontal = 0,
  Vertical = 1,
  Radial90 = 2,
  Radial180 = 3,
  Radial360 = 4,
}

---How an image shows its sprite.
---@enum Engine.Image.Type
Engine.Image.Type = {
  Simple = 0,
  Sliced = 1,
  Tiled = 2,
  Filled = 3,
}

---The emission settings of a particle system: ps.emission.enabled = false.
---@class Engine.ParticleSystem.EmissionModule
---@field enabled boolean off: no new particles, the living stay
---@field rateOverTime number particles a second
Engine.ParticleSystem.EmissionModule = {}

---How far a scroll view's content may move.
---@enum Engine.ScrollRect.MovementType
Engine.ScrollRect.MovementType = {
  Unrestricted = 0,
  Elastic = 1,
  Clamped = 2,
}

---Which way a scroll bar's value grows.
---@enum Engine.Scrollbar.Direction
Engine.Scrollbar.Direction = {
  LeftToRight = 0,
  RightToLeft = 1,
  BottomToTop = 2,
  TopToBottom = 3,
}

---Which way a slider's value grows.
---@enum Engine.Slider.Direction
Engine.Slider.Direction = {
  LeftToRight = 0,
  RightToLeft = 1,
  BottomToTop = 2,
  TopToBottom = 3,
}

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

---@class GameChannel.AndroidSDKHelper
GameChannel.AndroidSDKHelper = {}

---calls a method of the current Android activity by name; failures are dropped silently
---@param methodName string
---@param param Engine.List
function GameChannel.AndroidSDKHelper.FuncCall(methodName, param) end

---Receives the Android layer's answers, one string each, for the channel manager.
---@class GameChannel.AndroidSDKListener : Engine.Component
---@field Instance GameChannel.AndroidSDKListener? the singleton, found or created under "Boot"
GameChannel.AndroidSDKListener = {}

---does nothing: reading Instance first creates the singleton
function GameChannel.AndroidSDKListener:Startup() end

---Dispose, forget the instance, destroy its object
function GameChannel.AndroidSDKListener:DestroySelf() end

function GameChannel.AndroidSDKListener:Dispose() end

---@param msg string
function GameChannel.AndroidSDKListener:InitCallback(msg) end

---msg: 0 is success
---@param msg string
function GameChannel.AndroidSDKListener:DownloadGameCallback(msg) end

---@param msg string
function GameChannel.AndroidSDKListener:DownloadGameProgressValueChangeCallback(msg) end

---msg: 0 is success
---@param msg string
function GameChannel.AndroidSDKListener:InstallApkCallback(msg) end

---@param msg string
function GameChannel.AndroidSDKListener:LoginCallback(msg) end

---@param msg string
function GameChannel.AndroidSDKListener:LogoutCallback(msg) end

---A distribution channel: the store or publisher build the package was made for.
---@class GameChannel.BaseChannel
GameChannel.BaseChannel = {}

function GameChannel.BaseChannel:Init() end

function GameChannel.BaseChannel:DataTrackInit() end

---@return string
function GameChannel.BaseChannel:GetCompanyName() end

---@return string
function GameChannel.BaseChannel:GetBundleID() end

---@return string
function GameChannel.BaseChannel:GetProductName() end

---@return boolean
function GameChannel.BaseChannel:IsInternalChannel() end

---@return boolean
function GameChannel.BaseChannel:IsGooglePlay() end

---paramList: the package URL and the file name to save it under
---@param paramList Engine.List
function GameChannel.BaseChannel:DownloadGame(paramList) end

function GameChannel.BaseChannel:InstallApk() end

function GameChannel.BaseChannel:Login() end

function GameChannel.BaseChannel:Logout() end

---The distribution channel of the running client and its version strings.
---@class GameChannel.ChannelManager
---@field instance GameChannel.ChannelManager?
---@field channel GameChannel.BaseChannel? the current channel; nil until Init
---@field channelName string
---@field appVersion string
---@field resVersion string
---@field noticeVersion string
---@field svnVersion string
---@field onInitCompleted (fun())?
---@field onActionSucceed (fun())?
---@field onActionFailed (fun())?
---@field onActionProgressValueChange (fun(a1: integer))?
GameChannel.ChannelManager = {}

---forgets the instance (without Dispose); the next read makes a new one
function GameChannel.ChannelManager.Release() end

---@param channelName string
function GameChannel.ChannelManager:Init(channelName) end

---@param channelName string
---@return GameChannel.BaseChannel?
function GameChannel.ChannelManager:CreateChannel(channelName) end

---@return boolean
function GameChannel.ChannelManager:IsInternalVersion() end

---@return string
function GameChannel.ChannelManager:GetProductName() end

---@return boolean
function GameChannel.ChannelManager:IsGooglePlay() end

---@param callback (fun())?
function GameChannel.ChannelManager:InitSDK(callback) end

---@param url string
---@param succeed (fun())?
---@param fail (fun())?
---@param progress (fun(a1: integer))?
---@param saveName string
function GameChannel.ChannelManager:StartDownloadGame(url, succeed, fail, progress, saveName) end

---@param succeed (fun())?
---@param fail (fun())?
function GameChannel.ChannelManager:InstallGame(succeed, fail) end

---@param msg string
function GameChannel.ChannelManager:OnInitSDKCompleted(msg) end

---@param progress integer
function GameChannel.ChannelManager:OnDownloadGameProgressValueChange(progress) end

---@param succeed boolean
function GameChannel.ChannelManager:OnDownloadGameFinished(succeed) end

---@param succeed boolean
function GameChannel.ChannelManager:OnInstallGameFinished(succeed) end

---does nothing: scripts replace it by hotfix
---@param msg string
function GameChannel.ChannelManager:OnLogin(msg) end

---does nothing: scripts replace it by hotfix
---@param msg string
function GameChannel.ChannelManager:OnLoginOut(msg) end

function GameChannel.ChannelManager:Dispose() end

---The distribution channels the client knows, by name.
---@enum GameChannel.ChannelType
GameChannel.ChannelType = {
  Test = 0,
}

---The test channel, served by the Android activity.
---@class GameChannel.TestChannel : GameChannel.BaseChannel
---@overload fun(): GameChannel.TestChannel
GameChannel.TestChannel = {}

function GameChannel.TestChannel:Init() end

---@return string
function GameChannel.TestChannel:GetBundleID() end

---@return string
function GameChannel.TestChannel:GetProductName() end

---@return boolean
function GameChannel.TestChannel:IsInternalChannel() end

---@param paramList Engine.List
function GameChannel.TestChannel:DownloadGame(paramList) end

function GameChannel.TestChannel:InstallApk() end

function GameChannel.TestChannel:Login() end

function GameChannel.TestChannel:Logout() end

---@enum LoggerHelper.LOG_TYPE
LoggerHelper.LOG_TYPE = {
  LOG = 0,
  LOG_ERR = 1,
}

---One message on its way to the main thread. A copy.
---@class LoggerHelper.log_info
---@field type LoggerHelper.LOG_TYPE
---@field msg string
LoggerHelper.log_info = {}

---A queued action, its parameter and its due time on the game clock. A copy.
---@class Loom.DelayedQueueItem
---@field time number
---@field action (fun(a1: any))?
---@field param any
Loom.DelayedQueueItem = {}

---A queued action and its parameter. A copy.
---@class Loom.NoDelayedQueueItem
---@field action (fun(a1: any))?
---@field param any
Loom.NoDelayedQueueItem = {}

---The address family a connection's socket is made for.
---@enum Networks.AddressFamily
Networks.AddressFamily = {
  IPv4 = 0,
  IPv6 = 1,
}

---A long-lived connection to a game server. Nothing reaches the callbacks until UpdateNetwork, called once per frame: first the received messages, then the connection events.
---@class Networks.KrNetworkBase
---@field OnConnect (fun(a1: Networks.KrNetworkBase?, a2: integer, a3: string))? function(sender, result, msg): the outcome of a connection attempt (0 connected, -3 or -4 failed)
---@field OnClosed (fun(a1: Networks.KrNetworkBase?, a2: integer, a3: string))? function(sender, result, msg): the end of a connection (-1 .. -5)
---@field ReceivePkgHandle (fun(a1: CustomDataStruct.ByteArray?))? function(bytes): one received payload; the array goes back to the pool after the call, copy to keep it
Networks.KrNetworkBase = {}

---@param ip string
---@param port integer
function Networks.KrNetworkBase:SetHostPort(ip, port) end

---closes any previous connection, then connects; the outcome comes as OnConnect
function Networks.KrNetworkBase:Connect() end

---@return boolean
function Networks.KrNetworkBase:IsConnect() end

---a whole frame (4-byte little-endian length, then the payload) from the pool; the connection returns it
---@param msgObj CustomDataStruct.ByteArray?
function Networks.KrNetworkBase:SendMessage(msgObj) end

---main thread, once per frame: delivers messages, then events
function Networks.KrNetworkBase:UpdateNetwork() end

function Networks.KrNetworkBase:StartAllThread() end

function Networks.KrNetworkBase:StopAllThread() end

---OnClosed -5 "Disconnected!"; nothing when there is no socket
function Networks.KrNetworkBase:Close() end

function Networks.KrNetworkBase:Dispose() end

---A connection event waiting for the main thread. A copy.
---@class Networks.KrNetworkEvt
---@field sender Networks.KrNetworkBase?
---@field result integer
---@field msg string
---@field evtHandle (fun(a1: Networks.KrNetworkBase?, a2: integer, a3: string))?
Networks.KrNetworkEvt = {}

---A counting semaphore.
---@class Networks.KrSemaphore
---@overload fun(): Networks.KrSemaphore
Networks.KrSemaphore = {}

---@overload fun(self: Networks.KrSemaphore, count: integer)
function Networks.KrSemaphore:WaitResource() end

---@overload fun(self: Networks.KrSemaphore, count: integer)
function Networks.KrSemaphore:ProduceResrouce() end

---The TCP connection: frames of a 4-byte little-endian signed payload length and the payload, both ways.
---@class Networks.KrTcpNetwork : Networks.KrNetworkBase
---@overload fun(maxBytesOnceSent: integer, maxReceiveBuffer: integer): Networks.KrTcpNetwork
Networks.KrTcpNetwork = {}

---A locked list of byte arrays handed from one thread to another.
---@class Networks.MessageQueue
---@overload fun(capacity: integer): Networks.MessageQueue
Networks.MessageQueue = {}

---@param o CustomDataStruct.ByteArray?
function Networks.MessageQueue:Add(o) end

---@return boolean
function Networks.MessageQueue:Empty() end

---@return integer
function Networks.MessageQueue:Count() end

---returns the queued arrays to the pool, once
function Networks.MessageQueue:Dispose() end

---The result codes of connection events; where each is raised says what it means.
---@class Networks.N8Networks12ESocketErrorE
---@field NORMAL integer
---@field ERROR_1 integer
---@field ERROR_2 integer
---@field ERROR_3 integer
---@field ERROR_4 integer
---@field ERROR_5 integer
Networks.N8Networks12ESocketErrorE = {}

---The state of a connection.
---@enum Networks.SOCKSTAT
Networks.SOCKSTAT = {
  CLOSED = 0,
  CONNECTING = 1,
  CONNECTED = 2,
}

---The answer a caller waits for: isDone once a button of the open box was pressed.
---@class UINoticeTip.Response
---@field isDone boolean
UINoticeTip.Response = {}

---The server's broadcast of one battle frame: the commands of every slot.
---@class battle.ntf_battle_frame_data : ProtoMessage
---@field time integer
---@field slot_list Engine.List the slots, from 0; made with the frame and never replaced
---@field server_from_slot integer
---@field server_to_slot integer
---@field server_curr_frame integer
---@field is_check_frame integer
battle.ntf_battle_frame_data = {}

---One player command. Objects come from ProtoFactory.Get(battle.one_cmd).
---@class battle.one_cmd : ProtoMessage
---@field cmd_id integer
---@field UID integer
---@field cmd_data CustomDataStruct.ByteArray? pooled bytes, returned with the command
battle.one_cmd = {}

---A command with the server frame it belongs to.
---@class battle.ntf_battle_frame_data.cmd_with_frame : ProtoMessage
---@field server_frame integer
---@field cmd battle.one_cmd?
battle.ntf_battle_frame_data.cmd_with_frame = {}

---The commands of one player slot in a frame.
---@class battle.ntf_battle_frame_data.one_slot : ProtoMessage
---@field slot integer
---@field cmd_list Engine.List the commands, from 0; made with the slot and never replaced
battle.ntf_battle_frame_data.one_slot = {}

