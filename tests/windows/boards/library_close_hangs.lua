-- layout: export
-- A board library whose close never returns: the window thread cannot end. EOapp gives up
-- after about 2 s ("AuxWin Thread did not respond..."), returns, and leaves the module and
-- what the thread uses alive (nothing is freed under it, and the process still ends
-- cleanly); the functions do nothing after it, and a new start makes a panel that works.
local T, B = dofile("boards.lua")

local clock = os.clock

if B.start("board 0x1503\nhold-close\n") then
  T.case("EOapp with the window thread stuck in the library's close gives up and returns", function()
    T.check(B.wait(function() return B.record_time("timeout 1 200") end, 5), "the loop did not start")
    local mark = T.log_mark()
    local started = clock()
    Panels.EOapp()
    local took = clock() - started
    local expected = { { 0x30, "EndOfApplication" }, { 0x14, "Delete AUXclass" },
      { 1, "AuxWin Thread did not respond..." }, { 0x14, "Delete AppRep" } }
    T.log_is(T.log_since(mark), expected, "shutdown", true)
    T.check(took < 4, string.format("EOapp took %.1f s", took))
    T.check(B.wait(function() return B.record_time("close") end, 1), "the library was not closed")
    T.eq(B.record_time("close-held"), nil, "the close returned")
    T.returns("GetTACANmode after EOapp", {}, Panels.GetTACANmode)
    T.returns("EntityPosRep after EOapp", { 0 }, Panels.EntityPosRep, 1, 2, 3, 4, 5, 6, 7, 8, "name", 10)
    T.returns("a second EOapp", {}, Panels.EOapp)
  end)
end

T.case("a new start beside the stuck thread makes its window and ends the normal way", function()
  if not B.start("# no boards\n") then return end
  T.returns("GetTACANmode", { 3 }, Panels.GetTACANmode)
  Panels.ADIStatus(0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0)
  B.shut_down()
end)

-- the runner sees the process end: with the old thread still in the close, and no crash
T.done()
