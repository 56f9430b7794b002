-- Tormikade cockpit panel: export script for DCS World (the A-10C's cockpit, every other
-- aircraft from the simulator's flight functions).
--
-- WHERE THE FILES GO
--   Everything in your user profile's Saved Games\DCS\Scripts\Tormikade\ (no administrator
--   rights needed): this script as TormikadeExport.lua, Tormikade.dll and Brasselin.ini
--   beside it. Saved Games\DCS\Scripts\Export.lua runs this script with the line
--       dofile(lfs.writedir() .. [[Scripts\Tormikade\TormikadeExport.lua]])
--   at its END (the end matters: this script hooks in behind the handlers that are already
--   there); if you have no Export.lua, the one-line Export.lua of the release does it.
--   The script loads Tormikade.dll from its own folder first; then, for older installs, from
--   Saved Games\DCS\Config\Export\ and .\Config\Export\ of the folder the simulator runs in.
--   Brasselin.ini The module reads .\Config\Export\Brasselin.ini of the folder the simulator
--                 runs in when there is one (the older install, kept as it was), else
--                 Brasselin.ini beside Tormikade.dll, and writes Brasselin.log beside the
--                 settings it read. When the panel starts, dcs.log names both files: look
--                 for "TORMIKADE".
--
-- HOW IT HOOKS IN
--   The five export handlers (LuaExportStart, LuaExportBeforeNextFrame,
--   LuaExportAfterNextFrame, LuaExportStop, LuaExportActivityNextEvent) that other tools
--   installed before this script keep working: ours call theirs every time, after our own
--   part, which runs under pcall so that nothing of ours can stop theirs. An error of theirs
--   reaches the simulator as it would without us. LuaExportActivityNextEvent returns the
--   earliest of the times that they and we ask for, and calls theirs only when their own
--   time has come. Without Tormikade.dll the simulator and the other tools run as before; the
--   failed load is written once to dcs.log. Every mission loads the panel anew.
--
-- WHICH AIRCRAFT
--   The panel follows the aircraft flown (LoGetSelfData().Name, looked at every cycle, so a
--   slot change in multiplayer is followed too; Brasselin.log names the profile in use):
--   - the A-10C and the A-10C II: the table PANEL below, one line per argument of each
--     Panels function, saying which cockpit argument (GetDevice(0):get_argument_value(n))
--     gives it and how it is scaled; the numbers are the A-10C's (its mainpanel_init.lua
--     and clickabledata.lua);
--   - every other aircraft: the table GENERIC below, from the simulator's flight functions
--     alone (airspeed, altitude, vertical speed, attitude, heading, angle of attack, load
--     factor, engines, fuel, gear and flaps); what they cannot tell stays off, and the flags
--     show where data is missing;
--   - an aircraft of your own: a file named after the aircraft as the simulator names it
--     (F-16C_50.lua, FA-18C_hornet.lua ...) beside this script. It returns a table like
--     GENERIC, naming only what it changes, for instance
--         return { cockpit = true,
--                  AltimeterStatus = { arg(51), arg(52), arg(53), arg(54), off(0.2),
--                                      off(0.9), off(0.9), off(0.2), arg(12) } }
--     (cockpit = true when it reads cockpit arguments; what it leaves out is the generic
--     profile's). A file that does not load, or a line that is no list of getters of the
--     right length, is written to Brasselin.log and the generic profile takes its place.
--   demo/export_mapping.md beside this file lists every line of both tables with its source.
--
-- THE BOXES AND KNOBS
--   What the radio boxes, the TACAN box and the knobs hand back goes into the cockpit of the
--   A-10C and the A-10C II, by the table BACK below (device, command and value of each
--   control; in other aircraft nothing is clicked). A setting is clicked only when the box
--   changed it and only until the cockpit shows it, so the mouse stays free in the cockpit.
--   A knob detent is one mouse-wheel notch of the cockpit's knob: change `detent` in BACK if
--   it should move more or less.

if TormikadeExport then return end  -- loaded twice: the first copy already runs
-- This script's version: the release it came with, the same as Tormikade.dll's (a pilot who
-- updated one file and not the other is told so in dcs.log and Brasselin.log).
TormikadeExport = { version = "0.9.0" }

local CONFIG = {
  interval = 0,            -- seconds between two cycles to the panel; 0 = every frame
  entityInterval = 1,      -- seconds between two reports of the other objects (0 = off)
  scanPerFrame = 75,       -- at most this many objects of the lists looked at a frame
  sendsPerFrame = 12,      -- at most this many object reports sent to the panel a frame
  lampsPerCycle = 8,       -- caution panel lamps read a cycle (all 48 in 6 cycles)
  entityRange = 100000,    -- metres: objects farther away are not reported
  maxSlots = 255,          -- report slots for other objects (the panel has 1 .. 255)
  weapons = true,          -- report weapons in flight (LoGetWorldObjects("ballistic"))
  maxWeapons = 40,         -- at most this many weapons; units come first
  logCategory = 16,        -- category of this script's lines in Brasselin.log
  clicksPerFrame = 4,      -- cockpit clicks a frame for the boxes' settings (knobs: one each)
  settleFrames = 3,        -- frames a click may take to show in the cockpit
  retries = 3,             -- clicks more on a control that did not move, then given up
}

local floor, sqrt, cos, pi = math.floor, math.sqrt, math.cos, math.pi

------------------------------------------------------------------------------------------
-- Reading the cockpit

local cockpit, readArg   -- GetDevice(0) of this cycle and its get_argument_value
local cache = {}         -- export function results of this cycle

-- A number that can go to the panel: finite and not absurd; nil otherwise (missing, another
-- type, NaN, a huge value).
local function finite(v)
  if type(v) == "number" and v == v and v > -1e9 and v < 1e9 then return v end
  return nil
end

-- Cockpit argument n, or nil when there is none or it cannot be read (or is no finite number).
local function A(n)
  if not (n and cockpit) then return nil end
  local ok, v = pcall(readArg, cockpit, n)
  if ok then return finite(v) end
  return nil
end

-- f() when f is a function and does not fail; nil otherwise.
local function call(f, ...)
  if type(f) ~= "function" then return nil end
  local ok, a, b, c = pcall(f, ...)
  if ok then return a, b, c end
  return nil
end

-- An export function's result, fetched once a cycle.
local function once(name, f)
  local v = cache[name]
  if v == nil then
    v = f() or false
    cache[name] = v
  end
  return v or nil
end

-- The simulator's flight functions. In multiplayer the server may forbid the export of the
-- own aircraft (LoIsOwnshipExportAllowed() false): then none of them is asked, and the panel
-- shows its flags. ownshipAllowed is looked at once a cycle.
local ownshipAllowed = true
local numbers, tables = {}, {}   -- the flight functions' results of this cycle
-- The number that flight function `name` gives, or nil.
local function flight(name)
  local v = numbers[name]
  if v == nil then
    v = ownshipAllowed and finite((call(_G[name]))) or false
    numbers[name] = v
  end
  return v or nil
end
-- The table that flight function `name` gives, or nil.
local function flightTable(name)
  local v = tables[name]
  if v == nil then
    local t = ownshipAllowed and call(_G[name])
    v = type(t) == "table" and t or false
    tables[name] = v
  end
  return v or nil
end
-- t[k1][k2]... as a finite number, or nil.
local function field(t, k1, k2, k3)
  if type(t) ~= "table" then return nil end
  local v = t[k1]
  if k2 then v = type(v) == "table" and v[k2] or nil end
  if k3 then v = type(v) == "table" and v[k3] or nil end
  return finite(v)
end

-- Fall-backs from the export functions, for cockpits without the argument.
local FALLBACK = {}
-- (The fetchers and the attitude's table are made once: a cycle makes no garbage of its
-- own, so that the collector has nothing of ours to catch up with in some frame.)
do
local attitudeNow = { pitch = 0, bank = 0 }
local function fetchAttitude()
  if not ownshipAllowed then return nil end
  local p, b = call(LoGetADIPitchBankYaw)
  p, b = finite(p), finite(b)
  if not (p and b) then
    local me = call(LoGetSelfData)          -- the own aircraft's pitch and bank, radians
    p, b = field(me, "Pitch"), field(me, "Bank")
  end
  if not (p and b) then return nil end
  attitudeNow.pitch, attitudeNow.bank = p, b
  return attitudeNow
end
local function fetchSelf()
  local me = call(LoGetSelfData)
  return type(me) == "table" and me or nil
end
function FALLBACK.attitude() return once("attitude", fetchAttitude) end
function FALLBACK.self() return once("self", fetchSelf) end
end
function FALLBACK.engine() return flightTable("LoGetEngineInfo") end
local function pair(t, key, side) return field(t, key, side) end

-- The getters: each returns a function that gives one value of one cycle.
-- arg(n, k, fb): argument n times k (k = 1 when not given); fb() when n cannot be read.
local function arg(n, k, fb)
  k = k or 1
  return function()
    local v = A(n)
    if v then return v * k end
    return fb and fb() or 0
  end
end
-- lamp(n): 1 when lamp (or flag, or two-position switch) n is on, else 0.
local function lamp(n)
  return function() return (A(n) or 0) > 0.5 and 1 or 0 end
end
-- position(n): a rotary switch that moves by 0.1 a detent, as the detent number 0, 1, 2 ...
local function position(n)
  return function() return floor((A(n) or 0) * 10 + 0.5) end
end
-- Piecewise linear y(x) over the points xs, ys (xs ascending or descending).
local function interp(x, xs, ys)
  local n = #xs
  local up = xs[n] >= xs[1]
  if (up and x <= xs[1]) or (not up and x >= xs[1]) then return ys[1] end
  for i = 2, n do
    if (up and x <= xs[i]) or (not up and x >= xs[i]) then
      return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1])
    end
  end
  return ys[n]
end
-- rescaled(n, gauge, low, high, fb): argument n is the cockpit needle of a gauge whose
-- reading is gauge.input at the needle positions gauge.output (the simulator's table); the
-- panel's dial is printed linearly from low to high, so it gets (reading - low) / (high - low).
local function rescaled(n, gauge, low, high, fb)
  return function()
    local v = A(n)
    if not v then return fb and fb() or 0 end
    return (interp(v, gauge.output, gauge.input) - low) / (high - low)
  end
end
-- onCard(n): an HSI pointer that the simulator gives as a direction on the compass card
-- (0 .. 1 for 0 .. 360 degrees, like the card itself, argument 34); the panel wants it as a
-- clockwise turn from the lubber line, so the card's heading comes off.
local HSI_CARD = 34
local function onCard(n)
  return function()
    local v, h = A(n), A(HSI_CARD)
    if not (v and h) then return 0 end
    return (v - h) % 1
  end
end
-- A number from three counter drums given as fractions of a turn (digit d = d / 10), the
-- units drum turning continuously and each drum to its left rolling on while the one to its
-- right passes from 9 to 0.
local function drums(h, t, u)
  u = (u * 10) % 10
  local roll = u > 9 and u - 9 or 0
  local tens = floor(t * 10 - roll + 0.5) % 10
  local hundreds = floor(h * 10 - (tens == 9 and roll or 0) + 0.5) % 10
  return hundreds * 100 + tens * 10 + u
end

-- The A-10C's needle tables of the engine gauges whose faces on the panel are printed
-- linearly (mainpanel_init.lua: EngineLeftFanSpeed, engineTemperatureTenth..., APU_RPM).
local FAN = { input = { 0, 25, 50, 75, 80, 85, 90, 95, 100 },
              output = { 0, 1/8, 2/8, 3/8, 4/8, 5/8, 6/8, 7/8, 1 } }
local ITT = { input = { 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100 },
              output = { 0.005, 0.095, 0.183, 0.275, 0.365, 0.463, 0.560, 0.657, 0.759,
                         0.855, 0.995 } }
local APU_RPM = { input = { 0, 120 }, output = { 0, 1 } }

------------------------------------------------------------------------------------------
-- What the panel shows: every argument of every Panels function, in order, with the
-- A-10C cockpit argument that carries it. "arg n" is GetDevice(0):get_argument_value(n).
-- The panel's scales: needles as a fraction of their printed scale (0 at its start, 1 at its
-- end), drums as a fraction of a turn (digit d = d / 10), compass directions as a clockwise
-- fraction of a turn on the screen. ADIStatus comes last: it makes the panel repaint.

local PANEL = {
  { "FuelStatus", {
    arg(88, 6000, function()     -- 1 left tank needle, lbs (arg 88: 0 .. 6000 lbs as 0 .. 1)
      local e = FALLBACK.engine()
      return e and tonumber(e.fuel_internal) and e.fuel_internal * 2.20462 / 2 or 0
    end),
    arg(89, 6000, function()     -- 2 right tank needle, lbs (arg 89, as 88); the panel's
      local e = FALLBACK.engine()-- counter shows the sum of 1 and 2
      return e and tonumber(e.fuel_internal) and e.fuel_internal * 2.20462 / 2 or 0
    end),
    arg(90), arg(91), arg(92),   -- 3 .. 5 the cockpit's totaliser drums (ten thousands,
  } },                           --   thousands, hundreds); kept by the panel, not drawn
  { "EngineStatus", {
    rescaled(76, FAN, 0, 100),   -- 1 left fan speed, 0 .. 100 % (arg 76, non-linear)
    rescaled(77, FAN, 0, 100),   -- 2 right fan speed (arg 77)
    arg(84), arg(85),            -- 3, 4 left, right fuel flow, 0 .. 5000 pph (args 84, 85)
    rescaled(70, ITT, 100, 1100, function()   -- 5 left ITT needle, 100 .. 1100 C (arg 70)
      local t = pair(FALLBACK.engine(), "Temperature", "left")
      return t and (t - 100) / 1000 or 0
    end),
    arg(71),                     -- 6 left ITT sub-dial, one turn per 100 C (arg 71)
    rescaled(73, ITT, 100, 1100, function()   -- 7 right ITT needle (arg 73)
      local t = pair(FALLBACK.engine(), "Temperature", "right")
      return t and (t - 100) / 1000 or 0
    end),
    arg(74),                     -- 8 right ITT sub-dial (arg 74)
    arg(78, 1, function()        -- 9 left core speed, 0 .. 100 % (arg 78)
      local r = pair(FALLBACK.engine(), "RPM", "left")
      return r and r / 100 or 0
    end),
    arg(80, 1, function()        -- 10 right core speed (arg 80)
      local r = pair(FALLBACK.engine(), "RPM", "right")
      return r and r / 100 or 0
    end),
    arg(82), arg(83),            -- 11, 12 left, right oil pressure, 0 .. 100 psi (args 82, 83)
  } },
  { "HSIdirections", {
    function()                   -- 1 compass card: the heading (arg 34: 0 .. 360 deg as
      local h = A(HSI_CARD)      --   0 .. 1) turns the card the other way
      if h then return (-h) % 1 end
      local me = FALLBACK.self()
      return me and tonumber(me.Heading) and (-me.Heading / (2 * pi)) % 1 or 0
    end,
    onCard(33),                  -- 2 bearing pointer 1 (arg 33)
    onCard(35),                  -- 3 bearing pointer 2 (arg 35)
    onCard(47),                  -- 4 course arrow (arg 47); the course window shows 4 - 1
    onCard(36),                  -- 5 heading marker (arg 36)
    arg(41),                     -- 6 course deviation, -1 .. 1 to the outer dots (arg 41)
    function()                   -- 7 range counter, nautical miles, from the drums of
      local h, t, u = A(29), A(30), A(31)   -- hundreds, tens and units (args 29, 30, 31)
      if not (h and t and u) then return 0 end
      return drums(h, t, u)
    end,
    function()                   -- 8 flags: 1 TO, 2 FROM (args 42, 43), 4 range flag
      local f = 0                --   (arg 32), 16 power-off flag (arg 40); 8 the course
      if (A(42) or 0) > 0.5 then f = f + 1 end   --   flag: none in the A-10C's HSI
      if (A(43) or 0) > 0.5 then f = f + 2 end
      if (A(32) or 0) > 0.5 then f = f + 4 end
      if (A(40) or 0) > 0.5 then f = f + 16 end
      return f
    end,
  } },
  { "APUStatus", {
    rescaled(13, APU_RPM, 0, 100),   -- 1 APU speed, 0 .. 100 % (arg 13: 0 .. 120 % as 0 .. 1)
    arg(14),                     -- 2 APU EGT, 0 .. 1000 C (arg 14)
    arg(79), arg(81),            -- 3, 4 left, right core speed sub-dials, a turn per 10 %
    arg(48, 1, function()        -- 5 airspeed needle (arg 48, the cockpit's own table)
      local kt = (call(LoGetIndicatedAirSpeed) or 0) * 1.94384
      return interp(kt, { 0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550 },
                    { 0, 0.048, 0.141, 0.238, 0.333, 0.425, 0.521, 0.616, 0.712, 0.807,
                      0.902, 0.997 })
    end),
    arg(49),                     -- 6 airspeed tape, a turn per 100 kts (arg 49)
  } },
  { "AltimeterStatus", {
    arg(51, 1, function()        -- 1 needle, a turn per 1000 ft (arg 51)
      return ((call(LoGetAltitudeAboveSeaLevel) or 0) / 0.3048 % 1000) / 1000
    end),
    arg(52),                     -- 2 ten-thousands drum (arg 52); below 0.1 the panel
    arg(53),                     --   hatches it; 3 thousands drum (arg 53)
    arg(54),                     -- 4 hundreds drum (arg 54)
    arg(59), arg(58), arg(57), arg(56),   -- 5 .. 8 pressure window, last digit to first
    arg(12, 1, function()        -- 9 vertical speed needle (arg 12, the cockpit's table)
      local fpm = (call(LoGetVerticalVelocity) or 0) * 196.85
      return interp(fpm, { -6000, -2000, -1000, 1000, 2000, 6000 },
                    { -1, -0.5, -0.29, 0.29, 0.5, 1 })
    end),
  } },
  { "GearFlapStatus", {
    lamp(660), lamp(659), lamp(661),   -- 1 .. 3 left, nose, right gear down-and-locked lamps
    arg(653, 1.5),               -- 4 flaps, 1 = 20 deg (arg 653: 0 .. 20 deg as 0 .. 2/3)
  } },
  { "CautionFlags", {
    lamp(540),                   -- 1 AOA indexer, downward chevron (high) (lamp 540)
    lamp(541),                   -- 2 AOA indexer, ring (on speed) (lamp 541)
    lamp(542),                   -- 3 AOA indexer, upward chevron (low) (lamp 542)
    lamp(662),                   -- 4 GUN READY (lamp 662)
    lamp(663),                   -- 5 STEERING ENGAGED, nosewheel steering (lamp 663)
    lamp(730),                   -- 6 air refuelling READY (lamp 730)
    lamp(731),                   -- 7 LATCHED (lamp 731)
    lamp(732),                   -- 8 DISCONNECT (lamp 732)
    lamp(664),                   -- 9 MARKER BEACON (lamp 664)
    lamp(665),                   -- 10 CANOPY UNLOCKED (lamp 665)
    arg(655),                    -- 11 landing and taxi light switch, 0 / 0.1 / 0.2 (arg 655)
    arg(716),                    -- 12 gear handle, 1 down (arg 716)
    lamp(654),                   -- 13 anti-skid switch, 1 on (arg 654)
    lamp(737),                   -- 14 gear handle light (lamp 737)
    lamp(404),                   -- 15 MASTER CAUTION (lamp 404)
  } },
  { "AccelStatus", {
    arg(15), arg(902), arg(903), -- 1 load factor, 2 lowest, 3 highest (args 15, 902, 903)
  } },
  { "SAI_AOAstatus", {
    arg(63, 1, function()        -- 1 standby pitch, nose up positive, 90 deg = 1 (arg 63)
      local a = FALLBACK.attitude()
      return a and a.pitch / (pi / 2) or 0
    end),
    function()                   -- 2 standby bank, LEFT wing down positive (arg 64 has
      local v = A(64)            --   right wing down positive, 180 deg = 1)
      if v then return -v end
      local a = FALLBACK.attitude()
      return a and -a.bank / pi or 0
    end,
    lamp(65),                    -- 3 standby OFF flag (arg 65)
    lamp(55),                    -- 4 AOA OFF flag (arg 55)
    arg(4),                      -- 5 angle of attack, 0 .. 30 units (arg 4)
  } },
}

-- The attitude indicator, sent after everything else (it makes the panel repaint).
local ADI = { "ADIStatus", {
  arg(17, 1, function()          -- 1 pitch, nose up NEGATIVE, 90 deg = 1 (arg 17)
    local a = FALLBACK.attitude()
    return a and -a.pitch / (pi / 2) or 0
  end),
  function()                     -- 2 bank, right wing down positive, 180 deg = 1: arg 18
    local v = A(18)              --   gives the bank 0 .. 360 deg as -1 .. 1, so level is -1
    if v then
      v = v + 1
      if v >= 1 then v = v - 2 end
      return v
    end
    local a = FALLBACK.attitude()
    return a and a.bank / pi or 0
  end,
  arg(21), arg(20),              -- 3 pitch steering bar (arg 21), 4 bank steering bar (arg 20)
  arg(27),                       -- 5 glide slope pointer (arg 27)
  arg(24),                       -- 6 slip ball (arg 24)
  arg(23),                       -- 7 turn needle (arg 23)
  arg(25), arg(19), arg(26),     -- 8 attitude (OFF), 9 course, 10 glide slope flags
} }

-- The TACAN box and the own position (MiscParams): latitude and longitude in degrees,
-- altitude in metres, ground speed in m/s (LoGetSelfData, LoGetVectorVelocity), the mode
-- dial (arg 262: 0 OFF, 0.1 REC, 0.2 T/R, 0.3 A/A REC, 0.4 A/A T/R) and the channel from its
-- window: hundreds (arg 263, 0 or not), tens (arg 264) and ones (arg 265), 0.1 a digit. (The
-- wheels' own arguments 256 and 257 cannot tell 10, 11 and 12 tens from 0, 1 and 2.)
local TACAN_MODE, TACAN_HUNDREDS, TACAN_TENS, TACAN_ONES = 262, 263, 264, 265
local function digit(v) return floor((v or 0) * 10 + 0.5) % 10 end
local function tacanTensWheel()   -- the tens wheel's position 0 .. 12, from the window
  return ((A(TACAN_HUNDREDS) or 0) > 0.05 and 10 or 0) + digit(A(TACAN_TENS))
end
local function tacanOnesWheel() return digit(A(TACAN_ONES)) end

-- The radio boxes: the frequency from the radio device (get_frequency, Hz) and the two
-- dials as detent numbers.
local RADIOS = {
  { device = 55, frq = "DisplayVHF1frq",   -- VHF AM (AN/ARC-186)
    { "DisplayVHF1master", 135 },          --   frequency selection dial: EMER FM, EMER AM,
    { "DisplayVHF1mode", 138 } },          --   MAN, PRE; mode dial: OFF, TR, DF
  { device = 56, frq = "DisplayVHF2frq",   -- VHF FM (AN/ARC-186)
    { "DisplayVHF2master", 149 }, { "DisplayVHF2mode", 152 } },
  { device = 54, frq = "DisplayUHFfrq",    -- UHF (AN/ARC-164)
    { "DisplayUHFmaster", 168 },           --   function dial: OFF, MAIN, BOTH, ADF
    { "DisplayUHFmode", 167 } },           --   mode dial: MNL, PRESET, GRD
}

-- The caution light panel: lamps 480 .. 527 (see cautionStep below).
local CAUTION_FIRST, CAUTION_LAST = 480, 527

-- The A-10C (and the A-10C II, whose cockpit arguments are the same) as a profile: what the
-- panel shows, by the Panels function it goes to.
local A10C = { describe = "cockpit arguments", cockpit = true, radios = RADIOS,
               caution = { CAUTION_FIRST, CAUTION_LAST } }
for _, entry in ipairs(PANEL) do A10C[entry[1]] = entry[2] end
A10C.ADIStatus = ADI[2]
function A10C.tacan() return A(TACAN_MODE) or 0, tacanTensWheel() * 10 + tacanOnesWheel() end

-- The A-10C II: the same, but its VHF AM radio (device 55) is an ARC-210, whose switches are
-- other arguments: the secondary switch (arg 553: 0.6 121.5, 0.3 MAN, 0.2 PRST) shows on the
-- VHF1 box's master knob as EMER AM, MAN and PRE, the master switch (arg 551: 0.0 OFF, 0.1
-- TR+G, 0.2 TR) on its mode knob as OFF and TR; positions the box has no place for are not
-- sent. Each knob line may end in such a table: detent of the argument -> the panel's.
local A10C_2 = {}
for k, v in pairs(A10C) do A10C_2[k] = v end
A10C_2.radios = {
  { device = 55, frq = "DisplayVHF1frq",
    { "DisplayVHF1master", 553, { [6] = 1, [3] = 2, [2] = 3 } },
    { "DisplayVHF1mode", 551, { [0] = 0, [1] = 1, [2] = 1 } } },
  RADIOS[2], RADIOS[3],
}

------------------------------------------------------------------------------------------
-- Every other aircraft: the generic profile, from the simulator's flight functions, which
-- every aircraft has (also those without a clickable cockpit, whose GetDevice(0) is nil).
-- The same flight state gives the same values as the A-10C profile gives in the A-10C. What
-- these functions cannot tell stays off: caution lamps and tiles dark, navigation pointers
-- parked, steering bars out of view, and the OFF and power flags shown where data is missing.
-- Units: LoGetIndicatedAirSpeed m/s, LoGetAltitudeAboveSeaLevel m, LoGetVerticalVelocity m/s,
-- LoGetADIPitchBankYaw rad, LoGetMagneticYaw rad, LoGetAngleOfAttack degrees (documented as
-- radians, used as degrees by every peer that drives an AoA gauge), LoGetAccelerationUnits
-- G, LoGetEngineInfo RPM % and Temperature C and fuel_internal kg, LoGetMechInfo 0 .. 1.

local KNOTS, FEET, FEET_A_MINUTE, POUNDS = 1.94384449, 3.28083990, 196.850394, 2.20462262
local function clip(v, lo, hi)
  if v < lo then return lo end
  if v > hi then return hi end
  return v
end
local AIRSPEED = { kt = { 0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550 },
                   needle = { 0, 0.048, 0.141, 0.238, 0.333, 0.425, 0.521, 0.616, 0.712, 0.807,
                              0.902, 0.997 } }           -- the A-10C's airspeed needle table
local VSI = { fpm = { -6000, -2000, -1000, 1000, 2000, 6000 },
              needle = { -1, -0.5, -0.29, 0.29, 0.5, 1 } } -- and its vertical speed needle

-- The flight state of this cycle, each value nil when the simulator does not give it.
local STATE = {}
function STATE.knots() local v = flight("LoGetIndicatedAirSpeed") return v and v * KNOTS end
function STATE.feet() local v = flight("LoGetAltitudeAboveSeaLevel") return v and v * FEET end
function STATE.fpm() local v = flight("LoGetVerticalVelocity") return v and v * FEET_A_MINUTE end
function STATE.heading()      -- magnetic heading, radians, 0 .. 2 pi
  local h = flight("LoGetMagneticYaw")
  if not h then
    local me = FALLBACK.self()
    h = ownshipAllowed and field(me, "Heading") or nil
  end
  return h and h % (2 * pi)
end
function STATE.aoa() return flight("LoGetAngleOfAttack") end
function STATE.g() return field(flightTable("LoGetAccelerationUnits"), "y") end
function STATE.engine(key, side) return field(FALLBACK.engine(), key, side) end
function STATE.fuel()         -- internal fuel, pounds
  local kg = field(FALLBACK.engine(), "fuel_internal")
  return kg and kg * POUNDS
end
function STATE.mech(part, key) return field(flightTable("LoGetMechInfo"), part, key) end

-- Getters of the generic profile: each a function of no arguments, like those of PANEL.
local function off(v) return function() return v end end
local function needle(get, xs, ys, fallback)
  return function()
    local v = get()
    if not v then return fallback or 0 end
    return interp(v, xs, ys)
  end
end
local function turns(get, per)   -- a pointer or drum that turns once per `per`
  return function()
    local v = get()
    return v and (v % per) / per or 0
  end
end
local function itt(side)         -- the ITT needle, 100 .. 1100 C on the face
  return function()
    local c = STATE.engine("Temperature", side)
    return c and clip((c - 100) / 1000, 0, 1) or 0
  end
end
local function ittFine(side)     -- its sub-dial, a turn per 100 C
  return turns(function()
    local c = STATE.engine("Temperature", side)
    return c and clip(c, 100, 1100)
  end, 100)
end
local function core(side)        -- core speed, 0 .. 100 %
  return function()
    local r = STATE.engine("RPM", side)
    return r and clip(r / 100, 0, 1) or 0
  end
end
local function coreFine(side)    -- its sub-dial, a turn per 10 %
  return turns(function()
    local r = STATE.engine("RPM", side)
    return r and clip(r, 0, 100)
  end, 10)
end
local function fuelHalf()
  local lb = STATE.fuel()
  return lb and lb / 2 or 0
end
local function cardTurn()        -- the compass card: the heading turns it the other way
  local h = STATE.heading()
  return h and (-h / (2 * pi)) % 1 or 0
end
-- Drum k (1 hundreds, 2 thousands, 3 ten thousands of feet) of the altitude counter, as a
-- fraction of its turn (digit d at rest is d / 10): the hundreds drum turns with the
-- altitude, each drum above it moves on only while the one below passes from 9 to 0.
local function altitudeDrum(k)
  return function()
    local ft = STATE.feet()
    if not ft then return 0 end
    local x = math.max(ft, 0) / 100
    local unit = 10 ^ (k - 1)
    local carry = k == 1 and x % 1 or math.max(0, x % unit - (unit - 1))
    return ((floor(x / unit) % 10 + carry) / 10) % 1
  end
end
local function gearDown()        -- 1 when the gear is down and locked
  local v = STATE.mech("gear", "value")
  return v and v > 0.95 and 1 or 0
end
local gLow, gHigh                -- the accelerometer's lowest and highest since the start
local function accel(which)
  return function()
    local g = STATE.g()
    if not g then return 5 / 15 end            -- the needles rest at 0 G
    gLow, gHigh = math.min(gLow or g, g), math.max(gHigh or g, g)
    local v = which == "low" and gLow or which == "high" and gHigh or g
    return (v + 5) / 15                        -- the face runs from -5 to 10 G
  end
end
local function attitude(f) return function() local a = FALLBACK.attitude() return a and f(a) or 0 end end
local function flag(missing) return function() return missing() and 1 or 0 end end

local GENERIC = {
  describe = "the simulator's flight functions (generic profile)",
  FuelStatus = { fuelHalf, fuelHalf, off(0), off(0), off(0) },   -- internal fuel, half a needle
  EngineStatus = { off(0), off(0), off(0), off(0),               -- fan speed, fuel flow: off
                   itt("left"), ittFine("left"), itt("right"), ittFine("right"),
                   core("left"), core("right"), off(0), off(0) }, -- oil pressure: off
  HSIdirections = { cardTurn, off(0.25), off(0.25),               -- bearing pointers parked
                    cardTurn, cardTurn,                           -- course and marker on north
                    off(0), off(0),
                    function() return 4 + 8 + (STATE.heading() and 0 or 16) end },
  APUStatus = { off(0), off(0), coreFine("left"), coreFine("right"),
                needle(STATE.knots, AIRSPEED.kt, AIRSPEED.needle), turns(STATE.knots, 100) },
  AltimeterStatus = { turns(STATE.feet, 1000), altitudeDrum(3), altitudeDrum(2), altitudeDrum(1),
                      off(0.2), off(0.9), off(0.9), off(0.2),      -- 29.92, last digit first
                      needle(STATE.fpm, VSI.fpm, VSI.needle) },
  GearFlapStatus = { gearDown, gearDown, gearDown,
                     function() local f = STATE.mech("flaps", "value") return f and clip(f, 0, 1) or 0 end },
  CautionFlags = { off(0), off(0), off(0), off(0), off(0), off(0), off(0), off(0), off(0), off(0),
                   off(0),                                        -- landing light switch
                   function() return STATE.mech("gear", "status") == 1 and 1 or 0 end, -- handle
                   off(0),                                        -- anti-skid
                   function()                                     -- handle light: in transit
                     local status, v = STATE.mech("gear", "status"), STATE.mech("gear", "value")
                     if not (status and v) then return 0 end
                     return ((status == 1 and v < 1) or (status == 0 and v > 0)) and 1 or 0
                   end,
                   off(0) },                                      -- master caution
  AccelStatus = { accel("now"), accel("low"), accel("high") },
  SAI_AOAstatus = { attitude(function(a) return a.pitch / (pi / 2) end),
                    attitude(function(a) return -a.bank / pi end),
                    flag(function() return not FALLBACK.attitude() end),
                    flag(function() return not STATE.aoa() end),
                    function() local d = STATE.aoa() return d and clip(d / 30, 0, 1) or 0 end },
  ADIStatus = { attitude(function(a) return -a.pitch / (pi / 2) end),
                attitude(function(a) return a.bank / pi end),
                off(1), off(1),                                   -- steering bars out of view
                off(0),                                           -- glide slope pointer
                function() return clip(flight("LoGetSlipBallPosition") or 0, -1, 1) end,
                off(0),                                           -- turn needle
                flag(function() return not FALLBACK.attitude() end),
                off(1), off(1) },                                 -- course and glide slope flags
}

-- The Panels functions a profile feeds, in the order they are sent (ADIStatus last: it makes
-- the panel repaint), with the number of arguments of each.
local ORDER = { { "FuelStatus", 5 }, { "EngineStatus", 12 }, { "HSIdirections", 8 },
                { "APUStatus", 6 }, { "AltimeterStatus", 9 }, { "GearFlapStatus", 4 },
                { "CautionFlags", 15 }, { "AccelStatus", 3 }, { "SAI_AOAstatus", 5 },
                { "ADIStatus", 10 } }

-- What the radio boxes and knobs set in the cockpit: the A-10C's and the A-10C II's own
-- numbers, used in those two aircraft only (elsewhere the same devices are other controls).
-- Each control: its device (devices.lua), the command of its clickable element and the
-- value of each position (clickabledata.lua; the script calls
-- GetDevice(device):performClickableAction(command, value)), and the cockpit argument that
-- shows where it stands now (its read-back). export_mapping.md gives every number's source.
-- Positions are keyed by what the box hands back: at[2] = 0.1 sets the dial to 0.1 when the
-- box says 2. tenths(a, b) is the positions a .. b at 0.1 each.
local function tenths(first, last)
  local t = {}
  for p = first, last do t[p] = p / 10 end
  return t
end
local BACK_AIRCRAFT = { ["A-10C"] = "A-10C", ["A-10C_2"] = "A-10C_2" }
local A10C_II_ARG = 998   -- 1 in the A-10C II's cockpit (mainpanel_init.lua)
local BACK = {
  -- UHF radio AN/ARC-164, device 54, both aircraft.
  uhfFunction = { device = 54, command = 3008, arg = 168, at = tenths(0, 3) }, -- OFF MAIN BOTH ADF
  uhfMode     = { device = 54, command = 3007, arg = 167, at = tenths(0, 2) }, -- MNL PRESET GRD
  uhfBand     = { 225000000, 399975000 },  -- Hz, in 25 kHz steps (UHF_Radio.lua GUI.range)
  uhfDigits   = {                          -- the manual frequency's five selectors, absolute
    { device = 54, command = 3002, arg = 162, at = { [2] = 0.0, [3] = 0.1 } }, -- 100 MHz ("A" 0.2)
    { device = 54, command = 3003, arg = 163, at = tenths(0, 9) },             -- 10 MHz
    { device = 54, command = 3004, arg = 164, at = tenths(0, 9) },             -- 1 MHz
    { device = 54, command = 3005, arg = 165, at = tenths(0, 9) },             -- 100 kHz
    { device = 54, command = 3006, arg = 166, at = tenths(0, 3) },             -- 00 25 50 75 kHz
  },
  -- VHF AM radio AN/ARC-186, device 55, A-10C. The box's mode switch is the frequency
  -- selection dial; the frequency wheels turn one digit a click of their down or up command,
  -- and their drums show the digit: drum value = digit x per.
  vhfSelection = { device = 55, command = 3004, arg = 135, at = tenths(0, 3) }, -- EMER FM, EMER AM, MAN, PRE
  vhfBand      = { 116000000, 151950000 },  -- Hz, in 25 kHz steps (AM_Radio.lua GUI.range)
  vhfWheels    = {
    { device = 55, down = 3009, up = 3010, by = 0.1, drum = 143, per = 0.05, first = 3, last = 15 }, -- 10 MHz
    { device = 55, down = 3011, up = 3012, by = 0.1, drum = 144, per = 0.1, first = 0, last = 9 },   -- 1 MHz
    { device = 55, down = 3013, up = 3014, by = 0.1, drum = 145, per = 0.1, first = 0, last = 9 },   -- 100 kHz
    { device = 55, down = 3015, up = 3016, by = 0.25, drum = 146, per = 0.25, first = 0, last = 3 }, -- 25 kHz
  },
  -- VHF AM radio AN/ARC-210, device 55, A-10C II: its own numbers, never the ARC-186's. The
  -- box's mode switch is the secondary switch (EMER AM = 121.5, MAN, PRE = PRST; EMER FM has
  -- no position there and sets nothing).
  arcSelection = { device = 55, command = 3044, arg = 553, at = { [1] = 0.6, [2] = 0.3, [3] = 0.2 } },
  arcBand      = { 30000000, 399975000 },   -- Hz, in 25 kHz steps, as far as the selectors reach
  arcDigits    = {                          -- absolute selectors
    { device = 55, command = 3025, arg = 554, at = tenths(0, 3) },  -- 100 MHz
    { device = 55, command = 3023, arg = 555, at = tenths(0, 9) },  -- 10 MHz
    { device = 55, command = 3021, arg = 556, at = tenths(0, 9) },  -- 1 MHz
    { device = 55, command = 3019, arg = 557, at = tenths(0, 9) },  -- 100 kHz
    { device = 55, command = 3017, arg = 558, at = tenths(0, 3) },  -- 00 25 50 75 kHz
  },
  -- TACAN control panel, device 74, both aircraft. The wheels turn one position a click
  -- (+0.1 up, -0.1 down) and wrap; the channel window (args 263, 264, 265) is the
  -- read-back. The X/Y switch is left as the pilot set it.
  tacanMode = { device = 74, command = 3006, arg = 262, at = { [0] = 0.0, [2] = 0.2, [4] = 0.4 } }, -- OFF, T/R, A/A T/R
  tacanTens = { device = 74, down = 3001, up = 3001, by = 0.1, positions = 13 },  -- 0 .. 12
  tacanOnes = { device = 74, down = 3002, up = 3002, by = 0.1, positions = 10 },  -- 0 .. 9
  -- The knobs: a relative turn whose sign is the direction, per detent of the box's knob one
  -- mouse-wheel notch of the cockpit's knob (the element's value times its gain). A fast turn
  -- counts for more: for n detents in one report of the board the panel hands back n^4/300
  -- (GetHdgBug, GetCrsDev), which the script sends as n^4 detents.
  heading   = { device = 45, command = 3001, detent = 0.1 },   -- HSI heading set knob
  course    = { device = 45, command = 3002, detent = 0.1 },   -- HSI course set knob
  altimeter = { device = 35, command = 3001, detent = 0.04 },  -- barometric setting knob
}

------------------------------------------------------------------------------------------
-- Sending to the panel

local P                  -- the module's table Panels while the panel runs
local failedOnce = false -- the failed load has been written to dcs.log
local nextCycle = 0
local shown = {}         -- radio read-outs last sent
local values = {}        -- the arguments of one call

local function note(text)
  if type(log) == "table" and type(log.write) == "function" then
    pcall(log.write, "TORMIKADE", log.INFO, text)
  end
end
-- A trouble is written once (and to Brasselin.log while the panel runs), not every frame.
local warned, warnings = {}, 0
local function warn(text)
  if warned[text] or warnings >= 50 then return end
  warned[text], warnings = true, warnings + 1
  note(text)
  if P then pcall(P.Protocol, CONFIG.logCategory, text) end
end

-- One Panels function with the values of its getters. A getter that fails, or gives what is
-- no finite number, sends 0 (and the trouble is written once): the panel never gets NaN.
local function fill(getters, n)
  for i = 1, n do values[i] = getters[i]() end
end
local function send(name, getters)
  local n = #getters
  if not pcall(fill, getters, n) then   -- a getter fails: find it, the others still count
    for i = 1, n do
      local ok, v = pcall(getters[i])
      values[i] = ok and v or nil
      if not ok then warn("Export.lua: " .. name .. " argument " .. i .. " failed: " .. tostring(v)) end
    end
  end
  for i = 1, n do
    local v = values[i]
    if not finite(v) then
      values[i] = 0
      if v ~= nil then warn("Export.lua: " .. name .. " argument " .. i .. " was " .. tostring(v) .. ", sent as 0") end
    end
  end
  P[name](unpack(values, 1, n))
end

-- The profile of the aircraft flown: a pilot's own file beside this script, named after the
-- aircraft as the simulator names it (LoGetSelfData().Name, e.g. F-16C_50.lua), the A-10C's
-- for "A-10C" and "A-10C_2", or the generic one. A file returns a table like GENERIC above:
-- any Panels function it names, with a getter for each argument, and cockpit = true when
-- its getters read cockpit arguments; what it leaves out comes from the generic profile.
-- Its getters may use the helpers of this script (arg, lamp, position, rescaled, interp,
-- onCard, drums, off, needle, turns, clip, flight, field, STATE, GENERIC ...).
local SCRIPT_FOLDER = (function()
  local info = type(debug) == "table" and type(debug.getinfo) == "function" and debug.getinfo(1, "S")
  local source = info and type(info.source) == "string" and info.source or ""
  if source:sub(1, 1) == "@" then return source:match("^@(.*[\\/])") or "" end   -- "" : here
  local saved = lfs and lfs.writedir and call(lfs.writedir)
  return type(saved) == "string" and saved .. "Scripts\\" or ""
end)()
TormikadeExport.folder = SCRIPT_FOLDER
local BUILT_IN = { ["A-10C"] = A10C, ["A-10C_2"] = A10C_2 }
local HELPERS = { arg = arg, lamp = lamp, position = position, rescaled = rescaled, interp = interp,
                  onCard = onCard, drums = drums, FAN = FAN, ITT = ITT, APU_RPM = APU_RPM, A = A,
                  off = off, needle = needle, turns = turns, clip = clip, flight = flight,
                  flightTable = flightTable, field = field, STATE = STATE, GENERIC = GENERIC }
local PANEL_READOUTS = { DisplayVHF1frq = true, DisplayVHF2frq = true, DisplayUHFfrq = true }
local PANEL_KNOBS = { DisplayVHF1master = true, DisplayVHF1mode = true, DisplayVHF2master = true,
                      DisplayVHF2mode = true, DisplayUHFmaster = true, DisplayUHFmode = true }

local function listOf(t, n)      -- t is a list of n functions
  if type(t) ~= "table" or #t ~= n then return false end
  for i = 1, n do if type(t[i]) ~= "function" then return false end end
  return true
end
local function radiosOk(radios)  -- { { device = n, frq = "Display...frq", { "Display...", arg } }, ... }
  if type(radios) ~= "table" then return false end
  for _, r in ipairs(radios) do
    if type(r) ~= "table" or not finite(r.device) or not PANEL_READOUTS[r.frq] then return false end
    for _, k in ipairs(r) do
      if type(k) ~= "table" or not PANEL_KNOBS[k[1]] or not finite(k[2])
         or (k[3] ~= nil and type(k[3]) ~= "table") then return false end
    end
  end
  return true
end

local function fileProfile(name)
  if type(name) ~= "string" or not name:match("^[%w%-_ %.]+$") or name:find("..", 1, true) then
    return nil                    -- only a plain file name beside this script
  end
  local file = name .. ".lua"
  local path = SCRIPT_FOLDER .. file
  local f = io.open(path, "rb")
  if not f then return nil end
  f:close()
  local chunk, err = loadfile(path)
  local ok, t = false, err
  if chunk then
    setfenv(chunk, setmetatable({}, { __index = function(_, k)
      local h = HELPERS[k]
      if h ~= nil then return h end
      return _G[k]
    end }))
    ok, t = pcall(chunk)
  end
  if not ok or type(t) ~= "table" then
    warn("Export.lua: " .. file .. " gives no profile (" .. tostring(t) .. "), the generic one is used")
    return nil
  end
  local profile = { describe = "profile " .. file, cockpit = t.cockpit == true,
                    tacan = type(t.tacan) == "function" and t.tacan or nil }
  if t.radios ~= nil then
    if radiosOk(t.radios) then profile.radios = t.radios
    else warn("Export.lua: " .. file .. ": radios is not a list of radios, left off") end
  end
  if t.caution ~= nil then
    local first, last = type(t.caution) == "table" and finite(t.caution[1]), type(t.caution) == "table" and finite(t.caution[2])
    if first and last and last >= first and last - first <= 47 then profile.caution = { first, last }
    else warn("Export.lua: " .. file .. ": caution is not { first lamp, last lamp }, left off") end
  end
  for _, o in ipairs(ORDER) do
    local entry = t[o[1]]
    if entry ~= nil and not listOf(entry, o[2]) then
      warn("Export.lua: " .. file .. ": " .. o[1] .. " is not a list of " .. o[2] .. " getters, the generic one is used")
      entry = nil
    end
    profile[o[1]] = entry or GENERIC[o[1]]
  end
  return profile
end

local profiles = {}              -- name -> profile, found once a mission
local flownName, flown = false, nil   -- the aircraft of the last cycle and its profile
local function profileOf(name)
  local p = profiles[name or false]
  if p == nil then
    p = name and (fileProfile(name) or BUILT_IN[name]) or GENERIC
    profiles[name or false] = p
  end
  return p
end
-- Each mission looks for the profiles anew (a pilot may have added or changed a file).
local function forgetProfiles()
  profiles, flownName, flown = {}, false, nil
end

-- The profile for this cycle; a change of aircraft is written to the log once.
local function currentProfile()
  local me = FALLBACK.self()
  local name = me and me.Name
  if type(name) ~= "string" then name = nil end
  if name ~= flownName or not flown then
    flownName, flown = name, profileOf(name)
    gLow, gHigh = nil, nil
    if P then
      pcall(P.Protocol, CONFIG.logCategory, "Export.lua: " .. (name and name .. ", " .. flown.describe
            or "no aircraft, the panel shows its flags"))
    end
  end
  return flown
end

local function showRadio(fn, value)
  if value == nil or shown[fn] == value then return end
  shown[fn] = value
  P[fn](value)
end

local function device(n)
  local ok, d = pcall(GetDevice, n)
  if ok then return d end
end

-- GetDevice(0) and its get_argument_value, for A(n) until the next call.
local function argumentMethod(dev) return dev.get_argument_value end
local function readCockpit()
  cockpit, readArg = nil, nil
  local dev = device(0)
  local ok, method = pcall(argumentMethod, dev)
  if ok and method then cockpit, readArg = dev, method end
end

-- obj:name(...), called under pcall by the caller (a userdata may have no such method).
local function invoke(obj, name, ...) return obj[name](obj, ...) end

local function frequency(n)
  local d = device(n)
  if not d then return nil end
  local ok, hz = pcall(invoke, d, "get_frequency")
  hz = ok and finite(hz)
  return hz and hz > 0 and floor(hz + 0.5) or nil
end

-- The own aircraft and its latitude, longitude and altitude (degrees, metres), or nil.
local function ownPosition()
  local me = FALLBACK.self()
  local lla = type(me) == "table" and me.LatLongAlt
  local lat, lon = field(lla, "Lat"), field(lla, "Long")
  if lat and lon and math.abs(lat) <= 90 and math.abs(lon) <= 360 then
    return me, lat, lon, field(lla, "Alt") or 0
  end
end

local function groundSpeed()
  local v = flightTable("LoGetVectorVelocity")
  return sqrt((field(v, "x") or 0) ^ 2 + (field(v, "z") or 0) ^ 2)
end

local RADIO_READOUTS = { "DisplayVHF1frq", "DisplayVHF1master", "DisplayVHF1mode", "DisplayVHF2frq",
                         "DisplayVHF2master", "DisplayVHF2mode", "DisplayUHFfrq", "DisplayUHFmaster",
                         "DisplayUHFmode" }

-- The radio read-outs: one radio a cycle, in turn, so that a change of frequency or of a
-- knob reaches the panel at most as many cycles later as the profile has radios (three in
-- the A-10C); a read-out goes to the panel only when it changed (showRadio).
local readouts = { next = 1 }   -- the radio to read in the next cycle
local function radioStep(radios)
  if not radios then
    for _, fn in ipairs(RADIO_READOUTS) do showRadio(fn, 0) end   -- another aircraft's radios
    return
  end
  if readouts.next > #radios then readouts.next = 1 end
  local r = radios[readouts.next]
  readouts.next = readouts.next + 1
  if not r then return end
  showRadio(r.frq, frequency(r.device))
  for i = 1, #r do
    local v, map = A(r[i][2]), r[i][3]
    if v then
      v = floor(v * 10 + 0.5)
      if map then v = map[v] end
      if v then showRadio(r[i][1], v) end
    end
  end
end

-- The caution light panel. The module builds the panel's two words from one pass over the
-- lamps in order: lamp 480 clears both, each lamp that is on sets its bit, lamp 527 shows
-- the low word (480 .. 511), every call shows the high word (512 .. 527); a lamp sent as
-- off sets nothing. So a pass need only send 480, the lamps that are on and 527, and only
-- when a lamp changed. The lamps are read CONFIG.lampsPerCycle a cycle, in turn: a lamp
-- that changes reaches the panel at most ceil(48 / lampsPerCycle) cycles later (6 with 8
-- a cycle), in one whole pass within one cycle, so that the panel never paints half a pass.
-- A pass is sent at the first cycle of every mission (the module starts anew) and after a
-- pass that failed half-way.
local cautionStep, resetLamps
do
local lampRead, lampShown = {}, {}   -- lamp 480 .. 527 -> 0 or 1: last read, last sent
local lampNext = CAUTION_FIRST       -- the next lamp to read
local lampsSent = false              -- the panel shows lampShown
function resetLamps()
  for n = CAUTION_FIRST, CAUTION_LAST do lampRead[n], lampShown[n] = 0, 0 end
  lampNext, lampsSent = CAUTION_FIRST, false
end
resetLamps()
function cautionStep(lamps)
  local changed = not lampsSent
  for _ = 1, clip(floor(CONFIG.lampsPerCycle), 1, 48) do
    local n = lampNext
    local on = 0
    if lamps then
      local lamp = lamps[1] + n - CAUTION_FIRST
      on = lamp <= lamps[2] and (A(lamp) or 0) > 0.5 and 1 or 0
    end
    lampRead[n] = on
    if on ~= lampShown[n] then changed = true end
    lampNext = n < CAUTION_LAST and n + 1 or CAUTION_FIRST
  end
  if not changed then return end
  lampsSent = false
  P.SetCautionPanel(lampRead[CAUTION_FIRST], CAUTION_FIRST)
  for n = CAUTION_FIRST + 1, CAUTION_LAST - 1 do
    if lampRead[n] == 1 then P.SetCautionPanel(1, n) end
  end
  P.SetCautionPanel(lampRead[CAUTION_LAST], CAUTION_LAST)
  for n = CAUTION_FIRST, CAUTION_LAST do lampShown[n] = lampRead[n] end
  lampsSent = true
end
end

local function cycle(t)
  for k in pairs(cache) do cache[k] = nil end
  for k in pairs(numbers) do numbers[k] = nil end
  for k in pairs(tables) do tables[k] = nil end
  ownshipAllowed = call(LoIsOwnshipExportAllowed) ~= false
  local profile = currentProfile()
  if not flownName then ownshipAllowed = false end   -- no aircraft: no flight data either
  if profile.cockpit then readCockpit() else cockpit, readArg = nil, nil end

  if profile == A10C and (A(A10C_II_ARG) or 0) > 0.999 then profile = A10C_2 end
  radioStep(profile.radios)

  for i = 1, #ORDER - 1 do send(ORDER[i][1], profile[ORDER[i][1]]) end

  local me, lat, lon, alt = ownPosition()
  local gs = groundSpeed()
  if me then
    local mode, channel = 0, 0
    if profile.tacan then
      local ok, m, c = pcall(profile.tacan)
      if ok then mode, channel = finite(m) or 0, finite(c) or 0 end
    end
    P.MiscParams(lat, lon, alt, gs, mode, channel)
    P.OwnShipPosRep(t, lat, lon, alt, field(me, "Heading") or 0, gs, 0,
                    finite(call(LoGetPlayerPlaneId)) or 0)
  end
  P.ClockTime((finite(call(LoGetMissionStartTime)) or 0) + t)
  cautionStep(profile.caution)

  send("ADIStatus", profile.ADIStatus)
end
------------------------------------------------------------------------------------------
-- The other objects for the tactical display: units (LoGetWorldObjects()) and weapons in
-- flight (LoGetWorldObjects("ballistic")), each with its type name (the object's Name). An
-- object keeps its report slot for as long as it is reported; a slot whose object has gone
-- is cleared (a report with id 0, which the panel does not draw) and given to the next new
-- object. Slot 0 is the own aircraft. The count sent covers the highest slot in use.
--
-- The lists are read once an interval (what that costs is the simulator's), and the work on
-- them is spread over the frames after: at most CONFIG.scanPerFrame objects looked at and
-- CONFIG.sendsPerFrame reports sent a frame, so that a mission with thousands of units
-- costs no frame more than a few hundred objects do. Within those limits the work is spread
-- evenly over the interval (reportPace): a frame looks at the objects of the last report's
-- lists over half the frames of an interval, so that 200 objects cost each frame a few
-- rather than a few frames many. No table is made per object: the objects with a slot keep
-- theirs, and a new one waits for a free slot in a bounded pool of records made once, the
-- nearest first (a heap as big as there are free slots, never a sort of everything).

local slotOf = {}        -- object id -> slot
local idIn = {}          -- slot -> object id
local lowestFree = 1     -- no free slot below this
local highest = 0        -- highest slot in use
local slotWeapon = {}    -- slot -> true when its object is a weapon
-- What the scan found of each slot's object (reused from report to report).
local seenIn, objectIn, latIn, lonIn = {}, {}, {}, {}
local round = 0          -- the report under way; seenIn[slot] == round: seen in it
local inUse = { units = 0, weapons = 0 }   -- slots in use by units, by weapons
-- The pace: frames since the last call of the activity and between the last two, and the
-- objects the last report looked at (nil: none yet this mission); the slots a frame looks
-- at while sending (most may be empty) and the new objects a frame gives a slot.
local pace = { frames = 0, perInterval = nil, lastScanned = nil, slots = 64, takes = 64 }

-- A report under way: its phase, the lists read, where the scan stands.
local work = { phase = "idle" }
-- New objects in range waiting for a slot: a max-heap by distance (the farthest on top),
-- at most as big as the free slots. Records are reused.
local pool = {}
for i = 1, CONFIG.maxSlots do pool[i] = {} end   -- the heaps never hold more than the slots
local heap = { n = 0, limit = 0 }
local heapWeapons = { n = 0, limit = 0 }

local function resetSlots()
  slotOf, idIn, lowestFree, highest, slotWeapon = {}, {}, 1, 0, {}
  seenIn, objectIn, latIn, lonIn = {}, {}, {}, {}
  inUse.units, inUse.weapons = 0, 0
  pace.frames, pace.perInterval, pace.lastScanned = 0, nil, nil
  work.phase, work.units, work.weapons = "idle", nil, nil
  for i = 1, heap.n do pool[#pool + 1] = heap[i]; heap[i] = nil end
  for i = 1, heapWeapons.n do pool[#pool + 1] = heapWeapons[i]; heapWeapons[i] = nil end
  heap.n, heapWeapons.n = 0, 0
end

local function freeSlot(slot)
  slotOf[idIn[slot]] = nil
  if slotWeapon[slot] then inUse.weapons = inUse.weapons - 1 else inUse.units = inUse.units - 1 end
  idIn[slot], slotWeapon[slot], objectIn[slot] = nil, nil, nil
  if slot < lowestFree then lowestFree = slot end
end

local function takeSlot(id, weapon)
  for s = lowestFree, CONFIG.maxSlots do
    if idIn[s] == nil then
      idIn[s], slotOf[id], slotWeapon[s] = id, s, weapon or nil
      if weapon then inUse.weapons = inUse.weapons + 1 else inUse.units = inUse.units + 1 end
      lowestFree = s + 1
      if s > highest then highest = s end
      return s
    end
  end
end

-- Farther first: by distance, then by id, so that the choice does not hang on list order.
local function farther(a, b)
  if a.d ~= b.d then return a.d > b.d end
  return a.id > b.id
end
local function siftUp(h, i)
  while i > 1 do
    local up = floor(i / 2)
    if not farther(h[i], h[up]) then return end
    h[i], h[up] = h[up], h[i]
    i = up
  end
end
local function siftDown(h, i)
  while true do
    local l, r, top = 2 * i, 2 * i + 1, i
    if l <= h.n and farther(h[l], h[top]) then top = l end
    if r <= h.n and farther(h[r], h[top]) then top = r end
    if top == i then return end
    h[i], h[top] = h[top], h[i]
    i = top
  end
end
-- Offers a new object to its heap: kept while there is room, or in place of the farthest.
local function offer(h, id, o, lat, lon, d2)
  if h.limit <= 0 then return end
  if h.n < h.limit then
    local e = pool[#pool] or {}
    pool[#pool] = nil
    e.id, e.o, e.lat, e.lon, e.d = id, o, lat, lon, d2
    h.n = h.n + 1
    h[h.n] = e
    siftUp(h, h.n)
  else
    local top = h[1]
    if d2 < top.d or (d2 == top.d and id < top.id) then
      top.id, top.o, top.lat, top.lon, top.d = id, o, lat, lon, d2
      siftDown(h, 1)
    end
  end
end
local HEAPS = { heap, heapWeapons }

-- How many objects a frame of this report looks at: those of the last report's lists over
-- half the frames of an interval (the other half is for slots and sends), at least 10; at
-- most CONFIG.scanPerFrame, which the first report of a mission takes.
local function reportPace()
  local most = CONFIG.scanPerFrame
  if not (pace.lastScanned and pace.perInterval and pace.perInterval >= 2) then return most end
  local n = math.ceil(pace.lastScanned / floor(pace.perInterval / 2))
  return clip(n, math.min(10, most), most)
end

-- Starts a report: reads the lists and sets the scan up. Nothing when one is still under
-- way (it finishes first) or the own position is not known.
local function beginReport(t)
  pace.perInterval, pace.frames = pace.frames, 0
  if work.phase ~= "idle" then return end
  local me, lat0, lon0 = ownPosition()
  if not me then return end
  work.t, work.lat0, work.lon0 = t, lat0, lon0
  work.kx = 111320 * cos(lat0 * pi / 180)
  work.selfId = finite(call(LoGetPlayerPlaneId))
  work.units, work.weapons = nil, nil
  -- In multiplayer the server may forbid the export of other objects: then the tactical
  -- display shows the own aircraft only.
  if call(LoIsObjectExportAllowed) ~= false then
    local units = call(LoGetWorldObjects)
    work.units = type(units) == "table" and units or nil
    if CONFIG.weapons then
      local weapons = call(LoGetWorldObjects, "ballistic")
      work.weapons = type(weapons) == "table" and weapons or nil
    end
  end
  round = round + 1
  -- Room for new objects: the slots free now (those freed by this report go to new objects
  -- in the next one); maxWeapons of the slots are kept for weapons.
  -- (A report that failed half-way may have left new objects waiting: they start afresh.)
  for _, h in ipairs(HEAPS) do
    for i = 1, h.n do h[i].o = nil; pool[#pool + 1] = h[i]; h[i] = nil end
    h.n = 0
  end
  local unitSlots = CONFIG.weapons and CONFIG.maxSlots - CONFIG.maxWeapons or CONFIG.maxSlots
  heap.limit = unitSlots - inUse.units
  heapWeapons.limit = CONFIG.weapons and CONFIG.maxWeapons - inUse.weapons or 0
  work.list, work.key, work.weapon = work.units, nil, false
  work.pace, work.scanned = reportPace(), 0
  work.phase = "scan"
end

-- Looks at up to n objects of the lists; true when both are done.
local function scan(n)
  local range2 = CONFIG.entityRange * CONFIG.entityRange
  local lat0, lon0, kx, selfId = work.lat0, work.lon0, work.kx, work.selfId
  while n > 0 do
    local list = work.list
    if not list then
      if work.weapon or not work.weapons then return true end
      work.list, work.key, work.weapon = work.weapons, nil, true
      list = work.list
    end
    -- (The list is the simulator's own table of this read, which nobody changes; should
    -- one change under the scan anyway, next may fail, and the frame's pcall ends the report.)
    local id, o = next(list, work.key)
    if id == nil then
      work.list = nil  -- this list is done
    else
      work.key = id
      n = n - 1
      work.scanned = work.scanned + 1
      local lla = type(o) == "table" and o.LatLongAlt
      local key = finite(id)
      if key and key ~= selfId and type(lla) == "table" then
        local lat, lon = finite(lla.Lat), finite(lla.Long)
        if lat and lon then
          local dx, dy = (lon - lon0) * kx, (lat - lat0) * 110574
          local d2 = dx * dx + dy * dy
          if d2 <= range2 then
            local slot = slotOf[key]
            if slot then
              if seenIn[slot] ~= round then  -- an object in both lists counts once
                seenIn[slot], objectIn[slot], latIn[slot], lonIn[slot] = round, o, lat, lon
              end
            else
              offer(work.weapon and heapWeapons or heap, key, o, lat, lon, d2)
            end
          end
        end
      end
    end
  end
  return false
end

-- One frame's share of the report under way: a slice of the scan, of the new objects
-- taking their slots, or of the sends.
local function reportStep()
  pace.frames = pace.frames + 1
  if work.phase == "idle" or not P then return end
  if work.phase == "scan" then
    if not scan(work.pace) then return end
    pace.lastScanned = work.scanned
    work.phase = "take"
    return
  end
  if work.phase == "take" then
    -- The new objects take their slots, nearest or not (each heap holds no more than fit),
    -- the last of a heap first.
    local takes = pace.takes
    for _, h in ipairs(HEAPS) do
      while h.n > 0 and takes > 0 do
        local e = h[h.n]
        if not slotOf[e.id] then
          local slot = takeSlot(e.id, h == heapWeapons)
          if slot then seenIn[slot], objectIn[slot], latIn[slot], lonIn[slot] = round, e.o, e.lat, e.lon end
        end
        e.o = nil
        pool[#pool + 1] = e
        h[h.n], h.n, takes = nil, h.n - 1, takes - 1
      end
    end
    if heap.n == 0 and heapWeapons.n == 0 then work.phase, work.slot = "send", 0 end
    return
  end
  -- Objects gone (or out of range) give their slot back and the panel forgets them; the
  -- others are reported. A slice of the slots a frame.
  local sends, visits, t = CONFIG.sendsPerFrame, pace.slots, work.t
  local slot = work.slot
  while sends > 0 and visits > 0 and slot < CONFIG.maxSlots do
    slot, visits = slot + 1, visits - 1
    local id = idIn[slot]
    if id then
      sends = sends - 1
      if seenIn[slot] == round then
        local o = objectIn[slot]
        objectIn[slot] = nil   -- the lists go with the report
        local lla = o.LatLongAlt
        P.EntityPosRep(slot, t, latIn[slot], lonIn[slot], finite(type(lla) == "table" and lla.Alt) or 0,
                       finite(o.Heading) or 0, 0, 0, tostring(o.Name or "?"), id)
      else
        freeSlot(slot)
        P.EntityPosRep(slot, t, 0, 0, 0, 0, 0, 0, "-", 0)
      end
    end
  end
  work.slot = slot
  if slot >= CONFIG.maxSlots then
    -- The count covers the highest slot still in use.
    while highest > 0 and idIn[highest] == nil do highest = highest - 1 end
    P.RepNbrEntityPosRep(highest + 1)
    work.phase, work.units, work.weapons, work.list = "idle", nil, nil, nil
  end
end

TormikadeExport.slots = function() return slotOf, highest end
TormikadeExport.panels = function() return P end   -- the module's table while the panel runs

------------------------------------------------------------------------------------------
-- Setting the cockpit from the boxes and knobs (the table BACK above).
--
-- Each setting a box hands back (once, when it changed) becomes a job: the controls it moves
-- and the position each must reach. Every frame a job reads the cockpit, clicks a control
-- that is not yet there and then waits for its read-back to move before the next click, so
-- a wheel that needs several steps is stepped across frames and never overshoots. A setting
-- the cockpit already shows clicks nothing; a finished job is dropped, so what the pilot
-- then does with the mouse stays. A control that does not follow is given up after a few
-- clicks with one line in the log.

local frameNo = 0       -- frames since the mission started
local clicksLeft = 0    -- clicks the boxes may still make in this frame
local jobs = {}         -- settings on their way into the cockpit, oldest first

local function click(n, command, value)
  local d = device(n)
  if d then pcall(invoke, d, "performClickableAction", command, value) end
end

-- The steps from position a to position b of a wheel: positive up, negative down; the
-- shortest way round a wheel of n positions that wraps (n given), else straight.
local function wheelSteps(a, b, n)
  local d = b - a
  if n then
    d = d % n
    if d > n / 2 then d = d - n end
  end
  return d
end
TormikadeExport.wheelSteps = wheelSteps

-- The position (a key of c.at) that control c stands at, or nil when it stands at none.
local function dialPosition(c)
  local v = A(c.arg)
  if not v then return nil end
  for p, at in pairs(c.at) do
    if math.abs(v - at) < 0.03 then return p end
  end
  return nil
end

-- A drum's digit: the one its value is nearest to, or up to half a digit below it (drums
-- whose law is not known to the hundredth still read right); a drum from 0 reads round.
local function drumDigit(w)
  local v = A(w.drum)
  if not v then return nil end
  local d = floor(v / w.per + 0.75)
  if w.first == 0 then d = d % (w.last + 1) end
  return d
end

-- The parts of a job: one control each, with its read-back, its target and one click.
local function dialPart(c, want)
  return { target = want, limit = CONFIG.retries + 1,
           read = function() return dialPosition(c) end,
           push = function() click(c.device, c.command, c.at[want]) end }
end
local function wheelPart(w, want, read)
  return { target = want, read = read, needsReadBack = true,
           limit = (w.positions or w.last - w.first + 1) + CONFIG.retries,
           push = function(now)
             if wheelSteps(now, want, w.positions) > 0 then click(w.device, w.up, w.by)
             else click(w.device, w.down, -w.by) end
           end }
end

local function protocol(text)
  if P then pcall(P.Protocol, CONFIG.logCategory, text) end
end

local function startJob(key, what, parts)
  for i = #jobs, 1, -1 do
    if jobs[i].key == key then table.remove(jobs, i) end   -- a newer setting replaces it
  end
  for _, p in ipairs(parts) do p.clicks, p.unmoved = 0, 0 end
  jobs[#jobs + 1] = { key = key, what = what, parts = parts }
end

-- One frame of a job; true when it has ended (every control there, or given up).
local function advance(job)
  local there = true
  for _, p in ipairs(job.parts) do
    local now = p.read()
    if now ~= p.target then
      there = false
      if p.sent then
        if now ~= p.before then
          p.sent, p.unmoved = nil, 0                 -- it moved: the next click may follow
        elseif frameNo - p.sent >= CONFIG.settleFrames then
          p.sent, p.unmoved = nil, p.unmoved + 1     -- it did not move
        end
      end
      if not p.sent and clicksLeft > 0 then
        if now == nil and p.needsReadBack then
          protocol("Export.lua: " .. job.what .. ": the cockpit does not show where the control stands, not set")
          return true
        end
        if p.unmoved > CONFIG.retries or p.clicks >= p.limit then
          protocol("Export.lua: " .. job.what .. ": the cockpit did not follow, given up after "
                   .. p.clicks .. " clicks")
          return true
        end
        p.push(now)
        p.before, p.sent, p.clicks = now, frameNo, p.clicks + 1
        clicksLeft = clicksLeft - 1
      end
    end
  end
  return there
end

-- Which of the two aircraft this is ("A-10C", "A-10C_2"), or nil and the name of another.
local aircraftFrame, aircraftKind, aircraftName = -1, nil, nil
local function aircraft()
  if aircraftFrame ~= frameNo then
    aircraftFrame = frameNo
    local me = call(LoGetSelfData)
    aircraftName = type(me) == "table" and me.Name or nil
    aircraftKind = BACK_AIRCRAFT[aircraftName]
    if aircraftKind == "A-10C" then
      readCockpit()
      if (A(A10C_II_ARG) or 0) > 0.999 then aircraftKind = "A-10C_2" end
    end
  end
  return aircraftKind, aircraftName
end

-- The aircraft when the boxes may set it; otherwise nil, and one line for each aircraft.
local function settable()
  local kind, name = aircraft()
  if kind then
    readCockpit()
    return kind
  end
  warn("Export.lua: the boxes and knobs set nothing in " .. (name and tostring(name) or "no aircraft")
       .. ": their numbers are the A-10C's and the A-10C II's")
end

local function isWhole(v, lo, hi)
  return type(v) == "number" and v >= lo and v <= hi and v == floor(v)
end
-- A value the boxes should never hand back is logged once and dropped.
local function accepted(ok, what, v)
  if not ok then warn("Export.lua: " .. what .. " " .. tostring(v) .. " from the boxes is out of range, not set") end
  return ok
end
local function isFrequency(hz, band)
  return isWhole(hz, band[1], band[2]) and hz % 25000 == 0
end
local function mhz(hz) return string.format("%.3f", hz / 1e6) end

-- The digits of a frequency in Hz: 100 MHz, 10 MHz, 1 MHz, 100 kHz and the 25 kHz steps.
local function frequencyDigits(hz)
  return floor(hz / 1e8), floor(hz / 1e7) % 10, floor(hz / 1e6) % 10, floor(hz / 1e5) % 10,
         floor(hz % 100000 / 25000)
end

local function setDial(key, what, c, position)
  if c.at[position] == nil then
    warn("Export.lua: " .. what .. " has no position in this aircraft, not set")
    return
  end
  startJob(key, what, { dialPart(c, position) })
end

local function setSelectors(key, what, selectors, hz)
  local parts = {}
  for i, d in ipairs({ frequencyDigits(hz) }) do parts[i] = dialPart(selectors[i], d) end
  startJob(key, what, parts)
end

local function setVhfWheels(hz)
  local w = BACK.vhfWheels
  local _, _, ones, tenth, quarter = frequencyDigits(hz)
  local digits = { floor(hz / 1e7), ones, tenth, quarter }   -- the 10 MHz wheel shows 3 .. 15
  local parts = {}
  for i = 1, 4 do
    parts[i] = wheelPart(w[i], digits[i], function() return drumDigit(w[i]) end)
  end
  startJob("vhfFrequency", "VHF AM frequency " .. mhz(hz), parts)
end

local function turnKnob(c, detents, what)
  if not accepted(type(detents) == "number" and detents == detents and detents > -1e9
                  and detents < 1e9, what, detents) then return end
  if settable() then click(c.device, c.command, detents * c.detent) end
end

local UHF_FUNCTIONS = { [0] = "OFF", "MAIN", "BOTH", "ADF" }
local UHF_MODES = { [0] = "MNL", "PRESET", "GRD" }
local VHF_SELECTIONS = { [0] = "EMER FM", "EMER AM", "MAN", "PRE" }
local TACAN_MODES = { [0] = "OFF", [2] = "T/R", [4] = "A/A T/R" }

-- What the boxes and knobs hand back: the Panels function, the value it gives when nothing
-- is pending, and what is done with a value; keep: a box setting, which a cockpit flown later
-- takes too (a knob's turn is not kept). A radio's switches come before its frequency, so
-- that a radio switched on and tuned in the same cycle is on when it is tuned.
local HANDBACK = {
  { keep = true, "GetBox2master", -1, function(v)            -- UHF function switch 0 .. 3
      if accepted(isWhole(v, 0, 3), "UHF function switch", v) and settable() then
        setDial("uhfFunction", "UHF function " .. UHF_FUNCTIONS[v], BACK.uhfFunction, v)
      end
    end },
  { keep = true, "GetBox2mode", -1, function(v)              -- UHF mode switch 0 .. 2
      if accepted(isWhole(v, 0, 2), "UHF mode switch", v) and settable() then
        setDial("uhfMode", "UHF mode " .. UHF_MODES[v], BACK.uhfMode, v)
      end
    end },
  { keep = true, "GetBox2Data", 0, function(hz)              -- UHF manual frequency, Hz
      if accepted(isFrequency(hz, BACK.uhfBand), "UHF frequency", hz) and settable() then
        setSelectors("uhfFrequency", "UHF frequency " .. mhz(hz), BACK.uhfDigits, hz)
      end
    end },
  { keep = true, "GetBox1master", -1, function(v)            -- VHF1 mode switch 0 .. 3
      if not accepted(isWhole(v, 0, 3), "VHF1 mode switch", v) then return end
      local kind = settable()
      if kind == "A-10C" then
        setDial("vhfSelection", "VHF AM " .. VHF_SELECTIONS[v], BACK.vhfSelection, v)
      elseif kind == "A-10C_2" then
        setDial("vhfSelection", "ARC-210 " .. VHF_SELECTIONS[v], BACK.arcSelection, v)
      end
    end },
  { keep = true, "GetBox1Data", 0, function(hz)              -- VHF1 frequency, Hz
      local kind = aircraft()
      local band = kind == "A-10C_2" and BACK.arcBand or BACK.vhfBand
      if not accepted(isFrequency(hz, band), "VHF1 frequency", hz) then return end
      kind = settable()
      if kind == "A-10C" then
        setVhfWheels(hz)
      elseif kind == "A-10C_2" then
        setSelectors("vhfFrequency", "ARC-210 frequency " .. mhz(hz), BACK.arcDigits, hz)
      end
    end },
  { keep = true, "GetTACANmode", 3, function(v)              -- 1425 + the box's mode 0, 2 or 4
      local mode = type(v) == "number" and v - 1425 or v
      if accepted(TACAN_MODES[mode] ~= nil, "TACAN mode", v) and settable() then
        setDial("tacanMode", "TACAN mode " .. TACAN_MODES[mode], BACK.tacanMode, mode)
      end
    end },
  { keep = true, "GetTACANchan", 3, function(v)              -- TACAN channel 10 .. 129
      if accepted(isWhole(v, 10, 129), "TACAN channel", v) and settable() then
        startJob("tacanChannel", "TACAN channel " .. v, {
          wheelPart(BACK.tacanTens, floor(v / 10), tacanTensWheel),
          wheelPart(BACK.tacanOnes, v % 10, tacanOnesWheel) })
      end
    end },
  { "GetHdgBug", 0, function(v) turnKnob(BACK.heading, v * 300, "heading knob turn") end },
  { "GetCrsDev", 0, function(v) turnKnob(BACK.course, v * 300, "course knob turn") end },
  { "GetAltimeter", 0, function(v) turnKnob(BACK.altimeter, v, "altimeter knob turn") end },
  { "GetTestValue", 0, nil },                   -- the debug window's test value: unused here
}

local latest = {}        -- the newest value of each box setting
local boxesSet = nil     -- the aircraft that the boxes' settings last went to

local function handle(h, v)
  local ok, err = pcall(h[3], v)
  if not ok then warn("Export.lua: " .. tostring(err)) end
end

-- A new aircraft (another slot, a spectator taking a seat) takes the boxes' settings once, as
-- the cockpit does at the start of a mission.
local function followAircraft()
  local kind = aircraft()
  if kind == boxesSet then return end
  boxesSet = kind
  if not kind then return end
  for _, h in ipairs(HANDBACK) do
    if h.keep and latest[h[1]] ~= nil then handle(h, latest[h[1]]) end
  end
end

local function handBack()
  if not P then return end
  frameNo = frameNo + 1
  clicksLeft = CONFIG.clicksPerFrame
  if frameNo % 30 == 1 then followAircraft() end
  for _, h in ipairs(HANDBACK) do
    local v = P[h[1]]()
    if v ~= nil and v ~= h[2] and h[3] then
      if h.keep then latest[h[1]] = v end
      handle(h, v)
    end
  end
  if #jobs > 0 then
    if not settable() then
      jobs = {}                -- another aircraft now: its devices are other controls
      return
    end
    local i = 1
    while i <= #jobs do
      if advance(jobs[i]) then table.remove(jobs, i) else i = i + 1 end
    end
  end
end

local function resetCockpitSettings()
  jobs, frameNo, aircraftFrame, latest, boxesSet = {}, 0, -1, {}, nil
end

------------------------------------------------------------------------------------------
-- The export handlers, chained to those installed before this script.

local previous = {
  start = LuaExportStart, before = LuaExportBeforeNextFrame,
  after = LuaExportAfterNextFrame, stop = LuaExportStop,
  activity = LuaExportActivityNextEvent,
}
local pathAdded = false  -- package.cpath holds our folders
local theirNext = nil    -- the time their LuaExportActivityNextEvent asked for; false: ended
local nextEntities = 0

-- Our part under pcall, then theirs; an error of theirs is raised again afterwards.
local function chained(ours, theirs, ...)
  local ok, err = pcall(ours, ...)
  if not ok then warn("Export.lua: " .. tostring(err)) end
  if type(theirs) == "function" then return theirs(...) end
end

-- Where the panel reads its settings and writes its log, told in dcs.log at every start; a
-- DLL of another version than this script, or a log that cannot be written, told once.
local toldVersion, toldLog = false, false
local function tellWhatLoaded(panels)
  local settings = type(panels.settingsFile) == "string" and panels.settingsFile or nil
  local logFile = type(panels.logFile) == "string" and panels.logFile or nil
  if settings and logFile then
    note("panel loaded; settings " .. settings .. ", log " .. logFile)
  else  -- a DLL that does not tell: the older one, which uses the simulator's folder
    local cwd = lfs and lfs.currentdir and call(lfs.currentdir) or "?"
    note("panel loaded; Brasselin.ini and Brasselin.log in " .. tostring(cwd) .. "\\Config\\Export")
  end
  local version = type(panels.version) == "string" and panels.version or "unknown (an older one)"
  if version ~= TormikadeExport.version and not toldVersion then
    toldVersion = true
    local text = "Export.lua: this script is version " .. TormikadeExport.version ..
                 ", Tormikade.dll is version " .. version .. ": install both from one release"
    note(text)
    pcall(panels.Protocol, CONFIG.logCategory, text)
  end
  if panels.logWritable == false and not toldLog then
    toldLog = true
    note("Tormikade cannot write its log " .. tostring(logFile) .. " (no write access to that folder?): " ..
         "the panel runs, but logs nothing and may not save a moved gauge")
  end
end

local function start()
  P = nil
  nextCycle, nextEntities, shown, readouts.next = 0, 0, {}, 1
  resetLamps()
  resetCockpitSettings()
  forgetProfiles()
  resetSlots()
  if not pathAdded then
    -- The DLL beside this script first (the install in Saved Games), then the places of the
    -- older installs: Saved Games\DCS\Config\Export and the simulator's .\Config\Export.
    pathAdded = true
    package.cpath = (SCRIPT_FOLDER ~= "" and SCRIPT_FOLDER .. "?.dll;" or "") .. package.cpath .. ";" ..
                    (lfs and lfs.writedir and
                     (tostring(call(lfs.writedir) or "") .. "Config\\Export\\?.dll;") or "")
                    .. ".\\Config\\Export\\?.dll"
  end
  package.loaded.Tormikade = nil   -- a new mission starts the module anew
  local ok, result = pcall(require, "Tormikade")
  if ok and type(result) ~= "table" then result = Panels end
  if ok and type(result) == "table" then
    P = result
    tellWhatLoaded(P)
    P.Protocol(CONFIG.logCategory, "Export.lua: started")
  elseif not failedOnce then
    failedOnce = true
    note("Tormikade.dll not loaded, the panel stays off: " .. tostring(result))
  end
end

local function afterFrame()
  if not P then return end
  local done, err = pcall(reportStep)
  if not done then
    work.phase = "idle"  -- the next interval starts a report afresh
    warn("Export.lua: " .. tostring(err))
  end
  local t = finite(call(LoGetModelTime)) or 0
  if t < nextCycle then return end
  nextCycle = t + CONFIG.interval
  local ok, err = pcall(cycle, t)
  if not ok then
    nextCycle = t + 1  -- try again in a second rather than every frame
    error(err, 0)
  end
end

local function stop()
  if P then
    pcall(P.Protocol, CONFIG.logCategory, "Export.lua: stopped")
    pcall(P.EOapp)
    P = nil
  end
  resetSlots()
end

function LuaExportStart(...)
  theirNext = nil
  return chained(start, previous.start, ...)
end

function LuaExportBeforeNextFrame(...)
  return chained(handBack, previous.before, ...)
end

function LuaExportAfterNextFrame(...)
  return chained(afterFrame, previous.after, ...)
end

function LuaExportStop(...)
  return chained(stop, previous.stop, ...)
end

function LuaExportActivityNextEvent(t)
  local mine = nil
  if P and CONFIG.entityInterval > 0 then
    if t >= nextEntities then
      nextEntities = t + CONFIG.entityInterval
      local ok, err = pcall(beginReport, t)
      if not ok then warn("Export.lua: " .. tostring(err)) end
    end
    mine = nextEntities
  end
  if previous.activity and theirNext ~= false and (theirNext == nil or t >= theirNext) then
    local ok, r = pcall(previous.activity, t)
    if ok and type(r) == "number" and r > t then
      theirNext = r
    else
      theirNext = false  -- their activity has ended (asked for no later time, or failed)
      if not ok then warn("export activity of another tool failed: " .. tostring(r)) end
    end
  end
  local soonest = mine
  if theirNext and (not soonest or theirNext < soonest) then soonest = theirNext end
  return soonest or t
end
