-- layout: export
-- kits: spin
-- One SpinWarrior board: a detent on each of the heading, course and altimeter knobs reaches
-- the script once, encoder 4 and the buttons reach nothing, and the loop ends the normal way.
local T, B = dofile("boards.lua")

B.start(nil, [[
board 0x1200
turn 400 1 1 0 0 0
turn 1400 1 0 1 0 0
turn 2400 1 0 0 1 0
# encoder 4 with buttons 1 and 3, which nothing receives
turn 3400 1 0 0 0 1 05
# a report without a turn: once it is read, the loop has sent everything before it
turn 3500 1 0 0 0 0
]])

local KNOBS = {
  { get = "GetHdgBug", value = 1 / 300, what = "encoder 1 (heading bug)" },
  { get = "GetCrsDev", value = 1 / 300, what = "encoder 2 (course)" },
  { get = "GetAltimeter", value = 1, what = "encoder 3 (altimeter)" },
}

for _, knob in ipairs(KNOBS) do
  T.case("a detent on " .. knob.what .. " reaches " .. knob.get .. " once, and no other knob", function()
    T.eq(B.take(knob.get, 0, 5), knob.value, knob.get)
    for _, other in ipairs(KNOBS) do T.eq(Panels[other.get](), 0, other.get .. " right after") end
  end)
end

T.case("after the turns every knob is idle; only the altimeter fetch logged TurnVal", function()
  T.check(B.wait(function() return B.record_time("read 1 0 0 0 0 00", B.SPIN_RECORD) end, 5),
    "the last report was not read")
  B.all_idle("after encoder 4 and the buttons")
  B.same(B.turn_lines(), { "TurnVal: 1" }, "TurnVal lines")
end)

T.case("shutdown ends the loop the normal way and closes the library once, after it", function()
  B.shut_down()
  B.same(B.spin_lines(), { "SpinKitGetNumDevs returned 1", "SPIN device 1 Product ID 4608",
    "in SPIN_WARRIOR destructor", "leaving SPINwarrior destructor normal way" }, "SpinWarrior lines")
  B.same(B.board_lines(), { "IowKitOpenDevice returned 0", "in WARRIOR_INTERFACE destructor" }, "board lines")
  B.same(B.record_calls(true, B.SPIN_RECORD), { "open 1", "read 1 1 0 0 0 00", "read 1 0 1 0 0 00",
    "read 1 0 0 1 0 00", "read 1 0 0 0 1 05", "read 1 0 0 0 0 00", "close", "reads 1 some" },
    "calls to spinkit.dll")
end)

T.done()
