-- layout: export
-- kits: spin
-- A SpinWarrior board pulled out while it is read: from 600 ms on every read fails at once.
-- The turn before reaches the script, the one after never does, the loop lives on through
-- the failures without flooding the log, and the stop ends it the normal way.
local T, B = dofile("boards.lua")

B.start(nil, [[
board 0x1200
turn 100 1 1 0 0 0
fail 600 1
turn 900 1 1 0 0 0
]])

T.case("a board whose reads fail: the turn before reaches the script, the loop ends the normal way", function()
  T.eq(B.take("GetHdgBug", 0, 5), 1 / 300, "GetHdgBug before the failures")
  if not T.check(B.wait(function() return B.record_time("failed 1", B.SPIN_RECORD) end, 5),
    "no read failed") then return end
  -- the turn due at 900 ms lies behind the failures: nothing may come of it
  local got = B.wait(function()
    for _, get in ipairs({ "GetHdgBug", "GetCrsDev", "GetAltimeter" }) do
      local v = Panels[get]()
      if v ~= 0 then return get .. " gave " .. v end
    end
  end, 1)
  T.check(not got, got)
  T.returns("GetTACANmode while the reads fail", { 3 }, Panels.GetTACANmode)
  local before = #B.spin_lines()
  B.shut_down()
  local lines = B.spin_lines()
  T.check(before <= 4, "SpinWarrior lines while the reads failed: " .. table.concat(lines, " | "))
  B.same({ lines[#lines - 1], lines[#lines] }, { "in SPIN_WARRIOR destructor",
    "leaving SPINwarrior destructor normal way" }, "last SpinWarrior lines")
  local calls = B.record_calls(false, B.SPIN_RECORD)
  B.same({ calls[#calls - 2], calls[#calls - 1], calls[#calls] }, { "failed 1", "close", "reads 1 some" },
    "the end of the calls to spinkit.dll (closed once, nothing after it)")
end)

T.done()
