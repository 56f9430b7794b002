-- layout: export
-- One IO-Warrior 56 board with the radio boxes: its start reports, the first settled report,
-- a UHF digit turn and a VHF1 knob turn reaching the script once each.
local T, B = dofile("boards.lua")

B.start([[
board 0x1503
# at rest: UHF manual 251.0, function switch MAIN, VHF1 mode 1, VHF1 124.525
report 100 1 00 C2 AE 94 F5 FE B3 FF
# the UHF tenths digit turned to 5 (code 0xC); the reports come seconds apart, so that the
# script has taken each value before the next report replaces it, also on a busy machine
report 4000 1 00 C2 AE C4 F5 FE B3 FF
# the VHF1 quarters knob turned to 2: 124.550
report 7000 1 00 C2 AD C4 F5 FE B3 FF
]])

T.case("the first settled report hands every box value to the script once", function()
  T.eq(B.take("GetBox2Data", 0, 10), 251000000, "GetBox2Data")
  T.eq(B.take("GetBox1Data", 0, 3), 124525000, "GetBox1Data")
  -- all of one decode is posted before its last message, the VHF1 frequency
  T.eq(Panels.GetBox2master(), 1, "GetBox2master (SWT_MAIN)")
  T.eq(Panels.GetBox2mode(), 0, "GetBox2mode (MODE_MANUAL)")
  T.eq(Panels.GetBox1master(), 1, "GetBox1master")
  B.all_idle("then")
  -- the board thread logs each value after posting it, the window after storing it
  T.check(B.wait_lines({ { 0x40, "VHF Box1 Manual Frequency 124.525" }, { 0x30, "Rx new Frequency" } }),
    "no VHF1 frequency lines")
end)

T.case("a UHF digit turn reaches GetBox2Data once, in Hz, then 0", function()
  local mark = T.log_mark()
  T.eq(B.take("GetBox2Data", 0, 10), 251500000, "GetBox2Data")
  T.eq(Panels.GetBox2Data(), 0, "GetBox2Data the next time")
  B.all_idle("then")
  local lines = { { 0x40, "UHF Box2 Manual Frequency 251.5" }, { 0x30, "RepUHFFreq" } }
  B.wait_lines(lines)
  B.lines_are(T.log_since(mark), lines, "log")
end)

T.case("a VHF1 turn reaches GetBox1Data with RepFreq and Rx new Frequency in the log", function()
  local mark = T.log_mark()
  T.eq(B.take("GetBox1Data", 0, 10), 124550000, "GetBox1Data")
  T.eq(Panels.GetBox1Data(), 0, "GetBox1Data the next time")
  B.all_idle("then")
  local lines = { { 0x40, "VHF Box1 Manual Frequency 124.550" }, { 0x30, "Rx new Frequency" },
    { 0x30, "RepFreq" } }
  B.wait_lines(lines)
  B.lines_are(T.log_since(mark), lines, "log")
end)

T.case("shutdown ends the loop the normal way and closes the boards once", function()
  B.shut_down()
  B.same(B.board_lines(), {
    "IowKitGetNumDevs returned 1", "IOW device 1 Product ID 5379",
    "Send to DCS: SWT_MAIN -------------------->", "UHF Box2 Manual Frequency 251.0",
    "Send to DCS: MODE_MANUAL -------------------->", "VHF Box1 mode =  1",
    "VHF Box1 Manual Frequency 124.525", "UHF Box2 Manual Frequency 251.5",
    "VHF Box1 Manual Frequency 124.550",
    "in WARRIOR_INTERFACE destructor", "leaving WARRIOR56_INTERFACE destructor normal way",
  }, "board lines")
  B.same(B.spin_lines(), B.NO_SPIN, "SpinWarrior lines (no spinkit.dll)")
  local calls = B.record_calls()
  local expected = { "open 1" }
  for _, c in ipairs(B.start56(1)) do expected[#expected + 1] = c end
  expected[#expected + 1] = "close"
  expected[#expected + 1] = "reads 1 some"
  B.same(calls, expected, "calls to the library")
end)

T.case("the start reports: all pins high, then port 3 bit 3 low half a second later", function()
  local high = B.record_time("write 1 0 00 FF FF FF FF FF FF FF")
  local low = B.record_time("write 1 0 00 FF FF FF F7 FF FF FF")
  if T.check(high and low, "start reports missing") then
    T.check(low - high >= 490 and low - high < 3000, "port 3 bit 3 went low " .. (low - high) .. " ms after the first report")
  end
  local reads = B.record_calls(true)
  local got = {}
  for _, r in ipairs(reads) do if r:find("^read ") then got[#got + 1] = r end end
  B.same(got, { "read 1 00 C2 AE 94 F5 FE B3 FF", "read 1 00 C2 AE C4 F5 FE B3 FF",
    "read 1 00 C2 AD C4 F5 FE B3 FF" }, "reports read")
end)

T.done()
