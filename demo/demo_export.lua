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
-- runway 06, take-off, and a right-hand visual circuit back to runway 06: climb-out,
-- crosswind, downwind at 1600 ft past the field and out beyond the approach end, a
-- descending base turn onto final, final approach, touchdown and the landing roll. The whole
-- sortie is about seven minutes of aircraft time, compressed into the given seconds (the final
-- approach and the landing roll are the last fifth of it); the clock on the panel runs in
-- aircraft time from 10:30:00.
--
-- The lamps go as in the A-10C: the caution panel of the cold aircraft goes dark lamp by lamp
-- as the APU, each engine and its generator, hydraulics and the other systems come on line;
-- the gear lamps go out leg by leg as the gear comes up after the take-off (the gear handle's
-- light red while it travels) and light again as each leg locks down on the downwind leg;
-- the master caution lights once, with the ANTI-SKID caution when the gear comes down with
-- the anti-skid switch off; the marker beacon over the outer and middle markers, the
-- angle-of-attack indexer with the gear down in the air.
--
-- The tactical display gets the aircraft and the scene round it every cycle (see "The scene
-- on the tactical display" below): two missile sites, a truck on a road and a fighter in an
-- orbit beyond the display's range, and two salvoes of missiles that miss the aircraft, one
-- as it turns crosswind and one on the downwind leg.
--
-- At the moments worth looking at, the script prints a line "[screenshot] FILE  what";
-- tools/run-panel.sh saves a screenshot of the panel under that name when it sees one.

package.cpath = package.cpath .. ";.\\Config\\Export\\?.dll"

local RUN_SECONDS = tonumber(arg and arg[1]) or 20
if RUN_SECONDS <= 0 then RUN_SECONDS = 20 end
-- The aircraft the sortie is flown as (second argument): the A-10C (the default) drives the
-- panel from this script, as its cockpit would; any other name (Su-25T, F-15C ...) flies the
-- same sortie as an aircraft without a clickable cockpit, through the pilot's export script
-- Export.lua beside this one, which then feeds the panel from the simulator's flight
-- functions alone (its generic profile): the flight instruments read the same, what those
-- functions cannot tell stays off.
local AIRCRAFT_NAME = (arg and arg[2] and arg[2] ~= "") and arg[2] or "A-10C"
local SEND_INTERVAL = 0.1    -- seconds between two cycles sent to the panel (10 a second)
local FRAME_INTERVAL = 0.02  -- seconds between two "simulator frames" of the driver loop
local STATUS_INTERVAL = 1.0  -- seconds between two progress lines
local LOG_CATEGORY = 16      -- category of this script's own lines in Brasselin.log

local floor, min, max, abs = math.floor, math.min, math.max, math.abs
local sin, cos, rad, deg, exp = math.sin, math.cos, math.rad, math.deg, math.exp
local atan, tan, sqrt, pi = math.atan, math.tan, math.sqrt, math.pi

-- A line of the run's output: "[phase] text".
local function say(phase, fmt, ...)
  print(string.format("[%s] " .. fmt, phase, ...))
end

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
-- An angle in degrees brought into -180 .. 180.
local function wrap180(degrees) return ((degrees + 180) % 360) - 180 end

-- Aircraft time of each event on the ground, in seconds. The circuit after the take-off is
-- flown by position (see the circuit below); it ends with the touchdown at about 405 s, and
-- the sortie (finish) some twenty seconds into the landing roll. Before the taxi the pilot
-- closes the canopy, arms the seat, switches the anti-skid on and engages the stability
-- augmentation (with both hydraulic systems up).
local T = {
  apuStart = 2, avionics = 20, leftStart = 24, rightStart = 52, altimeterSet = 70,
  canopyClosed = 78, seatArmed = 80, antiSkidOn = 82, sasOn = 84,
  taxi = 88, apuOff = 94, takeoff = 110, rotate = 132, liftoff = 135, gearUp = 141,
  flapsUp = 150, finish = 428,
}
local CLOCK_START = 10 * 3600 + 30 * 60   -- the cockpit clock at the start: 10:30:00

local PHASES = {
  { name = "cold start",   from = 0 },
  { name = "APU",          from = T.apuStart },
  { name = "left engine",  from = T.leftStart },
  { name = "right engine", from = T.rightStart },
  { name = "taxi",         from = T.taxi },
  { name = "take-off",     from = T.takeoff },
}

local function phaseAt(t)
  local name = PHASES[1].name
  for _, p in ipairs(PHASES) do if t >= p.from then name = p.name end end
  return name
end

-- Sochi-Adler, runway 06: its reference point (where the approach aims; the panel's own
-- approach steering works toward the same point), the landing direction (066.852 degrees
-- true; the approach lies out along 246.852), the field elevation, the threshold 300 m before
-- the reference point, and the pressure (QNH, inches of mercury). Positions in the air are
-- reckoned in metres east (x) and north (y) of the reference point, on a sphere of the panel's
-- Earth radius. The TACAN station that bearing pointer 1 shows lies east-north-east of the
-- field.
local EARTH_RADIUS = 6370763.561
local RUNWAY = {
  lat = deg(0.7581527011091908), lon = deg(0.6968029222969939),
  heading = deg(1.1667875115432493), elevationFt = 98, thresholdOut = 300,
  qnh = 29.85, course = 66,   -- the course the pilot sets for the final, whole degrees
}
local APPROACH = (RUNWAY.heading + 180) % 360
local STATION = { lat = 43.5200, lon = 40.1300, channel = 44 }

local function toLatLon(x, y)
  return RUNWAY.lat + deg(y / EARTH_RADIUS),
         RUNWAY.lon + deg(x / (EARTH_RADIUS * cos(rad(RUNWAY.lat))))
end
-- A point given in the runway's terms (out along the approach, right of it looking out) in
-- metres east and north of the reference point.
local function fromRunway(out, right)
  local c, s = cos(rad(APPROACH)), sin(rad(APPROACH))
  return out * s + right * c, out * c - right * s
end
-- The other way: how far out along the approach (negative: past the reference point, over
-- the runway or beyond it) and how far right of the approach a point lies.
local function toRunway(x, y)
  local c, s = cos(rad(APPROACH)), sin(rad(APPROACH))
  return x * s + y * c, x * c - y * s
end

-- The circuit, right-hand, south-east of the field. The crosswind turn starts 2 km past the
-- reference point, the downwind leg lies 2.6 km (1.4 nm) beside the centre line at 1600 ft
-- (1500 ft above the field), passes abeam the field and goes on out past the approach end;
-- the base turn is one descending half circle onto a final of about 2.5 nm. From the start
-- of the base turn the pilot flies the descent the vertical speed indicator's marker asks
-- for, which makes a 3-degree path down to the reference point, and the half circle the
-- attitude indicator's steering triangle asks for.
local CIRCUIT = {
  altitudeFt = 1600, climbFpm = 2500,
  crosswindAt = -2000,       -- along the approach (negative: past the reference point)
  spacing = 2600,            -- the downwind leg, left of the approach
  baseAt = nil,              -- where the base turn starts, out along the approach: below
  turnBank = 40,             -- bank of the crosswind and downwind turns
  speed = { climb = 90, downwind = 85, base = 76, final = 70, flare = 67 },   -- m/s
  flareFt = 35,              -- height above the field where the flare starts
}
-- The base turn starts where the 3-degree path from the downwind height to the reference
-- point, round the half circle of the base turn, begins: about 4.6 km (2.5 nm) out.
CIRCUIT.baseAt = (CIRCUIT.altitudeFt - RUNWAY.elevationFt) * 0.3048 / tan(rad(3))
                 - pi * CIRCUIT.spacing / 2
-- Where the aircraft stands at the start, east and north of the reference point, heading
-- 337: the taxi (out of the stand, then the turn onto the runway) takes it 18 m east and
-- 111 m north, lined up on the threshold of runway 06.
local STAND = { heading = (RUNWAY.heading - 90) % 360 }
STAND.x, STAND.y = fromRunway(RUNWAY.thresholdOut, 0)
STAND.x, STAND.y = STAND.x - 17.95, STAND.y - 110.76

local AMBIENT_C = 15
local ENGINE_IDLE = { core = 56.5, fan = 29.0, itt = 470, ff = 520, oil = 44 }
local ENGINE_MAX = { core = 93.0, fan = 86.0, itt = 845, ff = 3350, oil = 58 }
local G = 9.81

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
  t = 0, x = STAND.x, y = STAND.y, heading = STAND.heading, gs = 0,
  altFt = RUNWAY.elevationFt, ias = 0, vsFpm = 0, pitch = 0, bank = 0, turnRate = 0,
  pitchWanted = 0, power = 0, flaps = 7, gearDown = true, gearHandle = 1, gearMovedAt = -100,
  gear = { 1, 1, 1 }, gearMoving = false,   -- the legs (left, nose, right): 1 down, 0 up
  antiSkid = false, lights = 0.1,           -- anti-skid switch; landing and taxi lights
  onGround = true, airborne = 0, leg = nil,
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
  headingBug = floor(RUNWAY.heading + 0.5), course = RUNWAY.course,
  baro = 29.92, baroTarget = 29.92,   -- the altimeter's pressure setting, inches of mercury
}

-- The pilot's settings: the radios on with the avionics (VHF to TR with manual frequencies,
-- UHF to MAIN with a manual frequency), the squadron's FM channel, TACAN to REC on the
-- station's channel, ground for the taxi, the tower (and the guard receiver, BOTH) for
-- take-off with TACAN to T/R, departure once airborne, the tower again on the downwind leg.
-- A step goes at its time or when its leg of the circuit begins.
local RADIO_PLAN = {
  { at = T.avionics, set = { vhf1Mode = 1, vhf2Mode = 1, uhfMaster = 1, uhfMode = 0 } },
  { at = T.avionics + 12, set = { tacanMode = 0.1, tacanChannel = STATION.channel } },
  { at = T.avionics + 18, set = { vhf2 = 36250000 } },
  { at = T.taxi - 4, set = { vhf1 = 124000000 } },
  { at = T.takeoff - 4, set = { uhf = 264000000, uhfMaster = 2, tacanMode = 0.2 } },
  { at = T.liftoff + 12, set = { vhf1 = 126900000, uhf = 250000000 } },
  { leg = "downwind", set = { uhf = 264000000 } },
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
  return 2 * math.asin(math.sqrt(a)) * EARTH_RADIUS / 1852
end

-- Bank (degrees) of a coordinated turn of radius r metres at v m/s.
local function turnBank(v, r)
  if not (v > 0 and r > 0) then return 0 end
  return deg(atan(v * v / (G * r)))
end

-- What the approach steering makes of a position (out, right; see toRunway), track and
-- ground speed: the bank (degrees, positive right) of the turn that brings the aircraft onto
-- the extended centre line, heading in (the attitude indicator's steering triangle shows 1.2
-- times it), and the path still to fly to the reference point (metres), as the turn and the
-- straight rest after it, or nil where it does not say (turned away, before the field).
local function approachSteering(out, right, track, gs)
  local delta = wrap180(APPROACH - track)   -- the turn from the track to the approach
  local turn = abs(delta)
  local side = right < 0 and -1 or 1
  if turn < 7 then                          -- outbound: a half circle back onto the line
    local r = abs(right) / 2
    return -side * turnBank(gs, r), out > 0 and pi * r + out or nil
  elseif turn > 170 then                    -- inbound, within 10 degrees of the runway
    return 0, out
  end
  -- Intercept: the turn that starts now and rolls out on the centre line.
  local d = rad(delta)
  local toMeet = abs(right / math.sin(d))
  local meetOut = out + right / math.sin(d) * cos(d)
  local radius = tan(rad(turn) / 2) * toMeet
  if right < 0 and delta < 0 then
    return turnBank(gs, radius), (pi - rad(turn)) * radius + abs(meetOut) - toMeet
  elseif right >= 0 and delta > 0 then
    return -turnBank(gs, radius), (pi - rad(turn)) * radius + abs(meetOut) - toMeet
  end
  return -side * turnBank(gs, abs(right) / 2), out > 0 and pi * abs(right) / 2 + out or nil
end

-- The rate of descent (ft/min) that brings the aircraft from its height down to the field
-- over the path still to fly, as the vertical speed indicator's descent marker shows it.
local function descentNeeded(a, path)
  local dh = (a.altFt - RUNWAY.elevationFt) * 0.3048
  if not path or a.gs <= 0 or path <= abs(dh) then return 0 end
  return dh / (sqrt(path * path - dh * dh) / a.gs) * 60 / 0.3048
end

-- The heading that holds a line of the given course, `cross` metres right of it: straight
-- at it from afar (30 degrees), easing in as it comes closer.
local function lineHeading(course, cross) return course - clamp(cross * 0.04, -30, 30) end
-- The bank (degrees) that turns onto a heading, rolling out as the heading comes up.
local function bankToward(heading, want, limit)
  return clamp(wrap180(want - heading) * 1.5, -limit, limit)
end

-- The pilot in the circuit: picks the leg, the bank, the vertical speed and the speed.
local function flyCircuit(a)
  local out, right = toRunway(a.x, a.y)
  local c = CIRCUIT
  local bankCommand, path = approachSteering(out, right, a.heading, a.gs)
  local bank, vs, speed
  local climbing = (c.altitudeFt - a.altFt) / 500   -- the level-off eases over the last 500 ft
  local climb = c.climbFpm * clamp(climbing, -0.4, 1)

  if a.leg == "climb-out" and out <= c.crosswindAt then a.leg = "crosswind" end
  if a.leg == "crosswind" and right + c.spacing <= a.gs ^ 2 / (G * tan(rad(c.turnBank))) then
    a.leg = "downwind"
  end
  if a.leg == "downwind" and out >= c.baseAt then a.leg = "base turn" end
  if a.leg == "base turn" and abs(wrap180(a.heading - RUNWAY.heading)) < 10 then
    a.leg = "final"
  end

  if a.leg == "climb-out" then
    bank = bankToward(a.heading, lineHeading(RUNWAY.heading, -right), 20)
    vs, speed = climb, c.speed.climb
  elseif a.leg == "crosswind" then
    bank = bankToward(a.heading, RUNWAY.heading + 90, c.turnBank)
    vs, speed = climb, c.speed.climb
  elseif a.leg == "downwind" then
    bank = bankToward(a.heading, lineHeading(APPROACH, right + c.spacing), c.turnBank)
    vs, speed = climb, c.speed.downwind
  elseif a.leg == "base turn" then
    -- The half circle the steering asks for (the triangle leads it by a fifth).
    bank = clamp(bankCommand, -45, 45)
    vs, speed = -descentNeeded(a, path), c.speed.base
  else
    bank = bankToward(a.heading, lineHeading(RUNWAY.heading, -right), 25)
    vs, speed = -descentNeeded(a, path), c.speed.final
    local height = a.altFt - RUNWAY.elevationFt
    if height < c.flareFt then
      vs = -120 - 600 * height / c.flareFt
      speed = c.speed.flare
    end
  end
  return bank, clamp(vs, -1500, 3000), speed
end

-- The three gear legs, left, nose and right: how long after the handle moves each leaves its
-- lock (its lamp goes out) and how long it then takes to travel.
local GEAR_LEGS = {
  { unlock = 0.9, travel = 4.6 }, { unlock = 0.3, travel = 4.0 }, { unlock = 1.5, travel = 5.4 },
}

-- Moves the aircraft on by dt to aircraft time t.
local function step(a, t, dt)
  a.t = t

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

  -- Ground track and flight path.
  local vsBefore, pitchBefore = a.vsFpm, a.pitch
  local power = 0
  if t < T.takeoff then
    -- Taxi: a little power to break away, then idle; the taxiway turn onto the runway
    -- heading after 8 s, lined up on the threshold at the end.
    local targetGs, targetHeading = 0, a.heading
    if t >= T.taxi then
      power = (t < T.taxi + 6) and 0.22 or 0.06
      targetGs = 8
      if t > T.taxi + 8 then targetHeading = RUNWAY.heading end
      if t > T.takeoff - 5 then targetGs = 0 end
    end
    a.gs = lag(a.gs, targetGs, dt, 2.5)
    local dh = wrap180(targetHeading - a.heading)
    local turnStep = clamp(dh, -9 * dt, 9 * dt)  -- at most 9 degrees a second on the taxiway
    a.turnRate = dt > 0 and turnStep / dt or 0
    a.heading = (a.heading + turnStep) % 360
  elseif t < T.liftoff then
    power = 1.0
    a.gs = a.gs + 2.6 * dt                   -- the take-off roll
    a.turnRate = 0
    a.pitchWanted = 8                        -- the rotation attitude
    if t >= T.rotate then a.pitch = lag(a.pitch, 8, dt, 1.5) end
  elseif not a.landedAt then
    if a.onGround then a.onGround, a.leg = false, "climb-out" end
    local bankTarget, vsTarget, speed = flyCircuit(a)
    power = (a.leg == "climb-out" or a.leg == "crosswind") and 0.86 or 0.62
    if a.leg == "base turn" or a.leg == "final" then power = 0.5 end
    a.gs = toward(a.gs, speed, dt, 1.2)
    a.vsFpm = lag(a.vsFpm, vsTarget, dt, a.leg == "final" and 1.0 or 2.5)
    a.bank = toward(a.bank, lag(a.bank, bankTarget, dt, 0.8), dt, 12)  -- 12 degrees a second
    -- A coordinated turn: tan(bank) = v x turn rate / g.
    a.turnRate = deg(G * tan(rad(a.bank)) / a.gs)
    a.heading = (a.heading + a.turnRate * dt) % 360
    -- The nose: the flight path plus the wing's angle of attack.
    local gamma = deg(atan(a.vsFpm * 0.00508 / a.gs))
    a.pitchWanted = gamma + 0.25 * a.aoaUnits - 0.5
    a.pitch = lag(a.pitch, a.pitchWanted, dt, 1.2)
    if a.leg == "final" and a.altFt + a.vsFpm / 60 * dt <= RUNWAY.elevationFt then
      a.landedAt, a.onGround, a.leg = t, true, "landing"
      a.altFt, a.vsFpm = RUNWAY.elevationFt, 0
    end
  else
    -- The landing roll: the nose comes down, idle and brakes.
    local _, right = toRunway(a.x, a.y)
    a.bank = lag(a.bank, 0, dt, 0.5)
    a.heading = (a.heading + clamp(wrap180(RUNWAY.heading + right * 0.02 - a.heading), -1, 1)
                 * dt) % 360
    a.turnRate = 0
    a.gs = max(a.gs - 2.5 * dt, 0)
    a.pitchWanted = 0
    a.pitch = lag(a.pitch, 0, dt, 0.8)
    a.vsFpm = 0
    power = 0.06
  end
  a.altFt = max(a.altFt + a.vsFpm / 60 * dt, RUNWAY.elevationFt)
  a.x = a.x + a.gs * sin(rad(a.heading)) * dt
  a.y = a.y + a.gs * cos(rad(a.heading)) * dt
  a.lat, a.lon = toLatLon(a.x, a.y)
  -- No wind: the true airspeed is the ground speed; indicated is about 1.5 % lower per
  -- 1000 ft.
  a.ias = a.gs * 1.94384 / (1 + a.altFt / 1000 * 0.015)

  -- Throttles to the engines: idle through the start, the power the flight asks for once
  -- each engine runs on its own.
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
  a.fuelFlow = a.eng[1].ff + a.eng[2].ff
  a.fuelLeft = a.fuelLeft - a.eng[1].ff / 3600 * dt
  a.fuelRight = a.fuelRight - a.eng[2].ff / 3600 * dt

  -- Load factor: the turn, the pull-up into the climb and the push-over at the level-off
  -- (from the change of the climb rate), the rotation, runway bumps and light turbulence.
  local g = 1 / cos(rad(a.bank))
  if dt > 0 then
    g = g + (a.vsFpm - vsBefore) * 0.00508 / dt / G
    if t >= T.rotate and t < T.liftoff then g = g + rad(a.pitch - pitchBefore) / dt * a.gs / G end
  end
  if a.onGround then
    g = g + 0.0008 * a.gs * sin(t * 5.3)
  else
    g = g + 0.03 * sin(t * 1.9) * sin(t * 0.7)
  end
  a.gLoad = g
  a.gMin, a.gMax = min(a.gMin, g), max(a.gMax, g)

  -- Angle of attack in units (0..30): the vane hangs at 0 when standing, follows the nose
  -- on the runway, and in flight grows with the load factor and falls with the square of
  -- the speed (on speed, 18 to 21 units, at 136 kts with the flaps down); the flaps let
  -- the wing fly slower.
  a.airborne = a.onGround and lag(a.airborne, 0, dt, 1) or toward(a.airborne, 1, dt, 0.5)
  local onGround = smooth(a.ias, 30, 50) * (1.5 + 1.2 * a.pitch)
  local inFlight = 20 * g * (135 / max(a.ias, 60)) ^ 2 * (1.2 - 0.01 * a.flaps)
  a.aoaUnits = clamp(onGround * (1 - a.airborne) + inFlight * a.airborne, 0, 30)

  -- Gear and flaps: up after the lift-off, down again (landing flaps, 20 degrees) abeam the
  -- threshold on the downwind leg. Each leg (left, nose, right) leaves its lock a moment after
  -- the handle moves and travels in 4 to 5.5 s, 1 down and locked, 0 up and locked; the flaps
  -- move 2.5 degrees a second.
  local out = toRunway(a.x, a.y)
  local wantDown = t < T.gearUp or a.landedAt ~= nil
                   or ((a.leg == "downwind" and out >= RUNWAY.thresholdOut)
                       or a.leg == "base turn" or a.leg == "final")
  if wantDown ~= (a.gearHandle == 1) then a.gearHandle, a.gearMovedAt = wantDown and 1 or 0, t end
  a.gearMoving, a.gearDown = false, true
  for i, leg in ipairs(GEAR_LEGS) do
    local travelled = clamp((t - a.gearMovedAt - leg.unlock) / leg.travel, 0, 1)
    a.gear[i] = (a.gearHandle == 1) and travelled or 1 - travelled
    a.gearMoving = a.gearMoving or travelled < 1
    a.gearDown = a.gearDown and a.gear[i] == 1
  end
  local flaps = 7
  if t >= T.flapsUp then flaps = (a.gearHandle == 1) and 20 or 0 end
  a.flaps = toward(a.flaps, flaps, dt, 2.5)
end

-- The caution panel's lamps that this sortie lights, by their legends: lamp 480 + 4 x row
-- + column, rows 0 to 11 from the top, columns 0 to 3 from the left.
local LAMP = {
  engStartCycle = 480, lHydPress = 481, rHydPress = 482,        -- row 0
  antiSkid = 484,                                               -- row 1
  seatNotArmed = 490,                                           -- row 2
  pitchSas = 496,                                               -- row 4
  yawSas = 500, lEngOilPress = 501, rEngOilPress = 502,         -- row 5
  hars = 511,                                                   -- row 7
  lFuelPress = 517, rFuelPress = 518,                           -- row 9
  lConv = 521, rConv = 522,                                     -- row 10
  apuGen = 524, lGen = 525, rGen = 526, instInv = 527,          -- row 11
}
local START_CYCLE = 26           -- seconds of a start cycle: the starter cuts out at 50 % core
local MASTER_CAUTION_RESET = 7   -- seconds until the pilot presses the master caution out
local ANTI_SKID_AFTER = 9        -- seconds after the gear handle goes down: anti-skid on

------------------------------------------------------------------------------------------
-- The scene on the tactical display
------------------------------------------------------------------------------------------

-- What the simulator would list around the aircraft, reported to the tactical display every
-- cycle, each object in a slot of its own: slot 0 is the own aircraft, the objects below
-- keep the slots from 1 on, and a missile in flight takes the lowest free slot after them
-- and gives it back when it is gone. The panel is told how many slots to draw (the highest
-- one in use + 1); a slot given back below one still in use would go on showing its last
-- report, so the launches are timed for the later missile of a salvo to go first.
--
-- The display draws each object as a square: a missile of its type table in its colour
-- (9M38M1 yellow, 9M311 red), everything else green. For the fast movers (above 500 kts)
-- it adds the predicted path (ten seconds, one segment a second, alternately yellow and
-- red, bending with the turn), the motion relative to the own aircraft (a yellow line) and,
-- beyond the selected range (2.5 nm), a marker on the range circle in their direction.
--
-- The scene: an SA-11 launcher 7.4 km east-south-east of the field and a Tunguska 5.5 km
-- south-south-east of it, both standing; a truck on the road along the north-west side of
-- the airfield; a Su-27 flying an orbit of 11 km radius round the field, always beyond
-- 2.5 nm from the circuit. As the aircraft turns crosswind the SA-11 fires a pair of
-- 9M38M1; they miss, turn back hard and blow themselves up half a minute after launch. On
-- the downwind leg the Tunguska fires a pair of 9M311, which miss as well, and the SA-11 a
-- third 9M38M1, which blows itself up short of the aircraft.
local SCENE_FIRST_ID = 2001
local MISSILE_FIRST_SLOT = 5   -- after the four objects below

-- Positions in metres east (x) and north (y) of the runway's reference point.
local SCENE_OBJECTS = {
  { slot = 1, name = "SA-11 Buk LN 9A310M1", x = 7000, y = -2500, altM = 40 },
  { slot = 2, name = "2S6 Tunguska", x = 2150, y = -5050, altM = 15 },
  { slot = 3, name = "Ural-375", altM = 20, speed = 12, road = {
      -- The road along the north-west side of the airfield, driven from the north-east,
      -- as points out along the approach and right of it (see fromRunway).
      { -2600, 900 }, { -600, 900 }, { 300, 1300 }, { 1800, 1300 } } },
  { slot = 4, name = "Su-27", altM = 6000, speed = 300, orbit = 11000 },
}

-- The missiles: the speed at launch, at the end of the boost and when they blow up (m/s), how
-- long the boost lasts and how long they fly (s), the sharpest turn (degrees a second).
local MISSILES = {
  ["9M38M1"] = { launch = 300, boost = 850, last = 450, boostFor = 3, life = 30, turn = 15 },
  ["9M311"] = { launch = 300, boost = 900, last = 380, boostFor = 2.5, life = 20, turn = 20 },
}
-- The launches: aircraft time, the launcher's slot, the missile, how far beside the aircraft
-- (m, right of the missile's line of sight) it ends up aiming, how many seconds it flies
-- (its type's life when not given), and the turn off the line of sight at launch (degrees).
local LAUNCHES = {
  { at = 166, from = 1, type = "9M38M1", miss = 450, off = -40 },
  { at = 169, from = 1, type = "9M38M1", miss = -600, off = 35, life = 26 },
  { at = 246, from = 2, type = "9M311", miss = 300, off = -30 },
  { at = 249, from = 2, type = "9M311", miss = -350, off = 30, life = 16 },
  { at = 252, from = 1, type = "9M38M1", miss = 500, off = -25, life = 12 },
}

local Scene = { missiles = {}, nextId = SCENE_FIRST_ID + #SCENE_OBJECTS, launched = 0 }

for i, o in ipairs(SCENE_OBJECTS) do
  o.id, o.heading, o.gs = SCENE_FIRST_ID + i - 1, 0, 0
  if o.road then
    o.x, o.y = fromRunway(o.road[1][1], o.road[1][2])
    o.leg, o.gs = 2, o.speed
  elseif o.orbit then
    o.angle = 200     -- bearing from the field's reference point, degrees
  end
end

local function bearingXY(dx, dy) return (deg(math.atan2(dx, dy)) + 360) % 360 end

-- Moves the scene on by dt to aircraft time t: the truck along its road, the fighter round
-- its orbit, the missiles after the aircraft a.
local function stepScene(a, t, dt)
  for _, o in ipairs(SCENE_OBJECTS) do
    if o.road then
      local left = o.gs * dt
      while left > 0 and o.leg <= #o.road do
        local tx, ty = fromRunway(o.road[o.leg][1], o.road[o.leg][2])
        local d = sqrt((tx - o.x) ^ 2 + (ty - o.y) ^ 2)
        if d > 0 then o.heading = bearingXY(tx - o.x, ty - o.y) end
        if d <= left then
          o.x, o.y, left, o.leg = tx, ty, left - d, o.leg + 1
        else
          o.x, o.y, left = o.x + (tx - o.x) * left / d, o.y + (ty - o.y) * left / d, 0
        end
      end
      if o.leg > #o.road then o.gs = 0 end   -- parked at the end of the road
    elseif o.orbit then
      o.angle = (o.angle - deg(o.speed / o.orbit) * dt) % 360   -- anticlockwise
      o.x, o.y = o.orbit * sin(rad(o.angle)), o.orbit * cos(rad(o.angle))
      o.heading, o.gs = (o.angle - 90) % 360, o.speed
    end
  end

  -- Launches that are due, each from its launcher, off the line of sight to the aircraft.
  while LAUNCHES[Scene.launched + 1] and t >= LAUNCHES[Scene.launched + 1].at do
    Scene.launched = Scene.launched + 1
    local l = LAUNCHES[Scene.launched]
    local site, kind = SCENE_OBJECTS[l.from], MISSILES[l.type]
    local used = {}
    for _, m in ipairs(Scene.missiles) do used[m.slot] = true end
    local slot = MISSILE_FIRST_SLOT
    while used[slot] do slot = slot + 1 end
    Scene.missiles[#Scene.missiles + 1] = {
      slot = slot, id = Scene.nextId, name = l.type, kind = kind, launch = l,
      born = l.at, life = l.life or kind.life, x = site.x, y = site.y, altM = site.altM,
      heading = (bearingXY(a.x - site.x, a.y - site.y) + l.off) % 360, gs = kind.launch,
    }
    Scene.nextId = Scene.nextId + 1
    say("scene", "t=%5.1fs  %s launches a %s (slot %d)", t, site.name, l.type, slot)
  end

  -- The missiles: the boost, then slowing down; each steers at the sharpest turn it can
  -- toward where the aircraft will be, a little beside it, and after passing it turns back.
  local flying = {}
  for _, m in ipairs(Scene.missiles) do
    local k, tau = m.kind, t - m.born
    if tau >= m.life then
      say("scene", "t=%5.1fs  the %s in slot %d (closest %d m) blows itself up, the slot is free",
          t, m.name, m.slot, floor(m.closest or 0))
    else
      flying[#flying + 1] = m
      m.gs = k.launch + (k.boost - k.launch) * smooth(tau, 0, k.boostFor)
             - (k.boost - k.last) * smooth(tau, k.boostFor, m.life)
      local dx, dy = a.x - m.x, a.y - m.y
      local range = sqrt(dx * dx + dy * dy)
      local lead = range / m.gs
      local ax = a.x + a.gs * sin(rad(a.heading)) * lead
      local ay = a.y + a.gs * cos(rad(a.heading)) * lead
      local los = bearingXY(ax - m.x, ay - m.y)
      ax = ax + m.launch.miss * cos(rad(los))
      ay = ay - m.launch.miss * sin(rad(los))
      local want = wrap180(bearingXY(ax - m.x, ay - m.y) - m.heading)
      m.heading = (m.heading + clamp(want, -k.turn * dt, k.turn * dt)) % 360
      m.x = m.x + m.gs * sin(rad(m.heading)) * dt
      m.y = m.y + m.gs * cos(rad(m.heading)) * dt
      m.altM = lag(m.altM, a.altFt * 0.3048, dt, 2)
      if range < (m.closest or 1e9) then m.closest = range end
    end
  end
  Scene.missiles = flying
end

-- The reports of one cycle: the own aircraft in slot 0, the objects and the missiles in
-- theirs (time in seconds of aircraft time, position in degrees, then the altitude in m,
-- the heading in radians and the ground speed in m/s), and the number of slots in use.
-- Returns how many reports the panel took and how many were sent.
local function reportScene(P, a)
  local hdgRad = rad(a.heading)
  P.OwnShipPosRep(a.t, a.lat, a.lon, a.altFt * 0.3048, hdgRad, a.gs, 0, 1001)
  local taken, sent, highest = 0, 0, 0
  local function report(o)
    local lat, lon = toLatLon(o.x, o.y)
    taken = taken + P.EntityPosRep(o.slot, a.t, lat, lon, o.altM, rad(o.heading), o.gs, 0,
                                   o.name, o.id)
    sent, highest = sent + 1, max(highest, o.slot)
  end
  for _, o in ipairs(SCENE_OBJECTS) do report(o) end
  for _, m in ipairs(Scene.missiles) do report(m) end
  P.RepNbrEntityPosRep(highest + 1)
  return taken, sent
end

-- Moves the aircraft to aircraft time t, in steps of at most a tenth of a second, so that
-- it flies the same circuit however much the run compresses the sortie.
local function simulate(t)
  local a = Aircraft
  local span = t - a.t
  local n = max(1, math.ceil(span / 0.1 - 1e-9))
  for i = 1, n do
    step(a, a.t + span / n, span / n)
    stepScene(a, a.t, span / n)
  end
  a.phase = a.leg or phaseAt(t)
  -- The heading bug on the heading of each leg (for the base turn already the runway's).
  if a.leg ~= a.bugLeg then
    a.bugLeg = a.leg
    local turned = { crosswind = 90, downwind = 180, ["base turn"] = 0 }
    if a.leg and turned[a.leg] then
      a.headingBug = floor(RUNWAY.heading + turned[a.leg] + 0.5) % 360
    end
  end

  -- Electrics and the radios: the APU generator brings the avionics up, then the pilot
  -- sets the radios (each setting once, so that what the radio boxes hand back stays).
  local avionics = t >= T.avionics
  a.avionics = avionics
  for _, s in ipairs(RADIO_PLAN) do
    if not s.done and ((s.at and t >= s.at) or (s.leg and a.leg == s.leg)) then
      s.done = true
      for k, v in pairs(s.set) do a.radio[k] = v end
    end
  end
  -- Before the taxi the pilot winds the altimeter from 29.92 to the field's pressure.
  if t >= T.altimeterSet and not a.altimeterSet then
    a.altimeterSet = true
    a.baroTarget = RUNWAY.qnh
  end
  a.baro = toward(a.baro, a.baroTarget, span, 0.006)
  -- What the altimeter reads: about 1000 ft per inch of mercury set above the real pressure.
  a.indicatedFt = a.altFt + (a.baro - RUNWAY.qnh) * 1000

  -- The pilot's switches on the gear panel. The anti-skid switch goes on before the taxi; it
  -- drops out when the gear handle goes up, and the pilot puts it on again once the gear is
  -- down for the landing. The landing and taxi light switch (0 TAXI, 0.1 OFF, 0.2 LAND): the
  -- taxi light for the taxi, the landing light from lining up until the gear is up and again
  -- with the gear down on the approach, the taxi light when the landing roll has slowed.
  if a.gearHandle == 0 then
    a.antiSkid = false
  elseif t >= T.antiSkidOn and t >= a.gearMovedAt + ANTI_SKID_AFTER then
    a.antiSkid = true
  end
  local lights = 0.1
  if a.landedAt then
    lights = a.gs < 23 and 0 or 0.2
  elseif a.gearHandle == 1 and t >= T.takeoff - 2 then
    lights = 0.2
  elseif t >= T.taxi - 2 and t < T.takeoff - 2 then
    lights = 0
  end
  a.lights = lights

  -- Caution panel lamps (480..527), on while their system is not yet up. The APU generator's
  -- lamp goes out when it comes on line and stays out: the pilot switches the generator off
  -- before the APU is shut down.
  local L, e1, e2 = {}, a.eng[1], a.eng[2]
  if a.apuRpm >= 90 then a.apuGenUp = true end
  L[LAMP.engStartCycle] = (t >= T.leftStart and t < T.leftStart + START_CYCLE)
                          or (t >= T.rightStart and t < T.rightStart + START_CYCLE)
  L[LAMP.lHydPress], L[LAMP.rHydPress] = e1.core < 40, e2.core < 40
  L[LAMP.lEngOilPress], L[LAMP.rEngOilPress] = e1.oil < 25, e2.oil < 25
  L[LAMP.lFuelPress], L[LAMP.rFuelPress] = e1.ff < 100, e2.ff < 100
  L[LAMP.lGen], L[LAMP.rGen] = not e1.running, not e2.running
  L[LAMP.lConv], L[LAMP.rConv] = not e1.running, not e2.running   -- fed by the generators
  L[LAMP.apuGen] = not a.apuGenUp
  L[LAMP.instInv] = not avionics                 -- the inverter goes on with the avionics
  L[LAMP.hars] = t < T.apuStart + 60             -- the heading reference still aligning
  L[LAMP.seatNotArmed] = t < T.seatArmed
  L[LAMP.pitchSas], L[LAMP.yawSas] = t < T.sasOn, t < T.sasOn
  L[LAMP.antiSkid] = a.gearHandle == 1 and not a.antiSkid
  -- The master caution lights when a caution comes on (the start cycle's lamp aside, which
  -- only says that a start is running), and the pilot presses it out a few seconds later. The
  -- sortie begins with the battery on and the cold aircraft's cautions seen.
  if a.lamps.seen then
    for lamp, on in pairs(L) do
      if on and not a.lamps[lamp] and lamp ~= LAMP.engStartCycle then a.masterCautionAt = t end
    end
  end
  L.seen = true
  a.lamps = L
  a.masterCaution = a.masterCautionAt ~= nil and t < a.masterCautionAt + MASTER_CAUTION_RESET
  a.stationBearing = bearingTo(a.lat, a.lon, STATION.lat, STATION.lon)
  a.homeBearing = bearingTo(a.lat, a.lon, RUNWAY.lat, RUNWAY.lon)
  a.homeNm = distanceNm(a.lat, a.lon, RUNWAY.lat, RUNWAY.lon)
  -- Where the aircraft is against the runway, and what the approach steering makes of it.
  a.out, a.right = toRunway(a.x, a.y)
  a.steeringBank, a.patternPath = approachSteering(a.out, a.right, a.heading, a.gs)
  -- The marker beacon receiver over the outer marker, 3.9 km before the threshold, and over
  -- the middle marker, 1.05 km before it. Nosewheel steering is engaged for the taxi and once
  -- the landing roll has slowed below 50 kts.
  local fromThreshold = a.out - RUNWAY.thresholdOut
  a.overMarker = a.leg == "final"
                 and (abs(fromThreshold - 3900) < 150 or abs(fromThreshold - 1050) < 150)
  a.steering = a.onGround and a.gs > 0.5
               and ((t >= T.taxi and t < T.takeoff) or (a.landedAt ~= nil and a.gs < 25.7))
end


------------------------------------------------------------------------------------------
-- The export handlers, as in the simulator's Export.lua
------------------------------------------------------------------------------------------

local Panels_    -- the module's table once loaded
local ModelTime  -- the aircraft time, given by the driver at the bottom
local Export = { started = 0, nextSend = 0, nextStatus = 0, phase = nil, cycles = 0,
                 holdUntil = 0, held = 0 }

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
                 needle(e1.itt - 100, 1000), frac(e1.itt, 100),   -- the face runs 100 .. 1100 C
                 needle(e2.itt - 100, 1000), frac(e2.itt, 100),
                 needle(e1.core, 100), needle(e2.core, 100),
                 needle(e1.oil, 100), needle(e2.oil, 100))
  -- HSI, every angle as a fraction of a clockwise turn on the screen: the compass card
  -- (turned back by the heading), bearing pointer 1 to the TACAN station, pointer 2 to the
  -- field, the course arrow (the final course), the heading marker, the deviation from the
  -- course line through the field (10 degrees to the outer dot; the bar lies on the side
  -- where the line is, with the arrow pointing the way of the course), the range to the
  -- field in nm from the navigation system, and the flags (1 TO, 2 FROM, 4 range, 8 course,
  -- 16 power).
  local hdg = a.heading
  local toField = wrap180(a.homeBearing - a.course)
  local to = abs(toField) <= 90
  local deviation = to and toField or wrap180(a.course - a.homeBearing - 180)
  local hsiFlags = 16 + 8 + 4
  if a.avionics then hsiFlags = to and 1 or 2 end
  P.HSIdirections(turn(-hdg), turn(a.stationBearing - hdg), turn(a.homeBearing - hdg),
                  turn(a.course - hdg), turn(a.headingBug - hdg),
                  clamp(deviation / 10, -1, 1), a.avionics and a.homeNm or 0, hsiFlags)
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
  -- The gear legs, left, nose and right (a leg's lamp lights only when it is exactly 1, down
  -- and locked; in between it travels), and the flaps, 0 up to 1 fully down (20 degrees).
  P.GearFlapStatus(a.gear[1], a.gear[2], a.gear[3], needle(a.flaps, 20))
  -- Single lamps: the angle-of-attack indexer, lit with the gear down in the air (the
  -- downward chevron slow, the ring on speed, the upward chevron fast), gun ready, nosewheel
  -- steering engaged, the air refuelling lights ready, latched and disconnect, marker beacon,
  -- canopy unlocked; then the landing and taxi light switch (0 TAXI, 0.1 OFF, 0.2 LAND), the
  -- gear handle (1 down, 0 up), the anti-skid switch (1 on), the gear handle's light (red
  -- while a leg travels) and the master caution.
  local indexer = a.gearDown and not a.onGround
  P.CautionFlags(b(indexer and a.aoaUnits > 21),
                 b(indexer and a.aoaUnits >= 18 and a.aoaUnits <= 21),
                 b(indexer and a.aoaUnits < 18),
                 0, b(a.steering), 0, 0, 0, b(a.overMarker), b(a.t < T.canopyClosed),
                 a.lights, a.gearHandle, b(a.antiSkid), b(a.gearMoving), b(a.masterCaution))
  -- Position in degrees, altitude in m, ground speed in m/s, TACAN mode switch, channel.
  P.MiscParams(a.lat, a.lon, a.altFt * 0.3048, a.gs, r.tacanMode, r.tacanChannel)
  -- Accelerometer: the needle and the lowest and highest load factor since the start.
  P.AccelStatus(accelNeedle(a.gLoad), accelNeedle(a.gMin), accelNeedle(a.gMax))
  -- Standby attitude (pitch nose-up positive, -90 .. 90 degrees as -1 .. 1; bank the other
  -- way round from the attitude indicator's, left positive), its OFF flag, the AOA gauge's
  -- OFF flag and needle.
  P.SAI_AOAstatus(clamp(a.pitch / 90, -1, 1), clamp(-a.bank / 180, -1, 1),
                  a.avionics and 0 or 1, a.avionics and 0 or 1, aoaNeedle(a.aoaUnits))
  -- The cockpit clock, seconds since midnight.
  P.ClockTime(CLOCK_START + a.t)

  -- The caution panel, lamp by lamp, every cycle.
  for lamp = 480, 527 do P.SetCautionPanel(a.lamps[lamp] and 1 or 0, lamp) end

  -- The tactical display: the own aircraft and the scene round it, once the aircraft's time
  -- has moved on since the last reports (the display works out speeds and turns from two
  -- reports of an object and their times).
  if a.t > (Export.reportedAt or -1) then
    Export.reportedAt = a.t
    Export.accepted, Export.reported = reportScene(P, a)
  end

  -- Pitch, bank, steering bars, glide slope, slip ball, turn needle, the three flags
  -- (attitude, course, glide slope). Sent last: it makes the panel repaint what changed.
  -- The attitude indicator takes the pitch nose-up negative (-90 .. 90 degrees as 1 .. -1)
  -- and the bank right positive. The bars steer to the pitch the flight asks for and to
  -- the heading bug; in front of runway 06 its ILS comes in (localizer beyond the far end,
  -- 35 degrees either side; glide path of 3 degrees down to the reference point, 8 degrees
  -- either side): the course and glide-slope flags go, and heading in, the bars and the
  -- glide-slope pointer show the localizer (2.5 degrees to full scale) and the glide path
  -- (0.7 degrees).
  local pitchSteer = 0
  if a.t >= T.takeoff then pitchSteer = clamp((a.pitchWanted - a.pitch) / 20, -1, 1) end
  local bankSteer = clamp(wrap180(a.headingBug - a.heading) / 30, -1, 1)
  local fromLocalizer = a.out + 2890
  local locAngle = deg(math.atan2(a.right, fromLocalizer))
  local localizer = a.avionics and fromLocalizer > 0 and abs(locAngle) < 35
                    and sqrt(fromLocalizer ^ 2 + a.right ^ 2) < 33000
  local glideSlope = localizer and a.out > 0 and abs(locAngle) < 8
  local headingIn = abs(wrap180(a.heading - RUNWAY.heading)) < 90
  local slopeDots = 0
  if glideSlope then
    local angle = deg(math.atan2((a.altFt - RUNWAY.elevationFt) * 0.3048, a.out))
    slopeDots = clamp((3 - angle) / 0.7, -1, 1)
    if headingIn then pitchSteer = slopeDots end
  end
  if localizer and headingIn then bankSteer = clamp(locAngle / 2.5, -1, 1) end
  P.ADIStatus(clamp(-a.pitch / 90, -1, 1), clamp(a.bank / 180, -1, 1),
              pitchSteer, bankSteer,
              slopeDots, a.onGround and clamp(a.turnRate * 0.03, -1, 1) or 0,
              clamp(a.turnRate / 6, -1, 1),
              a.avionics and 0 or 1, localizer and 0 or 1, glideSlope and 0 or 1)
end

local function clockText(t)
  local s = floor(CLOCK_START + t)
  return string.format("%02d:%02d:%02d", floor(s / 3600), floor(s / 60) % 60, s % 60)
end

local function statusLine(a)
  local e1, e2 = a.eng[1], a.eng[2]
  local p = a.phase
  if p == "cold start" or p == "APU" then
    local lit = 0
    for lamp = 480, 527 do if a.lamps[lamp] then lit = lit + 1 end end
    say(p, "t=%5.1fs  %s  APU %5.1f%%  EGT %4.0f C  %d caution lamps lit", a.t, clockText(a.t),
        a.apuRpm, a.apuEgt, lit)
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
    -- With the approach steering as the attitude indicator's triangle and the vertical speed
    -- indicator's descent marker show it (the triangle between 5 and 90 degrees; the marker
    -- on the approach side of the field).
    local triangle = 1.2 * a.steeringBank
    local shown = abs(triangle) > 5 and abs(triangle) < 90
    say(p, "t=%5.1fs  %5.0f ft  %3.0f kts  %5.0f fpm  %4.2f g  AOA %4.1f  heading %03.0f"
        .. "  bank %3.0f  field %4.1f nm  gear %s  steering %s  descent %s", a.t, a.indicatedFt,
        a.ias, a.vsFpm, a.gLoad, a.aoaUnits, a.heading, a.bank, a.homeNm,
        a.gearDown and "down" or "up",
        shown and string.format("%2.0f %s", abs(triangle), triangle > 0 and "R" or "L") or "-",
        a.out > 0 and string.format("%4.0f fpm", descentNeeded(a, a.patternPath)) or "-")
  end
end

-- The moments worth a screenshot, in the order they come. At each the script names a file
-- on a line "[screenshot] FILE  what it shows" and holds the picture for SHOT_HOLD seconds
-- (the aircraft's time stands still meanwhile, and the rest of the run goes that much faster),
-- so that tools/run-panel.sh can take the screenshot.
local SHOTS = {
  { "left-engine", "the left engine lighting up: its fuel and oil pressure lamps out, the"
      .. " right side's still lit, ENG START CYCLE, CANOPY UNLOCKED",
    function(a) return a.t >= T.leftStart + 16 end },
  { "right-engine", "the left side on line, the right engine starting; the seat, the SAS and"
      .. " the anti-skid not yet on, CANOPY UNLOCKED",
    function(a) return a.t >= T.rightStart + 20 end },
  { "gear-up", "the gear coming up: handle up and red, the gear lamps out, flaps 7",
    function(a) return a.t >= T.gearUp + 2.5 end },
  { "flaps-up", "gear and flaps up, lights off, the caution panel dark",
    function(a) return a.t >= T.flapsUp + 5 end },
  { "sam-launch", "tactical display: a pair of 9M38M1 (yellow squares) fired by the SA-11"
      .. " east of the field coming at the aircraft, each with its predicted path (yellow and"
      .. " red segments) and relative-motion line (yellow); the own path green, the Su-27's"
      .. " marker on the range circle",
    function(a) return a.t >= LAUNCHES[2].at + 2.5 end },
  { "sam-turn", "tactical display: the 9M38M1 have missed; one turns back hard from the"
      .. " right, its path bending, the other beyond the range behind, its marker at the"
      .. " range circle",
    function(a) return a.t >= LAUNCHES[1].at + 20 end },
  { "gear-down", "the gear coming down on the downwind leg: nose and left gear locked, the"
      .. " handle red, MASTER CAUTION with ANTI-SKID, flaps going to 20, landing light",
    function(a) return not a.onGround and a.gearHandle == 1 and a.gearMovedAt > T.gearUp
                       and a.t >= a.gearMovedAt + 5.6 end },
  { "sam-downwind", "tactical display on the downwind leg: two 9M311 (red squares) from the"
      .. " Tunguska passing the aircraft, a third 9M38M1 from the SA-11 behind, beyond the"
      .. " range (yellow marker); the truck on the road (green)",
    function(a) return a.t >= LAUNCHES[4].at + 7.5 end },
  { "middle-marker", "over the middle marker: MARKER BEACON, the indexer on speed, three green,"
      .. " flaps 20",
    function(a) return a.overMarker and a.out - RUNWAY.thresholdOut < 2000 end },
  { "landing-roll", "the landing roll slowed down: nosewheel steering engaged, taxi light",
    function(a) return a.landedAt ~= nil and a.t >= a.landedAt + 20 end },
}
local SHOT_HOLD = min(0.8, RUN_SECONDS / 4 / #SHOTS)

local function noteScreenshot(a, now)
  local shot = SHOTS[(Export.shots or 0) + 1]
  if not (shot and shot[3](a)) then return end
  Export.shots = (Export.shots or 0) + 1
  say("screenshot", "panel-%03ds-%s.png  %s", floor(a.t), shot[1], shot[2])
  io.stdout:flush()
  Export.holdUntil = now + SHOT_HOLD
  Export.held = Export.held + SHOT_HOLD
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

-- A new phase of the sortie is told once; true when one began.
local function newPhase(a)
  if a.phase == Export.phase then return false end
  Export.phase = a.phase
  say(a.phase, "--- %s at t=%.1fs ---", a.phase, a.t)
  return true
end

-- After each cycle sent: the count, a status line a second, the screenshot of the moment.
local function cycleSent(a, now)
  Export.cycles = Export.cycles + 1
  if now >= Export.nextStatus then
    Export.nextStatus = Export.nextStatus + STATUS_INTERVAL
    statusLine(a)
  end
  noteScreenshot(a, now)
end

function LuaExportAfterNextFrame()
  if not Panels_ then return end
  local now = os.clock()
  if now < Export.nextSend or now < Export.holdUntil then return end
  Export.nextSend = max(Export.nextSend + SEND_INTERVAL, now)

  simulate(ModelTime())
  local a = Aircraft
  if newPhase(a) then Panels_.Protocol(LOG_CATEGORY, "demo_export.lua: phase " .. a.phase) end
  readBack(a.phase, false)
  sendCycle(a)
  cycleSent(a, now)
end

function LuaExportStop()
  if not Panels_ then return end
  local p = "stop"
  say(p, "%d cycles sent in %.1f s; of the last cycle's entity reports the panel took %s of %s",
      Export.cycles, os.clock() - Export.started, tostring(Export.accepted),
      tostring(Export.reported))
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
-- Another aircraft: the simulator's export functions, from the same flight model, for the
-- pilot's export script. The aircraft has no clickable cockpit (GetDevice gives nothing).
------------------------------------------------------------------------------------------

local function exportFunctions(name)
  local a = Aircraft
  local KNOTS, FEET_A_MINUTE = 1.94384449, 196.850394
  GetDevice = function() return nil end
  LoGetModelTime = function() return a.t end
  LoGetMissionStartTime = function() return CLOCK_START end
  LoGetPlayerPlaneId = function() return 1001 end
  LoIsOwnshipExportAllowed = function() return true end
  LoIsObjectExportAllowed = function() return true end
  LoGetSelfData = function()
    return { Name = name, LatLongAlt = { Lat = a.lat, Long = a.lon, Alt = a.altFt * 0.3048 },
             Heading = rad(a.heading), Pitch = rad(a.pitch), Bank = rad(a.bank) }
  end
  LoGetIndicatedAirSpeed = function() return a.ias / KNOTS end
  LoGetAltitudeAboveSeaLevel = function() return a.altFt * 0.3048 end
  LoGetVerticalVelocity = function() return a.vsFpm / FEET_A_MINUTE end
  LoGetADIPitchBankYaw = function() return rad(a.pitch), rad(a.bank), rad(a.heading) end
  LoGetMagneticYaw = function() return rad(a.heading) end
  LoGetAngleOfAttack = function() return a.aoaUnits end
  LoGetAccelerationUnits = function() return { x = 0, y = a.gLoad, z = 0 } end
  LoGetSlipBallPosition = function() return 0 end
  LoGetEngineInfo = function()
    local e1, e2 = a.eng[1], a.eng[2]
    return { RPM = { left = e1.core or 0, right = e2.core or 0 },
             Temperature = { left = e1.itt or AMBIENT_C, right = e2.itt or AMBIENT_C },
             fuel_internal = (a.fuelLeft + a.fuelRight) / 2.20462262, fuel_external = 0 }
  end
  LoGetMechInfo = function()
    return { gear = { status = a.gearHandle, value = min(a.gear[1], a.gear[2], a.gear[3]) },
             flaps = { status = a.flaps > 0.5 and 1 or 0, value = a.flaps / 20 } }
  end
  LoGetVectorVelocity = function()
    local v = a.gs
    return { x = v * cos(rad(a.heading)), y = a.vsFpm / FEET_A_MINUTE, z = v * sin(rad(a.heading)) }
  end
  -- The scene of the tactical display as the simulator lists it: units, and weapons in flight.
  local function listed(objects)
    local list = {}
    for _, o in ipairs(objects) do
      local lat, lon = toLatLon(o.x, o.y)
      list[o.id] = { Name = o.name, LatLongAlt = { Lat = lat, Long = lon, Alt = o.altM },
                     Heading = rad(o.heading) }
    end
    return list
  end
  LoGetWorldObjects = function(kind)
    if kind == "ballistic" then return listed(Scene.missiles) end
    if kind == nil or kind == "units" then return listed(SCENE_OBJECTS) end
    return {}
  end
  log = { INFO = 2, write = function(_, _, text) say("Export.lua", "%s", text) end }
  lfs = { writedir = function() return "" end, currentdir = function() return "." end }
end

-- The sortie flown as aircraft `name`: this script plays the simulator, Export.lua is the
-- export script; the status lines and screenshots are those of the A-10C's flight.
local function flyAs(name)
  LuaExportStart, LuaExportBeforeNextFrame, LuaExportAfterNextFrame = nil, nil, nil
  LuaExportStop, LuaExportActivityNextEvent = nil, nil
  exportFunctions(name)
  local chunk, err = loadfile("Export.lua")
  if not chunk then
    print("[start] could not load Export.lua: " .. tostring(err))
    os.exit(1)
  end
  chunk()
  say("start", "the sortie flown as %s, through Export.lua", name)
  LuaExportStart()
  Panels_ = TormikadeExport.panels()
  if not Panels_ then
    print("[start] Export.lua could not load Tormikade")
    os.exit(1)
  end
  Export.started = os.clock()
  Export.nextSend, Export.nextStatus = Export.started, Export.started
  return function()   -- one frame of the simulator
    local now = os.clock()
    if now < Export.holdUntil then return end
    simulate(ModelTime())
    local a = Aircraft
    newPhase(a)
    LuaExportBeforeNextFrame()
    LuaExportAfterNextFrame()
    LuaExportActivityNextEvent(a.t)
    cycleSent(a, now)
  end
end

------------------------------------------------------------------------------------------
-- The driver: the simulator's part
------------------------------------------------------------------------------------------

local AIRCRAFT_SECONDS = T.finish
local runStart = os.clock()
-- Aircraft time: the sortie's seconds spread over the run, less the moments held for the
-- screenshots.
ModelTime = function()
  return min((os.clock() - runStart - Export.held) * AIRCRAFT_SECONDS
             / (RUN_SECONDS - SHOT_HOLD * #SHOTS), AIRCRAFT_SECONDS)
end

local function waitUntil(t)
  while os.clock() < t do end
end

-- The simulator's frames: the A-10C's through this script's handlers, another aircraft's
-- through Export.lua's (one frame a cycle).
local frame, interval
if AIRCRAFT_NAME ~= "A-10C" then
  frame, interval = flyAs(AIRCRAFT_NAME), SEND_INTERVAL
elseif LuaExportStart() then
  frame, interval = LuaExportAfterNextFrame, FRAME_INTERVAL
else
  os.exit(1)
end
runStart = os.clock()
local nextFrame = runStart
while os.clock() - runStart < RUN_SECONDS do
  frame()
  nextFrame = nextFrame + interval
  waitUntil(nextFrame)
end
if AIRCRAFT_NAME ~= "A-10C" then say("stop", "%d cycles sent through Export.lua", Export.cycles) end
LuaExportStop()
