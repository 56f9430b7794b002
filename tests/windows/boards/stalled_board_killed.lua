-- layout: export
-- A board whose reads hang: at shutdown the loop is ended after a second, the boards are
-- closed all the same, and the panel still ends the normal way.
local T, B = dofile("boards.lua")

B.start([[
board 0x1503
stall 0 1
]])

T.case("a loop that does not end within a second is killed", function()
  local running = "write 1 0 00 FF FF FF F7 FF FF FF"
  if not T.check(B.wait(function() return B.record_time(running) end, 10), "the loop did not start") then return end
  B.pause(0.1) -- into its first read
  B.shut_down()
  local lines = B.board_lines()
  B.same({ lines[#lines - 1], lines[#lines] }, { "in WARRIOR_INTERFACE destructor",
    "killed WARRIOR56_INTERFACE" }, "last board lines")
  B.same(B.spin_lines(), B.NO_SPIN, "SpinWarrior lines (no spinkit.dll)")
  local calls = B.record_calls(true)
  B.same({ calls[#calls - 1], calls[#calls] }, { "close", "reads 1 some" }, "the end of the calls to the library")
end)

T.done()
