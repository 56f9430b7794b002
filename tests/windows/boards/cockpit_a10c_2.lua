-- layout: export
-- The boxes set the A-10C II: its VHF AM radio on device 55 is an ARC-210, which the VHF1 box
-- sets by the ARC-210's own selectors and secondary switch; no ARC-186 number goes there.
local T, B = dofile("boards.lua")

local sim = B.fly([[
board 0x1503
# radio boxes: UHF 251.0 MAIN, manual; VHF1 mode switch 2 (MAN), 124.525
report 100 1 00 C2 AE 94 F5 FD B3 FF
]], nil, "A-10C_2")
if not sim then return T.done() end
sim.args[162] = 0.1   -- UHF on 300.000

local function digits(args)
  local out = {}
  for i, n in ipairs(args) do out[i] = math.floor((sim.args[n] or 0) * 10 + 0.5) end
  return table.concat(out, " ")
end

T.case("the VHF1 box on 124.525 MAN: the ARC-210 is tuned to it by its selectors", function()
  local there = B.frames(sim, function() return GetDevice(55):get_frequency() == 124525000 end, 15)
  if T.check(there, "the ARC-210 did not get 124.525 within 15 s") then
    T.eq(digits({ 553, 554, 555, 556, 557, 558 }), "3 1 2 4 5 1", "secondary switch (MAN) and selectors")
    B.frames(sim, function() return false end, 0.1)
    T.eq(sim.shown.DisplayVHF1frq and sim.shown.DisplayVHF1frq[1], 124525000, "VHF1 read-out on the panel")
  end
end)

T.case("the UHF box on 251.000 MAIN MNL: the UHF radio is the same as in the A-10C", function()
  local there = B.frames(sim, function() return GetDevice(54):get_frequency() == 251000000 end, 5)
  T.check(there, "the UHF did not get 251.000")
  T.eq(digits({ 168, 167 }), "1 0", "function and mode dials")
end)

T.case("device 55 got only ARC-210 commands", function()
  local arc210 = { [3017] = 1, [3019] = 1, [3021] = 1, [3023] = 1, [3025] = 1, [3043] = 1, [3044] = 1 }
  local n = 0
  for _, c in ipairs(sim.clicks) do
    if c[1] == 55 then
      n = n + 1
      T.check(arc210[c[2]], "command " .. c[2] .. " " .. c[3] .. " sent to the ARC-210")
    end
  end
  T.check(n > 0, "nothing was sent to device 55")
end)

T.case("the mission ends the board loops the normal way", function() B.land(sim) end)

T.done()
