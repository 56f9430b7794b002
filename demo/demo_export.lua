-- Tormikade demo: flies a short sortie on the panel without the simulator.
--
-- Run it in a folder that holds Config\Export\Tormikade.dll (and Config\Export\Brasselin.ini
-- for the window position):
--     lua.exe demo_export.lua [seconds]          (default 20 seconds)
-- tools/run-panel.sh builds the folder and runs this script under Wine.
--
-- The file is laid out like the simulator's Export.lua (see Export.lua next to it):
-- LuaExportStart once, LuaExportAfterNextFrame every frame, sending to the panel several
-- times a second, and LuaExportStop at the end. Where the simulator would be asked for the
-- cockpit values, a small flight model below makes them up, and the driver loop at the bottom
-- plays the simulator's frame loop. The sortie: cold start at Sochi-Adler (APU, left engine,
-- right engine), taxi to runway 06, take-off roll, climb with a right turn. The whole sortie
-- is about three and a half minutes of aircraft time, compressed into the given seconds.

package.cpath = package.cpath .. ";.\\Config\\Export\\?.dll"

local RUN_SECONDS = tonumber(arg and arg[1]) or 20
if RUN_SECONDS <= 0 then RUN_SECONDS = 20 end
local SEND_INTERVAL = 0.1    -- seconds between two cycles sent to the panel (10 a second)
local FRAME_INTERVAL = 0.02  -- seconds between two "simulator frames" of the driver loop
local STATUS_INTERVAL = 1.0  -- seconds between two progress lines
local LOG_CATEGORY = 16      -- category of this script's own lines in Brasselin.log

local floor, min, max = math.floor, math.min, math.max
local sin, cos, rad, deg, exp = math.sin, math.cos, math.rad, math.deg, math.exp

------------------------------------------------------------------------------------------
-- The simulated aircraft
------------------------------------------------------------------------------------------

local function clamp(x, lo, hi) return x < lo and lo or (x > hi and hi or x) end
-- 0 before a, 1 after b, a smooth S in between.
local function smooth(x, a, b)
  local s = clamp((x - a) / (b - a), 0, 1)
  return s * s * (3 - 2 * s)
end
-- First-order lag of value toward target with time constant tau.
local function lag(value, target, dt, tau) return target + (value - target) * exp(-dt / tau) end

-- Aircraft time of each event, in seconds.
local T = {
  apuStart = 3, leftStart = 30, rightStart = 68, taxi = 106, apuOff = 112,
  takeoff = 136, rotate = 158, liftoff = 161, gearUp = 168, flapsUp = 180,
  turnIn = 178, turnOut = 202, finish = 210,
}

local PHASES = {
  { name = "cold start",   from = 0 },
  { name = "APU",          from = T.apuStart },
  { name = "left engine",  from = T.leftStart },
  { name = "right engine", from = T.rightStart },
  { name = "taxi",         from = T.taxi },
  { name = "take-off",     from = T.takeoff },
  { name = "climb",        from = T.liftoff },
}

local function phaseAt(t)
  local name = PHASES[1].name
  for _, p in ipairs(PHASES) do if t >= p.from then name = p.name end end
  return name
end

-- Sochi-Adler, the threshold of runway 06, and the TACAN station the HSI points at.
local FIELD = { lat = 43.4350, lon = 39.9160, elevationFt = 30, runwayHeading = 62 }
local STATION = { lat = 43.5200, lon = 40.1300, channel = 44 }

local AMBIENT_C = 15
local ENGINE_IDLE = { core = 56.5, fan = 29.0, itt = 470, ff = 520, oil = 44 }
local ENGINE_MAX = { core = 93.0, fan = 86.0, itt = 845, ff = 3350, oil = 58 }

-- Start curves of one engine, tau seconds after its starter was engaged.
local function engineStart(tau)
  if tau < 0 then return { core = 0, fan = 0, itt = AMBIENT_C, ff = 0, oil = 0, run = 0 } end
  local lit = smooth(tau, 8, 14)               -- fuel on and light-off from 8 s
  local peak = lit * (1 - smooth(tau, 14, 32)) -- the temperature overshoot of the start
  return {
    core = 18 * smooth(tau, 0, 8) * (1 - smooth(tau, 8, 30)) + ENGINE_IDLE.core * smooth(tau, 6, 30),
    fan = ENGINE_IDLE.fan * smooth(tau, 7, 34),
    itt = AMBIENT_C + (ENGINE_IDLE.itt - AMBIENT_C) * lit + 330 * peak,
    ff = ENGINE_IDLE.ff * lit + 420 * peak,
    oil = ENGINE_IDLE.oil * smooth(tau, 4, 24) + 14 * peak,
    run = smooth(tau, 28, 34),                 -- 1 once the engine runs on its own
  }
end

local Aircraft = {
  t = 0, lat = FIELD.lat, lon = FIELD.lon, heading = 332, gs = 0, altFt = FIELD.elevationFt,
  vsFpm = 0, pitch = 0, bank = 0, turnRate = 0, power = 0, flaps = 7, gearDown = true,
  fuelLeft = 5230, fuelRight = 5190, gLoad = 1, gMin = 1, gMax = 1, aoa = 0,
  apuRpm = 0, apuEgt = AMBIENT_C, eng = { {}, {} }, lamps = {},
  radio = {
    vhf1 = 124525000, vhf1Master = 0, vhf1Mode = 0,
    vhf2 = 30000000, vhf2Master = 0, vhf2Mode = 0,
    uhf = 256200000, uhfMaster = 0, uhfMode = 0,
  },
  tacanMode = 0.0, tacanChannel = STATION.channel, tacanCode = 0,
  headingBug = FIELD.runwayHeading, course = FIELD.runwayHeading, baro = 29.92,
}

-- The pilot's radio settings: masters on with the avionics, ground for the taxi, the tower
-- for take-off, departure once airborne.
local RADIO_PLAN = {
  { at = T.apuStart + 20, set = { vhf1Master = 1, vhf1Mode = 1, vhf2Master = 1, vhf2Mode = 0,
                                  uhfMaster = 1, uhfMode = 1 } },
  { at = T.taxi - 4, set = { vhf1 = 124000000 } },
  { at = T.takeoff - 4, set = { uhf = 264000000 } },
  { at = T.liftoff + 12, set = { vhf1 = 126900000, uhf = 250000000 } },
}

local function bearingTo(lat1, lon1, lat2, lon2)
  local p1, p2, dl = rad(lat1), rad(lat2), rad(lon2 - lon1)
  local y = sin(dl) * cos(p2)
  local x = cos(p1) * sin(p2) - sin(p1) * cos(p2) * cos(dl)
  return (deg(math.atan2(y, x)) + 360) % 360
end

-- Moves the aircraft to aircraft time t.
local function simulate(t)
  local a = Aircraft
  local dt = max(t - a.t, 0)
  a.t = t
  a.phase = phaseAt(t)

  -- APU: spool-up, the start's temperature peak, shut down after the taxi began.
  local apuTau = t - T.apuStart
  if t < T.apuOff then
    a.apuRpm = apuTau < 0 and 0 or 100 * smooth(apuTau, 0, 18)
    local peak = smooth(apuTau, 2, 9) * (1 - smooth(apuTau, 9, 24))
    a.apuEgt = apuTau < 0 and AMBIENT_C or AMBIENT_C + 420 * smooth(apuTau, 2, 9) + 330 * peak
  else
    a.apuRpm = lag(a.apuRpm, 0, dt, 4)
    a.apuEgt = lag(a.apuEgt, AMBIENT_C, dt, 12)
  end

  -- Throttles: idle through the start, a little power to break away, full for the roll,
  -- climb power after the gear is up.
  local power = 0
  if t >= T.taxi then power = (t < T.taxi + 6) and 0.22 or 0.06 end
  if t >= T.takeoff then power = 1.0 end
  if t >= T.flapsUp then power = 0.86 end
  a.power = lag(a.power, power, dt, 1.8)

  for i, start in ipairs({ T.leftStart, T.rightStart }) do
    local s = engineStart(t - start)
    local p = a.power * s.run
    local e = a.eng[i]
    local trim = (i == 1) and 1.0 or 0.994  -- two engines never read quite the same
    e.core = (s.core + (ENGINE_MAX.core - ENGINE_IDLE.core) * p) * trim
    e.fan = (s.fan + (ENGINE_MAX.fan - ENGINE_IDLE.fan) * p) * trim
    e.itt = s.itt + (ENGINE_MAX.itt - ENGINE_IDLE.itt) * p + (i == 1 and 0 or 6)
    e.ff = s.ff + (ENGINE_MAX.ff - ENGINE_IDLE.ff) * p
    e.oil = s.oil + (ENGINE_MAX.oil - ENGINE_IDLE.oil) * p
    e.running = s.run > 0.99
  end
  local fuelFlow = a.eng[1].ff + a.eng[2].ff
  a.fuelLeft = a.fuelLeft - a.eng[1].ff / 3600 * dt
  a.fuelRight = a.fuelRight - a.eng[2].ff / 3600 * dt

  -- Ground track and flight path.
  local targetGs, targetHeading = 0, a.heading
  if t >= T.taxi then
    targetGs = 8
    -- Taxiway turn onto the runway heading halfway through the taxi, lined up at the end.
    if t > T.taxi + 12 then targetHeading = FIELD.runwayHeading end
    if t > T.takeoff - 5 then targetGs = 0 end
  end
  if t < T.takeoff then
    a.gs = lag(a.gs, targetGs, dt, 2.5)
    local dh = ((targetHeading - a.heading + 540) % 360) - 180
    local step = clamp(dh, -9 * dt, 9 * dt)  -- at most 9 degrees a second on the taxiway
    a.turnRate = dt > 0 and step / dt or 0
    a.heading = (a.heading + step) % 360
  else
    local accel = (t < T.liftoff) and 2.6 or (a.gs < 105 and 0.9 or 0)
    a.gs = a.gs + accel * dt
    if t >= T.rotate then a.pitch = lag(a.pitch, (t < T.liftoff) and 8 or 11, dt, 1.5) end
    if t >= T.liftoff then
      a.vsFpm = lag(a.vsFpm, 2800, dt, 4)
      local bankTarget = (t >= T.turnIn and t < T.turnOut) and 30 or 0
      a.bank = lag(a.bank, bankTarget, dt, 1.6)
      a.turnRate = deg(9.81 * math.tan(rad(a.bank)) / max(a.gs, 30))
      a.heading = (a.heading + a.turnRate * dt) % 360
    end
  end
  a.altFt = a.altFt + a.vsFpm / 60 * dt
  local northM = a.gs * cos(rad(a.heading)) * dt
  local eastM = a.gs * sin(rad(a.heading)) * dt
  a.lat = a.lat + northM / 111320
  a.lon = a.lon + eastM / (111320 * cos(rad(a.lat)))
  a.ias = a.gs * 1.94384 * (1 + a.altFt / 1000 * 0.015)
  a.aoa = (t >= T.rotate) and clamp(0.35 + a.pitch * 0.012 - a.vsFpm / 60000, 0, 1) or 0.0
  a.gLoad = 1 / cos(rad(a.bank)) + ((t >= T.rotate and t < T.liftoff + 3) and 0.25 or 0)
  a.gMin, a.gMax = min(a.gMin, a.gLoad), max(a.gMax, a.gLoad)

  if t >= T.gearUp then a.gearDown = false end
  if t >= T.flapsUp then a.flaps = lag(a.flaps, 0, dt, 2) end
  if t >= T.liftoff + 20 then a.headingBug = 140 end

  -- Electrics and the radios: the APU generator brings the avionics up, then the pilot
  -- sets the radios (each setting once, so that what the radio boxes hand back stays).
  local avionics = t >= T.apuStart + 20
  a.avionics = avionics
  if avionics then a.tacanMode = 0.2 end
  for _, step in ipairs(RADIO_PLAN) do
    if not step.done and t >= step.at then
      step.done = true
      for k, v in pairs(step.set) do a.radio[k] = v end
    end
  end

  -- Caution panel lamps (480..527), on while their system is not yet up.
  local L, e1, e2 = {}, a.eng[1], a.eng[2]
  local gensUp = { e1.running, e2.running }
  L[480] = (t >= T.leftStart and not e1.running) or (t >= T.rightStart and not e2.running)
  L[481], L[482] = e1.core < 40, e2.core < 40              -- hydraulic pressure
  L[501], L[502] = e1.oil < 25, e2.oil < 25                -- engine oil pressure
  L[517], L[518] = e1.ff < 100, e2.ff < 100                -- fuel pressure
  L[521], L[522] = not gensUp[1], not gensUp[2]            -- converters
  L[524] = a.apuRpm < 90                                   -- APU generator
  L[525], L[526] = not gensUp[1], not gensUp[2]            -- generators
  L[527] = not avionics                                    -- instrument inverter
  L[511] = t < T.apuStart + 60                             -- HARS still aligning
  L[504] = t >= T.liftoff and t < T.liftoff + 4            -- GCAS blinks right after lift-off
  a.lamps = L
  a.masterCaution = false
  for _, on in pairs(L) do if on then a.masterCaution = true end end
  a.fuelFlow = fuelFlow
  a.stationBearing = bearingTo(a.lat, a.lon, STATION.lat, STATION.lon)
end

------------------------------------------------------------------------------------------
-- The export handlers, as in the simulator's Export.lua
------------------------------------------------------------------------------------------

local Panels_    -- the module's table once loaded
local ModelTime  -- the aircraft time, given by the driver at the bottom
local Export = { started = 0, nextSend = 0, nextStatus = 0, phase = nil, cycles = 0 }

local function say(phase, fmt, ...)
  print(string.format("[%s] " .. fmt, phase, ...))
end

-- The functions that hand values back, their "nothing new" value and what they mean.
local GETTERS = {
  { "GetBox1Data", 0, "VHF1 box frequency", "Hz" },
  { "GetBox1master", -1, "VHF1 box master switch", "" },
  { "GetBox2master", -1, "UHF box master switch", "" },
  { "GetBox2Data", 0, "UHF box frequency", "Hz" },
  { "GetBox2mode", -1, "UHF box mode", "" },
  { "GetCrsDev", 0, "course knob turned by", "" },
  { "GetHdgBug", 0, "heading bug knob turned by", "" },
  { "GetAltimeter", 0, "altimeter knob turned by", "detents" },
  { "GetTACANmode", 3, "TACAN mode code", "" },
  { "GetTACANchan", 3, "TACAN channel", "" },
  { "GetTestValue", 0, "test value", "" },
}
local handedBack = {}   -- name -> { count, last }

-- What the script does with a value the panel hands back: it becomes the aircraft's own.
local APPLY = {
  GetBox1Data = function(v) Aircraft.radio.vhf1 = v end,
  GetBox1master = function(v) Aircraft.radio.vhf1Master = v end,
  GetBox2master = function(v) Aircraft.radio.uhfMaster = v end,
  GetBox2Data = function(v) Aircraft.radio.uhf = v end,
  GetBox2mode = function(v) Aircraft.radio.uhfMode = v end,
  GetCrsDev = function(v) Aircraft.course = (Aircraft.course + v) % 360 end,
  GetHdgBug = function(v) Aircraft.headingBug = (Aircraft.headingBug + v) % 360 end,
  GetAltimeter = function(v) Aircraft.baro = Aircraft.baro + 0.01 * v end,
  GetTACANmode = function(v) Aircraft.tacanCode = v end,
  GetTACANchan = function(v) Aircraft.tacanChannel = v end,
  GetTestValue = function(v) end,
}

local function readBack(phase, everyValue)
  for _, g in ipairs(GETTERS) do
    local name, none, what, unit = g[1], g[2], g[3], g[4]
    local f = Panels_[name]
    local v = f and f()
    if everyValue then
      say(phase, "  %-14s -> %-12s %s%s", name, tostring(v),
          what, (v == nil or v == none) and " (nothing new)" or "")
    elseif v ~= nil and v ~= none then
      local h = handedBack[name] or { count = 0 }
      h.count, h.last = h.count + 1, v
      handedBack[name] = h
      say(phase, "%s %s%s", what, tostring(v), unit ~= "" and (" " .. unit) or "")
      APPLY[name](v)
    end
  end
end

local function needle(x, scale) return clamp(x / scale, 0, 1) end
local function frac(x, step) return (x % step) / step end
local function b(x) return x and 1 or 0 end

-- The radio read-outs are sent when they change (and once at the start).
local shown = {}
local RADIO_LABELS = {
  DisplayVHF1frq = "VHF1 (AM) frequency", DisplayVHF1master = "VHF1 master",
  DisplayVHF1mode = "VHF1 mode", DisplayVHF2frq = "VHF2 (FM) frequency",
  DisplayVHF2master = "VHF2 master", DisplayVHF2mode = "VHF2 mode",
  DisplayUHFfrq = "UHF frequency", DisplayUHFmaster = "UHF master", DisplayUHFmode = "UHF mode",
}
local function showRadio(phase, name, value)
  if shown[name] == value then return end
  local first = shown[name] == nil
  shown[name] = value
  Panels_[name](value)
  if not first then
    if value >= 1000000 then
      say(phase, "radio: %s %.3f MHz", RADIO_LABELS[name], value / 1e6)
    else
      say(phase, "radio: %s %d", RADIO_LABELS[name], value)
    end
  end
end

-- One cycle: every gauge of the panel, ADIStatus last. Needles go as positions 0..1 (the
-- way the simulator exports its cockpit), tank quantities in lbs, frequencies in Hz.
local function sendCycle(a)
  local P = Panels_
  local e1, e2 = a.eng[1], a.eng[2]
  local r = a.radio

  showRadio(a.phase, "DisplayVHF1frq", r.vhf1)
  showRadio(a.phase, "DisplayVHF1master", r.vhf1Master)
  showRadio(a.phase, "DisplayVHF1mode", r.vhf1Mode)
  showRadio(a.phase, "DisplayVHF2frq", r.vhf2)
  showRadio(a.phase, "DisplayVHF2master", r.vhf2Master)
  showRadio(a.phase, "DisplayVHF2mode", r.vhf2Mode)
  showRadio(a.phase, "DisplayUHFfrq", r.uhf)
  showRadio(a.phase, "DisplayUHFmaster", r.uhfMaster)
  showRadio(a.phase, "DisplayUHFmode", r.uhfMode)

  -- Tanks in lbs, then the totaliser drums (ten thousands, thousands, hundreds).
  local total = a.fuelLeft + a.fuelRight
  P.FuelStatus(a.fuelLeft, a.fuelRight,
               frac(total / 10000, 10), frac(total / 1000, 10), frac(total / 100, 10))
  -- Fans, fuel flows, ITT needle and sub-dial per side, cores, oil pressures.
  P.EngineStatus(needle(e1.fan, 100), needle(e2.fan, 100),
                 needle(e1.ff, 5000), needle(e2.ff, 5000),
                 needle(e1.itt, 1100), frac(e1.itt, 100),
                 needle(e2.itt, 1100), frac(e2.itt, 100),
                 needle(e1.core, 100), needle(e2.core, 100),
                 needle(e1.oil, 100), needle(e2.oil, 100))
  -- Heading card, bearing pointers 1 and 2, heading bug, course, course deviation, to/from,
  -- and the warning flags (1: power off).
  local hsiFlags = a.avionics and 0 or 1
  P.HSIdirections(a.heading / 360, a.stationBearing / 360, a.stationBearing / 360,
                  a.headingBug / 360, a.course / 360,
                  clamp(((a.stationBearing - a.course + 540) % 360 - 180) / 10, -1, 1),
                  a.avionics and 1 or 0, hsiFlags)
  -- APU rpm and EGT, the sub-dials of both core gauges, airspeed needle and tape.
  P.APUStatus(needle(a.apuRpm, 100), needle(a.apuEgt, 1000),
              frac(e1.core, 10), frac(e2.core, 10),
              needle(a.ias, 550), frac(a.ias, 100))
  -- Altimeter: 100 ft needle, flag, altitude drums, pressure window drums, vertical speed.
  local ft = a.altFt
  local baroDigits = floor(a.baro * 100 + 0.5)
  P.AltimeterStatus(frac(ft, 1000), a.avionics and 0 or 1,
                    frac(ft / 10000, 10), frac(ft / 1000, 10), frac(ft / 100, 10),
                    floor(baroDigits / 100) % 10 / 10, floor(baroDigits / 10) % 10 / 10,
                    baroDigits % 10 / 10,
                    clamp(a.vsFpm / 6000, -1, 1))
  -- Gear down-and-locked lamps (left, nose, right), flap needle.
  P.GearFlapStatus(b(a.gearDown), b(a.gearDown), b(a.gearDown), needle(a.flaps, 30))
  -- Single lamps (master caution, gun ready, nosewheel steering, marker, canopy, left
  -- engine fire, APU fire, right engine fire, gear handle, take-off trim), the hydraulic
  -- pressure needles, three more flags.
  P.CautionFlags(b(a.masterCaution), 0, b(a.gs > 0.5 and a.t < T.takeoff), 0, 0,
                 0, 0, 0, 0, b(a.t >= T.taxi and a.t < T.liftoff),
                 needle(e1.core > 40 and 3000 or e1.core * 75, 4000),
                 needle(e2.core > 40 and 3000 or e2.core * 75, 4000),
                 0, 0, 0)
  -- Position in degrees, altitude in m, ground speed in m/s, TACAN mode switch, channel.
  P.MiscParams(a.lat, a.lon, a.altFt * 0.3048, a.gs, a.tacanMode, a.tacanChannel)
  -- Accelerometer needle, min and max pointers; standby attitude, its flags, AOA; clock.
  P.AccelStatus(needle(a.gLoad + 5, 15), needle(a.gMin + 5, 15), needle(a.gMax + 5, 15))
  P.SAI_AOAstatus(clamp(a.pitch / 90, -1, 1), clamp(a.bank / 180, -1, 1),
                  a.avionics and 0 or 1, a.avionics and 0 or 1, a.aoa)
  P.ClockTime(10 * 3600 + 30 * 60 + a.t)

  -- The caution panel, lamp by lamp, every cycle.
  for lamp = 480, 527 do P.SetCautionPanel(a.lamps[lamp] and 1 or 0, lamp) end

  -- The own ship and two others: a wingman behind on the right, a tanker in its orbit.
  local hdg = rad(a.heading)
  P.OwnShipPosRep(a.t, a.lat, a.lon, a.altFt * 0.3048, hdg, a.gs, 0, 1001)
  local back, right = -250, 120
  local wLat = a.lat + (back * cos(hdg) - right * sin(hdg)) / 111320
  local wLon = a.lon + (back * sin(hdg) + right * cos(hdg)) / (111320 * cos(rad(a.lat)))
  local accepted = P.EntityPosRep(1, a.t, wLat, wLon, a.altFt * 0.3048, hdg, a.gs, 0,
                                  "Enfield 1-2", 1002)
             + P.EntityPosRep(2, a.t, 43.70 + 0.05 * sin(a.t / 60), 39.60 + 0.07 * cos(a.t / 60),
                              6100, (a.t / 60 + math.pi / 2) % (2 * math.pi), 150, 0,
                              "Texaco 1-1", 1003)
  P.RepNbrEntityPosRep(2)
  Export.accepted = accepted

  -- Pitch, bank, steering bars, glide slope, slip ball, turn needle, the three flags
  -- (attitude, course, glide slope). Sent last: it makes the panel repaint what changed.
  local pitchSteer = 0
  if a.t >= T.takeoff then pitchSteer = clamp((11 - a.pitch) / 20, -1, 1) end
  P.ADIStatus(clamp(a.pitch / 90, -1, 1), clamp(a.bank / 180, -1, 1),
              pitchSteer, clamp(((a.headingBug - a.heading + 540) % 360 - 180) / 30, -1, 1),
              0, (a.t < T.liftoff) and clamp(a.turnRate * 0.03, -1, 1) or 0,
              clamp(a.turnRate / 6, -1, 1),
              a.avionics and 0 or 1, 1, 1)
end

local function statusLine(a)
  local e1, e2 = a.eng[1], a.eng[2]
  local p = a.phase
  if p == "cold start" or p == "APU" then
    say(p, "t=%5.1fs  APU %5.1f%%  EGT %4.0f C  caution lamps %s", a.t, a.apuRpm, a.apuEgt,
        a.masterCaution and "on" or "off")
  elseif p == "left engine" or p == "right engine" then
    local e = (p == "left engine") and e1 or e2
    say(p, "t=%5.1fs  core %5.1f%%  fan %5.1f%%  ITT %4.0f C  fuel flow %4.0f pph  oil %4.1f psi",
        a.t, e.core, e.fan, e.itt, e.ff, e.oil)
  elseif p == "taxi" then
    say(p, "t=%5.1fs  ground speed %4.1f kts  heading %03.0f  APU %5.1f%%  fuel %4.0f + %4.0f lbs",
        a.t, a.gs * 1.94384, a.heading, a.apuRpm, a.fuelLeft, a.fuelRight)
  elseif p == "take-off" then
    say(p, "t=%5.1fs  %3.0f kts  core %4.1f/%4.1f%%  fan %4.1f/%4.1f%%  ITT %3.0f C  pitch %4.1f",
        a.t, a.ias, e1.core, e2.core, e1.fan, e2.fan, e1.itt, a.pitch)
  else
    say(p, "t=%5.1fs  %5.0f ft  %3.0f kts  %5.0f fpm  heading %03.0f  bank %4.1f  gear %s",
        a.t, a.altFt, a.ias, a.vsFpm, a.heading, a.bank, a.gearDown and "down" or "up")
  end
end

function LuaExportStart()
  local ok, result = pcall(require, "Tormikade")
  if not ok or type(Panels) ~= "table" then
    print("[start] could not load Tormikade: " .. tostring(result))
    return false
  end
  Panels_ = Panels
  Panels_.Protocol(LOG_CATEGORY, "demo_export.lua: started, " .. RUN_SECONDS .. " s")
  say("start", "Tormikade loaded, %d seconds of flight, %d cycles a second", RUN_SECONDS,
      floor(1 / SEND_INTERVAL + 0.5))
  say("start", "what the module hands back before the first cycle:")
  readBack("start", true)
  Export.started = os.clock()
  Export.nextSend, Export.nextStatus = Export.started, Export.started
  return true
end

function LuaExportAfterNextFrame()
  if not Panels_ then return end
  local now = os.clock()
  if now < Export.nextSend then return end
  Export.nextSend = max(Export.nextSend + SEND_INTERVAL, now)

  simulate(ModelTime())
  local a = Aircraft
  if a.phase ~= Export.phase then
    Export.phase = a.phase
    say(a.phase, "--- %s at t=%.1fs ---", a.phase, a.t)
    Panels_.Protocol(LOG_CATEGORY, "demo_export.lua: phase " .. a.phase)
  end
  readBack(a.phase, false)
  sendCycle(a)
  Export.cycles = Export.cycles + 1
  if now >= Export.nextStatus then
    Export.nextStatus = Export.nextStatus + STATUS_INTERVAL
    statusLine(a)
  end
end

function LuaExportStop()
  if not Panels_ then return end
  local p = "stop"
  say(p, "%d cycles sent in %.1f s; the entity reports accepted: %s of 2", Export.cycles,
      os.clock() - Export.started, tostring(Export.accepted))
  say(p, "what the module handed back during the flight:")
  for _, g in ipairs(GETTERS) do
    local h = handedBack[g[1]]
    say(p, "  %-14s %s", g[1], h and string.format("%d times, last %s", h.count, tostring(h.last))
                                   or "nothing new")
  end
  say(p, "what the module hands back now:")
  readBack(p, true)
  Panels_.Protocol(LOG_CATEGORY, "demo_export.lua: stopped after " .. Export.cycles .. " cycles")
  Panels_.EOapp()
  say(p, "EOapp called, the panel is closed")
  Panels_ = nil
end

------------------------------------------------------------------------------------------
-- The driver: the simulator's part
------------------------------------------------------------------------------------------

local AIRCRAFT_SECONDS = T.finish
local runStart = os.clock()
-- Aircraft time: the sortie's seconds spread over the run.
ModelTime = function()
  return min((os.clock() - runStart) * AIRCRAFT_SECONDS / RUN_SECONDS, AIRCRAFT_SECONDS)
end

local function waitUntil(t)
  while os.clock() < t do end
end

if LuaExportStart() then
  runStart = os.clock()
  local nextFrame = runStart
  while os.clock() - runStart < RUN_SECONDS do
    LuaExportAfterNextFrame()
    nextFrame = nextFrame + FRAME_INTERVAL
    waitUntil(nextFrame)
  end
  LuaExportStop()
else
  os.exit(1)
end
