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
-- plays the simulator's frame loop. The sortie: cold start at Sochi-Adler (APU, avionics and
-- radios, left engine, right engine, the altimeter set to the field's pressure), taxi to
-- runway 06, take-off roll, climb with a right turn, level-off at 3500 ft. The whole sortie
-- is a little over four minutes of aircraft time, compressed into the given seconds; the
-- clock on the panel runs in aircraft time from 10:30:00.

package.cpath = package.cpath .. ";.\\Config\\Export\\?.dll"

local RUN_SECONDS = tonumber(arg and arg[1]) or 20
if RUN_SECONDS <= 0 then RUN_SECONDS = 20 end
local SEND_INTERVAL = 0.1    -- seconds between two cycles sent to the panel (10 a second)
local FRAME_INTERVAL = 0.02  -- seconds between two "simulator frames" of the driver loop
local STATUS_INTERVAL = 1.0  -- seconds between two progress lines
local LOG_CATEGORY = 16      -- category of this script's own lines in Brasselin.log

local floor, min, max, abs = math.floor, math.min, math.max, math.abs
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
-- Moves value toward target by at most rate x dt.
local function toward(value, target, dt, rate)
  return value + clamp(target - value, -rate * dt, rate * dt)
end

-- Aircraft time of each event, in seconds.
local T = {
  apuStart = 3, avionics = 23, leftStart = 30, rightStart = 68, altimeterSet = 92,
  taxi = 106, apuOff = 112, takeoff = 136, rotate = 158, liftoff = 161, gearUp = 168,
  turnIn = 178, flapsUp = 180, turnOut = 202, finish = 250,
}
local CLIMB_FPM = 3000        -- climb rate after take-off
local LEVEL_FT = 3500         -- the level-off altitude; the capture starts 500 ft below it
local CLOCK_START = 10 * 3600 + 30 * 60   -- the cockpit clock at the start: 10:30:00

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

-- Sochi-Adler, the threshold of runway 06, its pressure (QNH, inches of mercury), and the
-- TACAN station the HSI points at.
local FIELD = { lat = 43.4350, lon = 39.9160, elevationFt = 30, runwayHeading = 62, qnh = 29.85 }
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
  ias = 0, vsFpm = 0, pitch = 0, bank = 0, turnRate = 0, power = 0, flaps = 7,
  gearDown = true, gearHandle = 1, levelOff = false,
  fuelLeft = 5230, fuelRight = 5190, gLoad = 1, gMin = 1, gMax = 1, aoaUnits = 0,
  apuRpm = 0, apuEgt = AMBIENT_C, eng = { {}, {} }, lamps = {},
  -- What the pilot has set, as the last flight left it until the avionics come up: the
  -- radios (Hz, switch positions as whole numbers) and the TACAN (mode switch, channel).
  -- The VHF boxes' master is the frequency selector (0 EMER FM, 1 EMER AM, 2 MAN, 3 PRE),
  -- their mode 0 OFF, 1 TR, 2 DF; the UHF box's master is its function switch (0 OFF,
  -- 1 MAIN, 2 BOTH, 3 ADF), its mode 0 MNL, 1 PRESET, 2 GRD. The TACAN mode switch: 0.0 OFF,
  -- 0.1 REC, 0.2 T/R, 0.3 A/A REC, 0.4 A/A T/R.
  radio = {
    vhf1 = 124525000, vhf1Master = 2, vhf1Mode = 0,
    vhf2 = 30000000, vhf2Master = 2, vhf2Mode = 0,
    uhf = 256200000, uhfMaster = 0, uhfMode = 0,
    tacanMode = 0.0, tacanChannel = 17,
  },
  tacanCode = 0,
  headingBug = FIELD.runwayHeading, course = FIELD.runwayHeading,
  baro = 29.92, baroTarget = 29.92,   -- the altimeter's pressure setting, inches of mercury
}

-- The pilot's settings: the radios on with the avionics (VHF to TR with manual frequencies,
-- UHF to MAIN with a manual frequency), the squadron's FM channel, TACAN to REC on the
-- station's channel, ground for the taxi, the tower (and the guard receiver, BOTH) for
-- take-off with TACAN to T/R, departure once airborne.
local RADIO_PLAN = {
  { at = T.avionics, set = { vhf1Mode = 1, vhf2Mode = 1, uhfMaster = 1, uhfMode = 0 } },
  { at = T.avionics + 12, set = { tacanMode = 0.1, tacanChannel = STATION.channel } },
  { at = T.avionics + 18, set = { vhf2 = 36250000 } },
  { at = T.taxi - 4, set = { vhf1 = 124000000 } },
  { at = T.takeoff - 4, set = { uhf = 264000000, uhfMaster = 2, tacanMode = 0.2 } },
  { at = T.liftoff + 12, set = { vhf1 = 126900000, uhf = 250000000 } },
}

local function bearingTo(lat1, lon1, lat2, lon2)
  local p1, p2, dl = rad(lat1), rad(lat2), rad(lon2 - lon1)
  local y = sin(dl) * cos(p2)
  local x = cos(p1) * sin(p2) - sin(p1) * cos(p2) * cos(dl)
  return (deg(math.atan2(y, x)) + 360) % 360
end

-- Great-circle distance in nautical miles.
local function distanceNm(lat1, lon1, lat2, lon2)
  local p1, p2 = rad(lat1), rad(lat2)
  local a = sin((p2 - p1) / 2) ^ 2 + cos(p1) * cos(p2) * sin(rad(lon2 - lon1) / 2) ^ 2
  return 2 * math.asin(math.sqrt(a)) * 6371000 / 1852
end

-- Moves the aircraft to aircraft time t.
local function simulate(t)
  local a = Aircraft
  local dt = max(t - a.t, 0)
  a.t = t
  a.phase = phaseAt(t)
  if a.phase == "climb" and a.levelOff then a.phase = "level-off" end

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
  -- climb power after the flaps are up, cruise power once level.
  local power = 0
  if t >= T.taxi then power = (t < T.taxi + 6) and 0.22 or 0.06 end
  if t >= T.takeoff then power = 1.0 end
  if t >= T.flapsUp then power = a.levelOff and 0.72 or 0.86 end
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
  -- Each engine feeds from its own side's tank (pounds per hour).
  local fuelFlow = a.eng[1].ff + a.eng[2].ff
  a.fuelLeft = a.fuelLeft - a.eng[1].ff / 3600 * dt
  a.fuelRight = a.fuelRight - a.eng[2].ff / 3600 * dt

  -- Ground track and flight path.
  local vsBefore, pitchBefore = a.vsFpm, a.pitch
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
  elseif t < T.liftoff then
    a.gs = a.gs + 2.6 * dt                   -- the take-off roll
    if t >= T.rotate then a.pitch = lag(a.pitch, 8, dt, 1.5) end
  else
    -- Climb at 200 kts, then level off: the climb rate dies away over the last 500 ft,
    -- the nose comes down and the aircraft accelerates to about 250 kts.
    if a.altFt >= LEVEL_FT - 500 then a.levelOff = true end
    local capture = clamp((LEVEL_FT - a.altFt) / 500, 0, 1)
    a.gs = toward(a.gs, a.levelOff and 128 or 105, dt, 0.9)
    a.vsFpm = lag(a.vsFpm, CLIMB_FPM * capture, dt, 3)
    a.pitch = lag(a.pitch, 3 + 8 * capture, dt, 1.5)
    local bankTarget = (t >= T.turnIn and t < T.turnOut) and 30 or 0
    a.bank = lag(a.bank, bankTarget, dt, 1.6)
    a.turnRate = deg(9.81 * math.tan(rad(a.bank)) / max(a.gs, 30))
    a.heading = (a.heading + a.turnRate * dt) % 360
  end
  a.altFt = a.altFt + a.vsFpm / 60 * dt
  local northM = a.gs * cos(rad(a.heading)) * dt
  local eastM = a.gs * sin(rad(a.heading)) * dt
  a.lat = a.lat + northM / 111320
  a.lon = a.lon + eastM / (111320 * cos(rad(a.lat)))
  -- No wind: the true airspeed is the ground speed; indicated is about 1.5 % lower per
  -- 1000 ft.
  a.ias = a.gs * 1.94384 / (1 + a.altFt / 1000 * 0.015)

  -- Load factor: the turn, the pull-up into the climb and the push-over at the level-off
  -- (from the change of the climb rate), the rotation, runway bumps and light turbulence.
  local g = 1 / cos(rad(a.bank))
  if dt > 0 then
    g = g + (a.vsFpm - vsBefore) * 0.00508 / dt / 9.81
    if t >= T.rotate and t < T.liftoff then g = g + rad(a.pitch - pitchBefore) / dt * a.gs / 9.81 end
  end
  if t < T.liftoff then
    g = g + 0.0008 * a.gs * sin(t * 5.3)
  else
    g = g + 0.03 * sin(t * 1.9) * sin(t * 0.7)
  end
  a.gLoad = g
  a.gMin, a.gMax = min(a.gMin, g), max(a.gMax, g)

  -- Angle of attack in units (0..30): the vane hangs at 0 when standing, follows the nose
  -- in the rotation, and in flight grows with the load factor and falls with the square of
  -- the speed; with the flaps up the wing needs a little more.
  local onGround = smooth(a.ias, 30, 50) * (1.5 + 1.2 * a.pitch)
  local inFlight = 10.5 * g * (130 / max(a.ias, 60)) ^ 2 * (1 + 0.25 * (1 - a.flaps / 7))
  local airborne = smooth(t, T.liftoff, T.liftoff + 2)
  a.aoaUnits = clamp(onGround * (1 - airborne) + inFlight * airborne, 0, 30)

  if t >= T.gearUp then a.gearDown, a.gearHandle = false, 0 end
  a.gearMoving = t >= T.gearUp and t < T.gearUp + 6
  if t >= T.flapsUp then a.flaps = lag(a.flaps, 0, dt, 2) end
  if t >= T.liftoff + 20 then a.headingBug = 140 end

  -- Electrics and the radios: the APU generator brings the avionics up, then the pilot
  -- sets the radios (each setting once, so that what the radio boxes hand back stays).
  local avionics = t >= T.avionics
  a.avionics = avionics
  for _, step in ipairs(RADIO_PLAN) do
    if not step.done and t >= step.at then
      step.done = true
      for k, v in pairs(step.set) do a.radio[k] = v end
    end
  end
  -- Before the taxi the pilot winds the altimeter from 29.92 to the field's pressure.
  if t >= T.altimeterSet and not a.altimeterSet then
    a.altimeterSet = true
    a.baroTarget = FIELD.qnh
  end
  a.baro = toward(a.baro, a.baroTarget, dt, 0.006)
  -- What the altimeter reads: about 1000 ft per inch of mercury set above the real pressure.
  a.indicatedFt = a.altFt + (a.baro - FIELD.qnh) * 1000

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
  a.stationNm = distanceNm(a.lat, a.lon, STATION.lat, STATION.lon)
  a.homeBearing = bearingTo(a.lat, a.lon, FIELD.lat, FIELD.lon)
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
  GetAltimeter = function(v) Aircraft.baroTarget = Aircraft.baroTarget + 0.01 * v end,
  GetTACANmode = function(v) Aircraft.tacanCode = v end,
  GetTACANchan = function(v) Aircraft.radio.tacanChannel = v end,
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
-- An angle in degrees as a fraction of a clockwise turn, 0..1.
local function turn(degrees) return (degrees % 360) / 360 end

-- The drums of a mechanical counter showing x (in units of its lowest drum), lowest drum
-- first, each as a fraction of a drum turn (digit d at rest is d / 10): the lowest drum turns
-- with x, each drum above it moves on only while the drum below passes from 9 to 0.
local function counterDrums(x, count)
  local drums = {}
  x = max(x, 0)
  for k = 0, count - 1 do
    local unit = 10 ^ k
    local carry = (k == 0) and x % 1 or max(0, x % unit - (unit - 1))
    drums[k + 1] = ((floor(x / unit) % 10 + carry) / 10) % 1
  end
  return drums
end

-- The scales printed on the panel's faces, as needle values (those of the A-10C's cockpit,
-- which the simulator exports): between two entries of a table the needle value is
-- interpolated linearly.
local function scale(values, needles)
  return function(x)
    if x <= values[1] then return needles[1] end
    for i = 2, #values do
      if x <= values[i] then
        local f = (x - values[i - 1]) / (values[i] - values[i - 1])
        return needles[i - 1] + f * (needles[i] - needles[i - 1])
      end
    end
    return needles[#needles]
  end
end
-- airspeed, knots (350 degrees for 1.0);
local airspeedNeedle = scale({ 0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550 },
  { 0.0, 0.048, 0.141, 0.238, 0.333, 0.425, 0.521, 0.616, 0.712, 0.807, 0.902, 0.997 })
-- vertical speed, ft/min (0 at 9 o'clock, 170 degrees either way for 1.0);
local verticalSpeedNeedle = scale({ -6000, -2000, -1000, 1000, 2000, 6000 },
                                  { -1.0, -0.5, -0.29, 0.29, 0.5, 1.0 })
-- load factor, -5 to +10 g over 337.5 degrees (1 g at 9 o'clock);
local function accelNeedle(g) return clamp((g + 5) / 15, 0, 1) end
-- angle of attack, 0 to 30 units over 270 degrees.
local function aoaNeedle(units) return clamp(units / 30, 0, 1) end

-- The radio read-outs, sent on every cycle like the rest (each call repaints the panel); a
-- line is printed when one changes.
local shown = {}
local RADIO_READOUTS = {
  { "DisplayVHF1frq", "vhf1", "VHF1 (AM) frequency" },
  { "DisplayVHF1master", "vhf1Master", "VHF1 master" },
  { "DisplayVHF1mode", "vhf1Mode", "VHF1 mode" },
  { "DisplayVHF2frq", "vhf2", "VHF2 (FM) frequency" },
  { "DisplayVHF2master", "vhf2Master", "VHF2 master" },
  { "DisplayVHF2mode", "vhf2Mode", "VHF2 mode" },
  { "DisplayUHFfrq", "uhf", "UHF frequency" },
  { "DisplayUHFmaster", "uhfMaster", "UHF master" },
  { "DisplayUHFmode", "uhfMode", "UHF mode" },
}
local function showRadio(phase, name, value, label)
  Panels_[name](value)
  if shown[name] == value then return end
  local first = shown[name] == nil
  shown[name] = value
  if not first then
    if value >= 1000000 then
      say(phase, "radio: %s %.3f MHz", label, value / 1e6)
    else
      say(phase, "radio: %s %d", label, value)
    end
  end
end

-- One cycle: every gauge of the panel, ADIStatus last. Needles go as positions 0..1 (the
-- way the simulator exports its cockpit), tank quantities in lbs, frequencies in Hz.
local function sendCycle(a)
  local P = Panels_
  local e1, e2 = a.eng[1], a.eng[2]
  local r = a.radio

  for _, readout in ipairs(RADIO_READOUTS) do
    showRadio(a.phase, readout[1], r[readout[2]], readout[3])
  end

  -- Tanks in lbs (the panel moves a needle only when its tank changed by more than 10 lbs;
  -- its counter shows their sum), then the totaliser drums (ten thousands, thousands,
  -- hundreds).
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
  -- HSI, every angle as a fraction of a clockwise turn on the screen: the compass card
  -- (turned back by the heading), bearing pointer 1 to the TACAN station, pointer 2 home,
  -- the course arrow, the heading marker, the course deviation (10 degrees to the outer
  -- dot), the TACAN range in nm, and the flags (1 TO, 2 FROM, 4 range, 8 course, 16 power).
  local hdg = a.heading
  local offCourse = ((a.stationBearing - a.course + 540) % 360) - 180
  local ranging = a.avionics and r.tacanMode >= 0.15   -- transmit-receive gives the range
  local hsiFlags = 0
  if not a.avionics then
    hsiFlags = 16 + 8 + 4
  else
    hsiFlags = (abs(offCourse) <= 90) and 1 or 2
    if not ranging then hsiFlags = hsiFlags + 4 end
  end
  P.HSIdirections(turn(-hdg), turn(a.stationBearing - hdg), turn(a.homeBearing - hdg),
                  turn(a.course - hdg), turn(a.headingBug - hdg),
                  clamp(offCourse / 10, -1, 1), ranging and a.stationNm or 0, hsiFlags)
  -- APU rpm and EGT, the sub-dials of both core gauges, the airspeed needle and the tape
  -- under it (one turn per 100 kts).
  P.APUStatus(needle(a.apuRpm, 100), needle(a.apuEgt, 1000),
              frac(e1.core, 10), frac(e2.core, 10),
              airspeedNeedle(a.ias), frac(a.ias, 100))
  -- Altimeter: the needle (one turn per 1000 ft), the drums of ten thousands, thousands and
  -- hundreds of feet (the panel hatches the ten thousands below 10000 ft), the pressure
  -- setting's drums from its last digit to its first (29.92: 2, 9, 9, 2), vertical speed.
  local ft = max(a.indicatedFt, 0)
  local alt = counterDrums(ft / 100, 3)
  local baro = counterDrums(floor(a.baro * 100000 + 0.5) / 1000, 4)
  P.AltimeterStatus(frac(ft, 1000), alt[3], alt[2], alt[1],
                    baro[1], baro[2], baro[3], baro[4],
                    verticalSpeedNeedle(a.vsFpm))
  -- Gear down-and-locked lamps (left, nose, right), flap needle.
  P.GearFlapStatus(b(a.gearDown), b(a.gearDown), b(a.gearDown), needle(a.flaps, 30))
  -- Single lamps: the angle-of-attack indexer with the gear down in the air (slow, on
  -- speed, fast), gun ready, nosewheel steering, refuelling ready, latched, disconnect,
  -- marker beacon, canopy unlocked; the three-position switch (0.1: middle), the gear handle
  -- (1 down, 0 up), the two-position switch, the gear handle light (red while the gear
  -- moves), the master caution.
  local indexer = a.gearDown and a.t >= T.liftoff
  P.CautionFlags(b(indexer and a.aoaUnits > 21),
                 b(indexer and a.aoaUnits >= 18 and a.aoaUnits <= 21),
                 b(indexer and a.aoaUnits < 18),
                 0, b(a.gs > 0.5 and a.t < T.takeoff), 0, 0, 0, 0, b(a.t < T.taxi - 10),
                 0.1, a.gearHandle, b(a.avionics), b(a.gearMoving), b(a.masterCaution))
  -- Position in degrees, altitude in m, ground speed in m/s, TACAN mode switch, channel.
  P.MiscParams(a.lat, a.lon, a.altFt * 0.3048, a.gs, r.tacanMode, r.tacanChannel)
  -- Accelerometer: the needle and the lowest and highest load factor since the start.
  P.AccelStatus(accelNeedle(a.gLoad), accelNeedle(a.gMin), accelNeedle(a.gMax))
  -- Standby attitude (pitch, bank), its OFF flag, the AOA gauge's OFF flag and needle.
  P.SAI_AOAstatus(clamp(a.pitch / 90, -1, 1), clamp(a.bank / 180, -1, 1),
                  a.avionics and 0 or 1, a.avionics and 0 or 1, aoaNeedle(a.aoaUnits))
  -- The cockpit clock, seconds since midnight.
  P.ClockTime(CLOCK_START + a.t)

  -- The caution panel, lamp by lamp, every cycle.
  for lamp = 480, 527 do P.SetCautionPanel(a.lamps[lamp] and 1 or 0, lamp) end

  -- The own ship and two others: a wingman behind on the right, a tanker in its orbit.
  local hdgRad = rad(a.heading)
  P.OwnShipPosRep(a.t, a.lat, a.lon, a.altFt * 0.3048, hdgRad, a.gs, 0, 1001)
  local back, right = -250, 120
  local wLat = a.lat + (back * cos(hdgRad) - right * sin(hdgRad)) / 111320
  local wLon = a.lon + (back * sin(hdgRad) + right * cos(hdgRad)) / (111320 * cos(rad(a.lat)))
  local accepted = P.EntityPosRep(1, a.t, wLat, wLon, a.altFt * 0.3048, hdgRad, a.gs, 0,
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

local function clockText(t)
  local s = floor(CLOCK_START + t)
  return string.format("%02d:%02d:%02d", floor(s / 3600), floor(s / 60) % 60, s % 60)
end

local function statusLine(a)
  local e1, e2 = a.eng[1], a.eng[2]
  local p = a.phase
  if p == "cold start" or p == "APU" then
    say(p, "t=%5.1fs  %s  APU %5.1f%%  EGT %4.0f C  caution lamps %s", a.t, clockText(a.t),
        a.apuRpm, a.apuEgt, a.masterCaution and "on" or "off")
  elseif p == "left engine" or p == "right engine" then
    local e = (p == "left engine") and e1 or e2
    say(p, "t=%5.1fs  core %5.1f%%  fan %5.1f%%  ITT %4.0f C  fuel flow %4.0f pph  oil %4.1f psi"
        .. "  altimeter %.2f", a.t, e.core, e.fan, e.itt, e.ff, e.oil, a.baro)
  elseif p == "taxi" then
    say(p, "t=%5.1fs  ground speed %4.1f kts  heading %03.0f  APU %5.1f%%  fuel %4.0f + %4.0f lbs",
        a.t, a.gs * 1.94384, a.heading, a.apuRpm, a.fuelLeft, a.fuelRight)
  elseif p == "take-off" then
    say(p, "t=%5.1fs  %3.0f kts  core %4.1f/%4.1f%%  fan %4.1f/%4.1f%%  ITT %3.0f C  pitch %4.1f"
        .. "  AOA %4.1f", a.t, a.ias, e1.core, e2.core, e1.fan, e2.fan, e1.itt, a.pitch, a.aoaUnits)
  else
    say(p, "t=%5.1fs  %5.0f ft  %3.0f kts  %5.0f fpm  %4.2f g  AOA %4.1f  heading %03.0f"
        .. "  fuel %5.0f lbs  gear %s", a.t, a.indicatedFt, a.ias, a.vsFpm, a.gLoad, a.aoaUnits,
        a.heading, a.fuelLeft + a.fuelRight, a.gearDown and "down" or "up")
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
