-- layout: export
-- kits: spin
-- A SpinWarrior board whose reads hang: at shutdown its loop is ended after a second, the
-- library is closed all the same, and the panel still ends the normal way.
local T, B = dofile("boards.lua")

B.start(nil, [[
board 0x1200
turn 100 1 1 0 0 0
stall 300 1
]])

T.case("a loop that does not end within a second is killed", function()
  T.eq(B.take("GetHdgBug", 0, 5), 1 / 300, "GetHdgBug before the stall")
  if not T.check(B.wait(function() return B.record_time("stalled 1", B.SPIN_RECORD) end, 5),
    "the loop did not get stuck in a read") then return end
  B.shut_down()
  local lines = B.spin_lines()
  B.same({ lines[#lines - 1], lines[#lines] }, { "in SPIN_WARRIOR destructor", "killed SPINwarrior" },
    "last SpinWarrior lines")
  B.same(B.record_calls(false, B.SPIN_RECORD), { "open 1", "stalled 1", "close", "reads 1 some" },
    "calls to spinkit.dll (closed once, nothing after it)")
end)

T.done()
