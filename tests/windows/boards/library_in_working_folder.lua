-- layout: cwd
-- A library in the working folder only (where anyone could plant one) is not loaded.
local T, B = dofile("boards.lua")

B.start([[
board 0x1503
report 100 1 00 C2 AE 94 F5 FE B3 FF
]])

T.case("the library in the working folder is left alone", function()
  B.same(B.board_lines(), { "IowKitOpenDevice returned 0" }, "board lines")
  T.eq(T.read_file(B.RECORD), nil, "the emulator's record (it was loaded)")
  B.shut_down()
end)

T.done()
