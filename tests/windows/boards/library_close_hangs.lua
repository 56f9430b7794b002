-- layout: export
-- A board library whose close hangs for 8 s: the window thread cannot end. EOapp gives up
-- after about 2 s ("AuxWin Thread did not respond..."), returns, and leaves the module and
-- what the thread uses alive (nothing is freed under it, and the process still ends
-- cleanly); the functions do nothing after it, and a new start makes a panel that works.
-- When the close returns at last, between two missions, the thread left behind ends without
-- a crash and writes nothing into the next mission's log.
local T, B = dofile("boards.lua")

local clock = os.clock

if B.start("board 0x1503\nhold-close 8000\n") then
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

T.case("the close returns after the second mission: the old thread ends, the next mission's log is its own", function()
  local held = B.wait(function() return B.record_time("close-held") end, 15)
  if not T.check(held, "the held close did not return within 15 s") then return end
  B.pause(1)   -- the old thread's last steps, into no log (there is none between missions)
  if not B.start("# no boards\n") then return end
  Panels.ADIStatus(0.2, 0, 0, 0, 0, 0, 0, 0, 0, 0)
  B.shut_down()
  for _, e in ipairs(B.entries()) do
    T.check(e.msg ~= "leaving WARRIOR56_INTERFACE destructor normal way" and e.msg ~= "killed WARRIOR56_INTERFACE",
            "a line of the old thread in the third mission's log: " .. e.msg)
  end
  T.eq(T.count_lines(B.entries(), 1, "Thread ended..."), 1, "window threads ended in the third mission's log")
end)

-- the runner sees the process end, without a crash
T.done()
