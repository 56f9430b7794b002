-- layout: export
-- kits: spin
-- The heading bug and altimeter knobs turned steadily, a detent every 20 ms: every detent
-- reaches the script, however the script's fetches fall between the reports.
local T, B = dofile("boards.lua")

B.start(nil, [[
board 0x1200
repeat 300 1 20 10 1 0 1 0
# a report without a turn: once it is read, the loop has sent everything before it
turn 800 1 0 0 0 0
]])

T.case("ten detents give GetAltimeter totals of 10 and GetHdgBug totals of 10/300", function()
  local altimeter, heading, fetches = 0, 0, {}
  local function fetch()
    local turn = Panels.GetAltimeter()
    if turn ~= 0 then fetches[#fetches + 1] = "TurnVal: " .. turn end
    altimeter = altimeter + turn
    heading = heading + Panels.GetHdgBug()
  end
  -- the script fetches every 50 ms, as a slow simulator frame would: two or three detents each time
  local limit = os.clock() + 8
  repeat
    fetch()
    B.pause(0.05)
  until B.record_time("read 1 0 0 0 0 00", B.SPIN_RECORD) or os.clock() > limit
  if not T.check(B.record_time("read 1 0 0 0 0 00", B.SPIN_RECORD), "the last report was not read") then return end
  fetch()
  local seen = table.concat(fetches, ", ")
  T.eq(altimeter, 10, "GetAltimeter total (" .. seen .. ")")
  -- each report is sent on its own (one detent, 1/300), never merged with the next (16/300 for two)
  T.check(math.abs(heading - 10 / 300) < 1e-12, "GetHdgBug total " .. heading .. ", expected 10/300")
  T.check(#fetches >= 2, "the turns were fetched at once (" .. seen .. ")")
  T.check(seen:find("TurnVal: [2-9]"), "no fetch found more than one detent waiting (" .. seen .. ")")
  B.same(B.turn_lines(), fetches, "TurnVal lines (one for each fetch with turns)")
  local reads = 0
  for _, c in ipairs(B.record_calls(true, B.SPIN_RECORD)) do
    if c == "read 1 1 0 1 0 00" then reads = reads + 1 end
  end
  T.eq(reads, 10, "reports read")
  B.all_idle("after the turns")
  B.shut_down()
end)

T.done()
