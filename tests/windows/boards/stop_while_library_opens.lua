-- layout: export
-- The mission ends as it begins while the board library takes 3 s to find its boards (inside
-- the window's creation): EOapp waits for the window being made, says so once it has waited
-- 2 s, and then gives the thread its time to end, which it does the normal way. The next
-- start makes its window and ends as ever.
local T, B = dofile("boards.lua")

local WAITING = "AuxWin Thread still making its window, waiting for it"
local clock = os.clock

T.case("EOapp during a 3 s library open waits for the window and ends the thread the normal way", function()
  T.write_file(B.SCENARIO, "board 0x1503\nhold-open 3000\n")
  T.load()
  local started = clock()
  Panels.EOapp()
  local took = clock() - started
  local entries = B.entries()
  local expected = T.start_lines(false)
  for i, x in ipairs(T.SHUT_DOWN) do
    expected[#expected + 1] = x
    if i == 2 then expected[#expected + 1] = { 1, WAITING } end -- after "Delete AUXclass"
  end
  T.log_is(entries, expected, "log", true)
  T.eq(T.count_lines(entries, 1, "AuxWin Thread did not respond..."), 0, "\"did not respond\" lines")
  T.eq(T.count_lines(entries, 1, "Leaving ZT4_AUX_WIN WM_CREATE"), 1, "windows made")
  -- the wait is for the window, not a hang: it ends once the thread has ended
  T.check(took > 2.5 and took < 8, string.format("EOapp took %.1f s", took))
  local calls = B.record_calls(false)
  B.same({ calls[1], calls[#calls - 1], calls[#calls] }, { "open 1", "close", "reads 1 0" },
    "calls to the library: the open, and at the end the close")
end)

T.case("the next start makes its window and ends the normal way", function()
  T.write_file(B.SCENARIO, "# no boards\n")
  if not B.start() then return end
  T.returns("GetTACANmode", { 3 }, Panels.GetTACANmode)
  B.shut_down()
  T.eq(T.count_lines(B.entries(), 1, WAITING), 0, "\"waiting for it\" lines")
end)

T.done()
