-- layout: none
-- No device library anywhere: the panel works as without boxes and knobs.
local T, B = dofile("boards.lua")

B.start(nil)

T.case("without the library the log says IowKitOpenDevice returned 0, and nothing is pending", function()
  B.same(B.board_lines(), { "IowKitOpenDevice returned 0" }, "board lines")
  B.same(B.spin_lines(), { "SpinKitOpenDevice returned 0" }, "SpinWarrior lines")
  B.all_idle("without boards")
  B.shut_down()
  -- one window thread makes and ends both objects: the IO-Warrior one first
  local all = {}
  for _, e in ipairs(B.entries()) do
    if e.cat == 0x40 then all[#all + 1] = e.msg end
  end
  B.same(all, { "IowKitOpenDevice returned 0", "SpinKitOpenDevice returned 0", "in WARRIOR_INTERFACE destructor",
    "in SPIN_WARRIOR destructor" }, "board lines at the end")
end)

T.done()
