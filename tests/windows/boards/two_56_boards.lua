-- layout: export
-- Two IO-Warrior 56 boards, an IO-Warrior 40 and an IO-Warrior 24: the higher-numbered 56
-- board is served and every board is logged. The IO-Warrior 40 answers slowly, so that its
-- loop is nearly always inside a read: the boards must not be closed under it.
local T, B = dofile("boards.lua")

B.start([[
board 0x1503
board 0x1500
board 0x1503
board 0x1501
# board 1 stands on 351.0, board 3 on 251.0
report 100 1 00 C1 AE 94 F5 FE B3 FF
report 100 3 00 C2 AE 94 F5 FE B3 FF
# the TACAN box: mode 2, channel 19; every read of it takes 150 ms
report 100 2 00 3F FF EF BF
stall 0 2 150
]])

T.case("the radio boxes are read from board 3, the TACAN box from board 2", function()
  T.eq(B.take("GetBox2Data", 0, 10), 251000000, "GetBox2Data")
  T.eq(B.take("GetBox1Data", 0, 3), 124525000, "GetBox1Data")
  T.eq(Panels.GetTACANmode(), 1427, "GetTACANmode")
  T.eq(Panels.GetTACANchan(), 19, "GetTACANchan")
end)

-- The calls of one board (timeout, write, read), in their order.
local function calls_of(calls, n)
  local list = {}
  for _, c in ipairs(calls) do
    if c:match("^%a+ (%d+) ") == tostring(n) and not c:find("^reads ") then list[#list + 1] = c end
  end
  return list
end

T.case("every board is logged; the boards are closed once, after both loops", function()
  B.shut_down()
  local lines = B.board_lines()
  B.same({ unpack(lines, 1, 5) }, { "IowKitGetNumDevs returned 4", "IOW device 1 Product ID 5379",
    "IOW device 2 Product ID 5376", "IOW device 3 Product ID 5379", "IOW device 4 Product ID 5377" },
    "first board lines")
  T.check(not table.concat(lines, "|"):find("351.0", 1, true), "board 1 was decoded")
  local ends = { unpack(lines, #lines - 2) }
  B.same(ends, { "in WARRIOR_INTERFACE destructor", "leaving WARRIOR56_INTERFACE destructor normal way",
    "leaving WARRIOR40_INTERFACE destructor normal way" }, "last board lines")
  B.same(B.spin_lines(), B.NO_SPIN, "SpinWarrior lines (no spinkit.dll)")

  local calls = B.record_calls(true)
  local radio = B.start56(3)
  radio[#radio + 1] = "read 3 00 C2 AE 94 F5 FE B3 FF"
  B.same(calls_of(calls, 3), radio, "calls for board 3")
  local tacan = B.start40(2)
  tacan[#tacan + 1] = "read 2 00 3F FF EF BF"
  B.same(calls_of(calls, 2), tacan, "calls for board 2")
  B.same(calls_of(calls, 1), {}, "calls for board 1")
  B.same(calls_of(calls, 4), {}, "calls for board 4")
  B.same({ unpack(calls, #calls - 4) }, { "close", "reads 1 0", "reads 2 some", "reads 3 some", "reads 4 0" },
    "the end of the calls (no read under the close, nothing after it)")
end)

T.done()
