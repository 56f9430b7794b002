-- layout: export
-- kits: iow spin
-- The boxes and knobs set the A-10C: the pilot's export script feeds the module in a
-- simulated cockpit whose controls take the script's clicks, while the board emulators play
-- the radio boxes, the TACAN box and the knobs. Each setting ends in the cockpit and shows on
-- the panel; what the pilot then sets with the mouse stays.
local T, B = dofile("boards.lua")

local sim = B.fly([[
board 0x1503
board 0x1500
# radio boxes: UHF 251.0 MAIN, manual; VHF1 mode switch 2 (MAN), 124.525
report 100 1 00 C2 AE 94 F5 FD B3 FF
# TACAN box: T/R (both mode contacts closed), channel 44 (tens 4 on port 2 bit 1, units 4 on
# port 3 bit 1)
report 100 2 00 3F FF FD FD
]], [[
board 0x1200
# three heading detents one way and two back, then two altimeter detents, reports 300 ms
# apart so that the script fetches each by itself
turn 2500 1 1 0 0 0
turn 2800 1 1 0 0 0
turn 3100 1 1 0 0 0
turn 3400 1 -1 0 0 0
turn 3700 1 -1 0 0 0
turn 4000 1 0 0 1 0
turn 4300 1 0 0 1 0
# a report without a turn: once it is read, every turn before it has been sent
turn 4600 1 0 0 0 0
]])
if not sim then return T.done() end
-- The cockpit as parked: UHF off on 300.000, VHF AM on 121.000 MAN, TACAN 19 OFF, 29.92.
for n, v in pairs({ [162] = 0.1, [135] = 0.2, [143] = 0.6, [144] = 0.1, [264] = 0.1, [265] = 0.9,
                    [56] = 0.2, [57] = 0.9, [58] = 0.9, [59] = 0.2, [18] = -1 }) do
  sim.args[n] = v
end

local function digit(n) return math.floor((sim.args[n] or 0) * 10 + 0.5) end
local function tacan() return (digit(263) > 0 and 100 or 0) + digit(264) * 10 + digit(265) end
local function sum(device, command)
  local total = 0
  for _, c in ipairs(sim.clicks) do
    if c[1] == device and c[2] == command then total = total + c[3] end
  end
  return total
end

-- { what, the cockpit is there, checks once it is there }
local CASES = {
  { "the TACAN box on 44 T/R: the cockpit shows 44 and T/R, the panel's TACAN read-out 044",
    function() return tacan() == 44 and digit(262) == 2 end,
    function()
      B.frames(sim, function() return false end, 0.1)     -- the panel's next cycles
      local m = sim.shown.MiscParams
      T.eq(m and m[6], 44, "TACAN channel on the panel")
      T.eq(m and m[5], 0.2, "TACAN mode knob on the panel")
      T.eq(sim.args[258], nil, "X/Y switch touched")
    end },
  { "the UHF box on 251.000 MAIN MNL: the radio is on and tuned to it",
    function() return GetDevice(54):get_frequency() == 251000000 and digit(168) == 1 end,
    function()
      T.eq(digit(167), 0, "UHF mode dial (MNL)")
      B.frames(sim, function() return false end, 0.1)
      T.eq(sim.shown.DisplayUHFfrq and sim.shown.DisplayUHFfrq[1], 251000000, "UHF read-out on the panel")
      T.eq(sim.shown.DisplayUHFmaster and sim.shown.DisplayUHFmaster[1], 1, "UHF function knob on the panel")
    end },
  { "the VHF1 box on 124.525 MAN: the VHF AM radio is tuned to it",
    function() return GetDevice(55):get_frequency() == 124525000 end,
    function()
      T.eq(digit(135), 2, "frequency selection dial (MAN)")
      B.frames(sim, function() return false end, 0.1)
      T.eq(sim.shown.DisplayVHF1frq and sim.shown.DisplayVHF1frq[1], 124525000, "VHF1 read-out on the panel")
    end },
  { "three heading detents one way and two back: the bug one degree on, one notch a detent",
    function() return math.abs(sum(45, 3001) - 0.1) < 1e-9 and B.record_time("read 1 0 0 0 0 00", B.SPIN_RECORD) end,
    function()
      T.check(math.abs(sim.args[36] * 360 - 1) < 1e-6, "heading bug at " .. sim.args[36] * 360 .. " degrees")
      local ups, downs = 0, 0
      for _, c in ipairs(sim.clicks) do
        if c[1] == 45 then
          if c[3] > 0 then ups = ups + c[3] else downs = downs - c[3] end
        end
      end
      T.check(math.abs(ups - 0.3) < 1e-9 and math.abs(downs - 0.2) < 1e-9,
              "heading knob turned " .. ups .. " one way and " .. downs .. " back")
    end },
  { "two altimeter detents: 29.92 becomes 29.94",
    function() return digit(59) == 4 end,
    function()
      T.check(math.abs(sum(35, 3001) - 0.08) < 1e-9, "altimeter knob turned " .. sum(35, 3001))
      T.eq(digit(56) .. digit(57) .. "." .. digit(58) .. digit(59), "29.94", "pressure window")
    end },
}

for _, c in ipairs(CASES) do
  T.case(c[1], function()
    if T.check(B.frames(sim, c[2], 15), "the cockpit did not get there within 15 s") then c[3]() end
  end)
end

T.case("the pilot turns the TACAN to 54 with the mouse after the box set 44: it stays", function()
  local before = #sim:scriptClicks()
  sim:pilot(74, 3001, 0.1)
  B.frames(sim, function() return false end, 1)
  T.eq(tacan(), 54, "TACAN channel")
  T.eq(#sim:scriptClicks() - before, 0, "the script's clicks after the pilot's")
end)

T.case("the script's clicks went to the A-10C's controls only, and nothing was given up", function()
  local allowed = { [35] = { [3001] = 1 }, [45] = { [3001] = 1 }, [54] = { [3002] = 1, [3003] = 1, [3004] = 1, [3008] = 1 },
                    [55] = { [3010] = 1, [3012] = 1, [3013] = 1, [3014] = 1, [3015] = 1, [3016] = 1 },
                    [74] = { [3001] = 1, [3002] = 1, [3006] = 1 } }
  for _, c in ipairs(sim.clicks) do
    if c.by == "script" then
      T.check(allowed[c[1]] and allowed[c[1]][c[2]], "click " .. c[1] .. " " .. c[2] .. " " .. c[3])
    end
  end
  for _, e in ipairs(B.entries()) do
    T.check(not e.msg:find("given up", 1, true), "log: " .. e.msg)
    T.check(not e.msg:find("out of range", 1, true), "log: " .. e.msg)
  end
end)

T.case("shutdown ends the board loops the normal way", function()
  local mark = T.log_mark()
  sim:stop()
  local expected = { { 0x10, "Export.lua: stopped" } }
  for _, line in ipairs(T.SHUT_DOWN) do expected[#expected + 1] = line end
  T.log_is(T.log_since(mark), expected, "shutdown", true)
  T.check(B.has_line(0x40, "leaving WARRIOR56_INTERFACE destructor normal way"), "IO-Warrior 56 loop not ended the normal way")
  T.check(B.has_line(0x40, "leaving SPINwarrior destructor normal way"), "SpinWarrior loop not ended the normal way")
end)

T.done()
