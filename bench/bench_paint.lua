-- What one paint of the sample layout costs the panel's window thread: moves
-- one needle a little every cycle for a few seconds (each ADIStatus then asks for a
-- repaint), shuts the module down and reads the paint figures the module logs at its end.
-- Run in a folder laid out as the simulator's, with the sample Brasselin.ini.
local seconds = tonumber(arg and arg[1]) or 3
package.cpath = package.cpath .. ";.\\Config\\Export\\?.dll"
require("Tormikade")

local function wait(s) local t = os.clock() while os.clock() - t < s do end end
wait(1.5) -- the window and its device come up

local cycles, start = 0, os.clock()
while os.clock() - start < seconds do
  cycles = cycles + 1
  local v = (cycles % 500) / 500
  Panels.EngineStatus(v, 0.5, 0.3, 0.3, 0.6, 0.2, 0.6, 0.2, 0.8, 0.8, 0.4, 0.4)
  Panels.APUStatus(0.9, 0.5, 0.1, 0.1, 0.2, 0.2)
  Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 1, 1, 1)
  wait(0.01)
end
Panels.EOapp()

local f = io.open(".\\Config\\Export\\Brasselin.log", "rb")
local text = f and f:read("*a") or ""
if f then f:close() end
local frames, mean, longest = text:match("Painted (%d+) frames, ([%d.]+) ms each on average, the longest ([%d.]+) ms")
print(string.format("paint of the sample layout under Wine (Mesa software renderer): %d ADIStatus calls in %.1f s", cycles, seconds))
if frames then
  print(string.format("  %s frames painted, %s ms per paint on average, the longest %s ms", frames, mean, longest))
else
  print("  the module logged no paint figures (no graphics device?)")
end
