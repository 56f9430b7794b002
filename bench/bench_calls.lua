-- Tormikade call costs, measured in the Lua host the module runs in.
--
--   lua.exe bench_calls.lua [calls]      (run in a folder with Config\Export\Tormikade.dll;
--                                         tools/bench.sh does that under Wine)
--
-- (a) Every function of Panels the export script calls each cycle, against Panels.MfdTest
--     (the module's own empty function) called from the same loop with the same arguments.
--     Target: no function costs more than 1.3 times the empty call.
-- (b) One export cycle (each update once, ADIStatus last) against the same calls all going
--     to MfdTest ("empty": what the calls alone cost in this host; target: the cycle at most
--     1.3 times that) and against formatting the same values into one text with
--     string.format, what an exporter that sends its values over a socket pays every cycle
--     before it even sends (target: the cycle at most 1/50 of that).
-- (c) The wall time of the Panels.EOapp() call that ends the run.
--
-- Both run twice: with "unchanged" values (noise below the panel's thresholds, so nothing
-- is stored) and with "changing" values (every call moves every value past its threshold).
-- Each figure is the best of five runs. The script prints figures and never fails.

package.cpath = package.cpath .. ";.\\Config\\Export\\?.dll"

local CALLS = tonumber(arg and arg[1]) or 200000   -- calls per run of one function
local RUNS = 5                                      -- runs per figure, the best one counts
local MIN_RUN = 0.05     -- seconds a run lasts at least: os.clock() counts milliseconds
local MAX_RUN = 0.10     -- seconds a run lasts at most: slow calls get fewer of them
local SETS = 64                                     -- argument sets a run cycles through
local CALL_TARGET = 1.3
local CYCLE_TARGET = 1 / 50
local clock = os.clock

local ok, err = pcall(require, "Tormikade")
if not ok or type(Panels) ~= "table" then
  print("bench: could not load Tormikade: " .. tostring(err))
  return
end
local P = Panels
local benchStart = clock()

------------------------------------------------------------------------------------------
-- Argument sets
------------------------------------------------------------------------------------------

-- A needle position: below the 0.001 threshold around base, or 0.004 further every set.
local function N(base, k, changing)
  if changing then return (base + 0.004 * k) % 1 end
  return base + 0.0004 * math.sin(k * 1.7 + base * 10)
end
-- A tank in lbs: noise below the 10 lbs threshold, or 25 lbs less every set.
local function F(base, k, changing)
  if changing then return base - 25 * k end
  return base + 4 * math.sin(k * 2.3)
end
-- A flag or switch: steady, or flipping every set.
local function I(base, k, changing)
  if changing then return (base + k) % 2 end
  return base
end
-- A value the panel compares exactly: steady, or 0.1 further every set.
local function X(base, k, changing)
  if changing then return base + 0.1 * k end
  return base
end

local FREQ = { 124525000, 256200000, 30000000 }

-- name, argument set k (1..SETS) for unchanged or changing values, and how many sets.
local FUNCTIONS = {
  { "FuelStatus", function(k, c) return { F(4520, k, c), F(4480, k, c), X(0.1, k, c),
      X(0.9, k, c), X(0.2, k, c) } end },
  { "EngineStatus", function(k, c) return { N(0.29, k, c), N(0.288, k, c), N(0.104, k, c),
      N(0.104, k, c), N(0.427, k, c), N(0.7, k, c), N(0.433, k, c), N(0.76, k, c),
      N(0.565, k, c), N(0.562, k, c), N(0.44, k, c), N(0.44, k, c) } end },
  { "HSIdirections", function(k, c) return { N(0.172, k, c), N(0.21, k, c), N(0.21, k, c),
      N(0.172, k, c), N(0.172, k, c), N(0.5, k, c), N(0.9, k, c), I(0, k, c) } end },
  { "APUStatus", function(k, c) return { N(0.98, k, c), N(0.42, k, c), N(0.65, k, c),
      N(0.62, k, c), N(0.27, k, c), N(0.49, k, c) } end },
  { "AltimeterStatus", function(k, c) return { N(0.03, k, c), I(0, k, c), N(0.0, k, c),
      N(0.1, k, c), N(0.3, k, c), N(0.9, k, c), N(0.9, k, c), N(0.2, k, c),
      N(0.46, k, c) } end },
  { "ADIStatus", function(k, c) return { N(0.11, k, c), N(0.16, k, c), N(0.0, k, c),
      N(0.02, k, c), N(0.0, k, c), N(0.0, k, c), N(0.5, k, c), I(0, k, c), I(1, k, c),
      I(1, k, c) } end },
  { "GearFlapStatus", function(k, c) return { I(1, k, c), I(1, k, c), I(1, k, c),
      N(0.233, k, c) } end },
  { "CautionFlags", function(k, c) return { I(0, k, c), I(0, k, c), I(1, k, c), I(0, k, c),
      I(0, k, c), I(0, k, c), I(0, k, c), I(0, k, c), I(0, k, c), I(1, k, c), X(0.75, k, c),
      X(0.75, k, c), I(0, k, c), I(0, k, c), I(0, k, c) } end },
  { "MiscParams", function(k, c)
      local lat = c and 43.435 + 0.0002 * k or 43.435 + 1e-7 * math.sin(k)
      local lon = c and 39.916 + 0.0003 * k or 39.916 + 1e-7 * math.cos(k)
      return { lat, lon, X(560, k, c), X(95, k, c), c and 0.2 + 0.1 * (k % 2) or 0.2,
               c and 44 + k % 2 or 44 } end },
  { "AccelStatus", function(k, c) return { N(0.4, k, c), N(0.38, k, c), N(0.45, k, c) } end },
  { "SAI_AOAstatus", function(k, c) return { N(0.11, k, c), N(0.16, k, c), I(0, k, c),
      I(0, k, c), N(0.4, k, c) } end },
  { "ClockTime", function(k, c) return { X(37800, k, c) } end },
  -- The caution panel arrives lamp by lamp, 480..527; changing values switch lamps between
  -- two sweeps.
  { "SetCautionPanel", function(k, c)
      local lamp = 480 + (k - 1) % 48
      local second = k > 48
      local on = (lamp % 7 == 0) ~= (c and second and lamp % 3 == 0)
      return { on and 1 or 0, lamp } end, sets = function(c) return c and 96 or 48 end },
  { "OwnShipPosRep", function(k, c) return { X(170, k, c), 43.435 + (c and 0.0002 * k or 0),
      39.916 + (c and 0.0003 * k or 0), 560, X(1.08, k, c), 95, 0, 1001 } end },
  { "EntityPosRep", function(k, c) return { 1 + (c and k % 2 or 0), X(170, k, c),
      43.433 + (c and 0.0002 * k or 0), 39.914 + (c and 0.0003 * k or 0), 560, 1.08, 95, 0,
      "Enfield 1-2", 1002 } end },
  { "RepNbrEntityPosRep", function(k, c) return { c and 1 + k % 3 or 2 } end },
  { "DisplayVHF1frq", function(k, c) return { FREQ[1] + (c and 25000 * k or 0) } end },
  { "DisplayVHF2frq", function(k, c) return { FREQ[3] + (c and 25000 * k or 0) } end },
  { "DisplayUHFfrq", function(k, c) return { FREQ[2] + (c and 25000 * k or 0) } end },
  { "DisplayVHF1master", function(k, c) return { I(1, k, c) } end },
  { "DisplayVHF1mode", function(k, c) return { I(1, k, c) } end },
  { "DisplayVHF2master", function(k, c) return { I(1, k, c) } end },
  { "DisplayVHF2mode", function(k, c) return { I(0, k, c) } end },
  { "DisplayUHFmaster", function(k, c) return { I(1, k, c) } end },
  { "DisplayUHFmode", function(k, c) return { I(1, k, c) } end },
}
-- The functions that hand values back take no arguments: one case, nothing pending.
local GETTERS = { "GetBox1Data", "GetBox1master", "GetBox2master", "GetBox2Data",
  "GetBox2mode", "GetCrsDev", "GetHdgBug", "GetAltimeter", "GetTACANmode", "GetTACANchan",
  "GetTestValue" }

local function buildSets(gen, changing, count)
  local sets = {}
  for k = 1, count do sets[k] = gen(k, changing) end
  return sets
end

------------------------------------------------------------------------------------------
-- Timing
------------------------------------------------------------------------------------------

-- A loop calling f with the arguments of one set after the other, compiled for the number
-- of arguments so that the loop itself costs the same for the function and the yardstick.
local runners = {}
local function runner(arity)
  if runners[arity] then return runners[arity] end
  local args = {}
  for i = 1, arity do args[i] = "s[" .. i .. "]" end
  local src = "local f, S, m, n, clock = ...\n" ..
              "local j = 1\n" ..
              "local t0 = clock()\n" ..
              "for i = 1, n do\n" ..
              "  local s = S[j]\n" ..
              "  f(" .. table.concat(args, ", ") .. ")\n" ..
              "  j = j + 1\n" ..
              "  if j > m then j = 1 end\n" ..
              "end\n" ..
              "return clock() - t0\n"
  runners[arity] = assert(loadstring(src, "=runner" .. arity))
  return runners[arity]
end

-- The calls in one run of trial(n) (which returns seconds): CALLS, but no run shorter than
-- MIN_RUN, and none longer than MAX_RUN when the calls are slow.
local function planCalls(trial)
  local n, t = 1000, 0
  repeat
    t = trial(n)
    if t >= 0.02 or n >= CALLS then break end
    n = n * 4
  until false
  local per = math.max(t, 0.001) / n
  local want = CALLS
  if want * per > MAX_RUN then want = MAX_RUN / per end
  if want * per < MIN_RUN then want = MIN_RUN / per end
  return math.max(math.floor(want), 1)
end

-- Seconds per call of trial, the best of RUNS runs, with the collector stopped.
local function best(trial)
  collectgarbage("collect")
  collectgarbage("stop")
  local n = planCalls(trial)
  local b = math.huge
  for _ = 1, RUNS do b = math.min(b, trial(n)) end
  collectgarbage("restart")
  return b / n, n
end

-- Waits a little, so that what earlier calls left to the window thread is done.
local function settle()
  local t = clock() + 0.03
  while clock() < t do end
end

-- Seconds per call of f and of MfdTest with the same argument sets, and f's calls a run.
-- The yardstick runs before f, while the window thread has nothing to do.
local function measure(f, sets)
  local run = runner(#sets[1])
  settle()
  local ty = best(function(k) return run(P.MfdTest, sets, #sets, k, clock) end)
  local tf, n = best(function(k) return run(f, sets, #sets, k, clock) end)
  return tf, ty, n
end

------------------------------------------------------------------------------------------
-- (a) Each function against the empty call
------------------------------------------------------------------------------------------

local rows, met, total = {}, 0, 0
local function addRow(name, case, f, sets)
  local tf, ty, n = measure(f, sets)
  local ratio = tf / ty
  local good = ratio <= CALL_TARGET
  total = total + 1
  if good then met = met + 1 end
  rows[#rows + 1] = string.format("  %-19s %-11s %9.1f %10.1f %9.1f %8.2f  %-7s %9d", name,
                                  case, tf * 1e9, ty * 1e9, (tf - ty) * 1e9, ratio,
                                  good and "met" or "NOT MET", n)
end

print(string.format("Tormikade call costs, %s; a figure is the best of %d runs of %d calls", _VERSION,
                    RUNS, CALLS))
print(string.format("(fewer calls when a run would last over %.2f s, more when under %.2f s)",
                    MAX_RUN, MIN_RUN))
print("(a) each function against Panels.MfdTest (the module's empty function) with the same")
print(string.format("    arguments; target: at most %.2f x MfdTest", CALL_TARGET))
print()
print(string.format("  %-19s %-11s %9s %10s %9s %8s  %-7s %9s", "function", "values", "ns/call",
                    "MfdTest ns", "extra ns", "ratio", "target", "calls/run"))
print(string.format("  %-19s %-11s %9s %10s %9s %8s  %-7s %9s", ("-"):rep(19), ("-"):rep(11),
                    ("-"):rep(9), ("-"):rep(10), ("-"):rep(9), ("-"):rep(8), ("-"):rep(7),
                    ("-"):rep(9)))
for _, entry in ipairs(FUNCTIONS) do
  local name, gen = entry[1], entry[2]
  local f = P[name]
  for _, changing in ipairs({ false, true }) do
    local count = entry.sets and entry.sets(changing) or SETS
    local okRow, e = pcall(addRow, name, changing and "changing" or "unchanged", f,
                           buildSets(gen, changing, count))
    if not okRow then rows[#rows + 1] = "  " .. name .. ": " .. tostring(e) end
  end
  for _, line in ipairs(rows) do print(line) end
  rows = {}
end
-- EntityPosRep with all 256 slots in use: the own aircraft in slot 0 and an entity in each
-- of slots 1 to 255, every one reported twice, so that the previous-report table is full (or
-- nearly so). A report then costs the longest scan there is: slot 255's id lies at the end of
-- the table or nowhere in it, so all 256 ids are looked at.
do
  for time = 1, 2 do
    for slot = 1, 255 do
      P.EntityPosRep(slot, time, 43.3 + 0.001 * slot, 39.9, 560, 1.08, 95, 0, "Enfield 1-2",
                     5000 + slot)
    end
  end
  local function fullTable(k, c)
    return { 255, 2 + k, 43.555 + (c and 0.0002 * k or 0), 39.9, 560, 1.08, 95, 0,
             "Enfield 1-2", 5255 }
  end
  local okRow, e = pcall(addRow, "EntityPosRep", "256 in use", P.EntityPosRep,
                         buildSets(fullTable, true, SETS))
  if not okRow then rows[#rows + 1] = "  EntityPosRep: " .. tostring(e) end
end
for _, name in ipairs(GETTERS) do
  local okRow, e = pcall(addRow, name, "nothing new", P[name], { {} })
  if not okRow then rows[#rows + 1] = "  " .. name .. ": " .. tostring(e) end
end
for _, line in ipairs(rows) do print(line) end
print()
print(string.format("  %d of %d figures meet the %.2f x target", met, total, CALL_TARGET))
print("  ADIStatus asks the window for a repaint after a change, the Display functions at")
print("  every call; a request is a call into the window system (under Wine a round trip to the")
print("  wine server, some 25 us) only when the window is not already waiting for its paint.")
print("  Ratios near 1.3 move by about 0.2 from run to run in this host.")

------------------------------------------------------------------------------------------
-- (b) One export cycle against formatting the same values
------------------------------------------------------------------------------------------

-- The cycle's updates in order, ADIStatus last. SetCautionPanel and the Display functions
-- appear in the fuller variant only: the whole 48-lamp sweep and the radio read-outs.
local CYCLE = { "FuelStatus", "EngineStatus", "HSIdirections", "APUStatus", "AltimeterStatus",
  "GearFlapStatus", "CautionFlags", "MiscParams", "AccelStatus", "SAI_AOAstatus", "ClockTime",
  "SetCautionPanel", "ADIStatus" }
local byName = {}
for _, entry in ipairs(FUNCTIONS) do byName[entry[1]] = entry end

-- A cycle's calls and values: { name, first value index, count } and the flat value list.
local function cycleLayout(full)
  local calls = {}
  local arity = 0
  local function add(name, count, repeatFor)
    calls[#calls + 1] = { name = name, first = arity + 1, count = count, lamp = repeatFor }
    arity = arity + count
  end
  for _, name in ipairs(CYCLE) do
    if name == "SetCautionPanel" then
      if full then
        for lamp = 480, 527 do add(name, 2, lamp) end
      else
        add(name, 2, 480)
      end
    elseif name == "ADIStatus" and full then
      for _, d in ipairs({ "DisplayVHF1frq", "DisplayVHF1master", "DisplayVHF1mode",
                           "DisplayVHF2frq", "DisplayVHF2master", "DisplayVHF2mode",
                           "DisplayUHFfrq", "DisplayUHFmaster", "DisplayUHFmode" }) do
        add(d, 1)
      end
      add(name, 10)
    else
      add(name, #byName[name][2](1, false))
    end
  end
  return calls, arity
end

local function cycleSets(calls, arity, changing, count)
  local sets = {}
  for k = 1, count do
    local s = {}
    for _, call in ipairs(calls) do
      local kk = k
      if call.lamp then kk = call.lamp - 479 + (changing and (k % 2) * 48 or 0) end
      local v = byName[call.name][2](kk, changing)
      for i = 1, call.count do s[call.first + i - 1] = v[i] end
    end
    sets[k] = s
  end
  return sets
end

-- The loop of whole cycles, the function values taken from locals as an export script does;
-- with yardstick, every call goes to MfdTest instead.
local function cycleRunner(calls, yardstick)
  local names, lines = {}, {}
  for _, call in ipairs(calls) do
    if not names[call.name] then
      names[call.name] = true
      names[#names + 1] = call.name
    end
    local args = {}
    for i = call.first, call.first + call.count - 1 do args[#args + 1] = "s[" .. i .. "]" end
    lines[#lines + 1] = "  " .. call.name .. "(" .. table.concat(args, ", ") .. ")"
  end
  local locals = {}
  for _, n in ipairs(names) do
    locals[#locals + 1] = "local " .. n .. " = P." .. (yardstick and "MfdTest" or n)
  end
  local src = "local P, S, m, n, clock = ...\n" .. table.concat(locals, "\n") .. "\n" ..
              "local j = 1\nlocal t0 = clock()\nfor i = 1, n do\n  local s = S[j]\n" ..
              table.concat(lines, "\n") .. "\n  j = j + 1\n  if j > m then j = 1 end\nend\n" ..
              "return clock() - t0\n"
  return assert(loadstring(src, "=cycle"))
end

-- The same values into one text: %d for whole numbers, %.4f for the rest, comma separated.
local function formatRunner(sample, arity)
  local formats, args = {}, {}
  for i = 1, arity do
    local v = sample[i]
    if type(v) == "string" then
      formats[i] = "%s"
    elseif v == math.floor(v) and math.abs(v) < 1e9 then
      formats[i] = "%d"
    else
      formats[i] = "%.4f"
    end
    args[i] = "s[" .. i .. "]"
  end
  local src = "local fmt, FMT, S, m, n, clock = ...\nlocal j = 1\nlocal text\n" ..
              "local t0 = clock()\nfor i = 1, n do\n  local s = S[j]\n" ..
              "  text = fmt(FMT, " .. table.concat(args, ", ") .. ")\n" ..
              "  j = j + 1\n  if j > m then j = 1 end\nend\nreturn clock() - t0, text\n"
  return assert(loadstring(src, "=format")), table.concat(formats, ",")
end


local function cycleRow(full, changing)
  local calls, arity = cycleLayout(full)
  local sets = cycleSets(calls, arity, changing, SETS)
  local runCycle = cycleRunner(calls, false)
  local runYard = cycleRunner(calls, true)
  local runFormat, FMT = formatRunner(sets[1], arity)
  local text = ""
  settle()
  local y = best(function(k) return runYard(P, sets, #sets, k, clock) end)
  local c = best(function(k) return runCycle(P, sets, #sets, k, clock) end)
  local f = best(function(k)
    local t
    t, text = runFormat(string.format, FMT, sets, #sets, k, clock)
    return t
  end)
  local ratio = c / f
  local asFraction = ratio < 1 and string.format(ratio > 0.1 and "= 1/%.1f" or "= 1/%.0f", 1 / ratio)
                                or string.format("= %.1f x", ratio)
  local overEmpty = c / y
  print(string.format("  %-20s %-9s %5d %4d %8.2f %9.2f %9.2f  %6.2f %-7s  %7.4f %-9s %-7s %8.4f",
                      full and "full (sweep, radios)" or "each update once",
                      changing and "changing" or "unchanged", #calls, arity, c * 1e6, y * 1e6,
                      f * 1e6, overEmpty, overEmpty <= CALL_TARGET and "met" or "NOT MET",
                      ratio, asFraction, ratio <= CYCLE_TARGET and "met" or "NOT MET", y / f))
  return #text
end

print()
print("(b) one export cycle (ADIStatus last) against the same calls to MfdTest (\"empty\";")
print(string.format("    target: cycle / empty at most %.2f) and against string.format of the same", CALL_TARGET))
print(string.format("    values into one text (target: cycle / format at most 1/%d)",
                    math.floor(1 / CYCLE_TARGET + 0.5)))
print()
print(string.format("  %-20s %-9s %5s %4s %8s %9s %9s  %-14s  %-17s %-7s %8s", "cycle", "values",
                    "calls", "vals", "cycle us", "empty us", "format us", "cycle/empty",
                    "cycle/format", "target", "empty/fmt"))
print(string.format("  %-20s %-9s %5s %4s %8s %9s %9s  %-14s  %-17s %-7s %8s", ("-"):rep(20),
                    ("-"):rep(9), ("-"):rep(5), ("-"):rep(4), ("-"):rep(8), ("-"):rep(9),
                    ("-"):rep(9), ("-"):rep(14), ("-"):rep(17), ("-"):rep(7), ("-"):rep(8)))
local textLength = 0
for _, full in ipairs({ false, true }) do
  for _, changing in ipairs({ false, true }) do
    local okRow, r = pcall(cycleRow, full, changing)
    if okRow then textLength = math.max(textLength, r) else print("  cycle: " .. tostring(r)) end
  end
end
print()
print(string.format("  (the formatted text is up to %d characters; the full cycle adds the 48-lamp", textLength))
print("  caution sweep and the nine radio read-outs, calls and values alike; \"empty\" is the")
print("  same cycle with every call going to MfdTest: what the calls alone cost in this host)")

-- os.clock() of the Windows C library counts wall time since the process started (not
-- processor time as elsewhere), so this is how long the call keeps the script thread.
print()
print("(c) Panels.EOapp(), the call that ends the module (the empty panel of this run)")
local eoStart = clock()
P.EOapp()
print(string.format("  EOapp took %.1f ms of wall time in the Lua host", (clock() - eoStart) * 1e3))
print()
print(string.format("bench: done in %.1f s", clock() - benchStart))
