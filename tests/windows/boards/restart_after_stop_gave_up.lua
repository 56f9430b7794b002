-- layout: export
-- A window whose creation outlasts every wait: the board library takes 13 s to open, longer
-- than the stop waits for a window being made (500 polls of 20 ms, 10 s on an idle machine,
-- longer on a busy one), so the stop gives up ("AuxWin Thread did not respond...") and the
-- script thread goes on. The mission starts again at once; meanwhile the old thread finishes
-- its window, takes its quit message and ends. The new panel must not lose its window to the
-- old thread: it paints on and ends the normal way.
local T, B = dofile("boards.lua")

local clock = os.clock

T.case("a stop during a 13 s creation gives up after 10 s and returns", function()
  T.write_file(B.SCENARIO, "# no boards\nhold-open 13000\n")
  T.load()
  local started = clock()
  Panels.EOapp()
  local took = clock() - started
  -- the emulator records the open when it returns: the stop came back while it was held
  local open_ended = B.record_time("open 0")
  local entries = B.entries()
  T.eq(T.count_lines(entries, 1, "AuxWin Thread still making its window, waiting for it"), 1,
    "\"waiting for it\" lines")
  T.eq(T.count_lines(entries, 1, "AuxWin Thread did not respond..."), 1, "\"did not respond\" lines")
  -- The stop gave up instead of waiting for the window: it returned before the library's
  -- open did (a wall-clock bound would fail on a busy machine, where the polls take longer),
  -- and not before its 500 polls of at least 20 ms.
  T.eq(open_ended, nil, "the library's open had returned (at the ms given) when EOapp did")
  T.check(took >= 9.9, string.format("EOapp took %.1f s, less than the stop's 10 s", took))
  T.returns("GetTACANmode after EOapp", {}, Panels.GetTACANmode)
end)

T.case("the next start keeps its window when the old thread ends, paints and ends the normal way", function()
  T.write_file(B.SCENARIO, "# no boards\n")
  T.load()
  -- two windows made (the old one's creation ends too, into this log), and the old thread gone
  local settled = B.wait(function()
    local entries = B.entries()
    return T.count_lines(entries, 1, "Leaving ZT4_AUX_WIN WM_CREATE") == 2 and
      T.count_lines(entries, 1, "Thread ended...") == 1
  end, 10)
  if not T.check(settled, "the new window and the old thread's end did not both come within 10 s") then
    Panels.EOapp()
    return
  end
  for i = 1, 50 do
    Panels.ADIStatus(0.01 * i, 0, 0, 0, 0, 0, 0, 0, 0, 0)
    B.pause(0.02)
  end
  T.returns("GetTACANmode", { 3 }, Panels.GetTACANmode)
  local mark = T.log_mark()
  Panels.EOapp()
  local added = T.log_since(mark)
  T.log_is(added, T.SHUT_DOWN, "shutdown", true)
  -- Every paint counts, also one that found nothing changed to draw (no gauge is configured).
  local paints
  for _, e in ipairs(added) do
    local whole, part, unchanged = e.msg:match("^Paints: (%d+) whole, (%d+) of the changed places only .*, (%d+) with nothing changed$")
    if e.cat == 1 and whole then paints = (paints or 0) + whole + part + unchanged end
  end
  T.check(paints and paints >= 10, "paints for 50 repaint requests after the old thread's end: " ..
    T.show(paints))
end)

T.done()
