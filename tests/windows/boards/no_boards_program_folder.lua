-- layout: program
-- The library beside the host program (not beside the module) is found; it reports no board.
local T, B = dofile("boards.lua")

B.start("# no boards\n")

T.case("a library without boards: IowKitOpenDevice returned 0, and nothing is pending", function()
  B.same(B.board_lines(), { "IowKitOpenDevice returned 0" }, "board lines")
  B.same(B.record_calls(true), { "open 0" }, "calls to the library beside the program")
  B.all_idle("without boards")
  B.shut_down()
  B.same(B.record_calls(true), { "open 0" }, "calls to the library at the end")
end)

T.done()
