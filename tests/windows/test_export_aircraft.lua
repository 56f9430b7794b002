-- The pilot's export script demo/Export.lua in every aircraft, with the real module: the
-- A-10C and the A-10C II from their cockpit arguments, every other aircraft from the
-- simulator's flight functions (the generic profile), the same flight state giving the same
-- Panels arguments either way; what the flight functions cannot tell stays off; multiplayer
-- permissions, a spectator, a second mission in another aircraft, a pilot's own profile file,
-- and every simulator function in turn missing or giving rubbish.
-- Every Panels call goes on to Tormikade.dll and is kept (tests/windows/export/sim.lua, spy).
-- run.sh time limit: 90 s
local T = dofile("check.lua")
local TOP = T.top()
local Sim = dofile(TOP .. "tests\\windows\\export\\sim.lua")

-- The script runs as a copy in this folder, so that the profile files of the cases lie
-- beside it (the script looks for them in its own folder).
T.write_file("Export.lua", assert(T.read_file(TOP .. "demo\\Export.lua")))
T.write_file("Config\\Export\\Tormikade.dll", assert(T.read_file("Tormikade.dll")))
package.cpath = ".\\no such folder\\?.dll"   -- only the script's own Config\Export path

local floor, pi = math.floor, math.pi

---------------------------------------------------------------------------------------------
-- A flight state, and how the simulator shows it: as the A-10C's cockpit arguments (their
-- laws from the A-10C's mainpanel_init.lua, as demo/export_mapping.md lists them) and as the
-- flight functions of any aircraft.

local STATE = { knots = 250, feet = 5540, fpm = 1200, pitch = 10, bank = 30, heading = 90,
                aoa = 8, g = 1.5, rpm = { 82, 84 }, itt = { 610, 640 }, fuelLb = 8000,
                gear = 1, flaps = 0.5 }

local function interp(x, xs, ys)
  if x <= xs[1] then return ys[1] end
  for i = 2, #xs do
    if x <= xs[i] then return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1]) end
  end
  return ys[#ys]
end
local AIRSPEED = { { 0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550 },
                   { 0, 0.048, 0.141, 0.238, 0.333, 0.425, 0.521, 0.616, 0.712, 0.807, 0.902, 0.997 } }
local VSI = { { -6000, -2000, -1000, 1000, 2000, 6000 }, { -1, -0.5, -0.29, 0.29, 0.5, 1 } }
local ITT = { { 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100 },
              { 0.005, 0.095, 0.183, 0.275, 0.365, 0.463, 0.560, 0.657, 0.759, 0.855, 0.995 } }
local function drums(x, count)   -- a counter's drums, lowest first, as fractions of a turn
  local out = {}
  for k = 0, count - 1 do
    local unit = 10 ^ k
    local carry = k == 0 and x % 1 or math.max(0, x % unit - (unit - 1))
    out[k + 1] = ((floor(x / unit) % 10 + carry) / 10) % 1
  end
  return out
end

local function cockpitArgs(s)
  local d = drums(s.feet / 100, 3)
  return {
    [48] = interp(s.knots, AIRSPEED[1], AIRSPEED[2]), [49] = (s.knots % 100) / 100,
    [51] = (s.feet % 1000) / 1000, [52] = d[3], [53] = d[2], [54] = d[1],
    [59] = 0.2, [58] = 0.9, [57] = 0.9, [56] = 0.2,
    [12] = interp(s.fpm, VSI[1], VSI[2]),
    [17] = -s.pitch / 90, [18] = -1 + (s.bank % 360) / 180, [63] = s.pitch / 90, [64] = s.bank / 180,
    [34] = s.heading / 360, [4] = s.aoa / 30,
    [15] = (s.g + 5) / 15, [902] = (s.g + 5) / 15, [903] = (s.g + 5) / 15,
    [78] = s.rpm[1] / 100, [80] = s.rpm[2] / 100, [79] = (s.rpm[1] % 10) / 10, [81] = (s.rpm[2] % 10) / 10,
    [70] = interp(s.itt[1], ITT[1], ITT[2]), [73] = interp(s.itt[2], ITT[1], ITT[2]),
    [71] = (s.itt[1] % 100) / 100, [74] = (s.itt[2] % 100) / 100,
    [88] = s.fuelLb / 2 / 6000, [89] = s.fuelLb / 2 / 6000,
    [660] = s.gear, [659] = s.gear, [661] = s.gear, [653] = s.flaps * 2 / 3, [716] = s.gear,
  }
end

-- The flight functions of any aircraft for the state (SI units, radians, kilograms).
local function flightFunctions(s)
  LoGetIndicatedAirSpeed = function() return s.knots / 1.94384449 end
  LoGetAltitudeAboveSeaLevel = function() return s.feet * 0.3048 end
  LoGetVerticalVelocity = function() return s.fpm / 196.850394 end
  LoGetADIPitchBankYaw = function() return math.rad(s.pitch), math.rad(s.bank), math.rad(s.heading) end
  LoGetMagneticYaw = function() return math.rad(s.heading) end
  LoGetAngleOfAttack = function() return s.aoa end
  LoGetAccelerationUnits = function() return { x = 0, y = s.g, z = 0 } end
  LoGetEngineInfo = function()
    return { RPM = { left = s.rpm[1], right = s.rpm[2] }, Temperature = { left = s.itt[1], right = s.itt[2] },
             fuel_internal = s.fuelLb / 2.20462262, fuel_external = 0 }
  end
  LoGetMechInfo = function()
    return { gear = { status = s.gear, value = s.gear }, flaps = { status = 1, value = s.flaps } }
  end
  LoGetSlipBallPosition = function() return 0 end
  LoIsOwnshipExportAllowed = function() return true end
  LoIsObjectExportAllowed = function() return true end
end

-- The arguments that a flight state decides, in every aircraft: { function, argument }.
local FLIGHT = {
  { "FuelStatus", 1 }, { "FuelStatus", 2 },
  { "EngineStatus", 5 }, { "EngineStatus", 6 }, { "EngineStatus", 7 }, { "EngineStatus", 8 },
  { "EngineStatus", 9 }, { "EngineStatus", 10 },
  { "HSIdirections", 1 },
  { "APUStatus", 3 }, { "APUStatus", 4 }, { "APUStatus", 5 }, { "APUStatus", 6 },
  { "AltimeterStatus", 1 }, { "AltimeterStatus", 2 }, { "AltimeterStatus", 3 }, { "AltimeterStatus", 4 },
  { "AltimeterStatus", 5 }, { "AltimeterStatus", 6 }, { "AltimeterStatus", 7 }, { "AltimeterStatus", 8 },
  { "AltimeterStatus", 9 },
  { "GearFlapStatus", 1 }, { "GearFlapStatus", 2 }, { "GearFlapStatus", 3 }, { "GearFlapStatus", 4 },
  { "CautionFlags", 12 },
  { "AccelStatus", 1 }, { "AccelStatus", 2 }, { "AccelStatus", 3 },
  { "SAI_AOAstatus", 1 }, { "SAI_AOAstatus", 2 }, { "SAI_AOAstatus", 5 },
  { "ADIStatus", 1 }, { "ADIStatus", 2 },
}

-- A mission in aircraft `name` with the real module, every Panels call kept: the cockpit
-- arguments `args` (nil: GetDevice(0) is nil, an aircraft without a clickable cockpit).
local function mission(name, args, opts)
  opts = opts or {}
  local sim = Sim.new{ script = "Export.lua", panels = "dll" }
  if name then sim.self.Name = name else LoGetSelfData = function() return nil end end
  sim.args = args or {}
  local devices = GetDevice
  if not args then GetDevice = function(n) if n ~= 0 then return devices(n) end end end
  flightFunctions(opts.state or STATE)
  sim:start()
  sim:spy()
  return sim
end
local function lines(sim, text) return sim:lines(text) end
local function arg(sim, fn, i)
  local a = sim.rec.calls[fn]
  return a and a[i]
end

---------------------------------------------------------------------------------------------

local reference       -- the A-10C's arguments for the state

-- { aircraft, its cockpit arguments, the profile's line in the log }
local AIRCRAFT = {
  { "A-10C", cockpitArgs(STATE), "Export.lua: A-10C, cockpit arguments" },
  { "A-10C_2", cockpitArgs(STATE), "Export.lua: A-10C_2, cockpit arguments" },
  { "Su-25T", nil, "Export.lua: Su-25T, the simulator's flight functions (generic profile)" },
  { "F-16C_50", "other gauges", "Export.lua: F-16C_50, the simulator's flight functions (generic profile)" },
}

for _, c in ipairs(AIRCRAFT) do
  T.case("the same flight state in the " .. c[1] .. " gives the A-10C's Panels arguments", function()
    local args = c[2]
    if args == "other gauges" then      -- the A-10C's numbers are other gauges there
      args = {}
      for n = 0, 1000 do args[n] = (n * 0.6180339887) % 1 end
    end
    local sim = mission(c[1], args)
    local reads = 0
    if type(args) == "table" and c[1] ~= "A-10C" and c[1] ~= "A-10C_2" then
      local cockpit = GetDevice(0)
      local read = cockpit.get_argument_value
      cockpit.get_argument_value = function(...) reads = reads + 1 return read(...) end
    end
    for _ = 1, 3 do sim:frame() end
    T.eq(lines(sim, c[3]), 1, "profile line")
    T.eq(#sim.rec.unclean, 0, "NaN or infinite arguments: " .. table.concat(sim.rec.unclean, ", "))
    if c[1] == "A-10C" then
      reference = {}
      for _, f in ipairs(FLIGHT) do reference[f[1] .. f[2]] = arg(sim, f[1], f[2]) end
    elseif T.check(reference, "no A-10C reference") then
      for _, f in ipairs(FLIGHT) do
        local want, got = reference[f[1] .. f[2]], arg(sim, f[1], f[2])
        T.check(type(got) == "number" and type(want) == "number" and math.abs(got - want) < 2e-3,
                f[1] .. " argument " .. f[2] .. ": " .. T.show(got) .. ", the A-10C's " .. T.show(want))
      end
    end
    T.eq(reads, 0, "the A-10C's cockpit arguments read in the " .. c[1])
    sim:stop()
  end)
end

-- What the flight functions cannot tell: { what, function, argument, value }.
local OFF = {
  { "tiles and master caution dark", "CautionFlags", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15 }, 0 },
  { "fan speed, fuel flow and oil pressure at rest", "EngineStatus", { 1, 2, 3, 4, 11, 12 }, 0 },
  { "APU off", "APUStatus", { 1, 2 }, 0 },
  { "bearing pointers parked at 3 o'clock", "HSIdirections", { 2, 3 }, 0.25 },
  { "range counter 0, no deviation", "HSIdirections", { 6, 7 }, 0 },
  { "HSI range and course flags shown", "HSIdirections", { 8 }, 4 + 8 },
  { "steering bars out of view", "ADIStatus", { 3, 4 }, 1 },
  { "glide slope pointer centred, turn needle at rest", "ADIStatus", { 5, 7 }, 0 },
  { "ADI course and glide slope flags shown, attitude flag not", "ADIStatus", { 9, 10, 8 }, { 1, 1, 0 } },
  { "standby and AOA OFF flags hidden", "SAI_AOAstatus", { 3, 4 }, 0 },
}

T.case("in the Su-25T what the flight functions cannot tell stays off", function()
  local sim = mission("Su-25T", nil)
  for _ = 1, 2 do sim:frame() end
  for _, o in ipairs(OFF) do
    for k, i in ipairs(o[3]) do
      local want = type(o[4]) == "table" and o[4][k] or o[4]
      T.eq(arg(sim, o[2], i), want, o[1] .. ": " .. o[2] .. " argument " .. i)
    end
  end
  local lit = 0
  for n = 480, 527 do lit = lit + (sim.rec.lamps[n] or 0) end
  T.eq(lit, 0, "caution panel lamps lit")
  for _, fn in ipairs({ "DisplayVHF1frq", "DisplayUHFfrq", "DisplayVHF2frq" }) do
    T.eq(arg(sim, fn, 1), 0, fn .. " (another aircraft's radios are not read)")
  end
  sim:stop()
end)

-- Missing data: { what, how the simulator fails, the flags: { function, argument, value } }.
local MISSING = {
  { "the flight functions give nil", function()
      for _, f in ipairs({ "LoGetIndicatedAirSpeed", "LoGetAltitudeAboveSeaLevel", "LoGetVerticalVelocity",
                           "LoGetADIPitchBankYaw", "LoGetMagneticYaw", "LoGetAngleOfAttack",
                           "LoGetAccelerationUnits", "LoGetEngineInfo", "LoGetMechInfo" }) do
        _G[f] = function() return nil end
      end
      local me = LoGetSelfData()
      me.Heading, me.Pitch, me.Bank = nil, nil, nil
    end },
  { "ownship export not allowed", function() LoIsOwnshipExportAllowed = function() return false end end },
  { "the flight functions give NaN", function()
      local nan = 0 / 0
      for _, f in ipairs({ "LoGetIndicatedAirSpeed", "LoGetAltitudeAboveSeaLevel", "LoGetVerticalVelocity",
                           "LoGetMagneticYaw", "LoGetAngleOfAttack" }) do
        _G[f] = function() return nan end
      end
      LoGetADIPitchBankYaw = function() return nan, nan, nan end
      local me = LoGetSelfData()
      me.Heading, me.Pitch, me.Bank = nan, nan, nan
    end },
}
local FLAGS = { { "ADIStatus", 8, 1 }, { "SAI_AOAstatus", 3, 1 }, { "SAI_AOAstatus", 4, 1 },
                { "HSIdirections", 8, 4 + 8 + 16 } }

for _, m in ipairs(MISSING) do
  T.case(m[1] .. ": the panel shows its flags, nothing raises, the other tool runs on", function()
    local sim = Sim.new{ script = "Export.lua", panels = "dll", other = true }
    sim.self.Name = "Su-25T"
    flightFunctions(STATE)
    m[2]()
    sim:start()
    sim:spy()
    local ok, err = pcall(function() for _ = 1, 3 do sim:frame(); sim:activity() end end)
    T.check(ok, "a handler raised: " .. tostring(err))
    for _, f in ipairs(FLAGS) do T.eq(arg(sim, f[1], f[2]), f[3], f[1] .. " argument " .. f[2]) end
    T.eq(arg(sim, "ADIStatus", 1), 0, "pitch")
    T.eq(arg(sim, "AltimeterStatus", 1), 0, "altimeter needle")
    T.eq(#sim.rec.unclean, 0, "NaN or infinite arguments: " .. table.concat(sim.rec.unclean, ", "))
    T.eq(sim.other.count.LuaExportAfterNextFrame, 3, "the other tool's after-frames")
    sim:stop()
  end)
end

T.case("object export not allowed: the tactical display gets the own aircraft only", function()
  local sim = mission("Su-25T", nil)
  sim.units = { [101] = sim:object("T-72B", 1000, 0), [102] = sim:object("Su-25T", 3000, 0) }
  sim:frame()
  sim:activity()
  for _ = 1, 10 do sim:frame() end  -- the reports are made in the frames after the activity
  T.check(sim.rec.count.EntityPosRep == 2, "objects reported while allowed")
  LoIsObjectExportAllowed = function() return false end
  sim.rec.count.EntityPosRep, sim.rec.count.OwnShipPosRep = 0, 0
  sim.rec.entities = {}
  sim.t = sim.t + 1
  sim:frame()
  sim:activity()
  for _ = 1, 10 do sim:frame() end
  for _, e in ipairs(sim.rec.entities) do T.eq(e[10], 0, "entity report of slot " .. e[1] .. " (cleared)") end
  T.eq(arg(sim, "RepNbrEntityPosRep", 1), 1, "count: the own aircraft's slot only")
  T.eq(sim.rec.count.OwnShipPosRep, 11, "own aircraft reports, one a frame")
  sim:stop()
end)

T.case("a spectator: the panel shows its flags, one line says so", function()
  local sim = mission(nil, nil)
  local ok, err = pcall(function() for _ = 1, 3 do sim:frame(); sim:activity() end end)
  T.check(ok, "a handler raised: " .. tostring(err))
  T.eq(lines(sim, "Export.lua: no aircraft, the panel shows its flags"), 1, "line")
  T.eq(arg(sim, "ADIStatus", 8), 1, "attitude flag")
  T.eq(sim.rec.count.OwnShipPosRep, nil, "own aircraft reports")
  sim:stop()
end)

T.case("a second mission in another aircraft in the same Lua state: its profile, no A-10C numbers", function()
  local sim = mission("A-10C", cockpitArgs(STATE))
  sim:frame()
  T.eq(lines(sim, "Export.lua: A-10C, cockpit arguments"), 1, "first mission's line")
  sim:stop()
  sim.self.Name = "MiG-29S"
  local reads = 0
  local cockpit = GetDevice(0)
  local read = cockpit.get_argument_value
  cockpit.get_argument_value = function(...) reads = reads + 1 return read(...) end
  sim:start()
  sim:spy()
  for _ = 1, 3 do sim:frame() end
  T.eq(lines(sim, "Export.lua: MiG-29S, the simulator's flight functions (generic profile)"), 1, "second mission's line")
  T.eq(reads, 0, "cockpit arguments read in the MiG-29S")
  T.check(math.abs(arg(sim, "ADIStatus", 2) - 1 / 6) < 1e-6, "bank in the MiG-29S: " .. T.show(arg(sim, "ADIStatus", 2)))
  -- and a slot change within the mission: back into the A-10C
  sim.self.Name = "A-10C"
  sim:frame()
  T.eq(lines(sim, "Export.lua: A-10C, cockpit arguments"), 2, "lines after the slot change")
  T.check(reads > 0, "the A-10C's cockpit arguments not read after the slot change")
  sim:stop()
end)

---------------------------------------------------------------------------------------------
-- A pilot's own profile: a file named after the aircraft beside the script.

-- { file name, its text, what must come of it: function (sim) }
local FILES = {
  { "F-16C_50.lua", [[
-- The F-16C: its altimeter from its own cockpit arguments, the rest generic.
return {
  cockpit = true,
  AltimeterStatus = { arg(52), arg(53), arg(54), arg(55), off(0.2), off(0.9), off(0.9), off(0.2), arg(16) },
}]], function(sim)
      T.eq(lines(sim, "Export.lua: F-16C_50, profile F-16C_50.lua"), 1, "profile line")
      T.eq(arg(sim, "AltimeterStatus", 1), 0.52, "altimeter needle from arg 52")
      T.eq(arg(sim, "AltimeterStatus", 9), 0.16, "vertical speed from arg 16")
      T.check(math.abs(arg(sim, "ADIStatus", 2) - 1 / 6) < 1e-6, "bank from the generic profile")
    end },
  { "F-16C_50.lua", "return { cockpit = true, FuelStatus = { arg(1) }, ADIStatus = 7 }", function(sim)
      T.eq(lines(sim, "F-16C_50.lua: FuelStatus is not a list of 5 getters, the generic one is used"), 1, "FuelStatus line")
      T.eq(lines(sim, "F-16C_50.lua: ADIStatus is not a list of 10 getters, the generic one is used"), 1, "ADIStatus line")
      T.check(math.abs(arg(sim, "FuelStatus", 1) - 4000) < 1e-3, "fuel from the generic profile")
    end },
  { "F-16C_50.lua", "return {", function(sim)
      T.eq(lines(sim, "Export.lua: F-16C_50.lua gives no profile"), 1, "line for a file that does not load")
      T.eq(lines(sim, "Export.lua: F-16C_50, the simulator's flight functions (generic profile)"), 1, "generic profile line")
    end },
  { "F-16C_50.lua", "error('the pilot made a mistake')", function(sim)
      T.eq(lines(sim, "the pilot made a mistake"), 1, "line for a file that fails")
    end },
  { "F-16C_50.lua", "return { AltimeterStatus = { off(0), off(0), off(0), off(0), off(0), off(0), off(0), off(0), function() error('oops') end } }",
    function(sim)
      T.eq(arg(sim, "AltimeterStatus", 9), 0, "a failing getter sends 0")
      T.eq(lines(sim, "AltimeterStatus argument 9 failed"), 1, "one line for the failing getter, over three cycles")
      T.eq(sim.rec.count.ADIStatus, 1, "the cycle went on")
    end },
}

for i, f in ipairs(FILES) do
  T.case("a pilot's profile file " .. i .. ": " .. f[2]:sub(1, 50):gsub("\n.*", ""), function()
    T.write_file(f[1], f[2])
    local args = {}
    for n = 0, 100 do args[n] = n / 100 end
    local sim = mission("F-16C_50", args)
    for _ = 1, 2 do sim:frame() end
    sim.rec.count.ADIStatus = 0
    sim:frame()
    f[3](sim)
    sim:stop()
    os.remove(f[1])
  end)
end

---------------------------------------------------------------------------------------------
-- Every simulator function in turn missing, giving nil, a string, NaN or 1e308, over a
-- mission's frames and object reports: nothing raises into the simulator, nothing NaN or
-- infinite reaches the panel, and no trouble is written twice.

local FUNCTIONS = { "LoGetSelfData", "LoGetModelTime", "LoGetMissionStartTime", "LoGetPlayerPlaneId",
  "LoGetIndicatedAirSpeed", "LoGetAltitudeAboveSeaLevel", "LoGetVerticalVelocity", "LoGetADIPitchBankYaw",
  "LoGetMagneticYaw", "LoGetAngleOfAttack", "LoGetAccelerationUnits", "LoGetEngineInfo", "LoGetMechInfo",
  "LoGetSlipBallPosition", "LoGetVectorVelocity", "LoGetWorldObjects", "LoIsOwnshipExportAllowed",
  "LoIsObjectExportAllowed", "GetDevice" }
local RUBBISH = { { "missing", nil }, { "nil", function() return nil end },
                  { "a string", function() return "x" end }, { "NaN", function() return 0 / 0, 0 / 0, 0 / 0 end },
                  { "1e308", function() return 1e308, 1e308, 1e308 end },
                  { "a table of strings", function() return { x = "a", y = "b", left = "c", Name = 7, LatLongAlt = "?" } end },
                  { "an error", function() error("broken on purpose") end } }

T.case("every simulator function in turn missing or giving rubbish: nothing raises, no NaN reaches the panel", function()
  for _, aircraft in ipairs({ { "A-10C", cockpitArgs(STATE) }, { "Su-25T", nil } }) do
    local sim = mission(aircraft[1], aircraft[2])
    sim.units = { [101] = sim:object("T-72B", 1000, 0) }
    local problems = {}
    for _, name in ipairs(FUNCTIONS) do
      local real = _G[name]
      for _, r in ipairs(RUBBISH) do
        _G[name] = r[2]
        local ok, err = pcall(function()
          for _ = 1, 3 do sim:frame() end
          sim.t = sim.t + 1
          sim:activity()
        end)
        if not ok then problems[#problems + 1] = name .. " " .. r[1] .. ": " .. tostring(err) end
        _G[name] = real
      end
    end
    -- and every cockpit argument rubbish at once (found by fuzzing: a NaN argument went on
    -- to a radio knob's read-out)
    if aircraft[2] then
      for _, v in ipairs({ 0 / 0, 1 / 0, -1 / 0, 1e308, "x" }) do
        sim.args = setmetatable({}, { __index = function() return v end })
        local ok, err = pcall(function() for _ = 1, 3 do sim:frame() end end)
        if not ok then problems[#problems + 1] = "cockpit arguments " .. tostring(v) .. ": " .. tostring(err) end
      end
    end
    T.eq(#problems, 0, aircraft[1] .. ": handlers raised: " .. table.concat(problems, "; "))
    T.eq(#sim.rec.unclean, 0, aircraft[1] .. ": NaN or infinite arguments: " .. table.concat(sim.rec.unclean, ", "))
    -- Each change of aircraft is written (the rubbish LoGetSelfData makes a spectator of
    -- the pilot for a while); any other line only once, and none is an error of the script.
    local seen = {}
    for _, l in ipairs(sim.rec.protocol) do
      local change = l:find("cockpit arguments$") or l:find("%(generic profile%)$") or l:find("shows its flags$")
      T.check(change or not seen[l], aircraft[1] .. ": written twice: " .. l)
      T.check(not (l:find("attempt to", 1, true) or l:find("Export%.lua:%d+:")), aircraft[1] .. ": the script failed: " .. l)
      seen[l] = true
    end
    sim:stop()
  end
end)

T.done()
