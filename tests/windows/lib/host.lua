-- The simulator's side of the interactive tests. Loads the module, feeds the panel ten times
-- a second the way an export script does, and runs the step files that the test driver puts
-- into this folder: step_1.lua, step_2.lua, ... each once and in order, between two feeds.
-- A step runs with the globals T (check.lua) and H (below). What it returns (a string or a
-- list of strings) and the failures of its checks go to step_N.out, which appears complete:
--   FAIL <detail>     one line for each failed check
--   <text>            the lines the step returned
-- The Get functions are left to the steps: a value the panel hands out is handed out once,
-- and the steps are there to see it. H.feed is the cycle fed ten times a second: a step may
-- put its own in its place, or nil to feed nothing (host_feed.lua, below, before the first
-- cycle). The host ends after a step that called
-- H.stop(), or by itself when no step has come for a minute (the driver is gone).
T = dofile("check.lua")
H = {}
-- The longest wait for a window being made, in seconds: well under one on an idle machine,
-- ten and more on a busy one.
H.WINDOW_S = 20

local clock = os.clock -- wall-clock seconds in the Windows C library

function H.pause(seconds)
  local t = clock() + seconds
  while clock() < t do end
end

-- One cycle of the values an export script sends: engines at idle on the ground, ADIStatus
-- last as the simulator does (it makes the panel repaint).
local cycles = 0
local function feed()
  cycles = cycles + 1
  local t = cycles / 10
  Panels.FuelStatus(5230 - t, 5190 - t, 0.1, 0.4, 0.2)
  Panels.EngineStatus(0.29, 0.29, 0.1, 0.1, 0.43, 0.7, 0.43, 0.76, 0.56, 0.56, 0.44, 0.44)
  Panels.HSIdirections(0.17, 0.3, 0.3, 0.17, 0.17, 0, 1, 0)
  Panels.APUStatus(0, 0.015, 0.6, 0.6, 0, 0)
  Panels.AltimeterStatus(0.03, 0, 0, 0, 0.3, 0.2, 0.9, 0.2, 0)
  Panels.GearFlapStatus(1, 1, 1, 0.23)
  Panels.MiscParams(43.435, 39.916, 9, 0, 0.2, 44)
  Panels.ClockTime(37800 + t)
  Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 0, 1, 1)
end

H.feed = feed

-- A driver that must see the panel's start values puts host_feed.lua into this folder before
-- the host starts: it runs before the module is loaded and may put its own cycle into H.feed
-- (nil feeds nothing), so that the first cycles do not overwrite them.
do
  local f = io.open("host_feed.lua", "rb")
  if f then
    f:close()
    dofile("host_feed.lua")
  end
end

local next_feed = clock()
local function feed_when_due()
  if clock() >= next_feed then
    if H.feed then H.feed() end
    next_feed = clock() + 0.1
  end
end

-- Keeps feeding until cond() gives a true value (returned) or `seconds` have passed (nil).
function H.wait(cond, seconds)
  local limit = clock() + (seconds or 5)
  repeat
    local v = cond()
    if v then return v end
    feed_when_due()
    H.pause(0.01)
  until clock() > limit
  return nil
end

-- The log's entries {cat, msg}, read without judging its form (T.read_log does that).
H.entries = T.entries

-- Waits until the log holds `count` (default 1) lines (cat, msg); true when it does.
function H.wait_line(cat, msg, count, seconds)
  return H.wait(function()
    return T.count_lines(H.entries(), cat, msg) >= (count or 1)
  end, seconds) ~= nil
end

local stopping = false
function H.stop() stopping = true end

local function run_step(n)
  local failures, result = T.collect(function() return dofile("step_" .. n .. ".lua") end)
  local lines = {}
  for _, f in ipairs(failures) do lines[#lines + 1] = "FAIL " .. f end
  if type(result) == "table" then
    for _, v in ipairs(result) do lines[#lines + 1] = tostring(v) end
  elseif result ~= nil then
    lines[#lines + 1] = tostring(result)
  end
  local out = "step_" .. n .. ".out"
  T.write_file(out .. ".part", table.concat(lines, "\n") .. "\n")
  assert(os.rename(out .. ".part", out))
  print(string.format("step %d: %d failures", n, #failures))
end

T.load()
print("host: module loaded")
local n, last_step = 1, clock()
while not stopping do
  feed_when_due()
  local f = io.open("step_" .. n .. ".lua", "rb")
  if f then
    f:close()
    run_step(n)
    n = n + 1
    last_step = clock()
  elseif clock() - last_step > 60 then
    print("host: no step for a minute, ending")
    break
  else
    H.pause(0.01)
  end
end
Panels.EOapp() -- a second EOapp does nothing when a step has ended the module already
print("host: done")
