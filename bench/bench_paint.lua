-- What one paint of the folder's layout costs the panel's window thread: moves
-- one needle a little every cycle for a few seconds (each ADIStatus then asks for a
-- repaint), shuts the module down and reads the paint figures the module logs at its end.
-- Also prints the wall time of the Panels.EOapp() call and, from the log's timestamps, how
-- long the module took from luaopen_Tormikade to the end of its window's creation (device,
-- textures, meshes: what comes before the first paint).
-- Run in a folder laid out as the simulator's, with its Brasselin.ini.
--   lua.exe bench_paint.lua [SECONDS] [ENTITIES | WHAT]
-- WHAT (any argument that is not a number) names the layout in the figures' line.
-- With ENTITIES the folder's settings hold the tactical display (SAMAFmfd): the own aircraft
-- and ENTITIES others (at most 255, every slot then in use) are reported first, every one a
-- fast mover (300 m/s, above the 500 kt threshold) with its predicted path of 10 segments
-- and its relative-motion line, 1 to 7 km around the own aircraft.
local seconds = tonumber(arg and arg[1]) or 3
local entities = tonumber(arg and arg[2])
local layoutName = not entities and arg and arg[2] or nil
package.cpath = package.cpath .. ";.\\Config\\Export\\?.dll"
require("Tormikade")

local function wait(s) local t = os.clock() while os.clock() - t < s do end end
wait(1.5) -- the window and its device come up

if entities then
  local lat, lon = 43.45, 39.95
  local perLat = 6370763.561 * math.pi / 180
  local perLon = perLat * math.cos(math.rad(lat))
  for t = 0, 1 do
    Panels.OwnShipPosRep(100 + t, lat + 200 * t / perLat, lon, 0, 0, 0, 0, 1)
    for i = 1, entities do
      local bearing, range, course = i * 2.399963, 1000 + 6000 * (i % 17) / 16, i * 0.7
      local east = range * math.sin(bearing) + 300 * t * math.sin(course)
      local north = range * math.cos(bearing) + 300 * t * math.cos(course)
      Panels.EntityPosRep(i, 100 + t, lat + north / perLat, lon + east / perLon, 0, 0, 0, 0,
        i % 3 ~= 0 and "9M311" or "Enfield 1-2", 5000 + i)
    end
  end
  Panels.RepNbrEntityPosRep(entities + 1)
end

local cycles, start = 0, os.clock()
while os.clock() - start < seconds do
  cycles = cycles + 1
  local v = (cycles % 500) / 500
  Panels.EngineStatus(v, 0.5, 0.3, 0.3, 0.6, 0.2, 0.6, 0.2, 0.8, 0.8, 0.4, 0.4)
  Panels.APUStatus(0.9, 0.5, 0.1, 0.1, 0.2, 0.2)
  Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 1, 1, 1)
  wait(0.01)
end
-- os.clock() of the Windows C library counts wall time since the process started.
local eoStart = os.clock()
Panels.EOapp()
local eoMs = (os.clock() - eoStart) * 1e3

local f = io.open(".\\Config\\Export\\Brasselin.log", "rb")
local text = f and f:read("*a") or ""
if f then f:close() end
local frames, mean, longest = text:match("Painted (%d+) frames, ([%d.]+) ms each on average, the longest ([%d.]+) ms")
local what = entities and string.format("the tactical display with %d fast entities%s", entities,
  entities >= 255 and " (all 256 slots)" or "") or layoutName or "the sample layout"
print(string.format("paint of %s under Wine (Mesa software renderer): %d ADIStatus calls in %.1f s", what, cycles, seconds))
if frames then
  print(string.format("  %s frames painted, %s ms per paint on average, the longest %s ms", frames, mean, longest))
else
  print("  the module logged no paint figures (no graphics device?)")
end
print(string.format("  EOapp took %.1f ms of wall time in the Lua host", eoMs))
local function stamp(line)
  local h, m, sec = text:match("%[(%d+):(%d+):([%d.]+)%]%s+" .. line)
  return h and (tonumber(h) * 3600 + tonumber(m) * 60 + tonumber(sec)) or nil
end
local opened, created = stamp("luaopen_Tormikade"), stamp("Leaving ZT4_AUX_WIN WM_CREATE")
if opened and created then
  print(string.format("  luaopen_Tormikade to the end of WM_CREATE (log): %.0f ms", (created - opened) * 1e3))
end
