-- layout: export
-- kits: iow spin
-- In an aircraft other than the A-10C and the A-10C II the same device numbers are other
-- controls: the boxes and knobs reach the script, but nothing is clicked, and one line says so.
local T, B = dofile("boards.lua")

local sim = B.fly([[
board 0x1503
board 0x1500
report 100 1 00 C2 AE 94 F5 FD B3 FF
report 100 2 00 3F FF FD FD
]], [[
board 0x1200
turn 1500 1 1 1 1 0
turn 1800 1 0 0 0 0
]], "F-16C_50")
if not sim then return T.done() end

T.case("the boxes' and knobs' settings are fetched, and nothing is clicked", function()
  -- every setting has been fetched once the boards have been read and the log says so
  local line = "Export.lua: the boxes and knobs set nothing in F-16C_50: their numbers are the A-10C's and the A-10C II's"
  T.check(B.frames(sim, function()
    return B.has_line(0x10, line) and B.record_time("read 1 0 0 0 0 00", B.SPIN_RECORD)
  end, 15), "no line for the other aircraft, or the knob board was not read")
  B.frames(sim, function() return false end, 0.5)
  B.all_idle("after the frames")
  T.eq(#sim.clicks, 0, "clicks in the cockpit")
  T.eq(T.count_lines(B.entries(), 0x10, line), 1, "lines for the other aircraft")
end)

T.case("the mission ends the board loops the normal way", function() B.land(sim) end)

T.done()
