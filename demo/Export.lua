-- Tormikade cockpit panel: export script for DCS World.
--
-- WHERE THE FILES GO
--   This script   where your simulator reads its export script: Config\Export\Export.lua
--                 under the folder the simulator runs in, or, in versions that read it from
--                 your user profile, Saved Games\DCS\Scripts\Export.lua. If you already have
--                 an Export.lua (other tools), keep it and add at its END a line that runs
--                 this file, e.g. dofile([[<that folder>\TormikadeExport.lua]]), with this file
--                 saved as TormikadeExport.lua beside it. The end matters: this script hooks in
--                 behind the handlers that are already there.
--   Tormikade.dll in .\Config\Export\ of the folder the simulator runs in (its working
--                 directory, normally the installation folder). The package.cpath lines below
--                 look there and in Saved Games\DCS\Config\Export\.
--   Brasselin.ini The module reads .\Config\Export\Brasselin.ini and writes
--                 .\Config\Export\Brasselin.log RELATIVE TO THE FOLDER THE SIMULATOR RUNS IN,
--                 whatever folder this script is in. Create that Config\Export folder there if
--                 it is missing and put Brasselin.ini into it; the log appears beside it. When
--                 the panel starts, dcs.log names the folder: look for "TORMIKADE".
--
-- The script chains the export handlers of the tools installed before it (they keep
-- working) and loads the DLL with pcall: without Tormikade.dll the simulator and the other
-- tools run as before. Every simulator call is guarded; a missing value sends 0.
-- The cockpit argument numbers below are those of the A-10C as far as known; entries marked
-- "check" are guesses. Adjust them for your aircraft, or set an entry to nil to use the
-- fall-back from the simulator's export functions (where there is one) or 0.

if TormikadeExport then return end  -- loaded twice: the first copy already runs
TormikadeExport = {}

local CONFIG = {
  interval = 0,            -- seconds between two cycles to the panel; 0 = every frame
  entityInterval = 2,      -- seconds between two reports of the other objects (0 = off)
  maxEntities = 24,        -- at most this many other objects a report
  tankFullScaleLbs = 6000, -- lbs at full deflection of the tank needles (leftTank, rightTank)
  logCategory = 16,        -- category of this script's lines in Brasselin.log
}

-- Cockpit argument numbers, GetDevice(0):get_argument_value(n).
local ARG = {
  -- EngineStatus
  leftFan = 76, rightFan = 77, leftFuelFlow = 84, rightFuelFlow = 85,
  leftItt = 70, leftIttSub = 71, rightItt = 73, rightIttSub = 74,
  leftCore = 78, rightCore = 80, leftOil = 82, rightOil = 83,
  -- APUStatus
  apuRpm = 13, apuEgt = 14, leftCoreSub = 79, rightCoreSub = 81,
  airspeedNeedle = 48, airspeedTape = 49,
  -- FuelStatus: tank needles (times tankFullScaleLbs) and the totaliser drums
  leftTank = 88, rightTank = 89, fuelDrum10000 = 90, fuelDrum1000 = 91, fuelDrum100 = 92,
  -- AltimeterStatus
  alt100Needle = 51, altFlag = nil, altDrum10000 = 52, altDrum1000 = 53, altDrum100 = 54,
  pressDrum1 = 59, pressDrum2 = 58, pressDrum3 = 57,       -- check
  vvi = 12,
  -- ADIStatus
  adiPitch = 17, adiBank = 18, adiPitchSteer = 21, adiBankSteer = 20, adiGlideSlope = 27,
  adiSlip = 24, adiTurn = 23, adiAttFlag = 25, adiCrsFlag = 19, adiGsFlag = 26,
  -- HSIdirections (the three flags are packed as 1 power off, 2 range, 4 bearing)
  hsiHeading = 34, hsiBearing1 = 33, hsiBearing2 = 35, hsiHeadingBug = 36, hsiCourse = 47,
  hsiDeviation = 41, hsiToFrom = 42, hsiPowerFlag = 40, hsiRangeFlag = 32, hsiBearingFlag = 46,
  -- GearFlapStatus: the gear down-and-locked lamps, the flap needle
  gearLeft = 660, gearNose = 659, gearRight = 661, flaps = 653,
  -- AccelStatus, SAI_AOAstatus
  accel = 15, accelMin = 902, accelMax = 903,
  saiPitch = 63, saiBank = 64, saiFlag = 65, aoaFlag = 55, aoa = 4,
  -- CautionFlags c1..c10 (lamps), c11 and c12 (hydraulic pressure needles), c13..c15
  caution = { 404, 662, 663, 664, 665, 215, 216, 217, 737, 191 },
  hydLeft = 647, hydRight = 648, caution13 = nil, caution14 = nil, caution15 = nil,
  -- MiscParams: TACAN mode switch position (0.0, 0.1, ...), channel
  tacanMode = nil, tacanChannel = nil,                     -- check
  -- Radio masters and modes shown on the panel (switch positions as whole numbers)
  vhf1Master = nil, vhf1Mode = nil, vhf2Master = nil, vhf2Mode = nil,
  uhfMaster = nil, uhfMode = nil,                          -- check
}
-- The caution panel, lamps 480..527, goes to SetCautionPanel lamp by lamp.
local CAUTION_FIRST, CAUTION_LAST = 480, 527
-- Radio devices with get_frequency/set_frequency (A-10C: 54 UHF, 55 VHF AM, 56 VHF FM; check).
local RADIO = { vhf1 = 55, uhf = 54, vhf2 = 56 }
-- The masters and modes: panel function and the ARG entry it shows.
local RADIO_SWITCHES = {
  { "DisplayVHF1master", "vhf1Master" }, { "DisplayVHF1mode", "vhf1Mode" },
  { "DisplayVHF2master", "vhf2Master" }, { "DisplayVHF2mode", "vhf2Mode" },
  { "DisplayUHFmaster", "uhfMaster" }, { "DisplayUHFmode", "uhfMode" },
}

-- What to do with the values the radio boxes and knobs hand back (nil: nothing). The
-- frequencies go to the radios; the others need your aircraft's device and command
-- numbers, e.g. GetHdgBug = function(d) click(28, 3003, d) end.
-- device:method(...) of a simulator device, nil when anything is missing or fails.
local function deviceCall(device, method, ...)
  local args = { ... }
  local ok, result = pcall(function()
    local dev = GetDevice(device)
    if dev then return dev[method](dev, unpack(args)) end
  end)
  if ok then return result end
  return nil
end
local function setFrequency(device, hz) deviceCall(device, "set_frequency", hz) end
local function click(device, command, value)
  deviceCall(device, "performClickableAction", command, value)
end
local HANDBACK = {
  { "GetBox1Data", 0, function(hz) setFrequency(RADIO.vhf1, hz) end },
  { "GetBox2Data", 0, function(hz) setFrequency(RADIO.uhf, hz) end },
  { "GetBox1master", -1, nil }, { "GetBox2master", -1, nil }, { "GetBox2mode", -1, nil },
  { "GetCrsDev", 0, nil }, { "GetHdgBug", 0, nil }, { "GetAltimeter", 0, nil },
  { "GetTACANmode", 3, nil }, { "GetTACANchan", 3, nil }, { "GetTestValue", 0, nil },
}

------------------------------------------------------------------------------------------

local P              -- the module's table Panels, once loaded
local cockpit        -- GetDevice(0) of this cycle, and its get_argument_value
local getArg
local nextCycle, nextEntities = 0, 0
local shown = {}     -- radio read-outs last sent
local previous = {
  start = LuaExportStart, after = LuaExportAfterNextFrame, stop = LuaExportStop,
}

local function note(text)
  if log and log.write then pcall(log.write, "TORMIKADE", log.INFO, text) end
end

-- f(...) when it exists and does not fail; nil otherwise.
local function call(f, ...)
  if type(f) ~= "function" then return nil end
  local r = { pcall(f, ...) }
  if not r[1] then return nil end
  return unpack(r, 2)
end

-- A cockpit argument, or fallback (or 0) when it has no number or cannot be read.
local function get(name, fallback)
  local n = ARG[name]
  if n and cockpit then
    local ok, v = pcall(getArg, cockpit, n)
    if ok and type(v) == "number" then return v end
  end
  return fallback or 0
end
local function lamp(n)
  if not (n and cockpit) then return 0 end
  local ok, v = pcall(getArg, cockpit, n)
  return (ok and type(v) == "number" and v > 0.5) and 1 or 0
end
local function flag(name) return lamp(ARG[name]) end

local function clamp(x, lo, hi) return x < lo and lo or (x > hi and hi or x) end
local function pair(t, side) return type(t) == "table" and tonumber(t[side]) or nil end

local function showRadio(fn, value)
  if value == nil or shown[fn] == value then return end
  shown[fn] = value
  P[fn](value)
end

local function radioFrequency(device)
  local hz = deviceCall(device, "get_frequency")
  return type(hz) == "number" and hz > 0 and math.floor(hz + 0.5) or nil
end

local function reportEntities(t, selfId)
  local objects = call(LoGetWorldObjects)
  if type(objects) ~= "table" then return end
  local slot = 0
  for id, o in pairs(objects) do
    if slot >= CONFIG.maxEntities then break end
    local lla = type(o) == "table" and o.LatLongAlt
    if id ~= selfId and type(lla) == "table" and lla.Lat and lla.Long then
      slot = slot + 1
      P.EntityPosRep(slot, t, lla.Lat, lla.Long, lla.Alt or 0, o.Heading or 0, 0, 0,
                     tostring(o.UnitName or o.Name or id), tonumber(id) or 0)
    end
  end
  P.RepNbrEntityPosRep(slot)
end

local function cycle()
  cockpit, getArg = nil, nil
  local okDev, dev, method = pcall(function()
    local d = GetDevice(0)
    return d, d and d.get_argument_value
  end)
  if okDev and dev and method then cockpit, getArg = dev, method end
  local t = call(LoGetModelTime) or 0
  local me = call(LoGetSelfData)
  local engine = call(LoGetEngineInfo)

  -- What the radio boxes and knobs hand back first, then the panel's values.
  for _, h in ipairs(HANDBACK) do
    local v = P[h[1]]()
    if v ~= nil and v ~= h[2] and h[3] then pcall(h[3], v) end
  end

  showRadio("DisplayVHF1frq", radioFrequency(RADIO.vhf1))
  showRadio("DisplayVHF2frq", radioFrequency(RADIO.vhf2))
  showRadio("DisplayUHFfrq", radioFrequency(RADIO.uhf))
  for _, r in ipairs(RADIO_SWITCHES) do  -- switch positions 0.0, 0.1, ... as 0, 1, ...
    if ARG[r[2]] then showRadio(r[1], math.floor(get(r[2]) * 10 + 0.5)) end
  end

  -- Fall-backs from the export functions, for cockpits without these arguments.
  local rpm = engine and engine.RPM
  local temp = engine and engine.Temperature
  local internalLbs = ((engine and tonumber(engine.fuel_internal)) or 0) * 2.20462
  local ias = (call(LoGetIndicatedAirSpeed) or 0) * 1.94384
  local altFt = (call(LoGetAltitudeAboveSeaLevel) or 0) / 0.3048
  local vsFpm = (call(LoGetVerticalVelocity) or 0) * 196.85
  local pitch, bank = call(LoGetADIPitchBankYaw)
  pitch, bank = tonumber(pitch) or 0, tonumber(bank) or 0

  P.FuelStatus(ARG.leftTank and get("leftTank") * CONFIG.tankFullScaleLbs or internalLbs / 2,
               ARG.rightTank and get("rightTank") * CONFIG.tankFullScaleLbs or internalLbs / 2,
               get("fuelDrum10000"), get("fuelDrum1000"), get("fuelDrum100"))
  P.EngineStatus(get("leftFan"), get("rightFan"), get("leftFuelFlow"), get("rightFuelFlow"),
                 get("leftItt", (pair(temp, "left") or 0) / 1100), get("leftIttSub"),
                 get("rightItt", (pair(temp, "right") or 0) / 1100), get("rightIttSub"),
                 get("leftCore", (pair(rpm, "left") or 0) / 100),
                 get("rightCore", (pair(rpm, "right") or 0) / 100),
                 get("leftOil"), get("rightOil"))
  local heading = (me and tonumber(me.Heading)) or 0
  P.HSIdirections(get("hsiHeading", heading / (2 * math.pi)), get("hsiBearing1"),
                  get("hsiBearing2"), get("hsiHeadingBug"), get("hsiCourse"),
                  get("hsiDeviation"), get("hsiToFrom"),
                  flag("hsiPowerFlag") + 2 * flag("hsiRangeFlag") + 4 * flag("hsiBearingFlag"))
  P.APUStatus(get("apuRpm"), get("apuEgt"), get("leftCoreSub"), get("rightCoreSub"),
              get("airspeedNeedle", clamp(ias / 550, 0, 1)),
              get("airspeedTape", (ias % 100) / 100))
  P.AltimeterStatus(get("alt100Needle", (altFt % 1000) / 1000), get("altFlag"),
                    get("altDrum10000", (altFt / 10000 % 10) / 10),
                    get("altDrum1000", (altFt / 1000 % 10) / 10),
                    get("altDrum100", (altFt / 100 % 10) / 10),
                    get("pressDrum1"), get("pressDrum2"), get("pressDrum3"),
                    get("vvi", clamp(vsFpm / 6000, -1, 1)))
  P.GearFlapStatus(flag("gearLeft"), flag("gearNose"), flag("gearRight"), get("flaps"))
  local c = {}
  for i = 1, 10 do c[i] = lamp(ARG.caution[i]) end
  P.CautionFlags(c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10],
                 get("hydLeft"), get("hydRight"), flag("caution13"), flag("caution14"),
                 flag("caution15"))
  local lla = me and me.LatLongAlt
  local vel = call(LoGetVectorVelocity)
  local gs = type(vel) == "table" and math.sqrt((vel.x or 0) ^ 2 + (vel.z or 0) ^ 2) or 0
  if type(lla) == "table" and lla.Lat and lla.Long then
    P.MiscParams(lla.Lat, lla.Long, lla.Alt or 0, gs, get("tacanMode"),
                 math.floor(get("tacanChannel") + 0.5))
  end
  P.AccelStatus(get("accel"), get("accelMin"), get("accelMax"))
  P.SAI_AOAstatus(get("saiPitch", pitch / (math.pi / 2)), get("saiBank", bank / math.pi),
                  flag("saiFlag"), flag("aoaFlag"), get("aoa"))
  P.ClockTime((call(LoGetMissionStartTime) or 0) + t)
  for n = CAUTION_FIRST, CAUTION_LAST do P.SetCautionPanel(lamp(n), n) end

  if type(lla) == "table" and lla.Lat and lla.Long then
    local selfId = call(LoGetPlayerPlaneId)
    P.OwnShipPosRep(t, lla.Lat, lla.Long, lla.Alt or 0, heading, gs, 0, tonumber(selfId) or 0)
    if CONFIG.entityInterval > 0 and t >= nextEntities then
      nextEntities = t + CONFIG.entityInterval
      reportEntities(t, selfId)
    end
  end

  -- Last: the attitude indicator, which makes the panel repaint what changed.
  P.ADIStatus(get("adiPitch", pitch / (math.pi / 2)), get("adiBank", bank / math.pi),
              get("adiPitchSteer"), get("adiBankSteer"), get("adiGlideSlope"),
              get("adiSlip"), get("adiTurn"), get("adiAttFlag"), get("adiCrsFlag"),
              get("adiGsFlag"))
end

function LuaExportStart()
  package.cpath = package.cpath .. ";" .. (lfs and lfs.writedir and
                  (lfs.writedir() .. "Config\\Export\\?.dll;") or "") .. ".\\Config\\Export\\?.dll"
  local ok, result = pcall(require, "Tormikade")
  if ok and type(Panels) == "table" then
    P = Panels
    local cwd = lfs and lfs.currentdir and call(lfs.currentdir) or "?"
    note("panel loaded; Brasselin.ini and Brasselin.log in " .. tostring(cwd) .. "\\Config\\Export")
    P.Protocol(CONFIG.logCategory, "Export.lua: started")
    nextCycle, nextEntities, shown = 0, 0, {}
  else
    note("Tormikade.dll not loaded: " .. tostring(result))
  end
  if previous.start then previous.start() end
end

function LuaExportAfterNextFrame()
  if P then
    local t = call(LoGetModelTime) or 0
    if t >= nextCycle then
      nextCycle = t + CONFIG.interval
      local ok, err = pcall(cycle)
      if not ok then
        note("cycle failed: " .. tostring(err))
        pcall(P.Protocol, CONFIG.logCategory, "Export.lua: " .. tostring(err))
        nextCycle = t + 1  -- try again in a second rather than every frame
      end
    end
  end
  if previous.after then previous.after() end
end

function LuaExportStop()
  if P then
    pcall(P.Protocol, CONFIG.logCategory, "Export.lua: stopped")
    pcall(P.EOapp)
    P = nil
  end
  if previous.stop then previous.stop() end
end
