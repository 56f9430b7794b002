-- layout: export
-- EOapp while the IO-Warrior 56 loop waits out its start: the loop drives its pin, skips its
-- passes and ends, and everything ends the normal way. The emulator lets the loop start only
-- once the panel window is gone, so that the shutdown meets the loop in its start wait.
local T, B = dofile("boards.lua")

B.start([[
board 0x1503
hold-start 1
]])

T.case("shutdown during the 500 ms start wait ends the normal way", function()
  if not T.check(B.wait(function() return B.record_time("timeout 1 200") end, 10), "the loop did not start") then
    return
  end
  B.shut_down()
  local lines = B.board_lines()
  B.same({ lines[#lines - 1], lines[#lines] }, { "in WARRIOR_INTERFACE destructor",
    "leaving WARRIOR56_INTERFACE destructor normal way" }, "last board lines")
  B.same(B.spin_lines(), B.NO_SPIN, "SpinWarrior lines (no spinkit.dll)")
  local expected = { "open 1", "timeout 1 200", "held 1", "write 1 0 00 FF FF FF FF FF FF FF",
    "write 1 0 00 FF FF FF F7 FF FF FF", "close", "reads 1 0" }
  B.same(B.record_calls(true), expected, "calls to the library (no pass was made)")
end)

T.done()
