-- The pilot's export script demo/Export.lua in a simulated export environment
-- (tests/windows/export/sim.lua): what each Panels function receives from the cockpit, the
-- objects of the tactical display and their report slots, the chaining of the other tools'
-- handlers, two missions in a row, no DLL at all, the real DLL, and the cost of a cycle; what
-- the boxes and knobs set in a simulated clickable cockpit (tests/windows/export/a10c_cockpit.lua).
local T = dofile("check.lua")

local TOP = T.top()   -- the checkout, above build/wintests/<name>/
local SCRIPT = TOP .. "demo\\Export.lua"
local Sim = dofile(TOP .. "tests\\windows\\export\\sim.lua")
local CPATH = package.cpath

local function near(actual, expected, what)
  if type(actual) ~= "number" or math.abs(actual - expected) > 1e-6 then
    T.fail(what .. ": got " .. T.show(actual) .. ", expected " .. T.show(expected))
  end
end

---------------------------------------------------------------------------------------------
-- The mapping: set cockpit arguments to known values, run one cycle, check the argument of
-- the Panels call. { function, argument position, { [cockpit arg] = value, ... }, expected }

local CASES = {
  { "FuelStatus", 1, { [88] = 0.5 }, 3000 },
  { "FuelStatus", 2, { [89] = 0.25 }, 1500 },
  { "FuelStatus", 3, { [90] = 0.3 }, 0.3 },
  { "FuelStatus", 4, { [91] = 0.4 }, 0.4 },
  { "FuelStatus", 5, { [92] = 0.6 }, 0.6 },
  { "EngineStatus", 1, { [76] = 3 / 8 }, 0.75 },        -- 75 % on the linear face
  { "EngineStatus", 1, { [76] = 5 / 8 }, 0.85 },
  { "EngineStatus", 2, { [77] = 0.5 }, 0.80 },
  { "EngineStatus", 3, { [84] = 0.4 }, 0.4 },
  { "EngineStatus", 4, { [85] = 0.45 }, 0.45 },
  { "EngineStatus", 5, { [70] = 0.365 }, 0.4 },          -- 500 C on the 100 .. 1100 face
  { "EngineStatus", 6, { [71] = 0.3 }, 0.3 },
  { "EngineStatus", 7, { [73] = 0.995 }, 1.0 },          -- 1100 C
  { "EngineStatus", 8, { [74] = 0.7 }, 0.7 },
  { "EngineStatus", 9, { [78] = 0.6 }, 0.6 },
  { "EngineStatus", 10, { [80] = 0.65 }, 0.65 },
  { "EngineStatus", 11, { [82] = 0.55 }, 0.55 },
  { "EngineStatus", 12, { [83] = 0.45 }, 0.45 },
  { "HSIdirections", 1, { [34] = 0.25 }, 0.75 },         -- heading 090: card turned back
  { "HSIdirections", 2, { [33] = 0.3 }, 0.3 },
  { "HSIdirections", 2, { [33] = 0.3, [34] = 0.25 }, 0.05 },
  { "HSIdirections", 3, { [35] = 0.4, [34] = 0.5 }, 0.9 },
  { "HSIdirections", 4, { [47] = 0.1 }, 0.1 },           -- course arrow, not the marker
  { "HSIdirections", 4, { [36] = 0.2 }, 0 },
  { "HSIdirections", 5, { [36] = 0.2 }, 0.2 },           -- heading marker
  { "HSIdirections", 5, { [47] = 0.1 }, 0 },
  { "HSIdirections", 6, { [41] = -0.5 }, -0.5 },
  { "HSIdirections", 7, { [29] = 0.1, [30] = 0.2, [31] = 0.55 }, 125.5 },
  { "HSIdirections", 7, { [42] = 1 }, 0 },               -- TO/FROM is not the range
  { "HSIdirections", 8, { [42] = 1 }, 1 },
  { "HSIdirections", 8, { [43] = 1 }, 2 },
  { "HSIdirections", 8, { [32] = 1 }, 4 },
  { "HSIdirections", 8, { [40] = 1 }, 16 },
  { "APUStatus", 1, { [13] = 0.5 }, 0.6 },               -- 60 % of the 0 .. 100 % face
  { "APUStatus", 2, { [14] = 0.35 }, 0.35 },
  { "APUStatus", 3, { [79] = 0.25 }, 0.25 },
  { "APUStatus", 4, { [81] = 0.75 }, 0.75 },
  { "APUStatus", 5, { [48] = 0.333 }, 0.333 },
  { "APUStatus", 6, { [49] = 0.42 }, 0.42 },
  { "AltimeterStatus", 1, { [51] = 0.25 }, 0.25 },
  { "AltimeterStatus", 2, { [52] = 0.1 }, 0.1 },         -- ten thousands (hatch below 0.1)
  { "AltimeterStatus", 2, { [53] = 0.2 }, 0 },
  { "AltimeterStatus", 3, { [53] = 0.2 }, 0.2 },         -- thousands
  { "AltimeterStatus", 4, { [54] = 0.3 }, 0.3 },         -- hundreds
  { "AltimeterStatus", 5, { [59] = 0.2 }, 0.2 },         -- 29.92: last digit 2
  { "AltimeterStatus", 6, { [58] = 0.9 }, 0.9 },
  { "AltimeterStatus", 7, { [57] = 0.8 }, 0.8 },
  { "AltimeterStatus", 8, { [56] = 0.2 }, 0.2 },         -- first digit
  { "AltimeterStatus", 9, { [12] = -0.29 }, -0.29 },
  { "GearFlapStatus", 1, { [660] = 1 }, 1 },
  { "GearFlapStatus", 2, { [659] = 1 }, 1 },
  { "GearFlapStatus", 3, { [661] = 1 }, 1 },
  { "GearFlapStatus", 2, { [660] = 1 }, 0 },
  { "GearFlapStatus", 4, { [653] = 2 / 3 }, 1.0 },       -- flaps 20 deg
  { "CautionFlags", 1, { [540] = 1 }, 1 },
  { "CautionFlags", 1, { [404] = 1 }, 0 },               -- not the master caution
  { "CautionFlags", 2, { [541] = 1 }, 1 },
  { "CautionFlags", 3, { [542] = 1 }, 1 },
  { "CautionFlags", 4, { [662] = 1 }, 1 },
  { "CautionFlags", 5, { [663] = 1 }, 1 },
  { "CautionFlags", 6, { [730] = 1 }, 1 },
  { "CautionFlags", 7, { [731] = 1 }, 1 },
  { "CautionFlags", 8, { [732] = 1 }, 1 },
  { "CautionFlags", 9, { [664] = 1 }, 1 },
  { "CautionFlags", 10, { [665] = 1 }, 1 },
  { "CautionFlags", 11, { [655] = 0.2 }, 0.2 },
  { "CautionFlags", 12, { [716] = 1 }, 1 },
  { "CautionFlags", 13, { [654] = 1 }, 1 },
  { "CautionFlags", 14, { [737] = 1 }, 1 },
  { "CautionFlags", 15, { [404] = 1 }, 1 },              -- master caution
  { "AccelStatus", 1, { [15] = 0.4 }, 0.4 },
  { "AccelStatus", 2, { [902] = 0.3 }, 0.3 },
  { "AccelStatus", 3, { [903] = 0.6 }, 0.6 },
  { "SAI_AOAstatus", 1, { [63] = 0.2 }, 0.2 },
  { "SAI_AOAstatus", 2, { [64] = 0.25 }, -0.25 },
  { "SAI_AOAstatus", 3, { [65] = 1 }, 1 },
  { "SAI_AOAstatus", 4, { [55] = 1 }, 1 },
  { "SAI_AOAstatus", 5, { [4] = 0.5 }, 0.5 },
  { "ADIStatus", 1, { [17] = -0.3 }, -0.3 },
  { "ADIStatus", 2, { [18] = -1 + 1 / 6 }, 1 / 6 },      -- 30 deg right
  { "ADIStatus", 2, { [18] = 1 - 1 / 6 }, -1 / 6 },      -- 30 deg left
  { "ADIStatus", 2, { [18] = -1 }, 0 },                  -- level
  { "ADIStatus", 3, { [21] = 0.3 }, 0.3 },
  { "ADIStatus", 4, { [20] = -0.4 }, -0.4 },
  { "ADIStatus", 5, { [27] = 0.5 }, 0.5 },
  { "ADIStatus", 6, { [24] = -0.2 }, -0.2 },
  { "ADIStatus", 7, { [23] = 0.7 }, 0.7 },
  { "ADIStatus", 8, { [25] = 1 }, 1 },
  { "ADIStatus", 9, { [19] = 1 }, 1 },
  { "ADIStatus", 10, { [26] = 1 }, 1 },
  { "MiscParams", 5, { [262] = 0.2 }, 0.2 },
  { "MiscParams", 6, { [264] = 0.4, [265] = 0.4 }, 44 },      -- the channel window
  { "MiscParams", 6, { [263] = 1, [264] = 0.2, [265] = 0.9 }, 129 },
  { "MiscParams", 6, { [256] = 0.4, [257] = 0.4 }, 0 },       -- not the wheels' own args
  { "DisplayVHF1master", 1, { [135] = 0.2 }, 2 },
  { "DisplayVHF1mode", 1, { [138] = 0.1 }, 1 },
  { "DisplayVHF2master", 1, { [149] = 0.3 }, 3 },
  { "DisplayVHF2mode", 1, { [152] = 0.2 }, 2 },
  { "DisplayUHFmaster", 1, { [168] = 0.3 }, 3 },
  { "DisplayUHFmode", 1, { [167] = 0.2 }, 2 },
}
-- The level aircraft of the baseline: ADI bank argument -1 (0 .. 360 deg as -1 .. 1).
local BASE = { [18] = -1 }
-- The bounds the script states: the radios are read one a cycle (three in the A-10C), the
-- caution lamps CONFIG.lampsPerCycle = 8 a cycle (48 in 6 cycles).
local RADIO_CYCLES, LAMP_CYCLES = 3, 6

T.case("each argument of each Panels function comes from the cockpit argument mapped to it", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record" }
  sim:start()
  for _, c in ipairs(CASES) do
    sim.args = {}
    for n, v in pairs(BASE) do sim.args[n] = v end
    for n, v in pairs(c[3]) do sim.args[n] = v end
    local rec = sim:cycle()
    for _ = 2, c[1]:find("^Display") and RADIO_CYCLES or 1 do   -- a radio: one a cycle
      if rec.calls[c[1]] then break end
      sim:frame()
    end
    local a = rec.calls[c[1]]
    local set = {}
    for n, v in pairs(c[3]) do set[#set + 1] = "arg " .. n .. "=" .. v end
    local what = c[1] .. " argument " .. c[2] .. " with " .. table.concat(set, ", ")
    if T.check(a ~= nil, what .. ": no call") then near(a[c[2]], c[4], what) end
  end
  sim:stop()
end)

T.case("one cycle calls every Panels function once, ADIStatus last, with full argument lists; the radios within three", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record" }
  sim:start()
  local rec = sim:cycle()
  local counts = { FuelStatus = 5, EngineStatus = 12, HSIdirections = 8, APUStatus = 6,
                   AltimeterStatus = 9, GearFlapStatus = 4, CautionFlags = 15, MiscParams = 6,
                   AccelStatus = 3, SAI_AOAstatus = 5, ClockTime = 1, OwnShipPosRep = 8,
                   ADIStatus = 10 }
  for name, n in pairs(counts) do
    T.eq(rec.count[name], 1, name .. " calls")
    if rec.calls[name] then T.eq(rec.calls[name].n, n, name .. " argument count") end
  end
  -- the first caution pass of the mission, with no lamp lit: 480 (clears) and 527 (shows)
  T.eq(rec.count.SetCautionPanel, 2, "SetCautionPanel calls")
  T.eq(rec.order[#rec.order], "ADIStatus", "last call")
  T.eq(rec.calls.DisplayVHF1frq and rec.calls.DisplayVHF1frq[1], 124525000, "VHF1 frequency")
  near(rec.calls.ClockTime[1], 36000 + sim.t - 0.02, "clock: mission start plus model time")
  local m = rec.calls.MiscParams
  near(m[1], 43.44, "latitude"); near(m[2], 39.92, "longitude"); near(m[3], 500, "altitude")
  near(m[4], 50, "ground speed")
  for _ = 2, RADIO_CYCLES do sim:frame() end
  T.eq(rec.calls.DisplayVHF2frq and rec.calls.DisplayVHF2frq[1], 30000000, "VHF2 frequency")
  T.eq(rec.calls.DisplayUHFfrq and rec.calls.DisplayUHFfrq[1], 251000000, "UHF frequency")
  sim:stop()
end)

T.case("the A-10C II's VHF1 knobs show its ARC-210's switches, not the ARC-186's arguments", function()
  -- { aircraft, cockpit arguments, VHF1 master, VHF1 mode }
  for _, c in ipairs({
    { "A-10C_2", { [553] = 0.3, [551] = 0.2, [135] = 0.1, [138] = 0.2 }, 2, 1 },   -- MAN, TR
    { "A-10C_2", { [553] = 0.6, [551] = 0.0 }, 1, 0 },                           -- 121.5, OFF
    { "A-10C_2", { [553] = 0.2, [551] = 0.1 }, 3, 1 },                           -- PRST, TR+G
    { "A-10C", { [998] = 1, [553] = 0.3, [551] = 0.2, [135] = 0.1 }, 2, 1 },      -- told by arg 998
    { "A-10C", { [553] = 0.3, [551] = 0.2, [135] = 0.1, [138] = 0.2 }, 1, 2 },    -- the ARC-186
  }) do
    local sim = Sim.new{ script = SCRIPT, panels = "record" }
    sim.self.Name = c[1]
    sim.args = c[2]
    sim:start()
    local rec = sim:cycle()
    local what = c[1] .. (c[2][998] and " with arg 998" or "") .. ", arg 553 = " .. tostring(c[2][553])
    T.eq(rec.calls.DisplayVHF1master and rec.calls.DisplayVHF1master[1], c[3], what .. ": VHF1 master knob")
    T.eq(rec.calls.DisplayVHF1mode and rec.calls.DisplayVHF1mode[1], c[4], what .. ": VHF1 mode knob")
    sim:stop()
  end
end)

-- The caution panel's two words for the lamps lit (a list of 480 .. 527).
local function cautionWords(lit)
  local lo, hi = 0, 0
  for _, n in ipairs(lit) do
    if n >= 512 then hi = hi + 2 ^ (n - 512) else lo = lo + 2 ^ (n - 480) end
  end
  return lo, hi
end
-- Lamp n (480 .. 527) as the words show it: 1 lit, 0 dark.
local function shownLamp(lo, hi, n)
  if n >= 512 then return math.floor(hi / 2 ^ (n - 512)) % 2 end
  return math.floor(lo / 2 ^ (n - 480)) % 2
end
local function lampSet(lit)
  local args = {}
  for _, n in ipairs(lit) do args[n] = 1 end
  return args
end

T.case("a caution lamp that changes reaches the panel's words within six cycles; no other lamp flickers meanwhile", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record" }
  sim:start()
  local w = sim.rec.words
  local before = {}
  -- one lamp at each end of the two words, several at once, all off again
  for _, lit in ipairs({ { 480 }, { 481 }, { 511 }, { 512 }, { 520 }, { 527 }, { 480, 500, 515, 527 },
                         { 500, 515 }, {} }) do
    local what = "lamps {" .. table.concat(lit, " ") .. "} after {" .. table.concat(before, " ") .. "}"
    local oldLo, oldHi = cautionWords(before)
    local lo, hi = cautionWords(lit)
    sim.args = lampSet(lit)
    local took
    for frame = 1, LAMP_CYCLES + 2 do
      sim:frame()
      -- each lamp shows as it was or as it is now (a pass half sent would darken the lamps
      -- of the high word that stay lit)
      for n = 480, 527 do
        local shown = shownLamp(w.lo, w.hi, n)
        T.check(shown == shownLamp(oldLo, oldHi, n) or shown == shownLamp(lo, hi, n),
                what .. ": after frame " .. frame .. " lamp " .. n .. " shows " .. shown)
      end
      if w.lo == lo and w.hi == hi and not took then took = frame end
    end
    T.check(took and took <= LAMP_CYCLES, what .. ": shown after " .. tostring(took) .. " frames")
    before = lit
  end
  sim:stop()
end)

T.case("caution lamps that do not change are not sent again; a pass that failed is sent again", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record" }
  sim.args = lampSet({ 490, 520 })
  sim:start()
  for _ = 1, LAMP_CYCLES do sim:frame() end
  local rec = sim:cycle()
  for _ = 1, 3 * LAMP_CYCLES do sim:frame() end
  T.eq(rec.count.SetCautionPanel, nil, "SetCautionPanel calls in steady cycles")
  T.eq(rec.words.lo, 2 ^ 10, "low word"); T.eq(rec.words.hi, 2 ^ 8, "high word")
  -- a lamp goes out while the module fails: once it works again the pass comes again
  sim.args = lampSet({ 520 })
  rec.fail.SetCautionPanel = true
  for _ = 1, LAMP_CYCLES do sim:frame() end
  rec.fail.SetCautionPanel = nil
  sim.t = sim.t + 1      -- past the second the script waits after a cycle that failed
  sim:frame()
  T.eq(rec.words.lo, 0, "low word after the failure"); T.eq(rec.words.hi, 2 ^ 8, "high word after the failure")
  sim:stop()
end)

T.case("a new mission sends the lamps and read-outs again, also those as they were", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record" }
  sim.args = lampSet({ 500, 527 })
  for mission = 1, 2 do
    sim:start()
    local rec = sim:cycle()
    for _ = 2, math.max(LAMP_CYCLES, RADIO_CYCLES) do sim:frame() end
    local lo, hi = cautionWords({ 500, 527 })
    T.eq(rec.words.lo, lo, "low word in mission " .. mission)
    T.eq(rec.words.hi, hi, "high word in mission " .. mission)
    for _, fn in ipairs({ "DisplayVHF1frq", "DisplayVHF2frq", "DisplayUHFfrq", "DisplayVHF1master",
                          "DisplayUHFmode" }) do
      T.eq(rec.count[fn], 1, fn .. " calls in mission " .. mission)
    end
    sim:stop()
  end
end)

T.case("a radio read-out that changes reaches the panel within three cycles, one that does not is not sent again", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record" }
  sim:start()
  for _ = 1, RADIO_CYCLES do sim:frame() end
  -- { what changes, function, value it shows }
  for _, c in ipairs({
    { function() sim.frequencies[55] = 118000000 end, "DisplayVHF1frq", 118000000 },
    { function() sim.frequencies[56] = 40000000 end, "DisplayVHF2frq", 40000000 },
    { function() sim.frequencies[54] = 305000000 end, "DisplayUHFfrq", 305000000 },
    { function() sim.args[138] = 0.2 end, "DisplayVHF1mode", 2 },
    { function() sim.args[149] = 0.1 end, "DisplayVHF2master", 1 },
    { function() sim.args[168] = 0.3 end, "DisplayUHFmaster", 3 },
  }) do
    local rec = sim:cycle()
    T.eq(rec.count[c[2]], nil, c[2] .. " sent while nothing changed")
    c[1]()
    for _ = 1, RADIO_CYCLES do sim:frame() end
    T.eq(rec.calls[c[2]] and rec.calls[c[2]][1], c[3], c[2] .. " within " .. RADIO_CYCLES .. " cycles")
    T.eq(rec.count[c[2]], 1, c[2] .. " calls")
  end
  sim:stop()
end)

---------------------------------------------------------------------------------------------
-- Objects for the tactical display

-- The reports of one report of the objects: the activity reads the lists, and the frames
-- after it make the reports, a slice a frame, until the count is sent. Returns slot ->
-- { name, id, lat }, the count, and the frames it took (at most `frames`, default 100).
local function reports(sim, frames)
  local rec = sim.rec
  rec.entities = {}
  rec.calls.RepNbrEntityPosRep = nil
  sim:activity()
  local took = 0
  while not rec.calls.RepNbrEntityPosRep and took < (frames or 100) do
    sim:frame()
    took = took + 1
  end
  local by = {}
  for _, a in ipairs(rec.entities) do by[a[1]] = { name = a[9], id = a[10], lat = a[3] } end
  local c = rec.calls.RepNbrEntityPosRep
  return by, c and c[1], took
end

local function slotOfId(by, id)
  for slot, r in pairs(by) do if r.id == id then return slot end end
end

T.case("units and weapons in flight are reported by type name, slot 0 never, count covers the highest slot", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record" }
  sim:start()
  sim.units = { [1] = sim.self, [101] = sim:object("Su-25T", 2000, 0),
                [102] = sim:object("T-72B", 500, 500) }
  sim.ballistic = { [501] = sim:object("9M311", 1000, 0) }
  sim:frame()
  local by, count = reports(sim)
  T.check(by[0] == nil, "slot 0 reported as an entity")
  T.eq(slotOfId(by, 1), nil, "own aircraft reported as an entity")
  local slots = {}
  for _, id in ipairs({ 101, 102, 501 }) do
    local slot = slotOfId(by, id)
    T.check(slot and slot >= 1 and slot <= 3 and not slots[slot], "slot of " .. id .. ": " .. tostring(slot))
    if slot then slots[slot] = true end
  end
  T.eq(by[slotOfId(by, 101) or 0] and by[slotOfId(by, 101)].name, "Su-25T", "name is the type name, not the unit name")
  T.eq(by[slotOfId(by, 501) or 0] and by[slotOfId(by, 501)].name, "9M311", "weapon's type name")
  T.eq(count, 4, "count")
  sim:stop()
end)

T.case("an object keeps its slot while it exists, whatever the list's order; freed slots are cleared and reused", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record" }
  sim:start()
  local objs = {}
  for i = 1, 6 do objs[200 + i] = sim:object("unit" .. i, 1000 * i, 0) end
  local function list(ids)                -- a new table each time, filled in the given order
    local t = {}
    for _, id in ipairs(ids) do t[id] = objs[id] end
    return t
  end
  sim.units = list({ 201, 202, 203, 204, 205, 206 })
  sim:frame()
  local by, count = reports(sim)
  local first = {}
  for id = 201, 206 do first[id] = slotOfId(by, id) end
  T.eq(count, 7, "count with six")
  -- The same objects listed in other orders: the same slots.
  for _, order in ipairs({ { 206, 205, 204, 203, 202, 201 }, { 203, 201, 206, 202, 205, 204 } }) do
    sim.units = list(order)
    sim.t = sim.t + 1
    by = reports(sim)
    for id = 201, 206 do T.eq(slotOfId(by, id), first[id], "slot of " .. id .. " after reordering") end
  end
  -- 202 vanishes: its slot is cleared (id 0), the count still covers 206's slot.
  sim.units = list({ 201, 203, 204, 205, 206 })
  sim.t = sim.t + 1
  by, count = reports(sim)
  T.eq(by[first[202]] and by[first[202]].id, 0, "freed slot cleared with id 0")
  T.eq(count, 7, "count while the highest slot is still in use")
  -- A new object takes the freed slot.
  objs[207] = sim:object("newcomer", 100, 0)
  sim.units = list({ 207, 201, 203, 204, 205, 206 })
  sim.t = sim.t + 1
  by, count = reports(sim)
  T.eq(slotOfId(by, 207), first[202], "newcomer's slot")
  for _, id in ipairs({ 201, 203, 204, 205, 206 }) do
    T.eq(slotOfId(by, id), first[id], "slot of " .. id .. " after the newcomer")
  end
  -- The highest slot's object vanishes: the count comes down to the highest slot in use.
  local top, topId = 0, nil
  for id, s in pairs(first) do if s > top and id ~= 202 then top, topId = s, id end end
  local rest = {}
  for _, id in ipairs({ 207, 201, 203, 204, 205, 206 }) do if id ~= topId then rest[#rest + 1] = id end end
  sim.units = list(rest)
  sim.t = sim.t + 1
  by, count = reports(sim)
  T.eq(count, top, "count after the highest slot was freed")
  sim:stop()
end)

T.case("objects out of range are not reported; 500 objects fill the 255 slots, 40 of them weapons", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record" }
  sim:start()
  local units = { [900] = sim:object("far away", 150000, 0) }
  for i = 1, 440 do units[1000 + i] = sim:object("u" .. i, (i % 40) * 1500, math.floor(i / 40) * 1500) end
  local ballistic = {}
  for i = 1, 60 do ballistic[5000 + i] = sim:object("9M311", i * 700, 300) end
  sim.units, sim.ballistic = units, ballistic
  sim:frame()
  local by, count, frames = reports(sim)
  -- the work of 501 objects and 255 reports spread over a bounded number of frames: the
  -- scan (CONFIG.scanPerFrame), the new objects taking slots (64 a frame), the sends
  -- (CONFIG.sendsPerFrame)
  local bound = math.ceil(501 / 75) + math.ceil(255 / 64) + math.ceil(255 / 12) + 2
  T.check(frames <= bound, "the report took " .. frames .. " frames, more than " .. bound)
  T.check(frames > 2, "the report took " .. frames .. " frames: not spread")
  T.eq(slotOfId(by, 900), nil, "object 150 km away")
  local highest, n, weapons = 0, 0, 0
  for slot, r in pairs(by) do
    n = n + 1
    if slot > highest then highest = slot end
    if r.name == "9M311" then weapons = weapons + 1 end
  end
  T.eq(highest, 255, "highest slot")
  T.eq(n, 255, "objects reported")
  T.eq(weapons, 40, "weapons reported")
  T.eq(count, 256, "count")
  -- The nearest weapons were chosen.
  for i = 1, 40 do T.check(slotOfId(by, 5000 + i), "weapon " .. i .. " (" .. i * 0.7 .. " km) missing") end
  sim:stop()
end)

T.case("a report's work is spread evenly over the interval and ends within it", function()
  -- { objects, most objects looked at in a frame after the first report, whether a report
  -- ends within the second }: those of the last report over half the interval's 50 frames
  -- (at least 10, at most CONFIG.scanPerFrame 75: 3000 objects take longer than a second)
  for _, c in ipairs({ { 200, 10, true }, { 1000, 40, true }, { 3000, 75, false } }) do
    local sim = Sim.new{ script = SCRIPT, panels = "record" }
    sim:start()
    -- objects that count how often the scan (LatLongAlt) and the sends (Heading) read them
    local looked, sent = 0, 0
    local units = {}
    for i = 1, c[1] do
      local o = sim:object("T-72B", (i % 50) * 900, math.floor(i / 50) * 900)
      local lla, heading = o.LatLongAlt, o.Heading
      o.LatLongAlt, o.Heading = nil, nil
      units[1000 + i] = setmetatable(o, { __index = function(_, k)
        if k == "LatLongAlt" then looked = looked + 1 return lla end
        if k == "Heading" then sent = sent + 1 return heading end
      end })
    end
    sim.units = units
    local reports, most, nextActivity = 0, 0, 0
    for frame = 1, 50 * 6 do                       -- six seconds at 50 frames a second
      if sim.t >= nextActivity then
        if frame > 1 and c[3] then
          T.check(sim.rec.calls.RepNbrEntityPosRep, c[1] .. " objects: the report of second "
                  .. reports .. " did not end within it (frame " .. frame .. ", t " .. sim.t .. ")")
        end
        sim.rec.calls.RepNbrEntityPosRep = nil
        reports = reports + 1
        nextActivity = sim:activity()
      end
      looked, sent = 0, 0
      sim:frame()
      local scanned = looked - sent                -- a send reads LatLongAlt too
      T.check(scanned <= 75, c[1] .. " objects: " .. scanned .. " looked at in frame " .. frame)
      if reports > 1 and scanned > most then most = scanned end
    end
    T.check(most <= c[2], c[1] .. " objects: up to " .. most .. " looked at in a frame, more than " .. c[2])
    T.check(most >= c[2] * 0.5, c[1] .. " objects: only " .. most .. " looked at in a frame: too slow")
    sim:stop()
  end
end)

---------------------------------------------------------------------------------------------
-- Chaining

T.case("the other tool's handlers are called every time, also when our part fails", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record", other = true }
  local o = sim.other
  sim:start()
  for _ = 1, 10 do sim:frame() end
  T.eq(o.count.LuaExportStart, 1, "their start")
  T.eq(o.count.LuaExportBeforeNextFrame, 10, "their before-frame")
  T.eq(o.count.LuaExportAfterNextFrame, 10, "their after-frame")
  T.check((sim.rec.count.ADIStatus or 0) > 0, "our cycle did not run")
  sim.rec.fail.FuelStatus = true
  sim.rec.fail.GetBox1Data = true
  for _ = 1, 5 do sim:frame() end
  T.eq(o.count.LuaExportBeforeNextFrame, 15, "their before-frame while ours fails")
  T.eq(o.count.LuaExportAfterNextFrame, 15, "their after-frame while ours fails")
  local failures = 0
  for _, l in ipairs(sim.logLines) do if l:find("fails on purpose", 1, true) then failures = failures + 1 end end
  T.check(failures >= 1 and failures <= 2, "our failures written " .. failures .. " times, not once each")
  sim:stop()
  T.eq(o.count.LuaExportStop, 1, "their stop")
end)

T.case("an error of the other tool still reaches the simulator, after our part ran", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record", other = true }
  sim:start()
  sim.other.fail.LuaExportAfterNextFrame = true
  sim.rec.count.ADIStatus = 0
  local ok, err = pcall(LuaExportAfterNextFrame)
  T.check(not ok and tostring(err):find("fails on purpose", 1, true), "their error was swallowed")
  T.eq(sim.rec.count.ADIStatus, 1, "our cycle before their error")
  sim.other.fail.LuaExportAfterNextFrame = nil
  sim:stop()
end)

T.case("LuaExportActivityNextEvent returns the earliest time and calls theirs when theirs is due", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record", other = true }
  local o = sim.other
  sim:start()
  sim.t = 0
  T.eq(sim:activity(), 1, "next time at 0 (ours 1, theirs 5)")
  T.eq(o.count.LuaExportActivityNextEvent, 1, "theirs called at 0")
  for t = 1, 4 do sim.t = t; sim:activity() end
  T.eq(o.count.LuaExportActivityNextEvent, 1, "theirs called before its time")
  sim.t = 5
  T.eq(sim:activity(), 6, "next time at 5")
  T.eq(o.count.LuaExportActivityNextEvent, 2, "theirs called at its time")
  T.eq(o.lastActivity, 5, "time given to theirs")
  -- Theirs ends (returns the time it was given): never called again; ours goes on.
  o.activityEnds = true
  sim.t = 10
  T.eq(sim:activity(), 11, "next time when theirs ended")
  sim.t = 11
  sim:activity()
  T.eq(o.count.LuaExportActivityNextEvent, 3, "theirs called after it ended")
  sim:stop()
  -- Without the panel: their times alone.
  local bare = Sim.new{ script = SCRIPT, panels = "none", other = true }
  bare:start()
  bare.t = 3
  T.eq(bare:activity(), 8, "next time without the panel")
  bare:stop()
  package.cpath = CPATH
end)

T.case("two missions in a row: the module is loaded anew and the slots start over", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record", other = true }
  for mission = 1, 2 do
    sim:start()
    T.eq(sim.requires, mission, "module entries in mission " .. mission)
    sim.rec.count.ADIStatus = 0
    sim.units = { [300 + mission] = sim:object("unit", 1000, 0) }
    sim:frame()
    T.eq(sim.rec.count.ADIStatus, 1, "cycle in mission " .. mission)
    local by, count = reports(sim)
    T.eq(slotOfId(by, 300 + mission), 1, "first object's slot in mission " .. mission)
    T.eq(count, 2, "count in mission " .. mission)
    sim.rec.count.EOapp = 0
    sim:stop()
    T.eq(sim.rec.count.EOapp, 1, "EOapp at the end of mission " .. mission)
  end
  T.eq(sim.other.count.LuaExportStart, 2, "their starts")
  T.eq(sim.other.count.LuaExportStop, 2, "their stops")
end)

T.case("without Tormikade.dll the other tools work and one line is logged", function()
  local sim = Sim.new{ script = SCRIPT, panels = "none", other = true }
  local o = sim.other
  for _ = 1, 2 do
    local ok, err = pcall(function()
      sim:start()
      for _ = 1, 5 do sim:frame(); sim:activity() end
      sim:stop()
    end)
    T.check(ok, "a handler raised an error: " .. tostring(err))
  end
  T.eq(o.count.LuaExportStart, 2, "their starts")
  T.eq(o.count.LuaExportBeforeNextFrame, 10, "their before-frames")
  T.eq(o.count.LuaExportAfterNextFrame, 10, "their after-frames")
  T.eq(o.count.LuaExportStop, 2, "their stops")
  T.eq(#sim.logLines, 1, "log lines")
  T.check(sim.logLines[1] and sim.logLines[1]:find("not loaded", 1, true), "log line " .. T.show(sim.logLines[1]))
  package.cpath = CPATH
end)

T.case("a DLL of another version, or one that cannot write its log, is told once in dcs.log", function()
  T.eq(Sim.VERSION, T.VERSION, "the stand-in's version")
  local sim = Sim.new{ script = SCRIPT, panels = "record" }
  rawset(sim.rec.panels, "version", "0.8.0")
  rawset(sim.rec.panels, "logWritable", false)
  for _ = 1, 2 do  -- two missions: told once
    sim:start()
    sim:frame()
    sim:stop()
  end
  local said = table.concat(sim.logLines, " | ")
  local versions, logs, loaded = 0, 0, 0
  for _, line in ipairs(sim.logLines) do
    if line:find("this script is version " .. T.VERSION .. ", Tormikade.dll is version 0.8.0", 1, true) then versions = versions + 1 end
    if line:find("cannot write its log C:\\Users\\pilot\\", 1, true) then logs = logs + 1 end
    if line:find("panel loaded; settings C:\\Users\\pilot\\Saved Games\\DCS\\Scripts\\Tormikade\\Brasselin.ini, log ", 1, true) then
      loaded = loaded + 1
    end
  end
  T.eq(versions, 1, "lines on the versions (" .. said .. ")")
  T.eq(logs, 1, "lines on the log (" .. said .. ")")
  T.eq(loaded, 2, "lines naming the files, one a mission (" .. said .. ")")
  local logged = 0
  for _, text in ipairs(sim.rec.protocol) do
    if text:find("Tormikade.dll is version 0.8.0", 1, true) then logged = logged + 1 end
  end
  T.eq(logged, 1, "the versions in Brasselin.log")
end)

T.case("without other tools the script installs working handlers of its own", function()
  local sim = Sim.new{ script = SCRIPT, panels = "record" }
  sim:start()
  sim:frame()
  T.eq(sim.rec.count.ADIStatus, 1, "cycle")
  T.eq(sim:activity(), sim.t + 1, "next time")
  sim:stop()
end)


---------------------------------------------------------------------------------------------
-- What the boxes and knobs set in the cockpit: the recording stand-in hands back values, the
-- simulated cockpit (export/a10c_cockpit.lua) takes the script's clicks.

T.case("wheel steps: the shortest way round a wheel that wraps, straight on one that does not", function()
  local steps = TormikadeExport.wheelSteps
  for _, c in ipairs({
    { 1, 4, 13, 3 }, { 4, 1, 13, -3 }, { 1, 12, 13, -2 }, { 12, 1, 13, 2 }, { 0, 6, 13, 6 },
    { 0, 7, 13, -6 }, { 9, 0, 10, 1 }, { 0, 9, 10, -1 }, { 2, 8, 10, -4 }, { 5, 5, 13, 0 },
    { 3, 15, nil, 12 }, { 15, 3, nil, -12 }, { 12, 12, nil, 0 },
  }) do
    T.eq(steps(c[1], c[2], c[3]), c[4], "steps from " .. c[1] .. " to " .. c[2] .. " on " .. tostring(c[3]))
  end
  local half = steps(0, 5, 10)
  T.check(half == 5 or half == -5, "half way round a wheel of 10: " .. T.show(half))
end)

-- A cockpit as the aircraft is parked: UHF off on 300.000 MNL, VHF AM on 121.000 MAN, TACAN
-- 19 OFF, heading bug and course at 0, 29.92 inHg.
local PARKED = { [162] = 0.1, [135] = 0.2, [143] = 0.6, [144] = 0.1, [264] = 0.1, [265] = 0.9,
                 [56] = 0.2, [57] = 0.9, [58] = 0.9, [59] = 0.2, [18] = -1 }
local function cockpitSim(kind)
  local sim = Sim.new{ script = SCRIPT, panels = "record", cockpit = kind or "A-10C" }
  for n, v in pairs(PARKED) do sim.args[n] = v end
  sim:start()
  return sim
end
-- Hands back the values (Get function -> value, or a list of values) and runs frames until
-- the script clicks no more (at most limit frames); returns the frames that clicked and the
-- most clicks in one frame.
local function handOver(sim, values, limit)
  for name, v in pairs(values) do
    sim.rec.handBack[name] = type(v) == "table" and v or { v }
  end
  local busy, most, quiet = 0, 0, 0
  for _ = 1, limit or 100 do
    local before = #sim.clicks
    sim:frame()
    local n = #sim.clicks - before
    if n > 0 then busy, quiet = busy + 1, 0 else quiet = quiet + 1 end
    if n > most then most = n end
    if quiet > 10 then break end
  end
  return busy, most
end
local function digits(sim, args)
  local out = {}
  for i, n in ipairs(args) do out[i] = math.floor((sim.args[n] or 0) * 10 + 0.5) end
  return table.concat(out, " ")
end
local function tacanWindow(sim)
  return ((sim.args[263] or 0) > 0.05 and 100 or 0) + math.floor((sim.args[264] or 0) * 10 + 0.5) * 10
         + math.floor((sim.args[265] or 0) * 10 + 0.5)
end
local function linesWith(sim, text) return sim:lines(text) end

-- Each case: what the boxes hand back, what the cockpit must show then ({ check, expected }),
-- and the clicks the script takes (the fewest that get there).
local SETTINGS = {
  { "TACAN 44 T/R from 19 OFF", { GetTACANmode = 1427, GetTACANchan = 44 },
    { { tacanWindow, 44 }, { function(s) return s.args[262] end, 0.2 } }, 1 + 3 + 5 },
  { "TACAN 129 from 19: down round the tens wheel", { GetTACANchan = 129 },
    { { tacanWindow, 129 } }, 2 + 0 },
  { "TACAN 120 from 19", { GetTACANchan = 120 }, { { tacanWindow, 120 } }, 2 + 1 },
  { "UHF 251.000 MAIN MNL from 300.000 OFF", { GetBox2master = 1, GetBox2mode = 0, GetBox2Data = 251000000 },
    { { function(s) return digits(s, { 168, 167, 162, 163, 164, 165, 166 }) end, "1 0 0 5 1 0 0" },
      { function() return GetDevice(54):get_frequency() end, 251000000 } }, 1 + 3 },
  { "UHF 399.900 BOTH PRESET", { GetBox2master = 2, GetBox2mode = 1, GetBox2Data = 399900000 },
    { { function(s) return digits(s, { 168, 167, 162, 163, 164, 165, 166 }) end, "2 1 1 9 9 9 0" } }, 2 + 3 },
  { "VHF AM 124.525 MAN from 121.000", { GetBox1master = 2, GetBox1Data = 124525000 },
    { { function() return GetDevice(55):get_frequency() end, 124525000 },
      { function(s) return s.args[135] end, 0.2 } }, 0 + 0 + 3 + 5 + 1 },
  { "VHF AM 151.950 EMER AM", { GetBox1master = 1, GetBox1Data = 151950000 },
    { { function(s) return math.floor(s.args[143] * 20 + 0.5) .. " " .. digits(s, { 144, 145 }) .. " "
          .. math.floor(s.args[146] * 4 + 0.5) end, "15 1 9 2" },
      { function(s) return s.args[135] end, 0.1 } }, 1 + 3 + 0 + 9 + 2 },
}

for _, c in ipairs(SETTINGS) do
  T.case("boxes to the cockpit: " .. c[1], function()
    local sim = cockpitSim()
    local busy, most = handOver(sim, c[2])
    for i, want in ipairs(c[3]) do
      local got = want[1](sim)
      if type(want[2]) == "number" then near(got, want[2], "cockpit check " .. i)
      else T.eq(got, want[2], "cockpit check " .. i) end
    end
    T.eq(#sim.clicks, c[4], "clicks (" .. table.concat(sim:scriptClicks(), ", ") .. ")")
    T.check(most <= 4, "at most 4 clicks a frame, " .. most .. " seen")
    -- Handed over again, the same setting clicks nothing: the cockpit already shows it.
    local before = #sim.clicks
    handOver(sim, c[2])
    T.eq(#sim.clicks - before, 0, "clicks for a setting the cockpit already shows")
    sim:stop()
  end)
end

T.case("boxes to the cockpit: the wheels are stepped across frames, each click after the last one showed", function()
  local sim = cockpitSim()
  local lag = {}                  -- the channel window shows a click two frames late
  local click74 = GetDevice(74).performClickableAction
  GetDevice(74).performClickableAction = function(self, cmd, v)
    lag[#lag + 1] = { sim.t + 0.035, cmd, v }
  end
  local frame = sim.frame
  function sim:frame()
    for i = #lag, 1, -1 do
      if self.t >= lag[i][1] then
        local l = table.remove(lag, i)
        click74(GetDevice(74), l[2], l[3])
      end
    end
    frame(self)
  end
  local busy = handOver(sim, { GetTACANchan = 77 })    -- from 19: tens 1 -> 7 down, ones 9 -> 7
  T.eq(tacanWindow(sim), 77, "channel window")
  T.eq(#sim.clicks, 6 + 2, "clicks: no overshoot while the window lags")
  T.check(busy >= 6, "the steps came in " .. busy .. " frames")
  sim:stop()
end)

T.case("boxes to the cockpit: what the pilot then sets with the mouse stays", function()
  local sim = cockpitSim()
  handOver(sim, { GetTACANchan = 44, GetBox2Data = 251000000 })
  local before = #sim.clicks
  sim:pilot(74, 3001, 0.1)                  -- 54 with the mouse
  sim:pilot(54, 3004, 0.5)                  -- 255.000
  for _ = 1, 200 do sim:frame() end
  T.eq(tacanWindow(sim), 54, "TACAN channel after the pilot's click")
  T.eq(GetDevice(54):get_frequency(), 255000000, "UHF frequency after the pilot's click")
  T.eq(#sim:scriptClicks() - before, 0, "the script's clicks after the pilot's")
  sim:stop()
end)

T.case("knobs to the cockpit: one notch a detent, the sign the direction, a fast turn counts for more", function()
  local sim = cockpitSim()
  -- three heading detents one way, two back; the panel hands back n^4/300 for n detents
  handOver(sim, { GetHdgBug = { 1 / 300, 1 / 300, 1 / 300, -1 / 300, -1 / 300 } })
  T.eq(table.concat(sim:scriptClicks(45), ", "),
       "45 3001 0.10, 45 3001 0.10, 45 3001 0.10, 45 3001 -0.10, 45 3001 -0.10", "heading clicks")
  near(sim.args[36] * 360, 1, "heading bug, degrees")
  -- two course detents in one report of the board: 16 detents' worth
  handOver(sim, { GetCrsDev = -16 / 300 })
  local heading = sim:scriptClicks(45)
  T.eq(heading[#heading], "45 3002 -1.60", "fast course turn")
  near((sim.args[47] - 1) * 360, -16, "course arrow, degrees")
  -- two altimeter detents: 29.92 -> 29.94
  handOver(sim, { GetAltimeter = 2 })
  T.eq(table.concat(sim:scriptClicks(35), ", "), "35 3001 0.08", "altimeter clicks")
  T.eq(digits(sim, { 56, 57, 58, 59 }), "2 9 9 4", "pressure window")
  sim:stop()
end)

T.case("the A-10C II: the VHF1 box sets the ARC-210 on device 55 by its own numbers, never the ARC-186's", function()
  local sim = cockpitSim("A-10C_2")
  handOver(sim, { GetBox1master = 2, GetBox1Data = 124525000, GetBox2Data = 251000000 })
  T.eq(digits(sim, { 553, 554, 555, 556, 557, 558 }), "3 1 2 4 5 1", "ARC-210 secondary switch and selectors")
  T.eq(GetDevice(55):get_frequency(), 124525000, "ARC-210 frequency")
  T.eq(GetDevice(54):get_frequency(), 251000000, "UHF frequency")
  local arc210 = { [3017] = 1, [3019] = 1, [3021] = 1, [3023] = 1, [3025] = 1, [3043] = 1, [3044] = 1 }
  for _, c in ipairs(sim.clicks) do
    if c[1] == 55 then T.check(arc210[c[2]], "command " .. c[2] .. " sent to the ARC-210") end
  end
  -- EMER FM has no position on the ARC-210's secondary switch: nothing, and one line
  local before = #sim.clicks
  handOver(sim, { GetBox1master = { 0, 2, 0 } })
  T.eq(#sim.clicks - before, 0, "clicks for EMER FM")
  T.eq(linesWith(sim, "ARC-210 EMER FM has no position"), 1, "lines for EMER FM")
  sim:stop()
  -- arg 998 tells the A-10C II as well
  local other = cockpitSim("A-10C_2")
  other.self.Name = "A-10C"
  other.args[998] = 1
  handOver(other, { GetBox1Data = 124525000 })
  T.eq(digits(other, { 554, 555, 556, 557, 558 }), "1 2 4 5 1", "ARC-210 selectors with arg 998")
  for _, c in ipairs(other.clicks) do T.check(arc210[c[2]], "command " .. c[2] .. " with arg 998") end
  other:stop()
end)

T.case("in another aircraft, or in none, the boxes and knobs click nothing", function()
  for _, name in ipairs({ "F-16C_50", "Su-25T", false }) do
    local sim = cockpitSim()
    if name then sim.self.Name = name else LoGetSelfData = function() return nil end end
    local all = { GetBox2master = { 1, 2 }, GetBox2mode = 0, GetBox2Data = 251000000, GetBox1master = 2,
                  GetBox1Data = 124525000, GetTACANmode = 1427, GetTACANchan = 44,
                  GetHdgBug = 1 / 300, GetCrsDev = 1 / 300, GetAltimeter = 1 }
    handOver(sim, all, 30)
    T.eq(#sim.clicks, 0, "clicks in " .. tostring(name))
    T.eq(linesWith(sim, "the boxes and knobs set nothing in"), 1, "lines in " .. tostring(name))
    sim:stop()
  end
end)

T.case("a spectator who takes an A-10C, or a pilot who leaves an F-16 for one: the cockpit takes the boxes' settings", function()
  for _, before in ipairs({ false, "F-16C_50" }) do
    local sim = cockpitSim()
    local seat = LoGetSelfData
    if before then sim.self.Name = before else LoGetSelfData = function() return nil end end
    handOver(sim, { GetTACANchan = { 77, 44 }, GetBox2Data = 251000000, GetHdgBug = 1 / 300 }, 30)
    T.eq(#sim.clicks, 0, "clicks before the seat is taken (" .. tostring(before) .. ")")
    LoGetSelfData, sim.self.Name = seat, "A-10C"
    for _ = 1, 30 do sim:frame() end        -- the aircraft is looked at every 30 frames
    handOver(sim, {}, 100)
    T.eq(tacanWindow(sim), 44, "TACAN channel once seated (" .. tostring(before) .. ")")
    T.eq(GetDevice(54):get_frequency(), 251000000, "UHF frequency once seated")
    T.eq(#sim:scriptClicks(45), 0, "heading knob turns kept for later")
    sim:stop()
  end
end)

T.case("a value the boxes should never hand back is logged once and clicks nothing", function()
  local nan = 0 / 0
  local BAD = {
    { "GetTACANchan", { 5, 130, 44.5, nan, -44 } }, { "GetTACANmode", { 1426, 1430, 3.5, nan } },
    { "GetBox2master", { 4, -2, 1.5, nan } }, { "GetBox2mode", { 3, nan } },
    { "GetBox2Data", { 224900000, 400000000, 251010000, nan, 1e300 } },
    { "GetBox1Data", { 115975000, 152000000, 124510000, nan } }, { "GetBox1master", { 4, nan } },
    { "GetHdgBug", { nan, 1 / 0 } }, { "GetCrsDev", { -1 / 0 } }, { "GetAltimeter", { nan } },
  }
  for _, b in ipairs(BAD) do
    local sim = cockpitSim()
    for _, v in ipairs(b[2]) do
      handOver(sim, { [b[1]] = { v, v } }, 15)   -- each value twice: logged once
      T.eq(linesWith(sim, " " .. tostring(v) .. " from the boxes is out of range"), 1,
           b[1] .. " " .. tostring(v) .. ": lines")
    end
    T.eq(#sim.clicks, 0, b[1] .. ": clicks")
    sim:stop()
  end
end)

-- What the hand-over costs the simulator's frame (printed, not judged): every box setting
-- changed at once, back and forth, against frames with nothing to set.
local handOverCost
T.case("what stepping the cockpit costs a frame", function()
  local sim = cockpitSim()
  local function timed(values, frames)
    for name, v in pairs(values) do sim.rec.handBack[name] = { v } end
    local c0 = os.clock()
    for _ = 1, frames do LuaExportBeforeNextFrame() end
    return (os.clock() - c0) / frames * 1e6
  end
  local idle = timed({}, 20000)
  local busy, n = 0, 0
  for i = 1, 100 do
    local odd = i % 2 == 1
    busy = busy + timed({ GetTACANchan = odd and 77 or 19, GetTACANmode = odd and 1429 or 1425,
                          GetBox2Data = odd and 399900000 or 225000000, GetBox2master = odd and 3 or 0,
                          GetBox1Data = odd and 151950000 or 116000000, GetBox1master = odd and 3 or 2 }, 40)
    n = n + 1
  end
  T.eq(tacanWindow(sim), 19, "TACAN channel after the last hand-over")
  handOverCost = string.format("the boxes' hand-back %.1f us a frame with nothing to set, %.1f us a frame"
                               .. " while every box setting is stepped into the cockpit", idle, busy / n)
  sim:stop()
end)
if handOverCost then print("INFO cost: " .. handOverCost) end

T.case("a control that does not follow is given up after a few clicks, with one line", function()
  local sim = cockpitSim()
  sim.frozen[74] = true                     -- the TACAN panel does not follow
  handOver(sim, { GetTACANchan = 44 }, 200)
  T.check(#sim.clicks >= 2 and #sim.clicks <= 8, #sim.clicks .. " clicks before giving up")
  T.eq(linesWith(sim, "TACAN channel 44: the cockpit did not follow, given up"), 1, "lines")
  local before = #sim.clicks
  for _ = 1, 100 do sim:frame() end
  T.eq(#sim.clicks - before, 0, "clicks after giving up")
  sim:stop()
  -- A UHF whose selectors need power: its frequency handed over with the switch to MAIN in
  -- the same cycle is tuned; the switch back at OFF, a new frequency is given up.
  sim = cockpitSim()
  sim.uhfNeedsPower = true
  handOver(sim, { GetBox2master = 1, GetBox2Data = 251000000 })
  T.eq(GetDevice(54):get_frequency(), 251000000, "frequency handed over with MAIN")
  handOver(sim, { GetBox2master = 0 })
  handOver(sim, { GetBox2Data = 255000000 }, 200)
  T.eq(GetDevice(54):get_frequency(), 251000000, "frequency with the radio off")
  T.eq(linesWith(sim, "UHF frequency 255.000: the cockpit did not follow, given up"), 1, "lines for the radio off")
  sim:stop()
end)

---------------------------------------------------------------------------------------------
-- With the real module: two missions, and what a cycle costs with 500 objects.

local function copy(from, to)
  local data = assert(T.read_file(from), "no " .. from)
  T.write_file(to, data)
end

local function measure(sim, frames, reports_)
  local c0 = os.clock()
  for _ = 1, frames do LuaExportBeforeNextFrame(); LuaExportAfterNextFrame(); sim.t = sim.t + 0.02 end
  local perFrame = (os.clock() - c0) / frames * 1e6
  c0 = os.clock()
  for _ = 1, reports_ do sim.t = sim.t + 1; LuaExportActivityNextEvent(sim.t) end
  local perReport = (os.clock() - c0) / reports_ * 1e6
  return perFrame, perReport
end

copy("Tormikade.dll", "Config\\Export\\Tormikade.dll")
package.cpath = ".\\no such folder\\?.dll"   -- only the script's own Config\Export path
local costLine
T.case("with Tormikade.dll: two missions start and stop the panel, the log shows the script", function()
  local sim = Sim.new{ script = SCRIPT, panels = "dll", other = true }
  for mission = 1, 2 do
    sim:start()
    T.eq(type(Panels), "table", "Panels in mission " .. mission)
    for _ = 1, 20 do sim:frame(); sim:activity() end
    if mission == 2 then
      local units = {}
      for i = 1, 400 do units[1000 + i] = sim:object("T-72B", (i % 20) * 2000, math.floor(i / 20) * 2000) end
      local ballistic = {}
      for i = 1, 100 do ballistic[5000 + i] = sim:object("9M311", i * 300, 0) end
      sim.units, sim.ballistic = units, ballistic
      local frame, report = measure(sim, 300, 20)
      costLine = string.format("panel cycle %.0f us a frame, report of 500 objects %.0f us a second",
                               frame, report)
    end
    sim:stop()
    local log = T.read_log()
    local expected = T.start_lines(false)
    expected[#expected + 1] = { 16, "Export.lua: started" }
    expected[#expected + 1] = { 16, "Export.lua: A-10C, cockpit arguments" }
    expected[#expected + 1] = { 16, "Export.lua: stopped" }
    for _, x in ipairs(T.SHUT_DOWN) do expected[#expected + 1] = x end
    if log then T.log_is(log.entries, expected, "Brasselin.log of mission " .. mission) end
  end
  T.eq(sim.other.count.LuaExportAfterNextFrame, 340, "their after-frames")
  T.eq(#sim.logLines, 2, "dcs.log lines (one a mission)")
end)
if costLine then print("INFO cost: " .. costLine) end

T.done()
