-- layout: export
-- kits: spin
-- A SpinWarrior board of another product id (0x1201) alone is logged and left alone.
local T, B = dofile("boards.lua")

B.start(nil, [[
board 0x1201
turn 100 1 1 1 1 0
]])

T.case("a board of product id 0x1201 is logged, never read, and nothing is pending", function()
  B.same(B.spin_lines(), { "SpinKitGetNumDevs returned 1", "SPIN device 1 Product ID 4609" }, "SpinWarrior lines")
  -- its report would be due at 100 ms: nothing may come of it for a second
  local got = B.wait(function()
    for _, get in ipairs({ "GetHdgBug", "GetCrsDev", "GetAltimeter" }) do
      local v = Panels[get]()
      if v ~= 0 then return get .. " gave " .. v end
    end
  end, 1)
  T.check(not got, got)
  B.shut_down()
  B.same(B.spin_lines(), { "SpinKitGetNumDevs returned 1", "SPIN device 1 Product ID 4609",
    "in SPIN_WARRIOR destructor" }, "SpinWarrior lines at the end (no loop to end)")
  -- without a loop the library may be closed at the end or not, but it is never read
  local calls = B.record_calls(true, B.SPIN_RECORD)
  if #calls > 1 then
    B.same(calls, { "open 1", "close", "reads 1 0" }, "calls to spinkit.dll")
  else
    B.same(calls, { "open 1" }, "calls to spinkit.dll")
  end
end)

T.done()
