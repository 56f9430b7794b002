-- layout: export
-- kits: spin
-- Two SpinWarrior boards streaming a detent every 10 ms, so that at the stop a loop is
-- nearly always waiting for the window to take its record: both loops still end the normal
-- way, and the library is closed once, after them.
local T, B = dofile("boards.lua")

B.start(nil, [[
board 0x1200
board 0x1200
repeat 0 1 10 3000 1 0 0 0
repeat 0 2 10 3000 0 0 1 0
]])

local function reads_of(n)
  local count = 0
  for _, c in ipairs(B.record_calls(true, B.SPIN_RECORD)) do
    if c:match("^read (%d+) ") == tostring(n) then count = count + 1 end
  end
  return count
end

T.case("both boards' turns reach the script", function()
  T.check(B.take("GetHdgBug", 0, 5), "no heading bug turn from board 1")
  T.check(B.take("GetAltimeter", 0, 5), "no altimeter turn from board 2")
end)

T.case("a stop while turns stream in ends both loops the normal way and closes the library once", function()
  if not T.check(B.wait(function() return reads_of(1) >= 20 and reads_of(2) >= 20 end, 10),
    "the boards were not read 20 times each") then return end
  B.shut_down()
  local lines = B.spin_lines()
  B.same({ unpack(lines, 1, 3) }, { "SpinKitGetNumDevs returned 2", "SPIN device 1 Product ID 4608",
    "SPIN device 2 Product ID 4608" }, "first SpinWarrior lines")
  B.same({ unpack(lines, 4) }, { "in SPIN_WARRIOR destructor", "leaving SPINwarrior destructor normal way",
    "leaving SPINwarrior destructor normal way" }, "last SpinWarrior lines")
  local calls = {}
  for _, c in ipairs(B.record_calls(false, B.SPIN_RECORD)) do
    if c ~= "open 2" then calls[#calls + 1] = c end
  end
  B.same(calls, { "close", "reads 1 some", "reads 2 some" },
    "calls to spinkit.dll besides the reads (nothing under the close or after it)")
end)

T.done()
