-- layout: program
-- kits: iow spin
-- The libraries beside the host program (not beside the module) are found; they report no board.
local T, B = dofile("boards.lua")

B.start("# no boards\n", "# no boards\n")

T.case("libraries without boards: Open...Device returned 0, and nothing is pending", function()
  B.same(B.board_lines(), { "IowKitOpenDevice returned 0" }, "board lines")
  B.same(B.spin_lines(), { "SpinKitOpenDevice returned 0" }, "SpinWarrior lines")
  B.same(B.record_calls(true), { "open 0" }, "calls to the library beside the program")
  B.same(B.record_calls(true, B.SPIN_RECORD), { "open 0" }, "calls to spinkit.dll beside the program")
  B.all_idle("without boards")
  B.shut_down()
  B.same(B.record_calls(true), { "open 0" }, "calls to the library at the end")
  B.same(B.record_calls(true, B.SPIN_RECORD), { "open 0" }, "calls to spinkit.dll at the end")
  B.same(B.spin_lines(), B.NO_SPIN, "SpinWarrior lines at the end")
end)

T.done()
