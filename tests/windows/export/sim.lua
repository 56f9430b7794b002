-- A simulated export environment for demo/Export.lua: the export functions the script uses,
-- a cockpit device with known argument values, radio devices, object lists that the test
-- changes, another tool's export handlers that count their calls, and a recording stand-in
-- for the module's table Panels.
--
--   local Sim = dofile(path .. "sim.lua")
--   local sim = Sim.new{ script = path_of_Export_lua, panels = "record" | "none" | "dll" | "host",
--                        other = true,      -- other tool's handlers installed before us
--                        cockpit = "A-10C" | "A-10C_2" }   -- the clickable cockpit of
--                                           -- a10c_cockpit.lua instead of bare devices
-- panels: "record" a recording stand-in, "none" no module to be found, "dll" the module that
-- the script's require finds, "host" the module this Lua has loaded already (its Panels).
--   sim:start(); sim:frame(); sim:activity(); sim:stop()
local Sim = {}
Sim.__index = Sim

-- The module's version, from the checkout's file VERSION (three folders above this file).
do
  local source = debug.getinfo(1, "S").source
  local folder = source:match("^@(.*[\\/])") or ""
  local f = io.open(folder .. "..\\..\\..\\VERSION", "rb")
  Sim.VERSION = f and f:read("*a"):match("^%s*(%d+%.%d+%.%d+)") or "0.0.0"
  if f then f:close() end
end

local HANDLERS = { "LuaExportStart", "LuaExportBeforeNextFrame", "LuaExportAfterNextFrame",
                   "LuaExportStop", "LuaExportActivityNextEvent" }

-- The recording stand-in for Panels: every call is kept in order with its arguments;
-- calls[name] holds the arguments of the latest call, lamps[index] the latest
-- SetCautionPanel state per lamp; words = { lo, hi } the caution panel's two words as the
-- module builds them from the SetCautionPanel calls in order (lamp 480 clears both
-- accumulators, a lamp that is on sets its bit, lamp 527 shows the low word, every call the
-- high word), never cleared by sim:cycle(); a new start of the module shows 0 and 0 while
-- the accumulators keep what they held (they are module-wide, outside the panel's record).
-- fail[name] = true makes that function raise an error.
-- handBack[name] = { v1, v2, ... }: the next calls of a Get function return v1, v2, ... (then
-- its value for nothing pending); a value may be nan. protocol holds the texts of every
-- Protocol call (the script's lines in Brasselin.log), never cleared; unclean every argument
-- that was NaN or infinite.
-- word with bit b set.
local function withBit(word, b)
  if math.floor(word / 2 ^ b) % 2 == 0 then return word + 2 ^ b end
  return word
end
-- Keeps one call of Panels[name] with its arguments a (a.n of them) in the record r.
local function keep(r, name, a)
  r.order[#r.order + 1] = name
  r.calls[name] = a
  r.count[name] = (r.count[name] or 0) + 1
  if name == "SetCautionPanel" then
    r.lamps[a[2]] = a[1]
    local state, index, w = a[1], a[2], r.words
    if index == 480 then w.accLo, w.accHi = 0, 0 end
    if state ~= 0 then
      if index >= 512 then w.accHi = withBit(w.accHi, (index - 512) % 32)
      else w.accLo = withBit(w.accLo, (index - 480) % 32) end
    end
    if index == 527 then w.lo = w.accLo end
    w.hi = w.accHi
  end
  if name == "Protocol" then r.protocol[#r.protocol + 1] = a[2] end
  if name == "EntityPosRep" then r.entities[#r.entities + 1] = a end
  for i = 1, a.n do
    local v = a[i]
    if type(v) == "number" and (v ~= v or v == math.huge or v == -math.huge) then
      r.unclean[#r.unclean + 1] = name .. " argument " .. i .. " = " .. tostring(v)
    end
  end
end
local function newRecord()
  return { order = {}, calls = {}, count = {}, lamps = {}, entities = {}, fail = {},
           handBack = {}, protocol = {}, unclean = {},
           words = { lo = 0, hi = 0, accLo = 0, accHi = 0 } }
end

local function recorder()
  local r = newRecord()
  local panels = {}
  setmetatable(panels, { __index = function(_, name)
    return function(...)
      if r.fail[name] then error("stand-in " .. name .. " fails on purpose") end
      local a = { n = select("#", ...), ... }
      keep(r, name, a)
      if name == "EntityPosRep" then
        return (type(a[9]) == "string" and a[9] ~= "") and 1 or 0
      end
      if name:sub(1, 3) == "Get" then
        local queue = r.handBack[name]
        if queue and #queue > 0 then return table.remove(queue, 1) end
        local defaults = { GetBox1master = -1, GetBox2master = -1, GetBox2mode = -1,
                           GetTACANmode = 3, GetTACANchan = 3 }
        return defaults[name] or 0
      end
    end
  end })
  -- what the module tells the script, as the DLL of this checkout does
  rawset(panels, "version", Sim.VERSION)
  rawset(panels, "settingsFile", "C:\\Users\\pilot\\Saved Games\\DCS\\Scripts\\Tormikade\\Brasselin.ini")
  rawset(panels, "logFile", "C:\\Users\\pilot\\Saved Games\\DCS\\Scripts\\Tormikade\\Brasselin.log")
  rawset(panels, "logWritable", true)
  r.panels = panels
  return r
end

-- Another tool's handlers: each counts its calls; its activity asks for t + period.
local function otherTool(sim)
  local o = { count = {}, period = 5, activityEnds = false, fail = {} }
  for _, h in ipairs(HANDLERS) do o.count[h] = 0 end
  local function counted(name, f)
    return function(...)
      o.count[name] = o.count[name] + 1
      if o.fail[name] then error("other tool's " .. name .. " fails on purpose") end
      if f then return f(...) end
    end
  end
  LuaExportStart = counted("LuaExportStart")
  LuaExportBeforeNextFrame = counted("LuaExportBeforeNextFrame")
  LuaExportAfterNextFrame = counted("LuaExportAfterNextFrame")
  LuaExportStop = counted("LuaExportStop")
  LuaExportActivityNextEvent = counted("LuaExportActivityNextEvent", function(t)
    o.lastActivity = t
    if o.activityEnds then return t end
    return t + o.period
  end)
  return o
end

function Sim.new(opts)
  local sim = setmetatable({}, Sim)
  sim.t = 0
  sim.args = {}              -- cockpit arguments; an argument not set reads 0
  sim.frequencies = { [54] = 251000000, [55] = 124525000, [56] = 30000000 }
  sim.set = {}               -- frequencies set through set_frequency, per device
  sim.units, sim.ballistic = {}, {}
  sim.selfId = 1
  sim.self = { Name = "A-10C", LatLongAlt = { Lat = 43.44, Long = 39.92, Alt = 500 },
               Heading = 1.0, Pitch = 0, Bank = 0 }
  sim.logLines = {}
  sim.requires = 0

  -- Fresh globals: no handlers, no copy of our script loaded yet.
  local hostPanels = Panels
  for _, h in ipairs(HANDLERS) do _G[h] = nil end
  TormikadeExport = nil
  Panels = nil
  package.loaded.Tormikade = nil
  package.preload.Tormikade = nil

  local cockpit = { get_argument_value = function(_, n) return sim.args[n] or 0 end }
  local radios = {}
  for n in pairs(sim.frequencies) do
    radios[n] = {
      get_frequency = function() return sim.frequencies[n] end,
      set_frequency = function(_, hz) sim.set[n] = hz end,
    }
  end
  GetDevice = function(n)
    if n == 0 then return cockpit end
    return radios[n]
  end
  if opts.cockpit then
    local here = debug.getinfo(1, "S").source:match("^@(.*[\\/])") or ""
    local devices = dofile(here .. "a10c_cockpit.lua")(sim, opts.cockpit)
    GetDevice = function(n) return devices[n] end
    sim.self.Name = opts.cockpit
  end
  LoGetModelTime = function() return sim.t end
  LoGetMissionStartTime = function() return 36000 end
  LoGetSelfData = function() return sim.self end
  LoGetPlayerPlaneId = function() return sim.selfId end
  LoGetVectorVelocity = function() return { x = 30, y = 0, z = 40 } end
  LoGetWorldObjects = function(kind)
    if kind == nil or kind == "units" then return sim.units end
    if kind == "ballistic" then return sim.ballistic end
    return {}
  end
  log = { INFO = 2, write = function(_, _, text) sim.logLines[#sim.logLines + 1] = text end }
  lfs = { writedir = function() return "Saved Games\\DCS\\" end,
          currentdir = function() return "." end }

  if opts.panels == "record" then
    sim.rec = recorder()
    package.preload.Tormikade = function()
      sim.requires = sim.requires + 1
      sim.rec.words.lo, sim.rec.words.hi = 0, 0   -- the panel's record starts anew
      Panels = sim.rec.panels
      return sim.rec.panels
    end
  elseif opts.panels == "host" then
    -- the module that this Lua host has loaded already: the script's require gets it
    package.preload.Tormikade = function()
      sim.requires = sim.requires + 1
      Panels = hostPanels
      return hostPanels
    end
  elseif opts.panels == "none" then
    package.cpath = ".\\no such folder\\?.dll"   -- nowhere to find the module
  end
  if opts.other then sim.other = otherTool(sim) end

  local chunk = assert(loadfile(opts.script))
  chunk()
  return sim
end

-- One object for the lists: id, type name, position offset north and east in metres.
function Sim:object(name, north, east, extra)
  local o = { Name = name, UnitName = name .. " unit name", Heading = 0.5,
              LatLongAlt = { Lat = self.self.LatLongAlt.Lat + north / 110574,
                             Long = self.self.LatLongAlt.Long
                                    + east / (111320 * math.cos(math.rad(self.self.LatLongAlt.Lat))),
                             Alt = 1000 } }
  for k, v in pairs(extra or {}) do o[k] = v end
  return o
end

function Sim:start() return LuaExportStart() end

-- How many of the script's lines in Brasselin.log (its Protocol calls) contain text.
function Sim:lines(text)
  local n = 0
  for _, l in ipairs(self.rec.protocol) do if l:find(text, 1, true) then n = n + 1 end end
  return n
end

-- With the real module (panels = "dll"): after sim:start(), every call of Panels goes on to
-- the module and is kept in sim.rec as the recording stand-in keeps it.
function Sim:spy()
  self.rec = self.rec or newRecord()
  local r = self.rec
  local panels = TormikadeExport and TormikadeExport.panels and TormikadeExport.panels()
  if type(panels) ~= "table" then return end
  for name, f in pairs(panels) do
    if type(f) == "function" then
      panels[name] = function(...)
        keep(r, name, { n = select("#", ...), ... })
        return f(...)
      end
    end
  end
end
function Sim:stop() return LuaExportStop() end
function Sim:activity() return LuaExportActivityNextEvent(self.t) end

-- One simulator frame: before and after the frame, dt seconds on.
function Sim:frame(dt)
  LuaExportBeforeNextFrame()
  LuaExportAfterNextFrame()
  self.t = self.t + (dt or 0.02)
end

-- The recorded calls of the next frame only.
function Sim:cycle()
  if self.rec then
    self.rec.order, self.rec.calls, self.rec.count, self.rec.lamps = {}, {}, {}, {}
  end
  self:frame()
  return self.rec
end

return Sim
