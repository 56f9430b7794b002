-- layout: none
-- No device library anywhere: the panel works as without boxes.
local T, B = dofile("boards.lua")

B.start(nil)

T.case("without the library the log says IowKitOpenDevice returned 0, and nothing is pending", function()
  B.same(B.board_lines(), { "IowKitOpenDevice returned 0" }, "board lines")
  B.all_idle("without boards")
  B.shut_down()
  B.same(B.board_lines(), { "IowKitOpenDevice returned 0", "in WARRIOR_INTERFACE destructor" }, "board lines at the end")
end)

T.done()
