-- layout: export
-- Only an IO-Warrior 40 board, with the TACAN box: only its loop runs, its reports reach the
-- script at once, and the boards are closed at the end all the same.
local T, B = dofile("boards.lua")

B.start([[
board 0x1500
# mode 2 (both mode contacts closed), channel 19 (tens 1 on port 2 bit 4, units 9 on port 3 bit 6)
report 100 1 00 3F FF EF BF
# mode switch with only bit 7 closed (no position), channel 120 (tens 12 on port 1 bit 1);
# seconds after the first, so that the script has taken the first channel before this one
# replaces it, also on a busy machine
report 4000 1 00 7F FD FF FF
]])

T.case("a TACAN mode of 2 gives 1427 once, then 3", function()
  T.eq(B.take("GetTACANmode", 3, 10), 1427, "GetTACANmode")
  T.eq(Panels.GetTACANmode(), 3, "GetTACANmode the next time")
  T.eq(B.take("GetTACANchan", 3, 3), 19, "GetTACANchan")
  T.eq(Panels.GetTACANchan(), 3, "GetTACANchan the next time")
end)

T.case("a mode switch between positions leaves the mode; the channel follows", function()
  T.eq(B.take("GetTACANchan", 3, 10), 120, "GetTACANchan")
  -- the mode would have been posted before the channel
  T.eq(Panels.GetTACANmode(), 3, "GetTACANmode")
  B.all_idle("then")
end)

T.case("only the TACAN loop ran, and the boards were closed after it", function()
  B.shut_down()
  B.same(B.board_lines(), { "IowKitGetNumDevs returned 1", "IOW device 1 Product ID 5376",
    "in WARRIOR_INTERFACE destructor", "leaving WARRIOR40_INTERFACE destructor normal way" },
    "board lines")
  B.same(B.spin_lines(), B.NO_SPIN, "SpinWarrior lines (no spinkit.dll)")
  local calls = B.record_calls()
  local expected = { "open 1" }
  for _, c in ipairs(B.start40(1)) do expected[#expected + 1] = c end
  expected[#expected + 1] = "close"
  expected[#expected + 1] = "reads 1 some"
  B.same(calls, expected, "calls to the library")
end)

T.done()
