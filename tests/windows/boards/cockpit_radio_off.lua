-- layout: export
-- A UHF radio whose frequency selectors follow only while it is on (stricter than the
-- aircraft's, whose selectors turn either way): with the box's function switch at OFF, its
-- frequency is given up after a few clicks with one line; switched to MAIN and tuned in the
-- same decode of the box, the radio is switched on first and then tuned, nothing lost.
local T, B = dofile("boards.lua")

local sim = B.fly([[
board 0x1503
# UHF 251.0 OFF, manual; VHF1 mode switch 2 (MAN), 124.525
report 100 1 00 C2 AE 94 F7 FD B3 FF
# seconds later: UHF 255.0 MAIN (units code 0xC = 5), in one decode
report 4000 1 00 C2 AE 9C F5 FD B3 FF
]])
if not sim then return T.done() end
sim.uhfNeedsPower = true
sim.args[162] = 0.1   -- UHF off on 300.000

local GIVEN_UP = "Export.lua: UHF frequency 251.000: the cockpit did not follow, given up after 4 clicks"

T.case("the radio off: the frequency is given up with one line", function()
  T.check(B.frames(sim, function() return B.has_line(0x10, GIVEN_UP) end, 10), "no line: " .. GIVEN_UP)
  T.eq(GetDevice(54):get_frequency(), 300000000, "UHF frequency")
  local clicks = #sim.clicks
  B.frames(sim, function() return false end, 0.5)
  T.eq(#sim.clicks - clicks, 0, "clicks after giving up")
end)

T.case("switched to MAIN and tuned in one decode: the radio is on and on 255.000", function()
  local there = B.frames(sim, function() return GetDevice(54):get_frequency() == 255000000 end, 10)
  T.check(there, "the UHF did not get 255.000")
  T.eq(math.floor(sim.args[168] * 10 + 0.5), 1, "function dial (MAIN)")
  local lines = 0
  for _, e in ipairs(B.entries()) do if e.msg:find("given up", 1, true) then lines = lines + 1 end end
  T.eq(lines, 1, "lines that gave up")
end)

T.case("the mission ends the board loops the normal way", function() B.land(sim) end)

T.done()
