-- What the export script costs a frame in a busy mission: demo/Export.lua in the simulated
-- export environment of the Windows tests (tests/windows/export/sim.lua) with the A-10C's
-- cockpit, 60 frames a second in real time: a quiet mission (nothing in range), then 0, 200
-- and 2000 units in range with weapons in flight coming and going (one launched every half
-- second, each flying 6 s). Each
-- frame's time is that of the simulator's calls into the script (LuaExportBeforeNextFrame,
-- LuaExportAfterNextFrame and, when due, LuaExportActivityNextEvent) less the time the
-- simulator's own LoGetWorldObjects takes to build its lists. Prints the median, the 99th
-- percentile and the worst frame of each mission, in microseconds and as ratios to the
-- median.
--   lua bench_frames.lua SIM_FOLDER EXPORT_LUA PANELS [FRAMES] [AIRCRAFT]
-- SIM_FOLDER holds sim.lua and a10c_cockpit.lua; PANELS is "dll" (the real module, which the
-- script's require finds and which paints in its window), "null" (a stand-in whose functions
-- do nothing: the script's own cost, without a paint thread taking the processor from it)
-- or "record" (the tests' recording stand-in). FRAMES per mission, default 1800 (30 s).
-- AIRCRAFT "A-10C" (default: its clickable cockpit) or another name, flown without a
-- cockpit from the flight functions alone (the generic profile), such as "Su-25T".
local simFolder, script, panels = arg[1], arg[2], arg[3] or "dll"
local frames = tonumber(arg[4]) or 1800
local aircraft = arg[5] or "A-10C"
local found, clock = pcall(require, "hrclock")
local hr = found and clock or nil
local now = hr and hr.now or os.clock
local Sim = dofile(simFolder .. "sim.lua")
local cpathBefore = package.cpath

local function percentile(sorted, p)
  return sorted[math.max(1, math.min(#sorted, math.ceil(p * #sorted)))]
end

-- Functions that take their arguments and do nothing, with what the module tells the script.
-- Those the script calls are there from the start, as in the module's table (made on first
-- use, they would put their making into the first frames); any other is made when asked for.
local NULL_FUNCTIONS = { "FuelStatus", "EngineStatus", "HSIdirections", "APUStatus",
  "AltimeterStatus", "GearFlapStatus", "CautionFlags", "AccelStatus", "SAI_AOAstatus",
  "ADIStatus", "MiscParams", "OwnShipPosRep", "ClockTime", "SetCautionPanel", "EntityPosRep",
  "RepNbrEntityPosRep", "Protocol", "EOapp", "DisplayVHF1frq", "DisplayVHF1master",
  "DisplayVHF1mode", "DisplayVHF2frq", "DisplayVHF2master", "DisplayVHF2mode", "DisplayUHFfrq",
  "DisplayUHFmaster", "DisplayUHFmode", "GetBox1Data", "GetBox1master", "GetBox2Data",
  "GetBox2master", "GetBox2mode", "GetTACANmode", "GetTACANchan", "GetHdgBug", "GetCrsDev",
  "GetAltimeter", "GetTestValue" }
local function nullPanels()
  local defaults = { GetBox1master = -1, GetBox2master = -1, GetBox2mode = -1, GetTACANmode = 3,
                     GetTACANchan = 3 }
  local t = { version = Sim.VERSION, settingsFile = "Brasselin.ini", logFile = "Brasselin.log",
              logWritable = true }
  local function make(name)
    local value = name:sub(1, 3) == "Get" and (defaults[name] or 0) or nil
    local f = function() return value end
    rawset(t, name, f)
    return f
  end
  for _, name in ipairs(NULL_FUNCTIONS) do make(name) end
  return setmetatable(t, { __index = function(_, name) return make(name) end })
end

local function mission(units, withWeapons)
  local sim = Sim.new{ script = script, panels = panels == "null" and "none" or panels,
                       cockpit = aircraft == "A-10C" and "A-10C" or nil }
  if aircraft ~= "A-10C" then sim.self.Name = aircraft end
  if panels == "null" then
    local stand_in = nullPanels()
    package.cpath = cpathBefore
    package.preload.Tormikade = function() Panels = stand_in return stand_in end
  end
  -- The simulator builds a fresh table at every call; that is its time, not the script's.
  local listTime = 0
  local objects = {}
  for i = 1, units do
    local angle, distance = i * 2.399963, 500 + (i * 37) % 60000
    objects[1000 + i] = sim:object("T-72B", distance * math.cos(angle), distance * math.sin(angle))
  end
  local weapons, nextWeapon, weaponId = {}, 0, 500000
  LoGetWorldObjects = function(kind)
    local t0 = now()
    local list = {}
    if kind == "ballistic" then
      for id, w in pairs(weapons) do list[id] = w.o end
    elseif kind == nil or kind == "units" then
      for id, o in pairs(objects) do list[id] = o end
    end
    listTime = listTime + (now() - t0)
    return list
  end
  sim:start()
  local times = {}
  local dt = 1 / 60
  local nextActivity = 0
  local start = now()
  for f = 1, frames do
    -- weapons: one launched every half second, each flying 6 s
    if withWeapons and sim.t >= nextWeapon then
      nextWeapon = sim.t + 0.5
      weaponId = weaponId + 1
      weapons[weaponId] = { o = sim:object("9M311", 3000 - (weaponId % 7) * 400, 1500), ends = sim.t + 6 }
    end
    for id, w in pairs(weapons) do if sim.t >= w.ends then weapons[id] = nil end end
    listTime = 0
    local t0 = now()
    LuaExportBeforeNextFrame()
    LuaExportAfterNextFrame()
    if sim.t >= nextActivity then nextActivity = LuaExportActivityNextEvent(sim.t) or sim.t + 1 end
    times[f] = (now() - t0) - listTime
    sim.t = sim.t + dt
    -- 60 frames a second of real time, so that the panel paints as it would
    local due = start + f * dt
    while now() < due do
      if due - now() > 0.003 and hr then hr.sleep(1) end
    end
  end
  sim:stop()
  table.sort(times)
  local median = percentile(times, 0.5)
  return median, percentile(times, 0.99), times[#times]
end

print(string.format("frames: the export script a frame, %d frames at 60 a second, the %s, panels %s", frames, aircraft, panels))
print("frames:   units   median us   99th pct us  (x median)   worst us  (x median)")
-- a quiet mission (nothing in range, no weapons), then the busy ones
for _, m in ipairs({ { 0, false, "quiet" }, { 0, true, "0" }, { 200, true, "200" }, { 2000, true, "2000" } }) do
  local median, p99, worst = mission(m[1], m[2])
  print(string.format("frames:  %6s  %10.1f  %12.1f  (%5.1f)  %9.1f  (%5.1f)", m[3], median * 1e6,
                      p99 * 1e6, p99 / median, worst * 1e6, worst / median))
  io.stdout:flush()
end
