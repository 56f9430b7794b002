-- layout: cwd
-- kits: iow spin
-- Libraries in the working folder only (where anyone could plant one) are not loaded.
local T, B = dofile("boards.lua")

B.start([[
board 0x1503
report 100 1 00 C2 AE 94 F5 FE B3 FF
]], [[
board 0x1200
turn 100 1 1 1 1 0
]])

T.case("the libraries in the working folder are left alone", function()
  B.same(B.board_lines(), { "IowKitOpenDevice returned 0" }, "board lines")
  B.same(B.spin_lines(), { "SpinKitOpenDevice returned 0" }, "SpinWarrior lines")
  T.eq(T.read_file(B.RECORD), nil, "the emulator's record (it was loaded)")
  T.eq(T.read_file(B.SPIN_RECORD), nil, "spinkit.dll's record (it was loaded)")
  B.shut_down()
  B.same(B.spin_lines(), B.NO_SPIN, "SpinWarrior lines at the end")
end)

T.done()
